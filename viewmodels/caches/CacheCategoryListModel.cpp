#include "viewmodels/caches/CacheCategoryListModel.h"

#include "core/services/ByteFormatter.h"
#include "viewmodels/caches/CachePresentation.h"
#include "viewmodels/shared/IconImageProvider.h"

#include <QHash>

using namespace CachePresentation;

CacheCategoryListModel::CacheCategoryListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

int CacheCategoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CacheCategoryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const CacheCategory &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case DisplayNameRole: return row.displayName;
    case IdRole: return row.id.toString(QUuid::WithoutBraces);
    case BundleIdRole: return row.bundleID;
    case PathRole: return row.path;
    case SizeRole: return QVariant::fromValue<qint64>(row.size);
    case SizeTextRole: return formatBytes(row.size);
    case SafetyLevelRole: return int(row.safetyLevel);
    case SafetyTextRole: return safetyBadgeText(row.safetyLevel);
    case SafetySymbolRole: return safetySymbol(row.safetyLevel);
    case SafetyColorRole: return safetyColorName(row.safetyLevel);
    case GroupRole: return int(row.group);
    case GroupTitleRole: return groupTitle(row.group);
    case GroupColorRole: return groupColorName(row.group);
    case AgeBadgeRole: return ageBadge(row.ageInDays(m_now.isValid() ? m_now : QDateTime::currentDateTime()));
    case AgeIsStaleRole: return ageIsStale(row.ageInDays(m_now.isValid() ? m_now : QDateTime::currentDateTime()));
    case IconSourceRole: return IconImageProvider::bundleIconUrl(row.bundleID, 64);
    case IsSelectedRole: return m_selected.contains(row.id);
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

bool CacheCategoryListModel::keepsOrder(const QList<CacheCategory> &rows) const
{
    QHash<QUuid, qsizetype> position;
    position.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        position.insert(rows.at(i).id, i);
    qsizetype previous = -1;
    bool shared = false;
    for (const CacheCategory &row : m_rows) {
        const auto it = position.constFind(row.id);
        if (it == position.cend())
            continue;
        if (it.value() < previous)
            return false;
        previous = it.value();
        shared = true;
    }
    // A list with nothing in common (a new scan) starts over rather than animating every row.
    return shared || m_rows.isEmpty() || rows.isEmpty();
}

void CacheCategoryListModel::setRows(const QList<CacheCategory> &rows)
{
    const int before = count();
    if (!keepsOrder(rows)) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
    } else {
        QSet<QUuid> incoming;
        incoming.reserve(rows.size());
        for (const CacheCategory &row : rows)
            incoming.insert(row.id);
        // Rows that go, in runs from the end so that earlier indexes stay valid.
        for (qsizetype i = m_rows.size() - 1; i >= 0;) {
            if (incoming.contains(m_rows.at(i).id)) {
                --i;
                continue;
            }
            const qsizetype last = i;
            while (i >= 0 && !incoming.contains(m_rows.at(i).id))
                --i;
            const qsizetype first = i + 1;
            beginRemoveRows({}, int(first), int(last));
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
        }
        // What is left is the new list less its new rows, in the same order: insert those.
        for (qsizetype i = 0; i < rows.size();) {
            if (i < m_rows.size() && m_rows.at(i).id == rows.at(i).id) {
                m_rows[i] = rows.at(i);
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < rows.size() && (i >= m_rows.size() || rows.at(end).id != m_rows.at(i).id))
                ++end;
            beginInsertRows({}, int(i), int(end - 1));
            for (qsizetype k = i; k < end; ++k)
                m_rows.insert(k, rows.at(k));
            endInsertRows();
            i = end;
        }
    }
    if (count() != before)
        emit countChanged();
}

void CacheCategoryListModel::setSelection(const QSet<QUuid> &selected)
{
    if (selected == m_selected)
        return;
    const QSet<QUuid> previous = std::exchange(m_selected, selected);
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        const QUuid &id = m_rows.at(i).id;
        if (previous.contains(id) != m_selected.contains(id))
            emitRoleChanged(int(i), int(i), {IsSelectedRole});
    }
}

void CacheCategoryListModel::setMaxSize(qint64 maxSize)
{
    if (maxSize == m_maxSize)
        return;
    m_maxSize = maxSize;
    if (!m_rows.isEmpty())
        emitRoleChanged(0, count() - 1, {SizeFractionRole});
}

void CacheCategoryListModel::setNow(const QDateTime &now)
{
    m_now = now;
    if (!m_rows.isEmpty())
        emitRoleChanged(0, count() - 1, {AgeBadgeRole, AgeIsStaleRole});
}

void CacheCategoryListModel::emitRoleChanged(int first, int last, const QList<int> &roles)
{
    emit dataChanged(index(first), index(last), roles);
}
