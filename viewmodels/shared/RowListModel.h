#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QtQml/qqmlregistration.h>

#include <concepts>

// The base of a screen's list model: the rows a view shows, each identified by an id. The owner
// hands over whole lists (filtered and sorted by its own plain functions); a list that keeps the
// order of the rows already shown (a filter narrowed or widened, a row cleaned away) becomes
// row removals and insertions, so rows animate in and out and the view keeps its place, and
// rows that stay but changed are updated in place. Any other change (a new scan, a new sort
// order), and a change of long lists or one that would take more than `maxSteps` separate
// removals and insertions (a filter over thousands of rows: finding the steps and taking them
// costs several passes and a signal each, while a reset costs one pass and the view builds only
// the rows in sight), resets the model.
//
// A subclass holds its `QList<Row>`, implements `data` and `roleNames`, and changes its rows
// only through `replaceRows`. Main thread only.
class RowListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : m_count;
    }
    int count() const { return m_count; }

signals:
    void countChanged();

protected:
    // Makes `rows` equal to `next`, telling the views in the smallest steps described above.
    // Rows compare by `idOf(row)`; a kept row is reported changed when it differs from its new
    // value (every kept row when Row has no ==).
    template <typename Row, typename IdOf>
    void replaceRows(QList<Row> &rows, const QList<Row> &next, IdOf idOf);

    // Tells the views that `roles` changed for every row where `changed(row)` holds, in runs.
    template <typename Row, typename Changed>
    void notifyRowsWhere(const QList<Row> &rows, Changed changed, const QList<int> &roles)
    {
        for (qsizetype i = 0; i < rows.size();) {
            if (!changed(rows.at(i))) {
                ++i;
                continue;
            }
            const qsizetype first = i;
            while (i < rows.size() && changed(rows.at(i)))
                ++i;
            emit dataChanged(index(int(first)), index(int(i - 1)), roles);
        }
    }
    void notifyAllRows(const QList<int> &roles)
    {
        if (m_count > 0)
            emit dataChanged(index(0), index(m_count - 1), roles);
    }

private:
    template <typename Row, typename IdOf>
    static bool keepsOrder(const QList<Row> &rows, const QList<Row> &next, IdOf idOf);
    // The runs of removed rows plus the runs of inserted rows, counted up to `limit` + 1.
    template <typename Row, typename Id, typename IdOf>
    static int steps(const QList<Row> &rows, const QList<Row> &next, const QSet<Id> &incoming, IdOf idOf, int limit);

    static constexpr int maxSteps = 64;
    static constexpr qsizetype maxStepwiseRows = 4000;

    int m_count = 0;
};

template <typename Row, typename IdOf>
bool RowListModel::keepsOrder(const QList<Row> &rows, const QList<Row> &next, IdOf idOf)
{
    using Id = std::decay_t<decltype(idOf(next.first()))>;
    QHash<Id, qsizetype> position;
    position.reserve(next.size());
    for (qsizetype i = 0; i < next.size(); ++i)
        position.insert(idOf(next.at(i)), i);
    qsizetype previous = -1;
    bool shared = false;
    for (const Row &row : rows) {
        const auto it = position.constFind(idOf(row));
        if (it == position.cend())
            continue;
        if (it.value() < previous)
            return false;
        previous = it.value();
        shared = true;
    }
    // A list with nothing in common (a new scan) starts over rather than animating every row.
    return shared || rows.isEmpty() || next.isEmpty();
}

template <typename Row, typename Id, typename IdOf>
int RowListModel::steps(const QList<Row> &rows, const QList<Row> &next, const QSet<Id> &incoming, IdOf idOf, int limit)
{
    int count = 0;
    bool inRun = false;
    for (const Row &row : rows) {
        const bool goes = !incoming.contains(idOf(row));
        if (goes && !inRun && ++count > limit)
            return count;
        inRun = goes;
    }
    QSet<Id> kept;
    kept.reserve(rows.size());
    for (const Row &row : rows)
        kept.insert(idOf(row));
    inRun = false;
    for (const Row &row : next) {
        const bool comes = !kept.contains(idOf(row));
        if (comes && !inRun && ++count > limit)
            return count;
        inRun = comes;
    }
    return count;
}

template <typename Row, typename IdOf>
void RowListModel::replaceRows(QList<Row> &rows, const QList<Row> &next, IdOf idOf)
{
    using Id = std::decay_t<decltype(idOf(next.first()))>;
    const int before = m_count;
    QSet<Id> incoming;
    const bool stepwise = rows.size() + next.size() <= maxStepwiseRows && keepsOrder(rows, next, idOf) && [&] {
        incoming.reserve(next.size());
        for (const Row &row : next)
            incoming.insert(idOf(row));
        return steps(rows, next, incoming, idOf, maxSteps) <= maxSteps;
    }();
    if (!stepwise) {
        beginResetModel();
        rows = next;
        m_count = int(rows.size());
        endResetModel();
        if (m_count != before)
            emit countChanged();
        return;
    }
    // Rows that go, in runs from the end so that earlier indexes stay valid.
    for (qsizetype i = rows.size() - 1; i >= 0;) {
        if (incoming.contains(idOf(rows.at(i)))) {
            --i;
            continue;
        }
        const qsizetype last = i;
        while (i >= 0 && !incoming.contains(idOf(rows.at(i))))
            --i;
        const qsizetype first = i + 1;
        beginRemoveRows({}, int(first), int(last));
        rows.remove(first, last - first + 1);
        m_count = int(rows.size());
        endRemoveRows();
    }
    // What is left is the new list less its new rows, in the same order: insert those, and
    // update kept rows in place.
    QList<qsizetype> changedRows;
    for (qsizetype i = 0; i < next.size();) {
        if (i < rows.size() && idOf(rows.at(i)) == idOf(next.at(i))) {
            bool differs = true;
            if constexpr (std::equality_comparable<Row>)
                differs = !(rows.at(i) == next.at(i));
            if (differs) {
                rows[i] = next.at(i);
                changedRows.append(i);
            }
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < next.size() && (i >= rows.size() || idOf(next.at(end)) != idOf(rows.at(i))))
            ++end;
        beginInsertRows({}, int(i), int(end - 1));
        // The run goes in at once: one shift of the rows after it, not one per row.
        rows = rows.first(i) + next.sliced(i, end - i) + rows.sliced(i);
        m_count = int(rows.size());
        endInsertRows();
        i = end;
    }
    for (qsizetype i = 0; i < changedRows.size();) {
        const qsizetype first = changedRows.at(i);
        qsizetype last = first;
        while (i + 1 < changedRows.size() && changedRows.at(i + 1) == last + 1)
            last = changedRows.at(++i);
        ++i;
        emit dataChanged(index(int(first)), index(int(last)));
    }
    if (m_count != before)
        emit countChanged();
}
