/*
 * Exposes the developer targets to QML as a RowListModel whose roles are computed on each read
 * from the stored rows and four side inputs: the selection, the largest size, the clock and the
 * distinguishing paths. Each setter updates its input and then signals only the rows and roles
 * that can have changed, so views redraw without a reset. setHomePath must come before setRows,
 * because setRows computes the distinguishing paths from the home path.
 */
#include "viewmodels/developer/DeveloperTargetListModel.h"

#include "core/services/ByteFormatter.h"
#include "viewmodels/developer/DeveloperPresentation.h"
#include "viewmodels/developer/DeveloperViewModel.h"
#include "viewmodels/shared/RowDistinction.h"

#include <QHash>

using namespace DeveloperPresentation;

DeveloperTargetListModel::DeveloperTargetListModel(QObject *parent)
    : RowListModel(parent)
{
}

QVariant DeveloperTargetListModel::data(const QModelIndex &index, int role) const
{
    // Rejects invalid indexes and any index with a parent, since the list is flat.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const DeveloperTarget &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    // The display role and the named role give the same name, without its DerivedData prefix.
    case DisplayNameRole: return displayName(row.name);
    case IdRole: return row.id.toString(QUuid::WithoutBraces);
    case DescriptionRole: return row.description;
    case PathRole: return row.path;
    case SymbolRole: return row.systemImage;
    case SizeRole: return QVariant::fromValue<qint64>(row.size);
    case SizeTextRole: return formatBytes(row.size);
    // Exposed as the view model's filter value rather than the raw category.
    case CategoryRole: return QVariant::fromValue(DeveloperViewModel::categoryFilterFor(row.category));
    case CategoryTitleRole: return categoryTitle(row.category);
    case CategoryColorRole: return categoryColorName(row.category);
    case AgeBadgeRole:
    case AgeBadgeColorRole:
    case AgeBadgeFillRole:
    case AgeBadgeWeightRole: {
        // All four badge roles compute the same badge from the current clock. A row without an age
        // reads empty text, empty colour, 0 fill and weight 0.
        const std::optional<AgeBadge> badge = ageBadge(row.ageInDays(now()));
        if (role == AgeBadgeRole)
            return badge ? badge->text : QString();
        if (role == AgeBadgeColorRole)
            return badge ? badge->colorName : QString();
        if (role == AgeBadgeFillRole)
            return badge ? badge->fill : 0.0;
        return badge ? badge->weight : 0;
    }
    case IsSelectedRole: return m_selected.contains(row.id);
    // The bar is the row's share of the largest size; the maximum is clamped to at least 1, so a
    // maximum of 0 cannot divide by zero. For example, 2 GB against 8 GB gives 0.25.
    case SizeFractionRole: return double(row.size) / double(qMax<qint64>(m_maxSize, 1));
    // Rows whose name is unique are absent from the map and read an empty string.
    case DistinguishingPathRole: return m_distinguishingPaths.value(row.id);
    }
    return {};
}

QHash<int, QByteArray> DeveloperTargetListModel::roleNames() const
{
    return {
        {IdRole, "targetId"},
        {DisplayNameRole, "displayName"},
        {DescriptionRole, "targetDescription"},
        {PathRole, "path"},
        {SymbolRole, "symbol"},
        {SizeRole, "size"},
        {SizeTextRole, "sizeText"},
        {CategoryRole, "category"},
        {CategoryTitleRole, "categoryTitle"},
        {CategoryColorRole, "categoryColor"},
        {AgeBadgeRole, "ageBadge"},
        {AgeBadgeColorRole, "ageBadgeColor"},
        {AgeBadgeFillRole, "ageBadgeFill"},
        {AgeBadgeWeightRole, "ageBadgeWeight"},
        {IsSelectedRole, "isSelected"},
        {SizeFractionRole, "sizeFraction"},
        {DistinguishingPathRole, "distinguishingPath"},
    };
}

void DeveloperTargetListModel::setRows(const QList<DeveloperTarget> &rows)
{
    const auto idOf = [](const DeveloperTarget &row) { return row.id; };
    // Ready before the rows go in, so that inserted rows read theirs; kept rows whose twin came
    // or went are told afterwards.
    const QHash<QUuid, QString> previous = std::exchange(
        m_distinguishingPaths,
        RowDistinction::distinguishingPaths(rows, idOf, [](const DeveloperTarget &row) { return displayName(row.name); },
                                            [](const DeveloperTarget &row) { return row.path; }, m_homePath));
    replaceRows(m_rows, rows, idOf);
    // Signals only kept rows whose path changed, for example an existing "yarn" row that gains a
    // path when a second "yarn" arrives.
    notifyRowsWhere(m_rows, [&](const DeveloperTarget &row) { return previous.value(row.id) != m_distinguishingPaths.value(row.id); },
                    {DistinguishingPathRole});
}

void DeveloperTargetListModel::setSelection(const QSet<QUuid> &selected)
{
    // An unchanged selection sends no signals.
    if (selected == m_selected)
        return;
    const QSet<QUuid> previous = std::exchange(m_selected, selected);
    // Only rows whose membership flipped are signalled.
    notifyRowsWhere(m_rows, [&](const DeveloperTarget &row) { return previous.contains(row.id) != m_selected.contains(row.id); },
                    {IsSelectedRole});
}

void DeveloperTargetListModel::setMaxSize(qint64 maxSize)
{
    if (maxSize == m_maxSize)
        return;
    m_maxSize = maxSize;
    // A new maximum changes every row's fraction, so all rows are signalled.
    notifyAllRows({SizeFractionRole});
}

void DeveloperTargetListModel::setNow(const QDateTime &now)
{
    // Always signals every badge role, even for the same moment, since ages depend on the clock.
    m_now = now;
    notifyAllRows({AgeBadgeRole, AgeBadgeColorRole, AgeBadgeFillRole, AgeBadgeWeightRole});
}
