#include "core/engines/DuplicateDetector.h"

#include "core/platform/FileExtents.h"
#include "core/platform/WorkerPool.h"
#include "core/services/FileHashing.h"

#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <fcntl.h>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using FileHashing::Digest;

// One file of a shared size, in the partial stage; `index` points into the input list. The files
// of a shared size are most of a walk: keep this small.
struct Candidate {
    Digest digest{}; // of the head and tail; of the whole file when `wholeFile`
    qint64 size = 0;
    qint64 statusChanged = 0; // as the digest's read began (FileInfo::statusChangeTime)
    quint32 index = 0;
    bool readable = false;
    bool wholeFile = false; // the head read reached the end of a file of the walk's size
};
static_assert(sizeof(Candidate) == 56);

// One file whose size, head and tail match another's, in the full stage. Its size is its file's
// in the input: one that no longer has it is left out, so that files of one digest are of one size.
struct Match {
    quint32 index = 0;
    bool readable = false;
    bool wholeFile = false; // `digest` already covers the whole file: only its identity is needed
    quint16 links = 1;      // the file's names, at most 65535 (fits beside the flags)
    qint64 statusChanged = 0; // as the read of the whole file's digest began
    dev_t device = 0;
    ino_t inode = 0;
    Digest digest{};
};
static_assert(sizeof(Match) == 64);

// Opens the files of one folder after another relative to that folder, so the system looks the
// folder's path up once instead of once per file. One per hashing thread.
class FolderOpener
{
public:
    FolderOpener() = default;
    FolderOpener(const FolderOpener &) = delete;
    FolderOpener &operator=(const FolderOpener &) = delete;
    ~FolderOpener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    int open(const FileItem &item, struct stat *st)
    {
        Name name;
        return enter(item, name) ? FileHashing::openForHashingAt(m_fd, name.bytes, st)
                                 : FileHashing::openForHashing(item.pathBytes().constData(), st);
    }

    // The file's status, links followed as open() follows them; false when it cannot be had.
    bool status(const FileItem &item, struct stat *st)
    {
        Name name;
        return enter(item, name) ? ::fstatat(m_fd, name.bytes, st, 0) == 0 : ::stat(item.pathBytes().constData(), st) == 0;
    }

private:
    struct Name {
        char bytes[NAME_MAX + 1];
    };

    // Makes the item's folder the open one (items of one folder share its record) and copies its
    // name out; false when the item has to be reached by its whole path instead.
    bool enter(const FileItem &item, Name &name)
    {
        const QByteArrayView folder = item.folderBytes();
        const QByteArrayView bytes = item.nameBytes();
        if (folder.isEmpty() || bytes.isEmpty() || bytes.size() > NAME_MAX)
            return false;
        if (folder.data() != m_folder) {
            if (m_fd >= 0)
                ::close(m_fd);
            m_fd = ::open(folder.toByteArray().constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
            m_folder = folder.data();
        }
        if (m_fd < 0)
            return false;
        std::memcpy(name.bytes, bytes.data(), std::size_t(bytes.size()));
        name.bytes[bytes.size()] = '\0';
        return true;
    }

    int m_fd = -1;
    const char *m_folder = nullptr;
};

// Calls fn(i, opener) for every i of `order` on up to `workers` threads, handing out runs of
// consecutive entries so that a thread meets the files of one folder together. `shortReads`: fn
// reads a few kilobytes of each file, so that opening and closing it are most of the work (the
// hashing stages read enough of each file for the two to cost the same on either kind of thread).
template <typename Fn>
void forEachByFolder(const std::vector<quint32> &order, int workers, bool shortReads, Fn &&fn)
{
    const std::size_t threads = std::size_t(workers > 0 ? workers : WorkerPool::threadCount() + 1);
    // Runs of up to 64, shorter when there are few files, so that every thread gets some.
    const std::size_t length = std::clamp<std::size_t>(order.size() / (threads * 4), 1, 64);
    const std::size_t runs = (order.size() + length - 1) / length;
    std::atomic<std::size_t> next{0};
    const auto body = [&](int) {
        FolderOpener opener; // closes its folder on the thread that opened it
        for (std::size_t run = next.fetch_add(1, std::memory_order_relaxed); run < runs;
             run = next.fetch_add(1, std::memory_order_relaxed)) {
            const std::size_t end = std::min(order.size(), (run + 1) * length);
            for (std::size_t k = run * length; k < end; ++k)
                fn(order[k], opener);
        }
    };
    const int used = int(std::min(threads, runs));
    // Threads that open and close a file per few kilobytes read spend more time waiting for the
    // lock of the process's descriptor table than reading: they get tables of their own.
    if (shortReads)
        WorkerPool::runOpeningFiles(used, body);
    else
        WorkerPool::run(used, body);
}

// The positions of `records` ordered by the folder of their files. Each record's folder is looked
// up once: reaching it through the file's shared record on every comparison costs more than the
// sort itself.
template <typename Record>
std::vector<quint32> folderOrder(const std::vector<Record> &records, const QList<FileItem> &files)
{
    struct Keyed {
        std::uintptr_t folder;
        quint32 position;
    };
    std::vector<Keyed> keyed(records.size());
    for (std::size_t i = 0; i < keyed.size(); ++i)
        keyed[i] = Keyed{reinterpret_cast<std::uintptr_t>(files.at(records[i].index).folderBytes().data()), quint32(i)};
    std::sort(keyed.begin(), keyed.end(), [](const Keyed &a, const Keyed &b) { return a.folder < b.folder; });
    std::vector<quint32> order(keyed.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = keyed[i].position;
    return order;
}

// Keeps, in place, the runs of at least two adjacent records with equal keys.
template <typename Record, typename Key>
void keepRunsOfTwoOrMore(std::vector<Record> &records, Key key)
{
    std::size_t out = 0;
    for (std::size_t begin = 0; begin < records.size();) {
        std::size_t end = begin + 1;
        while (end < records.size() && key(records[end]) == key(records[begin]))
            ++end;
        if (end - begin >= 2) {
            for (std::size_t i = begin; i < end; ++i)
                records[out++] = std::move(records[i]);
        }
        begin = end;
    }
    records.resize(out); // no shrinking: that would copy the records while the originals still exist
}

} // namespace

DuplicateDetector::DuplicateDetector() : DuplicateDetector(Options{}) {}

DuplicateDetector::DuplicateDetector(Options options) : m_options(options) {}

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
    const std::optional<qint64> first = FileExtents::firstBlockOffset(files.first().path());
    if (!first || *first < 1)
        return false;
    for (qsizetype i = 1; i < files.size(); ++i) {
        const std::optional<qint64> offset = FileExtents::firstBlockOffset(files.at(i).path());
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
    const int workers = m_options.workers;

    // Empty files and folders (packages included) can't be duplicates worth finding.
    const auto worthChecking = [](const FileItem &file) { return file.size >= 1 && !file.isDirectory && !file.isPackage; };
    std::vector<Candidate> candidates;
    candidates.reserve(std::size_t(std::count_if(files.begin(), files.end(), worthChecking)));
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (worthChecking(files.at(i)))
            candidates.push_back(Candidate{.size = files.at(i).size, .index = quint32(i)});
    }
    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::groupingBySize));
    std::sort(candidates.begin(), candidates.end(), [](const Candidate &a, const Candidate &b) { return a.size < b.size; });
    keepRunsOfTwoOrMore(candidates, [](const Candidate &c) { return c.size; });
    if (cancelled())
        return;

    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::partialHashing));
    // Most files of a shared size already differ in their first few kilobytes: a quick look at
    // those leaves them out before the SHA-256 of the head and tail, which costs far more than
    // the read. Only a quick key is kept per file; files whose keys match go on.
    forEachByFolder(folderOrder(candidates, files), workers, true, [&](quint32 i, FolderOpener &opener) {
        if (cancelled())
            return;
        Candidate &c = candidates[i];
        struct stat st;
        const int fd = opener.open(files.at(c.index), &st);
        if (fd < 0)
            return;
        std::array<char, quickLookSize> head;
        const ssize_t got = ::pread(fd, head.data(), head.size(), 0);
        if (got >= 0) {
            const std::size_t key = std::hash<std::string_view>()(std::string_view(head.data(), std::size_t(got)));
            c.digest = {};
            std::memcpy(c.digest.data(), &key, sizeof key);
            c.readable = true;
        }
        ::close(fd);
    });
    if (cancelled())
        return;
    const auto keepMatching = [&candidates] {
        candidates.erase(std::remove_if(candidates.begin(), candidates.end(), [](const Candidate &c) { return !c.readable; }),
                         candidates.end());
        std::sort(candidates.begin(), candidates.end(),
                  [](const Candidate &a, const Candidate &b) { return std::tie(a.size, a.digest) < std::tie(b.size, b.digest); });
        keepRunsOfTwoOrMore(candidates, [](const Candidate &c) { return std::tie(c.size, c.digest); });
    };
    keepMatching();

    // Files of every size are hashed together: small groups would leave the pool idle.
    forEachByFolder(folderOrder(candidates, files), workers, false, [&](quint32 i, FolderOpener &opener) {
        if (cancelled())
            return;
        Candidate &c = candidates[i];
        c.readable = false;
        struct stat st;
        const int fd = opener.open(files.at(c.index), &st);
        if (fd < 0)
            return;
        bool wholeFile = false;
        c.statusChanged = FileInfo::statusChangeTime(st);
        c.readable = FileHashing::partialDigest(fd, st.st_size, partialChunkSize, c.digest, &wholeFile);
        c.wholeFile = wholeFile && st.st_size == c.size;
        ::close(fd);
    });
    if (cancelled())
        return;

    keepMatching();
    std::vector<Match> matches(candidates.size());
    for (std::size_t i = 0; i < candidates.size(); ++i)
        matches[i] = Match{candidates[i].index, false, candidates[i].wholeFile, 1, candidates[i].statusChanged, 0, 0,
                           candidates[i].digest};
    std::vector<Candidate>().swap(candidates);

    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::fullHashing));
    forEachByFolder(folderOrder(matches, files), workers, false, [&](quint32 i, FolderOpener &opener) {
        Match &m = matches[i];
        if (cancelled())
            return;
        struct stat st;
        const auto identify = [&m, &st] {
            m.device = st.st_dev;
            m.inode = st.st_ino;
            m.links = quint16(std::min<nlink_t>(st.st_nlink, 0xffff));
        };
        // A file read whole by its head read needs no second read while nothing was written to it
        // since (its status unchanged: a rewrite with the date put back is still told).
        const FileItem &file = files.at(m.index);
        if (m.wholeFile && opener.status(file, &st) && S_ISREG(st.st_mode) && st.st_size == file.size
            && FileInfo::statusChangeTime(st) == m.statusChanged) {
            identify();
            m.readable = true;
            return;
        }
        const int fd = opener.open(file, &st);
        if (fd < 0)
            return;
        if (st.st_size != file.size) { // it changed since the walk: what the walk says of it no longer holds
            ::close(fd);
            return;
        }
        identify();
        m.statusChanged = FileInfo::statusChangeTime(st);
        m.readable = FileHashing::fullDigest(fd, fullChunkSize, m.digest, cancelled, nullptr);
        ::close(fd);
    });
    // A cancelled run drops the files it did not finish: its groups would be incomplete, so it
    // publishes nothing rather than a partial result that looks complete.
    if (cancelled())
        return;

    matches.erase(std::remove_if(matches.begin(), matches.end(), [](const Match &m) { return !m.readable; }), matches.end());
    const auto pathOrder = [&files](quint32 a, quint32 b) { return FileItem::comparePaths(files.at(a), files.at(b)) < 0; };
    // Same contents together; within them the names of one file together, the first path first.
    std::sort(matches.begin(), matches.end(), [&](const Match &a, const Match &b) {
        if (std::tie(a.digest, a.device, a.inode) != std::tie(b.digest, b.device, b.inode))
            return std::tie(a.digest, a.device, a.inode) < std::tie(b.digest, b.device, b.inode);
        return pathOrder(a.index, b.index);
    });
    matches.erase(std::unique(matches.begin(), matches.end(),
                              [](const Match &a, const Match &b) {
                                  return a.digest == b.digest && a.device == b.device && a.inode == b.inode;
                              }),
                  matches.end());
    keepRunsOfTwoOrMore(matches, [](const Match &m) { return m.digest; });

    // A member keeps the file its path named when it was read, and its status then: a move checks
    // that it still names that file, unchanged.
    struct Member {
        quint32 index = 0;
        FileIdentity identity;
        quint32 links = 1;
        qint64 statusChanged = 0;
    };
    struct Run {
        Digest digest;
        std::vector<Member> members;
    };
    const auto memberOrder = [&pathOrder](const Member &a, const Member &b) { return pathOrder(a.index, b.index); };
    std::vector<Run> runs;
    for (std::size_t begin = 0; begin < matches.size();) {
        std::size_t end = begin + 1;
        while (end < matches.size() && matches[end].digest == matches[begin].digest)
            ++end;
        Run run{matches[begin].digest, {}};
        for (std::size_t i = begin; i < end; ++i)
            run.members.push_back(Member{matches[i].index, FileIdentity{matches[i].device, matches[i].inode},
                                         matches[i].links, matches[i].statusChanged});
        std::sort(run.members.begin(), run.members.end(), memberOrder);
        runs.push_back(std::move(run));
        begin = end;
    }
    std::vector<Match>().swap(matches);
    std::sort(runs.begin(), runs.end(), [&](const Run &a, const Run &b) { return memberOrder(a.members.front(), b.members.front()); });
    QList<DuplicateGroup> groups;
    groups.reserve(qsizetype(runs.size()));
    for (const Run &run : runs) {
        QList<FileItem> members;
        QList<DuplicateGroup::ScannedFile> scanned;
        members.reserve(qsizetype(run.members.size()));
        scanned.reserve(qsizetype(run.members.size()));
        for (const Member &member : run.members) {
            members.append(files.at(member.index));
            scanned.append({members.last().id, member.identity, member.links, member.statusChanged});
        }
        const qint64 size = members.first().size;
        groups.append(DuplicateGroup(FileHashing::hexString(run.digest), size, std::move(members)));
        groups.last().scannedFiles = std::move(scanned);
    }
    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::cloneDetection));
    DuplicateGroup *groupData = groups.data();
    WorkerPool::parallelFor(
        std::size_t(groups.size()), [&](std::size_t i, int) { groupData[i].isAPFSClone = isAPFSCloneGroup(groupData[i].files); },
        workers);

    promise.addResult(ScanProgress::stageChanged(ScanProgress::Stage::analyzing));
    {
        QMutexLocker locker(&m_mutex);
        if (generation == m_generation)
            m_finalResults = std::move(groups);
    }
    promise.addResult(ScanProgress::completed());
}
