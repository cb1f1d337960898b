/*
 * Keeps the removal marks for duplicate groups. A global keep strategy can be overridden per group
 * in m_groupRules; m_marked holds the marked file ids, and m_changed holds files that can never be
 * marked. Under a rule, the kept copy is the first of DuplicatePresentation::keepOrder over the
 * markable files; under manual, it is the group's last unmarked markable copy. Most mutators
 * return the ids of groups whose marks they changed. keepListed prunes every set to the listed
 * groups and restores the rule that one copy stays.
 */
#include "viewmodels/duplicates/DuplicateMarks.h"

#include "viewmodels/duplicates/DuplicatePresentation.h"

#include <algorithm>

namespace {

// Key extractor handed to the mark set's bulk operations.
const QUuid &idOf(const FileItem &file) { return file.id; }

} // namespace

DuplicateKeepStrategy DuplicateMarks::ruleOf(const DuplicateGroup &group) const
{
    // A group without its own rule uses the global strategy.
    return m_groupRules.value(group.id, m_strategy);
}

// Keeps group order and leaves out changed files, which neither count as kept nor may be marked.
QList<FileItem> DuplicateMarks::markable(const DuplicateGroup &group) const
{
    QList<FileItem> files;
    files.reserve(group.files.size());
    for (const FileItem &file : group.files) {
        if (!m_changed.contains(file.id))
            files.append(file);
    }
    return files;
}

// Empty under manual or when every file in the group has changed; otherwise the first id in
// keepOrder.
std::optional<QUuid> DuplicateMarks::ruleKeptCopy(const DuplicateGroup &group) const
{
    const DuplicateKeepStrategy rule = ruleOf(group);
    const QList<FileItem> files = markable(group);
    if (rule == DuplicateKeepStrategy::manual || files.isEmpty())
        return std::nullopt;
    return DuplicatePresentation::keepOrder(files, rule).first().id;
}

// A changed file is never the kept copy.
bool DuplicateMarks::isKeptCopy(const DuplicateGroup &group, const QUuid &fileId) const
{
    if (m_changed.contains(fileId))
        return false;
    if (ruleOf(group) != DuplicateKeepStrategy::manual) {
        const std::optional<QUuid> kept = ruleKeptCopy(group);
        return kept && *kept == fileId;
    }
    // Manual: the group's last unmarked copy.
    for (const FileItem &file : markable(group)) {
        if (file.id != fileId && !m_marked.contains(file.id))
            return false;
    }
    return true;
}

// Unticking is never refused, so an already marked file gets an empty reason; a changed file gets
// the changed reason, the kept copy the reason for its rule.
QString DuplicateMarks::tickRefusal(const DuplicateGroup &group, const QUuid &fileId) const
{
    if (isMarked(fileId))
        return {};
    if (m_changed.contains(fileId))
        return DuplicatePresentation::changedCopyReason();
    if (!isKeptCopy(group, fileId))
        return {};
    return DuplicatePresentation::keptCopyReason(ruleOf(group));
}

// Changed files also lose any mark they had.
void DuplicateMarks::setChanged(const QSet<QUuid> &fileIds)
{
    m_changed.unite(fileIds);
    QSet<QUuid> marked = m_marked.ids();
    marked.subtract(fileIds);
    m_marked.replace(std::move(marked));
}

// Drops every per-group rule, then re-marks all groups under the new strategy. Groups with fewer
// than two files get no kept copy and so end up unmarked.
QSet<QUuid> DuplicateMarks::applyToAll(const QList<DuplicateGroup> &groups, DuplicateKeepStrategy strategy)
{
    m_strategy = strategy;
    m_groupRules.clear();
    QSet<QUuid> marked;
    QSet<QUuid> changedGroups;
    for (const DuplicateGroup &group : groups) {
        bool changed = false;
        const std::optional<QUuid> kept = group.files.size() >= 2 ? ruleKeptCopy(group) : std::nullopt;
        for (const FileItem &file : group.files) {
            // Example: copies A, B, C with B kept and nothing changed marks A and C; if only A was
            // marked before, C differs, so the group is reported.
            const bool mark = kept && file.id != *kept && !m_changed.contains(file.id);
            if (mark)
                marked.insert(file.id);
            changed = changed || mark != m_marked.contains(file.id);
        }
        if (changed)
            changedGroups.insert(group.id);
    }
    // The whole mark set is replaced after the loop, so the comparison above sees the old marks.
    m_marked.replace(std::move(marked));
    return changedGroups;
}

QSet<QUuid> DuplicateMarks::applyToGroup(const DuplicateGroup &group, DuplicateKeepStrategy strategy)
{
    // One-file groups and manual are ignored and report no change.
    if (group.files.size() < 2 || strategy == DuplicateKeepStrategy::manual)
        return {};
    m_groupRules.insert(group.id, strategy);
    // The group's marks are cleared before re-marking, so marks from an earlier rule do not
    // linger.
    m_marked.removeAll(group.files, idOf);
    if (const std::optional<QUuid> kept = ruleKeptCopy(group))
        m_marked.insertWhere(markable(group), idOf, [&](const FileItem &file) { return file.id != *kept; });
    // The group is reported even when the marks come out the same.
    return {group.id};
}

// Changes the default without re-marking; the only change is that a copy that becomes the kept one
// under the new strategy loses its mark. Groups with their own rule use that rule here.
QSet<QUuid> DuplicateMarks::setStrategy(const QList<DuplicateGroup> &groups, DuplicateKeepStrategy strategy)
{
    m_strategy = strategy;
    QSet<QUuid> changedGroups;
    for (const DuplicateGroup &group : groups) {
        if (const std::optional<QUuid> kept = ruleKeptCopy(group); kept && m_marked.contains(*kept)) {
            m_marked.removeWhere(group.files, idOf, [&](const FileItem &file) { return file.id == *kept; });
            changedGroups.insert(group.id);
        }
    }
    return changedGroups;
}

DuplicateMarks::Toggle DuplicateMarks::toggle(const DuplicateGroup &group, const QUuid &fileId)
{
    // Removing a mark is always allowed.
    if (m_marked.contains(fileId)) {
        m_marked.toggle(fileId);
        return Toggle::unmarked;
    }
    if (m_changed.contains(fileId) || isKeptCopy(group, fileId))
        return Toggle::refused;
    m_marked.toggle(fileId);
    return Toggle::marked;
}

QSet<QUuid> DuplicateMarks::clearGroup(const DuplicateGroup &group)
{
    // The group is reported only when removeAll's result is true.
    return m_marked.removeAll(group.files, idOf) ? QSet<QUuid>{group.id} : QSet<QUuid>{};
}

QSet<QUuid> DuplicateMarks::clearAll(const QList<DuplicateGroup> &groups)
{
    QSet<QUuid> changedGroups;
    for (const DuplicateGroup &group : groups) {
        // Groups are checked before the clear, since afterwards no file is marked.
        if (std::any_of(group.files.cbegin(), group.files.cend(), [&](const FileItem &f) { return m_marked.contains(f.id); }))
            changedGroups.insert(group.id);
    }
    // Clears every mark, including those of groups not passed in.
    m_marked.clear();
    return changedGroups;
}

void DuplicateMarks::keepListed(const QList<DuplicateGroup> &groups)
{
    QSet<QUuid> listed;
    QSet<QUuid> changed;
    QHash<QUuid, DuplicateKeepStrategy> rules;
    // Marks, changed ids and per-group rules survive only for files and groups in the list.
    for (const DuplicateGroup &group : groups) {
        for (const FileItem &file : group.files) {
            if (m_marked.contains(file.id))
                listed.insert(file.id);
            if (m_changed.contains(file.id))
                changed.insert(file.id);
        }
        if (const auto it = m_groupRules.constFind(group.id); it != m_groupRules.cend())
            rules.insert(group.id, *it);
    }
    m_marked.replace(std::move(listed));
    m_changed = std::move(changed);
    m_groupRules = std::move(rules);
    // Second pass: a group with a rule-kept copy, or with every markable copy marked, has its
    // staying copy unmarked so at least one copy remains.
    for (const DuplicateGroup &group : groups) {
        const QList<FileItem> files = markable(group);
        if (files.isEmpty())
            continue;
        const std::optional<QUuid> kept = ruleKeptCopy(group);
        const bool allMarked = std::all_of(files.cbegin(), files.cend(), [&](const FileItem &file) { return m_marked.contains(file.id); });
        if (kept || allMarked) {
            const QUuid stays = stayingCopy(group);
            m_marked.removeWhere(group.files, idOf, [&](const FileItem &file) { return file.id == stays; });
        }
    }
}

// Falls back to the first markable file, then to the group's first file when every file has
// changed; the group must not be empty in that case.
QUuid DuplicateMarks::stayingCopy(const DuplicateGroup &group) const
{
    if (const std::optional<QUuid> kept = ruleKeptCopy(group))
        return *kept;
    const QList<FileItem> files = markable(group);
    return files.isEmpty() ? group.files.first().id : files.first().id;
}

// Files come in group order.
QList<FileItem> DuplicateMarks::markedFiles(const DuplicateGroup &group) const
{
    QList<FileItem> marked;
    for (const FileItem &file : group.files) {
        if (m_marked.contains(file.id))
            marked.append(file);
    }
    // Never every copy known to be one: were each marked, the kept one stays.
    if (!marked.isEmpty() && marked.size() == markable(group).size()) {
        const QUuid stays = stayingCopy(group);
        marked.removeIf([&](const FileItem &file) { return file.id == stays; });
    }
    return marked;
}
