/*
 * Serves one flat list of rows to QML views, with data() reading each row's fields through named
 * roles. setRows works out the distinguishing folders for the incoming list, passes the rows to
 * replaceRows, then signals the kept rows whose folder changed. setSelection signals only the rows
 * whose ticked state flipped. The home path has to be set before setRows, because the folders are
 * worked out from it.
 */
#include "viewmodels/smartclean/SmartCleanRowModel.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "viewmodels/shared/IconImageProvider.h"
#include "viewmodels/shared/RowDistinction.h"

#include <utility>

SmartCleanRowModel::SmartCleanRowModel(QObject *parent)
    : RowListModel(parent)
{
}

QVariant SmartCleanRowModel::data(const QModelIndex &index, int role) const
{
    // The model is a flat list, so an invalid index or one with a parent returns an empty
    // QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return FileNames::displayName(row.name);
    case IdRole: return row.id.toString(QUuid::WithoutBraces);
    case SubtitleRole: return FileNames::displayName(row.subtitle);
    // Wrapped as qint64 so that large sizes keep their 64-bit type.
    case SizeRole: return QVariant::fromValue<qint64>(row.size);
    case SizeTextRole: return formatBytes(row.size);
    // Asked only for the rows in sight: a long list makes no addresses it never shows.
    case IconSourceRole:
        // A bundle identifier wins over a path. With neither, the result is an empty QUrl.
        if (!row.iconBundleID.isEmpty())
            return IconImageProvider::bundleIconUrl(row.iconBundleID, 28);
        return row.iconPath.isEmpty() ? QUrl() : IconImageProvider::pathIconUrl(row.iconPath, 28);
    case IconSymbolRole: return row.iconSymbol;
    case IsSelectedRole: return m_selected.contains(row.id);
    case DistinguishingPathRole: return m_distinguishingPaths.value(row.id);
    }
    return {};
}

QHash<int, QByteArray> SmartCleanRowModel::roleNames() const
{
    return {
        {IdRole, "itemId"},
        {NameRole, "name"},
        {SubtitleRole, "subtitle"},
        {SizeRole, "size"},
        {SizeTextRole, "sizeText"},
        {IconSourceRole, "iconSource"},
        {IconSymbolRole, "iconSymbol"},
        {IsSelectedRole, "isSelected"},
        {DistinguishingPathRole, "distinguishingPath"},
    };
}

void SmartCleanRowModel::setRows(const QList<Row> &rows)
{
    const auto idOf = [](const Row &row) { return row.id; };
    // Ready before the rows go in, so that inserted rows read theirs; kept rows whose twin came
    // or went are told afterwards.
    const QHash<QUuid, QString> previous = std::exchange(
        m_distinguishingPaths,
        RowDistinction::distinguishingPaths(rows, idOf, [](const Row &row) { return FileNames::displayName(row.name); },
                                            [](const Row &row) { return row.location; }, m_homePath));
    // By now the new map is in place, so rows that replaceRows inserts already read their own
    // folder.
    replaceRows(m_rows, rows, idOf);
    // Only rows still listed are checked. A row whose folder went from empty to a path, or back,
    // is notified.
    notifyRowsWhere(m_rows, [&](const Row &row) { return previous.value(row.id) != m_distinguishingPaths.value(row.id); },
                    {DistinguishingPathRole});
}

void SmartCleanRowModel::setSelection(const QSet<QUuid> &selected)
{
    // An unchanged set returns early and notifies no row.
    if (selected == m_selected)
        return;
    const QSet<QUuid> previous = std::exchange(m_selected, selected);
    // With previous {A,B} and new {B,C}, rows A and C are notified and B is not.
    notifyRowsWhere(m_rows, [&](const Row &row) { return previous.contains(row.id) != m_selected.contains(row.id); },
                    {IsSelectedRole});
}
