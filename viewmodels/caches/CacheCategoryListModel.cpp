/*
 * Serves each cache record in m_rows to QML through named roles. Display text, colours, age badges
 * and a bar fraction are derived from the record plus three pieces of model-wide state: the
 * selected ids, the largest size and the reference moment. The owner pushes rows with setRows and
 * updates that state with setSelection, setMaxSize and setNow. Each setter re-notifies only the
 * roles that read its state, so views refresh without the rows being rebuilt.
 */
#include "viewmodels/caches/CacheCategoryListModel.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "viewmodels/caches/CachePresentation.h"
#include "viewmodels/caches/CachesViewModel.h"
#include "viewmodels/shared/IconImageProvider.h"

#include <QHash>

using namespace CachePresentation;

CacheCategoryListModel::CacheCategoryListModel(QObject *parent)
    : RowListModel(parent)
{
}

QVariant CacheCategoryListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and any index that has a parent, since the list is flat and only
    // top-level rows exist.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CacheCategory &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole: return row.displayName;
    case IdRole: return row.id.toString(QUuid::WithoutBraces);
    case BundleIdRole: return row.bundleID;
    case PathRole: return row.path;
    case PathTextRole: return FileNames::displayName(row.path);
    case SizeRole: return QVariant::fromValue<qint64>(row.size);
    case SizeTextRole: return formatBytes(row.size);
    case SafetyLevelRole: return QVariant::fromValue(CachesViewModel::safetyFilterFor(row.safetyLevel));
    case SafetyTextRole: return safetyBadgeText(row.safetyLevel);
    case SafetySymbolRole: return safetySymbol(row.safetyLevel);
    case SafetyColorRole: return safetyColorName(row.safetyLevel);
    case GroupRole: return QVariant::fromValue(CachesViewModel::groupFilterFor(row.group));
    case GroupTitleRole: return groupTitle(row.group);
    case GroupColorRole: return groupColorName(row.group);
    // Without a moment fixed by setNow, the age is measured from the current time at each read.
    case AgeBadgeRole: return ageBadge(row.ageInDays(m_now.isValid() ? m_now : QDateTime::currentDateTime()));
    case AgeIsStaleRole: return ageIsStale(row.ageInDays(m_now.isValid() ? m_now : QDateTime::currentDateTime()));
    case IconSourceRole: return IconImageProvider::bundleIconUrl(row.bundleID, 64);
    case IsSelectedRole: return m_selected.contains(row.id);
    // The bar length relative to the largest row. With m_maxSize at 200, a row of 50 gives 0.25.
    // The divisor is at least 1, so a zero or negative maximum never divides by zero.
    case SizeFractionRole: return double(row.size) / double(qMax<qint64>(m_maxSize, 1));
    }
    return {};
}

QHash<int, QByteArray> CacheCategoryListModel::roleNames() const
{
    return {
        {IdRole, "categoryId"},
        {BundleIdRole, "bundleId"},
        {DisplayNameRole, "displayName"},
        {PathRole, "path"},
        {PathTextRole, "pathText"},
        {SizeRole, "size"},
        {SizeTextRole, "sizeText"},
        {SafetyLevelRole, "safetyLevel"},
        {SafetyTextRole, "safetyText"},
        {SafetySymbolRole, "safetySymbol"},
        {SafetyColorRole, "safetyColor"},
        {GroupRole, "group"},
        {GroupTitleRole, "groupTitle"},
        {GroupColorRole, "groupColor"},
        {AgeBadgeRole, "ageBadge"},
        {AgeIsStaleRole, "ageIsStale"},
        {IconSourceRole, "iconSource"},
        {IsSelectedRole, "isSelected"},
        {SizeFractionRole, "sizeFraction"},
    };
}

void CacheCategoryListModel::setRows(const QList<CacheCategory> &rows)
{
    // The record id is the key replaceRows gets for each row.
    replaceRows(m_rows, rows, [](const CacheCategory &row) { return row.id; });
}

void CacheCategoryListModel::setSelection(const QSet<QUuid> &selected)
{
    if (selected == m_selected)
        return;
    // Only rows whose membership differs between the old and new sets are notified. Going from {A,
    // B} to {B, C} signals rows A and C, while B is left alone.
    const QSet<QUuid> previous = std::exchange(m_selected, selected);
    notifyRowsWhere(m_rows, [&](const CacheCategory &row) { return previous.contains(row.id) != m_selected.contains(row.id); },
                    {IsSelectedRole});
}

void CacheCategoryListModel::setMaxSize(qint64 maxSize)
{
    if (maxSize == m_maxSize)
        return;
    m_maxSize = maxSize;
    // Every row's fraction shares this divisor, so the bar role is re-notified on all rows.
    notifyAllRows({SizeFractionRole});
}

void CacheCategoryListModel::setNow(const QDateTime &now)
{
    // There is no equality check here, unlike the other setters, so each call re-notifies the age
    // roles on every row.
    m_now = now;
    notifyAllRows({AgeBadgeRole, AgeIsStaleRole});
}
