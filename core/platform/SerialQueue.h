#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>

// Runs jobs one after another on one thread of its own and hands back their futures.
// Not QtConcurrent::run on a one-thread pool: a thread that waits on a QtConcurrent future may
// take the queued job and run it itself, beside the pool's thread, and two jobs would overlap.
// The destructor waits for the running and queued jobs.
class SerialQueue
{
public:
    SerialQueue() { m_pool.setMaxThreadCount(1); }
    ~SerialQueue() { m_pool.waitForDone(); }
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void waitForDone() { m_pool.waitForDone(); }

    // Queues `work()`; its return value becomes the future's result.
    template <typename Work>
    QFuture<std::invoke_result_t<Work>> submit(Work work)
    {
        using Result = std::invoke_result_t<Work>;
        return submitWithPromise<Result>([work = std::move(work)](QPromise<Result> &promise) mutable {
            promise.addResult(work());
        });
    }

    // Queues `work(promise)`, which adds its results, reports progress and reads cancellation.
    template <typename Result, typename Work>
    QFuture<Result> submitWithPromise(Work work)
    {
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        // Started now: a future whose promise has not started would look finished to a waiter.
        promise->start();
        m_pool.start([promise, work = std::move(work)]() mutable {
            try {
                work(*promise);
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

private:
    QThreadPool m_pool;
};
