/*
 * Works out which bytes removing names of files with several hard links frees. SharedFileTally
 * keeps one entry per file identity, sorted by device and inode, and sums namesInside as further
 * lists are added. add reports a file's bytes the moment its sum first reaches its link count;
 * until then the bytes count toward outsideBytes. freedByRemovingNames runs a fresh tally over one
 * list.
 */
#include "core/models/SharedFiles.h"

#include <algorithm>
#include <utility>

namespace {

// Orders by device, then inode; this is the key for both the sort and the merge.
bool comesBefore(const SharedFile &a, const SharedFile &b)
{
    return std::pair(a.identity.device, a.identity.inode) < std::pair(b.identity.device, b.identity.inode);
}

// A file is complete once all its names are held, for example links 3 with namesInside 3.
bool isComplete(const SharedFile &file) { return file.namesInside >= file.links; }

} // namespace

qint64 sharedBytes(const SharedFiles &files)
{
    qint64 total = 0;
    for (const SharedFile &file : files)
        total += std::max<qint64>(file.bytes, 0);
    return total;
}

qint64 freedByRemovingNames(const SharedFiles &names, qint64 *shared)
{
    qint64 freed = 0;
    SharedFiles linked;
    for (const SharedFile &name : names) {
        // A one-link name frees its bytes at once; only files with several links go to the tally.
        if (name.links > 1)
            linked.append(name);
        else
            freed += std::max<qint64>(name.bytes, 0);
    }
    SharedFileTally tally;
    freed += tally.add(std::move(linked));
    if (shared)
        *shared = tally.outsideBytes();
    return freed;
}

qint64 SharedFileTally::add(SharedFiles files)
{
    // Sorts only when needed; the stable sort keeps entries of one identity in their given order.
    if (!std::is_sorted(files.cbegin(), files.cend(), comesBefore))
        std::stable_sort(files.begin(), files.end(), comesBefore);

    // The usual case, a first folder whose files all keep names elsewhere, is taken over as it is.
    if (m_files.isEmpty()) {
        // Take-over is allowed only into an empty tally, with no file complete on its own and
        // strictly increasing identities (no repeats). Then nothing completes and every byte is
        // outside.
        bool distinctAndOpen = true;
        for (qsizetype i = 0; i < files.size() && distinctAndOpen; ++i)
            distinctAndOpen = !isComplete(files.at(i)) && (i == 0 || comesBefore(files.at(i - 1), files.at(i)));
        if (distinctAndOpen) {
            m_outsideBytes = sharedBytes(files);
            m_files = std::move(files);
            return 0;
        }
    }

    // Otherwise both sorted lists are merged, the names of one file summed.
    SharedFiles merged;
    merged.reserve(m_files.size() + files.size());
    qint64 completed = 0;
    qint64 outside = 0;
    // Recounted during the merge, because outside() sizes its result by it.
    m_completeCount = 0;
    auto counted = m_files.cbegin();
    auto added = files.cbegin();
    while (counted != m_files.cend() || added != files.cend()) {
        SharedFile file;
        bool wasComplete = false; // counted before: it stays counted once whatever joins it
        // On a tie the counted entry comes first, so added names of that file join it rather than
        // forming a second entry.
        if (added == files.cend() || (counted != m_files.cend() && !comesBefore(*added, *counted))) {
            file = *counted++;
            wasComplete = isComplete(file);
        } else {
            file = *added;
            // A new file starts at zero names; the loop below then adds every added entry with its
            // identity, this one included.
            file.namesInside = 0;
        }
        while (added != files.cend() && added->identity == file.identity)
            file.namesInside += (added++)->namesInside;
        if (isComplete(file)) {
            // Bytes are returned only by the add that completes the file. With links 2, adding one
            // name leaves it outside; adding the second returns its bytes once.
            if (!wasComplete)
                completed += std::max<qint64>(file.bytes, 0);
            ++m_completeCount;
        } else {
            outside += std::max<qint64>(file.bytes, 0);
        }
        merged.append(file);
    }
    m_files = std::move(merged);
    m_outsideBytes = outside;
    return completed;
}

SharedFiles SharedFileTally::outside() const
{
    // With no complete file, the whole list is outside.
    if (m_completeCount == 0)
        return m_files;
    SharedFiles files;
    files.reserve(m_files.size() - m_completeCount);
    for (const SharedFile &file : m_files) {
        if (!isComplete(file))
            files.append(file);
    }
    return files;
}
