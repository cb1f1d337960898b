#include "core/platform/WorkerPool.h"

#include <QScopeGuard>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

namespace WorkerPool {
namespace {

QThreadPool &pool()
{
    static QThreadPool *instance = [] {
        auto *p = new QThreadPool; // lives for the process; its threads expire when idle
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *instance;
}

struct Session {
    std::mutex mutex;
    std::condition_variable idle;
    bool closed = false;
    int active = 0;
    int nextWorker = 1;
};

} // namespace

int threadCount() { return pool().maxThreadCount(); }

void run(int workers, const std::function<void(int)> &body)
{
    if (workers <= 1) {
        body(0);
        return;
    }
    auto session = std::make_shared<Session>();
    const std::function<void(int)> *shared = &body;
    for (int i = 1; i < workers; ++i) {
        pool().start([session, shared] {
            int worker;
            {
                std::lock_guard lock(session->mutex);
                if (session->closed)
                    return; // started too late: the caller may already be gone
                ++session->active;
                worker = session->nextWorker++;
            }
            (*shared)(worker);
            std::lock_guard lock(session->mutex);
            if (--session->active == 0)
                session->idle.notify_all();
        });
    }
    // The workers use `body` and what it refers to, often the caller's stack: they are waited
    // for also when the caller's own share ends in an exception.
    const auto join = qScopeGuard([&session] {
        std::unique_lock lock(session->mutex);
        session->closed = true;
        session->idle.wait(lock, [&] { return session->active == 0; });
    });
    body(0);
}

void runOpeningFiles(int workers, const std::function<void(int)> &body)
{
    std::vector<std::thread> threads;
    threads.reserve(std::size_t(std::max(0, workers - 1)));
    // As in run(): the workers use what the caller's body refers to, also when its share throws.
    const auto join = qScopeGuard([&threads] {
        for (std::thread &thread : threads)
            thread.join();
    });
    for (int i = 1; i < workers; ++i) {
        try {
            threads.emplace_back([&body, i] {
                ::unshare(CLONE_FILES); // on failure the thread keeps the shared table: slower, no less right
                body(i);
            });
        } catch (const std::system_error &) {
            break; // no more threads to be had: the started ones and the caller share the work
        }
    }
    body(0);
}

void parallelFor(std::size_t count, const std::function<void(std::size_t, int)> &fn, int workers)
{
    if (count == 0)
        return;
    if (workers <= 0)
        workers = threadCount() + 1;
    workers = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(workers), count));
    std::atomic<std::size_t> next{0};
    run(workers, [&](int worker) {
        for (std::size_t i = next.fetch_add(1, std::memory_order_relaxed); i < count;
             i = next.fetch_add(1, std::memory_order_relaxed))
            fn(i, worker);
    });
}

} // namespace WorkerPool
