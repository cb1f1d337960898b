#pragma once

#include "core/models/DuplicateGroup.h"
#include "viewmodels/shared/SelectionSet.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <optional>

// The copies of each duplicate group that are marked to go to the Trash, and the copy each
// group keeps. Every group keeps one copy, whatever the user clicks: under a keep rule the copy
// the rule ranks first is never marked, and under manual selection the last unmarked copy of a
// group cannot be marked. A group follows the screen's keep rule until a rule is applied to it
// alone; applying a rule to every group forgets those. A copy that changed after the scan
// compared it (a move found it so) is no longer known to be a copy: it is never marked and never
// the copy its group keeps, for as long as it is listed (until a rescan).
//
// Every edit returns the ids of the groups whose marks changed (empty: nothing changed).
// Plain data; main thread.
class DuplicateMarks
{
public:
    // Marks every copy but the kept one of every group of two or more files; none under manual.
    QSet<QUuid> applyToAll(const QList<DuplicateGroup> &groups, DuplicateKeepStrategy strategy);
    // The same for one group, which follows `strategy` from now on. Manual, or a group of fewer
    // than two files, changes nothing.
    QSet<QUuid> applyToGroup(const DuplicateGroup &group, DuplicateKeepStrategy strategy);
    // The screen's rule changed without being applied: a copy it now keeps is unmarked.
    QSet<QUuid> setStrategy(const QList<DuplicateGroup> &groups, DuplicateKeepStrategy strategy);

    enum class Toggle { marked, unmarked, refused };
    // Unmarks a marked copy; marks another unless it is the copy its group keeps.
    Toggle toggle(const DuplicateGroup &group, const QUuid &fileId);
    QSet<QUuid> clearGroup(const DuplicateGroup &group);
    QSet<QUuid> clearAll(const QList<DuplicateGroup> &groups);
    // These copies changed after the scan compared them: their marks go, and they take none
    // until they are no longer listed.
    void setChanged(const QSet<QUuid> &fileIds);
    bool isChanged(const QUuid &fileId) const { return m_changed.contains(fileId); }
    // Drops marks and rules of files and groups no longer listed. A group that lost copies
    // (a move took some, others changed) keeps one copy unmarked all the same: the one its rule
    // now ranks first, or under manual selection the one a move would leave.
    void keepListed(const QList<DuplicateGroup> &groups);

    bool isMarked(const QUuid &fileId) const { return m_marked.contains(fileId); }
    // Whether this is the copy its group keeps: the one its rule ranks first, or under manual
    // selection its last unmarked copy (of those that did not change).
    bool isKeptCopy(const DuplicateGroup &group, const QUuid &fileId) const;
    // Why ticking this copy is refused (it changed after the scan, or its group keeps it by the
    // rule that holds for it); empty when a click would tick or untick it.
    QString tickRefusal(const DuplicateGroup &group, const QUuid &fileId) const;
    // The rule that decides the kept copy of `group`.
    DuplicateKeepStrategy ruleOf(const DuplicateGroup &group) const;
    // The copies that a move takes and the ones it leaves, keeping at least one.
    QList<FileItem> markedFiles(const DuplicateGroup &group) const;

    const QSet<QUuid> &ids() const { return m_marked.ids(); }
    int count() const { return m_marked.count(); }

    DuplicateKeepStrategy strategy() const { return m_strategy; }

private:
    std::optional<QUuid> ruleKeptCopy(const DuplicateGroup &group) const;
    // The copies of `group` that a mark can reach: those that did not change.
    QList<FileItem> markable(const DuplicateGroup &group) const;
    // The copy that stays when every copy of `group` is marked (the group has files).
    QUuid stayingCopy(const DuplicateGroup &group) const;

    SelectionSet<QUuid> m_marked;
    DuplicateKeepStrategy m_strategy = DuplicateKeepStrategy::keepNewest;
    QHash<QUuid, DuplicateKeepStrategy> m_groupRules;
    QSet<QUuid> m_changed;
};
