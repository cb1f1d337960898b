/*
 * Walks a folder tree in parallel with raw directory reads, calling a visitor for each entry.
 * Workers share one stack of folder paths under a mutex. Each worker pops a folder, lists it
 * without the lock, stats each name without following links, asks the visitor whether to descend,
 * go on or stop, and pushes the subfolders it found. The walk ends when the stack is empty and no
 * worker is busy, or when the visitor, shouldStop or an exception sets the stop flag.
 */
#include "core/platform/DirectoryWalker.h"
#include "core/platform/FileNames.h"

#include "core/platform/Mounts.h"
#include "core/platform/WorkerPool.h"

#include <QFile>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The record layout getdents64 fills: d_reclen gives each record's length, and each name is
// NUL-terminated.
struct LinuxDirent64 {
    ino64_t d_ino;
    off64_t d_off;
    unsigned short d_reclen;
    unsigned char d_type;
    char d_name[];
};

// 64 KiB per read; a folder whose entries don't fit is read over several calls.
constexpr std::size_t kDirentBufferSize = 64 * 1024;

// A slash is added only when the folder doesn't already end in one, so "/" joined with "a" gives
// "/a", not "//a".
std::string joinPath(const std::string &directory, std::string_view name)
{
    std::string path;
    path.reserve(directory.size() + 1 + name.size());
    path.append(directory);
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    path.append(name);
    return path;
}

// Takes the file-name bytes and drops trailing slashes, keeping a lone "/": "/home/" becomes
// "/home". The result is the exact string processFolder compares against to recognise the root.
std::string rootBytes(const QString &root)
{
    std::string bytes = FileNames::encode(root).toStdString();
    while (bytes.size() > 1 && bytes.back() == '/')
        bytes.pop_back();
    return bytes;
}

// Closes the descriptor when the scope ends, on early return and on exception too; it can't be
// copied, so the descriptor is closed once.
class FdCloser
{
public:
    explicit FdCloser(int fd) : m_fd(fd) {}
    ~FdCloser()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FdCloser(const FdCloser &) = delete;
    FdCloser &operator=(const FdCloser &) = delete;

private:
    int m_fd;
};

// Calls fn(name) for every entry of an open folder except "." and ".."; false when listing fails.
template <typename Fn>
bool forEachName(int fd, Fn &&fn)
{
    // Each thread reuses its own buffer across folders, so workers never share one.
    thread_local std::vector<char> buffer(kDirentBufferSize);
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            // A read interrupted by a signal is retried.
            if (errno == EINTR)
                continue;
            return false;
        }
        for (long offset = 0; offset < n;) {
            const auto *d = reinterpret_cast<const LinuxDirent64 *>(buffer.data() + offset);
            // The offset moves on before any skip, so a skipped record is never read twice.
            offset += d->d_reclen;
            const char *name = d->d_name;
            if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            // A false from the callback ends this listing early, but it still counts as success.
            if (!fn(name))
                return true;
        }
    }
}

// Shared by all workers: pending, busy and done are guarded by the mutex, while stopped is read
// without it.
struct WalkState {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::string> pending;
    int busy = 0;
    bool done = false;
    std::atomic<bool> stopped{false};
};

} // namespace

std::string DirectoryWalker::Entry::path() const { return joinPath(directory, name); }

int DirectoryWalker::workerCount(const Options &options)
{
    // Zero or a negative count asks for the pool's thread count plus one.
    return options.workers > 0 ? options.workers : WorkerPool::threadCount() + 1;
}

bool DirectoryWalker::walk(const QString &root, const Options &options,
                           const std::function<Visit(int, const Entry &)> &visit)
{
    const std::string rootPath = rootBytes(root);
    if (rootPath.empty())
        return false;
    // The mount the walk stays on, when it does.
    std::optional<Mounts::Boundary> boundary;
    {
        // The root is opened following links, to check that it is a folder that opens and to fix
        // the mount boundary before any worker starts.
        const int fd = ::open(rootPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return false;
        struct stat rootStat;
        const bool ok = ::fstat(fd, &rootStat) == 0;
        if (ok && options.sameMount)
            boundary.emplace(fd);
        ::close(fd);
        if (!ok)
            return false;
    }

    WalkState state;
    // The stack starts with the root alone.
    state.pending.push_back(rootPath);

    auto processFolder = [&](int worker, const std::string &directory, std::vector<std::string> &found) {
        // Only the root may be reached through a link; everything below was lstat'ed as a folder.
        const bool isRoot = directory == rootPath;
        // Below the root, O_NOFOLLOW refuses a folder that was replaced by a link after it was
        // stat'ed.
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (isRoot ? 0 : O_NOFOLLOW);
        const int fd = ::open(directory.c_str(), flags);
        if (fd < 0)
            return; // unreadable folders are passed over
        FdCloser closer(fd);
        // Where the kernel gives no mount ids, a bind mount of the same file system is told only
        // once the folder is open (by the mount table).
        if (boundary && !isRoot) {
            struct stat st;
            std::optional<quint64> mountId;
            if (Mounts::statAt(fd, "", st, mountId) && boundary->crossedInto(fd, st, mountId))
                return;
        }
        forEachName(fd, [&](const char *name) {
            // Checked for each name, so a stop set by another worker ends this listing at its next
            // entry.
            if (state.stopped.load(std::memory_order_relaxed))
                return false;
            if (options.shouldStop && options.shouldStop()) {
                state.stopped.store(true, std::memory_order_relaxed);
                return false;
            }
            if (options.skipHidden && name[0] == '.')
                return true;
            struct stat st;
            std::optional<quint64> mountId;
            // With a boundary, the stat also fetches the mount id that crossedBy needs.
            const bool ok = boundary ? Mounts::statAt(fd, name, st, mountId)
                                     : ::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) == 0;
            // What lies on another mount is neither visited nor entered.
            if (ok && boundary && boundary->crossedBy(st, mountId))
                return true;
            // st is null when the stat failed, so the visitor gets the name without a status.
            const Entry entry{directory, std::string_view(name), ok ? &st : nullptr};
            const Visit decision = visit(worker, entry);
            if (decision == Visit::stop) {
                state.stopped.store(true, std::memory_order_relaxed);
                return false;
            }
            // Only a real folder is queued: a link to a folder carries a link's mode from the
            // no-follow stat and is never entered.
            if (decision == Visit::descend && ok && S_ISDIR(st.st_mode))
                found.push_back(joinPath(directory, name));
            return true;
        });
    };

    WorkerPool::run(workerCount(options), [&](int worker) {
        std::vector<std::string> found;
        std::unique_lock lock(state.mutex);
        for (;;) {
            // Wakes when the walk has ended, work is queued, or nobody is busy; the last case is
            // how an idle worker learns the walk is over.
            state.wake.wait(lock, [&] { return state.done || !state.pending.empty() || state.busy == 0; });
            if (state.done)
                return;
            if (state.pending.empty()) { // nothing queued and nobody busy: the walk is over
                state.done = true;
                state.wake.notify_all();
                return;
            }
            // Depth first keeps the queue short; the others take from the same end.
            std::string directory = std::move(state.pending.back());
            state.pending.pop_back();
            // Marked busy before unlocking, so no other worker can see an empty stack with busy at
            // 0 and end the walk while this folder may still add work.
            ++state.busy;
            lock.unlock();

            // Each worker reuses its own list across folders.
            found.clear();
            if (!state.stopped.load(std::memory_order_relaxed)) {
                try {
                    processFolder(worker, directory, found);
                } catch (...) {
                    // The walk ends with the exception: the others stop instead of waiting for
                    // this folder's entries.
                    lock.lock();
                    --state.busy;
                    state.stopped.store(true, std::memory_order_relaxed);
                    state.pending.clear();
                    state.wake.notify_all();
                    throw;
                }
            }

            lock.lock();
            --state.busy;
            // After a stop, the queued folders are dropped, so every worker ends at its next wait.
            if (state.stopped.load(std::memory_order_relaxed)) {
                state.pending.clear();
            } else {
                for (auto &path : found)
                    state.pending.push_back(std::move(path));
            }
            // With several folders queued or the walk over, everyone is woken; a single queued
            // folder needs only one worker.
            if (state.pending.size() > 1 || state.busy == 0)
                state.wake.notify_all();
            else if (!state.pending.empty())
                state.wake.notify_one();
        }
    });
    // True even after an early stop; false only when the root can't be opened or stat'ed.
    return true;
}

// Lists one folder without descending; each entry carries its no-follow stat and whether that stat
// worked. It gives nullopt when the folder can't be opened or its listing fails partway.
std::optional<std::vector<DirectoryWalker::Listed>> DirectoryWalker::list(const QString &folder, bool skipHidden)
{
    const std::string path = rootBytes(folder);
    if (path.empty())
        return std::nullopt;
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    FdCloser closer(fd);
    std::vector<Listed> entries;
    const bool ok = forEachName(fd, [&](const char *name) {
        if (skipHidden && name[0] == '.')
            return true;
        Listed entry{name, {}, false};
        entry.statOk = ::fstatat(fd, name, &entry.st, AT_SYMLINK_NOFOLLOW) == 0;
        entries.push_back(std::move(entry));
        return true;
    });
    if (!ok)
        return std::nullopt;
    return entries;
}
