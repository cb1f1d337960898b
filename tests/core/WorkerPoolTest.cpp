#include "core/platform/DirectoryWalker.h"
#include "core/platform/WorkerPool.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <functional>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The pool threads work on what the caller's body refers to (often the caller's own stack), so
// the caller may not leave while one of them still runs: not even when its own share throws.
TEST(WorkerPoolTest, AnExceptionOfTheCallersShareWaitsForTheWorkersThatStarted)
{
    if (WorkerPool::threadCount() < 1)
        GTEST_SKIP() << "no pool thread";
    std::atomic<bool> workerStarted{false};
    std::atomic<bool> callerThrows{false};
    std::atomic<bool> workerDone{false};
    // Kept alive past the call, so a worker that outlives it still finds its body.
    const std::function<void(int)> body = [&](int worker) {
        if (worker != 0) {
            workerStarted = true;
            while (!callerThrows)
                QThread::yieldCurrentThread();
            // Still busy for a while after the caller's share has ended.
            QThread::msleep(100);
            workerDone = true;
            return;
        }
        while (!workerStarted)
            QThread::yieldCurrentThread();
        callerThrows = true;
        throw std::runtime_error("caller's share failed");
    };

    bool caught = false;
    bool workerDoneWhenCaught = false;
    try {
        WorkerPool::run(2, body);
    } catch (const std::runtime_error &) {
        caught = true;
        workerDoneWhenCaught = workerDone;
    }
    while (!workerDone)
        QThread::msleep(1);
    EXPECT_TRUE(caught);
    EXPECT_TRUE(workerDoneWhenCaught) << "run() ended while a worker still used the caller's state";
}

// The workers beyond the caller open their files in descriptor tables of their own: what one of
// them opens is not among the caller's descriptors. Every worker number takes one turn.
class WorkerPoolFilesTest : public TempHomeTest {};

TEST_F(WorkerPoolFilesTest, RunOpeningFilesGivesEachWorkerOneTurnAndATableOfItsOwn)
{
    constexpr int workers = 4;
    const QByteArray path = QFile::encodeName(home.writeFile(QStringLiteral("opened"), "contents"));
    struct stat file;
    ASSERT_EQ(::stat(path.constData(), &file), 0);
    std::mutex mutex;
    std::vector<int> turns;
    std::vector<int> opened; // the workers' descriptors, open until the caller has looked at them
    std::atomic<int> ready{0};
    std::atomic<bool> looked{false};
    bool seenByCaller = false;
    WorkerPool::runOpeningFiles(workers, [&](int worker) {
        {
            std::lock_guard lock(mutex);
            turns.push_back(worker);
        }
        if (worker != 0) {
            const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
            {
                std::lock_guard lock(mutex);
                opened.push_back(fd);
            }
            ++ready;
            while (!looked)
                QThread::yieldCurrentThread();
            if (fd >= 0)
                ::close(fd);
            return;
        }
        while (ready < workers - 1)
            QThread::yieldCurrentThread();
        for (const int fd : opened) {
            struct stat st;
            if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_dev == file.st_dev && st.st_ino == file.st_ino)
                seenByCaller = true;
        }
        looked = true;
    });
    std::sort(turns.begin(), turns.end());
    EXPECT_EQ(turns, (std::vector<int>{0, 1, 2, 3}));
    ASSERT_EQ(opened.size(), 3u);
    EXPECT_TRUE(std::all_of(opened.begin(), opened.end(), [](int fd) { return fd >= 0; }));
    EXPECT_FALSE(seenByCaller) << "a worker's descriptor is in the caller's table";
}

// The scheduling state of one of this process's threads, as the kernel reports it ('S': asleep
// in a wait, 'R': running or ready to run).
char threadState(pid_t thread)
{
    QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(thread));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const qsizetype nameEnd = line.lastIndexOf(')');
    return nameEnd >= 0 && nameEnd + 2 < line.size() ? line.at(nameEnd + 2) : '?';
}

// A walk whose visitor throws on the calling thread ends, and passes the exception on, once the
// other walkers have stopped: none of them waits for the entries of the folder that failed.
class DirectoryWalkerTest : public TempHomeTest {};

TEST_F(DirectoryWalkerTest, AVisitorExceptionOnTheCallingThreadEndsTheWalk)
{
    if (WorkerPool::threadCount() < 1)
        GTEST_SKIP() << "no pool thread";
    home.writeFile(QStringLiteral("walk/a/one"));
    home.writeFile(QStringLiteral("walk/b/two"));

    // Shared with the walking threads, which a hung walk would leave behind.
    struct Shared {
        std::atomic<bool> callerHasFile{false};
        std::atomic<pid_t> other{0};
        std::promise<bool> thrown;
    };
    auto shared = std::make_shared<Shared>();
    std::future<bool> ended = shared->thrown.get_future();
    std::thread([shared, root = home.filePath(QStringLiteral("walk"))] {
        DirectoryWalker::Options options;
        options.workers = 2;
        const auto visit = [shared](int worker, const DirectoryWalker::Entry &entry) {
            if (entry.st && S_ISDIR(entry.st->st_mode))
                return DirectoryWalker::Visit::descend;
            if (worker != 0) {
                // Holding its folder until the calling thread has the other one, so that each
                // walker has one folder whatever the order they start in.
                while (!shared->callerHasFile)
                    QThread::yieldCurrentThread();
                shared->other = pid_t(::gettid());
                return DirectoryWalker::Visit::skip;
            }
            shared->callerHasFile = true;
            // The other walker has finished its folder and sleeps, waiting for this one's.
            while (shared->other == 0 || threadState(shared->other) != 'S')
                QThread::yieldCurrentThread();
            throw std::runtime_error("visitor failed");
        };
        bool thrown = false;
        try {
            DirectoryWalker::walk(root, options, visit);
        } catch (const std::runtime_error &) {
            thrown = true;
        }
        shared->thrown.set_value(thrown);
    }).detach();
    ASSERT_EQ(ended.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the walk hangs";
    EXPECT_TRUE(ended.get());
}

} // namespace
