#pragma once

#include "viewmodels/shared/SelectionSet.h"

#include <QSet>

#include <algorithm>
#include <optional>

// The row selection of a desktop table, written onto the screen's one SelectionSet (so a
// table's checkboxes and its highlighted rows are the same set). It keeps the anchor a Shift
// gesture extends from and the current row the arrow keys move; both are ids, so they follow
// their rows through a re-sort and are ignored while the filters hide them.
//
//   click             the row alone; it becomes the anchor and the current row
//   Ctrl+click        toggles the row, keeping the rest; it becomes the anchor
//   Shift+click       the rows from the anchor to it, in place of the selection
//   Ctrl+Shift+click  adds the rows from the anchor to it
//   Up / Down         the row above or below the current one alone (from no current row, the
//                     first or the last row)
//   Shift+Up / Down   the rows from the anchor to the new current row
//
// A Shift gesture without a listed anchor acts as the same gesture without Shift. Every
// gesture returns whether the selection changed; `currentIndex` tells where the current row is.
template <typename Id>
class RowSelection
{
public:
    template <typename Rows, typename IdOf>
    bool click(SelectionSet<Id> &selection, const Rows &rows, IdOf idOf, const Id &id, bool toggle, bool extend)
    {
        const qsizetype to = indexOf(rows, idOf, id);
        if (to < 0)
            return false;
        const qsizetype from = m_anchor ? indexOf(rows, idOf, *m_anchor) : -1;
        m_current = id;
        if (extend && from >= 0) {
            QSet<Id> range = rangeOf(rows, idOf, from, to);
            if (toggle)
                range.unite(selection.ids());
            return selection.replace(std::move(range));
        }
        m_anchor = id;
        if (toggle)
            return selection.toggle(id);
        return selection.replace({id});
    }

    // `step` rows down (negative: up).
    template <typename Rows, typename IdOf>
    bool move(SelectionSet<Id> &selection, const Rows &rows, IdOf idOf, int step, bool extend)
    {
        if (rows.isEmpty() || step == 0)
            return false;
        const qsizetype last = rows.size() - 1;
        const qsizetype current = currentIndex(rows, idOf);
        const qsizetype to = current < 0 ? (step > 0 ? 0 : last) : std::clamp<qsizetype>(current + step, 0, last);
        qsizetype from = m_anchor ? indexOf(rows, idOf, *m_anchor) : -1;
        if (extend && from < 0 && current >= 0) {
            m_anchor = idOf(rows.at(current));
            from = current;
        }
        m_current = idOf(rows.at(to));
        if (extend && from >= 0)
            return selection.replace(rangeOf(rows, idOf, from, to));
        m_anchor = m_current;
        return selection.replace({*m_current});
    }

    // Where the current row is in `rows` (-1: none, or hidden).
    template <typename Rows, typename IdOf>
    qsizetype currentIndex(const Rows &rows, IdOf idOf) const
    {
        return m_current ? indexOf(rows, idOf, *m_current) : -1;
    }
    template <typename Rows, typename IdOf>
    qsizetype anchorIndex(const Rows &rows, IdOf idOf) const
    {
        return m_anchor ? indexOf(rows, idOf, *m_anchor) : -1;
    }

private:
    template <typename Rows, typename IdOf>
    static qsizetype indexOf(const Rows &rows, IdOf idOf, const Id &id)
    {
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (idOf(rows.at(i)) == id)
                return i;
        }
        return -1;
    }
    template <typename Rows, typename IdOf>
    static QSet<Id> rangeOf(const Rows &rows, IdOf idOf, qsizetype from, qsizetype to)
    {
        QSet<Id> range;
        for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
            range.insert(idOf(rows.at(i)));
        return range;
    }

    std::optional<Id> m_anchor;
    std::optional<Id> m_current;
};
