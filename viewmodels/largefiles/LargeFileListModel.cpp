/*
 * Exposes the filtered LargeFile rows to QML by role and keeps a set of selected ids. Rows and
 * selection are set separately by the view model, setRows after each filter pass and setSelection
 * after each selection change. A selected id therefore need not be among the rows, and a row's
 * selected state is read from the set at each data() call.
 */
#include "viewmodels/largefiles/LargeFileListModel.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "viewmodels/largefiles/LargeFilePresentation.h"

using LargeFiles::LargeFile;

LargeFileListModel::LargeFileListModel(QObject *parent)
    : RowListModel(parent)
{
}

QVariant LargeFileListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and indexes with a parent, so m_rows.at below is always in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const LargeFile &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // Display and name roles give the same text.
    case NameRole: return FileNames::displayName(row.name);
    case IdRole: return row.item.id.toString(QUuid::WithoutBraces);
    case PathRole: return row.item.path();
    case FolderRole: return LargeFilePresentation::folderPath(row.item);
    case SizeRole: return QVariant::fromValue<qint64>(row.item.size);
    case SizeTextRole: return formatBytes(row.item.size);
    case DateTextRole: return LargeFilePresentation::dateText(row.item.dateModified);
    // The kind is exposed as a KindFilter, so QML compares it with the same values the kind filter
    // and the chart slices use.
    case KindRole: return QVariant::fromValue(LargeFiles::kindFilterFor(row.kind));
    case KindTitleRole: return FileKinds::title(row.kind);
    case KindSymbolRole: return FileKinds::symbol(row.kind);
    case KindColorRole: return FileKinds::colorName(row.kind);
    case IsSelectedRole: return m_selected.contains(row.item.id);
    }
    return {};
}

QHash<int, QByteArray> LargeFileListModel::roleNames() const
{
    return {
        {IdRole, "fileId"},
        {NameRole, "name"},
        {PathRole, "path"},
        {FolderRole, "folder"},
        {SizeRole, "size"},
        {SizeTextRole, "sizeText"},
        {DateTextRole, "dateText"},
        {KindRole, "kind"},
        {KindTitleRole, "kindTitle"},
        {KindSymbolRole, "kindSymbol"},
        {KindColorRole, "kindColor"},
        {IsSelectedRole, "isSelected"},
    };
}

void LargeFileListModel::setRows(const QList<LargeFile> &rows)
{
    // Old and new rows are matched by file id.
    replaceRows(m_rows, rows, [](const LargeFile &row) { return row.item.id; });
}

void LargeFileListModel::setSelection(const QSet<QUuid> &selected)
{
    // An equal set returns before any notification is sent.
    if (selected == m_selected)
        return;
    const QSet<QUuid> previous = std::exchange(m_selected, selected);
    // Only rows whose selected state differs between the previous and the new set are told that
    // IsSelectedRole changed.
    notifyRowsWhere(m_rows, [&](const LargeFile &row) { return previous.contains(row.item.id) != m_selected.contains(row.item.id); },
                    {IsSelectedRole});
}
