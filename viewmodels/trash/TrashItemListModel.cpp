/*
 * Serves the filtered Trash entries to QML views as one row per entry, computing every role from
 * the entry when it is read. setRows replaces the rows, matched by item id, and sets the moment
 * from which ages are measured. setSelection notifies views only about rows whose selected state
 * flipped.
 */
#include "viewmodels/trash/TrashItemListModel.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "viewmodels/shared/IconImageProvider.h"

#include <QFileInfo>
#include <QHash>

TrashItemListModel::TrashItemListModel(QObject *parent)
    : RowListModel(parent)
{
}

QVariant TrashItemListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and any index that has a parent, since the list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const TrashFilters::Entry &row = m_rows.at(index.row());
    const FileItem &item = row.item;
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return item.displayName();
    case IdRole: return item.id.toString(QUuid::WithoutBraces);
    case PathRole: return item.path();
    // The folder that holds the item, taken from its path and named as FileNames names folders.
    case ParentFolderRole: return FileNames::displayName(QFileInfo(item.path()).path());
    case SizeRole: return QVariant::fromValue<qint64>(item.size);
    case SizeTextRole: return formatBytes(item.size);
    case KindTitleRole: return FileKinds::title(item.kind());
    case KindColorRole: return FileKinds::colorName(item.kind());
    case VolumeNameRole: return row.volumeName;
    // Only entries that are not on the root volume show a volume badge.
    case ShowsVolumeBadgeRole: return !row.onRootVolume;
    // Ages are measured from m_now, set by the last setRows, so every row and the age filter agree
    // on the day count.
    case AgeBadgeRole: return TrashFilters::ageBadge(item.daysSinceModified(m_now));
    case AgeIsOldRole: return TrashFilters::ageIsOld(item.daysSinceModified(m_now));
    case IconSourceRole: return IconImageProvider::pathIconUrl(item.path(), 32);
    case IsSelectedRole: return m_selected.contains(item.id);
    }
    return {};
}

QHash<int, QByteArray> TrashItemListModel::roleNames() const
{
    return {
        {IdRole, "itemId"},
        {NameRole, "name"},
        {PathRole, "path"},
        {ParentFolderRole, "parentFolder"},
        {SizeRole, "size"},
        {SizeTextRole, "sizeText"},
        {KindTitleRole, "kindTitle"},
        {KindColorRole, "kindColor"},
        {VolumeNameRole, "volumeName"},
        {ShowsVolumeBadgeRole, "showsVolumeBadge"},
        {AgeBadgeRole, "ageBadge"},
        {AgeIsOldRole, "ageIsOld"},
        {IconSourceRole, "iconSource"},
        {IsSelectedRole, "isSelected"},
    };
}

void TrashItemListModel::setRows(const QList<TrashFilters::Entry> &rows, const QDateTime &now)
{
    // Stored before the rows change, so any row read during the replacement already sees the new
    // moment.
    m_now = now;
    replaceRows(m_rows, rows, [](const TrashFilters::Entry &row) { return row.item.id; });
}

void TrashItemListModel::setSelection(const QSet<QUuid> &selected)
{
    if (selected == m_selected)
        return;
    const QSet<QUuid> previous = std::exchange(m_selected, selected);
    // Only rows whose membership differs are notified, and only for the selected role. For
    // example, going from {A, B} to {B, C} notifies A and C.
    notifyRowsWhere(m_rows, [&](const TrashFilters::Entry &row) { return previous.contains(row.item.id) != m_selected.contains(row.item.id); },
                    {IsSelectedRole});
}
