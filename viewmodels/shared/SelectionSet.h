#pragma once

#include <QSet>

#include <utility>

// The ids a screen's user has ticked. Every change returns whether the set changed, so the
// owner tells its views only then. `keepListed` after each scan drops what is no longer listed.
template <typename Id>
class SelectionSet
{
public:
    const QSet<Id> &ids() const { return m_ids; }
    bool contains(const Id &id) const { return m_ids.contains(id); }
    int count() const { return int(m_ids.size()); }
    bool isEmpty() const { return m_ids.isEmpty(); }

    bool replace(QSet<Id> ids)
    {
        if (ids == m_ids)
            return false;
        m_ids = std::move(ids);
        return true;
    }
    bool clear() { return replace({}); }
    bool remove(const Id &id) { return m_ids.remove(id); }
    bool toggle(const Id &id)
    {
        if (!m_ids.remove(id))
            m_ids.insert(id);
        return true;
    }

    // Adds (or removes) the id of every row for which `pick(row)` holds.
    template <typename Rows, typename IdOf, typename Pick>
    bool insertWhere(const Rows &rows, IdOf idOf, Pick pick)
    {
        return edit(rows, idOf, pick, true);
    }
    template <typename Rows, typename IdOf, typename Pick>
    bool removeWhere(const Rows &rows, IdOf idOf, Pick pick)
    {
        return edit(rows, idOf, pick, false);
    }
    template <typename Rows, typename IdOf>
    bool insertAll(const Rows &rows, IdOf idOf)
    {
        return edit(rows, idOf, [](const auto &) { return true; }, true);
    }
    template <typename Rows, typename IdOf>
    bool removeAll(const Rows &rows, IdOf idOf)
    {
        return edit(rows, idOf, [](const auto &) { return true; }, false);
    }

    // Keeps only the ids that `rows` still lists.
    template <typename Rows, typename IdOf>
    bool keepListed(const Rows &rows, IdOf idOf)
    {
        QSet<Id> listed;
        for (const auto &row : rows) {
            const Id id = idOf(row);
            if (m_ids.contains(id))
                listed.insert(id);
        }
        return replace(std::move(listed));
    }

    // The sum of `sizeOf(row)` over the selected rows of `rows`.
    template <typename Rows, typename IdOf, typename SizeOf>
    qint64 sum(const Rows &rows, IdOf idOf, SizeOf sizeOf) const
    {
        qint64 total = 0;
        for (const auto &row : rows) {
            if (m_ids.contains(idOf(row)))
                total += sizeOf(row);
        }
        return total;
    }

private:
    template <typename Rows, typename IdOf, typename Pick>
    bool edit(const Rows &rows, IdOf idOf, Pick pick, bool add)
    {
        QSet<Id> next = m_ids;
        for (const auto &row : rows) {
            if (!pick(row))
                continue;
            if (add)
                next.insert(idOf(row));
            else
                next.remove(idOf(row));
        }
        return replace(std::move(next));
    }

    QSet<Id> m_ids;
};
