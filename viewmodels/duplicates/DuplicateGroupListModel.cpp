/*
 * Backs the duplicate group cards. setGroups wraps each group in a Row and hands the old and new
 * lists to replaceRows, with the group id as row identity and Row's equality (same clone flag and
 * same file ids in the same order) deciding whether a card changed. data derives every role from
 * the group when asked, and the files role calls the owner's m_fileRows callback. notifyFiles
 * re-signals only that role for the listed groups.
 */
#include "viewmodels/duplicates/DuplicateGroupListModel.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "viewmodels/duplicates/DuplicatePresentation.h"

#include <QLocale>

DuplicateGroupListModel::DuplicateGroupListModel(QObject *parent)
    : RowListModel(parent)
{
}

// Rows are matched across calls by group id, so a group that stays keeps its row and only differs
// by Row's equality.
void DuplicateGroupListModel::setGroups(const QList<DuplicateGroup> &groups)
{
    QList<Row> next;
    next.reserve(groups.size());
    for (const DuplicateGroup &group : groups)
        next.append(Row{group});
    replaceRows(m_rows, next, [](const Row &row) { return row.group.id; });
}

// Copies the groups back out in current row order.
QList<DuplicateGroup> DuplicateGroupListModel::groups() const
{
    QList<DuplicateGroup> groups;
    groups.reserve(m_rows.size());
    for (const Row &row : m_rows)
        groups.append(row.group);
    return groups;
}

void DuplicateGroupListModel::notifyFiles(const QSet<QUuid> &groupIds)
{
    // An empty id set returns at once with no change signal.
    if (groupIds.isEmpty())
        return;
    // Only FilesRole is re-signalled, so names, sizes and counts are not re-read for a change of
    // marks.
    notifyRowsWhere(m_rows, [&](const Row &row) { return groupIds.contains(row.group.id); }, {FilesRole});
}

QVariant DuplicateGroupListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and indexes with a parent; an invalid QVariant comes back.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DuplicateGroup &group = m_rows.at(index.row()).group;
    switch (role) {
    case GroupIdRole: return group.id.toString(QUuid::WithoutBraces);
    // DisplayRole shares NameRole's value.
    case Qt::DisplayRole:
    case NameRole: return FileNames::displayName(DuplicatePresentation::groupName(group));
    case KindSymbolRole: return FileKinds::symbol(DuplicatePresentation::groupKind(group));
    case KindColorRole: return FileKinds::colorName(DuplicatePresentation::groupKind(group));
    // English locale grouping: 1234 files give "1,234 identical copies".
    case CopiesTextRole: return QLocale(QLocale::English).toString(group.files.size()) + QStringLiteral(" identical copies");
    case WastedTextRole: return QStringLiteral("Wasted: ") + formatBytes(DuplicatePresentation::wastedBytes(group));
    case IsCloneRole: return group.isAPFSClone;
    case FileCountRole: return int(group.files.size());
    // With no file-rows callback set, the role is an empty list.
    case FilesRole: return m_fileRows ? m_fileRows(group) : QVariantList();
    }
    return {};
}

QHash<int, QByteArray> DuplicateGroupListModel::roleNames() const
{
    return {
        {GroupIdRole, "groupId"},
        {NameRole, "name"},
        {KindSymbolRole, "kindSymbol"},
        {KindColorRole, "kindColor"},
        {CopiesTextRole, "copiesText"},
        {WastedTextRole, "wastedText"},
        {IsCloneRole, "isClone"},
        {FileCountRole, "fileCount"},
        {FilesRole, "files"},
    };
}
