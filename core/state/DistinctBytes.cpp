#include "core/state/DistinctBytes.h"

#include "core/platform/Paths.h"
#include "core/state/FullScanEngines.h"

#include <algorithm>

qint64 DistinctBytes::addGroup(const QList<Folder> &folders)
{
    const QList<Folder> before = m_counted;
    QList<bool> covered(before.size(), false); // counted before, and now inside a folder of this group
    QList<Folder> added;
    qint64 bytes = 0;
    for (const Folder &folder : folders) {
        if (folder.path.isEmpty()) {
            bytes = saturatingAdd(bytes, std::max<qint64>(folder.size, 0));
            continue;
        }
        const QString path = Paths::standardizedPath(folder.path);
        const bool inside = std::any_of(before.cbegin(), before.cend(),
                                        [&](const Folder &counted) { return Paths::isSameOrInside(path, counted.path); });
        if (inside)
            continue;
        qint64 outside = std::max<qint64>(folder.size, 0);
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (!covered.at(i) && Paths::isSameOrInside(before.at(i).path, path)) {
                covered[i] = true;
                outside = saturatingSubtract(outside, before.at(i).size);
            }
        }
        bytes = saturatingAdd(bytes, std::max<qint64>(outside, 0));
        added.append({path, std::max<qint64>(folder.size, 0)});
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
