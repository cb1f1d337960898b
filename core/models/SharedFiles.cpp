#include "core/models/SharedFiles.h"

#include <algorithm>
#include <utility>

qint64 sharedBytes(const SharedFiles &files)
{
    qint64 total = 0;
    for (const SharedFile &file : files)
        total += std::max<qint64>(file.bytes, 0);
    return total;
}

qint64 SharedFileTally::add(const SharedFile &file)
{
    auto found = m_files.find(file.identity);
    if (found == m_files.end()) {
        SharedFile first = file;
        first.namesInside = 0;
        found = m_files.insert(file.identity, first);
        m_outsideBytes += std::max<qint64>(file.bytes, 0);
    }
    const bool wasComplete = found->namesInside >= found->links;
    found->namesInside += file.namesInside;
    if (wasComplete || found->namesInside < found->links)
        return 0;
    const qint64 bytes = std::max<qint64>(found->bytes, 0);
    m_outsideBytes -= bytes;
    return bytes;
}

qint64 SharedFileTally::add(const SharedFiles &files)
{
    qint64 completed = 0;
    for (const SharedFile &file : files)
        completed += add(file);
    return completed;
}

SharedFiles SharedFileTally::outside() const
{
    SharedFiles files;
    for (const SharedFile &file : m_files) {
        if (file.namesInside < file.links)
            files.append(file);
    }
    // In a stable order, so that two measurements of the same folder compare equal.
    std::sort(files.begin(), files.end(), [](const SharedFile &a, const SharedFile &b) {
        return std::pair(a.identity.device, a.identity.inode) < std::pair(b.identity.device, b.identity.inode);
    });
    return files;
}
