#include "core/engines/DuplicateDetector.h"

#include "core/platform/FileExtents.h"
#include "core/platform/WorkerPool.h"
#include "core/services/FileHashing.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using FileHashing::Digest;

// Compact per-file state of one detection; `index` points into the input list.
struct Candidate {
    int index = 0;
    qint64 size = 0;
    dev_t device = 0;
    ino_t inode = 0;
    Digest partial{};
    Digest full{};
    bool wholeFileRead = false; // the partial digest already covers the whole file
    bool readable = false;
};

// Splits a list sorted so that equal keys are adjacent into runs of at least two.
template <typename Key>
std::vector<std::vector<Candidate>> runsOfTwoOrMore(std::vector<Candidate> sorted, Key key)
{
    std::vector<std::vector<Candidate>> runs;
    for (std::size_t begin = 0; begin < sorted.size();) {
        std::size_t end = begin + 1;
        while (end < sorted.size() && key(sorted[end]) == key(sorted[begin]))
            ++end;
        if (end - begin >= 2)
            runs.emplace_back(std::make_move_iterator(sorted.begin() + std::ptrdiff_t(begin)),
                              std::make_move_iterator(sorted.begin() + std::ptrdiff_t(end)));
        begin = end;
    }
    return runs;
}

} // namespace

DuplicateDetector::DuplicateDetector() = default;

DuplicateDetector::~DuplicateDetector()
{
    {
        // Also a superseded detection whose stream nobody cancelled: it can publish nothing.
        QMutexLocker locker(&m_mutex);
        for (QFuture<ScanProgress> &run : m_runs)
            run.cancel();
    }
    m_taskPool.waitForDone();
}

QList<DuplicateGroup> DuplicateDetector::finalResults() const
{
    QMutexLocker locker(&m_mutex);
    return m_finalResults;
}

QHash<qint64, QList<FileItem>> DuplicateDetector::groupBySize(const QList<FileItem> &files)
{
    QHash<qint64, QList<FileItem>> table;
    for (const FileItem &file : files)
        table[file.size].append(file);
    return table;
}

bool DuplicateDetector::isAPFSCloneGroup(const QList<FileItem> &files)
{
    if (files.size() < 2)
        return false;
    const std::optional<qint64> first = FileExtents::firstBlockOffset(files.first().path);
    if (!first || *first < 1)
        return false;
    for (qsizetype i = 1; i < files.size(); ++i) {
        const std::optional<qint64> offset = FileExtents::firstBlockOffset(files.at(i).path);
        if (!offset || *offset != *first)
            return false;
    }
    return true;
}

QFuture<ScanProgress> DuplicateDetector::detectDuplicates(const QList<FileItem> &files)
{
    QMutexLocker locker(&m_mutex);
    m_finalResults.clear();
    const quint64 generation = ++m_generation;
    QFuture<ScanProgress> future = m_taskPool.submitWithPromise<ScanProgress>([this, files, generation](QPromise<ScanProgress> &promise) {
        run(promise, files, generation);
    });
    m_runs.removeIf([](const QFuture<ScanProgress> &run) { return run.isFinished(); });
    m_runs.append(future);
    return future;
}

void DuplicateDetector::run(QPromise<ScanProgress> &promise, const QList<FileItem> &files, quint64 generation)
{
    const auto cancelled = [&promise] { return promise.isCanceled(); };

    // Empty files and folders (packages included) can't be duplicates worth finding.
    std::vector<Candidate> kept;
    kept.reserve(std::size_t(files.size()));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const FileItem &file = files.at(i);
        if (file.size >= 1 && !file.isDirectory && !file.isPackage)
            kept.push_back(Candidate{int(i), file.size});
    }

    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::groupingBySize));
    std::stable_sort(kept.begin(), kept.end(), [](const Candidate &a, const Candidate &b) { return a.size < b.size; });
    std::vector<Candidate> sameSize;
    for (auto &run : runsOfTwoOrMore(std::move(kept), [](const Candidate &c) { return c.size; }))
        sameSize.insert(sameSize.end(), run.begin(), run.end());
    if (cancelled())
        return;

    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::partialHashing));
    // Files of every size are hashed together: small groups would leave the pool idle.
    WorkerPool::parallelFor(sameSize.size(), [&](std::size_t i, int) {
        if (cancelled())
            return;
        Candidate &c = sameSize[i];
        struct stat st;
        const int fd = FileHashing::openForHashing(files.at(c.index).path, &st);
        if (fd < 0)
            return;
        c.device = st.st_dev;
        c.inode = st.st_ino;
        c.readable = FileHashing::partialDigest(fd, st.st_size, partialChunkSize, c.partial, &c.wholeFileRead);
        ::close(fd);
    });
    if (cancelled())
        return;

    // Keep the first entry of each file (by input order), then group by size and head-and-tail.
    std::vector<Candidate> readable;
    readable.reserve(sameSize.size());
    for (const Candidate &c : sameSize) {
        if (c.readable)
            readable.push_back(c);
    }
    std::stable_sort(readable.begin(), readable.end(), [](const Candidate &a, const Candidate &b) {
        return std::tie(a.device, a.inode, a.index) < std::tie(b.device, b.inode, b.index);
    });
    readable.erase(std::unique(readable.begin(), readable.end(),
                               [](const Candidate &a, const Candidate &b) { return a.device == b.device && a.inode == b.inode; }),
                   readable.end());
    std::sort(readable.begin(), readable.end(), [](const Candidate &a, const Candidate &b) {
        return std::tie(a.size, a.partial, a.index) < std::tie(b.size, b.partial, b.index);
    });
    std::vector<Candidate> samePartial;
    for (auto &run : runsOfTwoOrMore(std::move(readable), [](const Candidate &c) { return std::tie(c.size, c.partial); }))
        samePartial.insert(samePartial.end(), run.begin(), run.end());

    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::fullHashing));
    WorkerPool::parallelFor(samePartial.size(), [&](std::size_t i, int) {
        Candidate &c = samePartial[i];
        if (c.wholeFileRead) { // the head read reached the end: that digest is the whole file's
            c.full = c.partial;
            return;
        }
        c.readable = false;
        if (cancelled())
            return;
        const int fd = FileHashing::openForHashing(files.at(c.index).path);
        if (fd < 0)
            return;
        c.readable = FileHashing::fullDigest(fd, fullChunkSize, c.full, cancelled, nullptr);
        ::close(fd);
    });
    // A cancelled run drops the files it did not finish: its groups would be incomplete, so it
    // publishes nothing rather than a partial result that looks complete.
    if (cancelled())
        return;

    std::vector<Candidate> hashed;
    hashed.reserve(samePartial.size());
    for (const Candidate &c : samePartial) {
        if (c.readable)
            hashed.push_back(c);
    }
    std::sort(hashed.begin(), hashed.end(), [](const Candidate &a, const Candidate &b) {
        return std::tie(a.size, a.full, a.index) < std::tie(b.size, b.full, b.index);
    });
    auto runs = runsOfTwoOrMore(std::move(hashed), [](const Candidate &c) { return std::tie(c.size, c.full); });
    // Groups in the order their first files were listed; files in input order.
    std::sort(runs.begin(), runs.end(), [](const auto &a, const auto &b) { return a.front().index < b.front().index; });
    QList<DuplicateGroup> groups;
    groups.reserve(qsizetype(runs.size()));
    for (const auto &run : runs) {
        QList<FileItem> members;
        members.reserve(qsizetype(run.size()));
        for (const Candidate &c : run)
            members.append(files.at(c.index));
        const qint64 size = members.first().size;
        groups.append(DuplicateGroup(FileHashing::hexString(run.front().full), size, std::move(members)));
    }

    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::cloneDetection));
    DuplicateGroup *groupData = groups.data();
    WorkerPool::parallelFor(std::size_t(groups.size()), [&](std::size_t i, int) {
        DuplicateGroup &group = groupData[i];
        group.isAPFSClone = isAPFSCloneGroup(group.files);
    });

    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::analyzing));
    {
        QMutexLocker locker(&m_mutex);
        if (generation == m_generation)
            m_finalResults = std::move(groups);
    }
    promise.addResult(ScanProgress::completed());
}
