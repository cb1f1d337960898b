#include "core/state/DistinctBytes.h"

#include "core/platform/Paths.h"
#include "core/state/FullScanEngines.h"

#include <algorithm>

qint64 DistinctBytes::addGroup(const QList<Folder> &folders, int owner, QHash<int, qint64> *countedByOthers,
                              qint64 *namesCompleted)
{
    const QList<Counted> before = m_counted;
    QList<bool> covered(before.size(), false); // counted before, and now inside a folder of this group
    QList<Counted> added;
    qint64 bytes = 0;
    const auto countedBy = [&](const Counted &counted, qint64 size) {
        if (countedByOthers && counted.owner != owner)
            (*countedByOthers)[counted.owner] = saturatingAdd(countedByOthers->value(counted.owner), std::max<qint64>(size, 0));
    };
    for (const Folder &folder : folders) {
        if (folder.path.isEmpty()) {
            bytes = saturatingAdd(bytes, std::max<qint64>(folder.size, 0));
            bytes = saturatingAdd(bytes, addNames(folder.shared, namesCompleted));
            continue;
        }
        const QString path = Paths::standardizedPath(folder.path);
        const auto inside = std::find_if(before.cbegin(), before.cend(),
                                         [&](const Counted &counted) { return Paths::isSameOrInside(path, counted.folder.path); });
        if (inside != before.cend()) {
            countedBy(*inside, folder.size);
            continue;
        }
        // What this folder's size holds of the counted folders inside it was theirs: never more
        // than that size itself, where the two were measured apart (a cache row counts what
        // emptying its folder frees, an application's leftover what removing it frees).
        qint64 outside = std::max<qint64>(folder.size, 0);
        bool holdsSharedNames = false; // names of shared files that the tally has already
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (!covered.at(i) && Paths::isSameOrInside(before.at(i).folder.path, path)) {
                covered[i] = true;
                const qint64 theirs = std::min(outside, before.at(i).folder.size);
                outside -= theirs;
                countedBy(before.at(i), theirs);
                holdsSharedNames = holdsSharedNames || !before.at(i).folder.shared.isEmpty();
            }
        }
        bytes = saturatingAdd(bytes, std::max<qint64>(outside, 0));
        // Names this folder's walk met again inside one counted before would count twice and
        // complete a file whose other names nobody offered: its shared files then stay shared.
        if (!holdsSharedNames)
            bytes = saturatingAdd(bytes, addNames(folder.shared, namesCompleted));
        added.append({{path, std::max<qint64>(folder.size, 0), folder.shared}, owner});
    }
    m_counted.clear();
    for (qsizetype i = 0; i < before.size(); ++i) {
        if (!covered.at(i))
            m_counted.append(before.at(i));
    }
    m_counted += added;
    m_total = saturatingAdd(m_total, bytes);
    return bytes;
}

qint64 DistinctBytes::addNames(const SharedFiles &names, qint64 *completed)
{
    const qint64 bytes = m_names.add(names);
    if (completed)
        *completed = saturatingAdd(*completed, bytes);
    return bytes;
}
