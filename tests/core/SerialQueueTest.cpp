/*
 * Tests that SerialQueue never runs two jobs at once, even when a caller waits on a queued job,
 * and that jobs given a QPromise can stream several results, see that their future was cancelled
 * and pass an exception on to whoever waits.
 */
#include "core/platform/SerialQueue.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A caller that waits on a queued job's future must not run that job itself beside the one
// the queue is running.
TEST(SerialQueue, WaitingOnAQueuedJobNeverRunsItBesideTheRunningOne)
{
    SerialQueue queue;
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};
    const auto job = [&] {
        const int now = ++running;
        mostAtOnce = std::max(mostAtOnce.load(), now);
        QThread::msleep(100);
        --running;
        return now;
    };
    QFuture<int> first = queue.submit(job);
    QFuture<int> second = queue.submit(job);
    // The case under test is waiting on the second job while the first is still sleeping: had the
    // wait run the second job on this thread, running would reach 2.
    second.waitForFinished();
    first.waitForFinished();
    EXPECT_EQ(mostAtOnce.load(), 1);
    EXPECT_EQ(first.result(), 1);
    EXPECT_EQ(second.result(), 1);
}

TEST(SerialQueue, PromiseJobsReportResultsCancellationAndFailures)
{
    SerialQueue queue;
    QFuture<int> stream = queue.submitWithPromise<int>([](QPromise<int> &promise) {
        for (int i = 0; i < 3; ++i)
            promise.addResult(i);
    });
    stream.waitForFinished();
    EXPECT_EQ(stream.results(), (QList<int>{0, 1, 2}));

    std::atomic<bool> sawCancel{false};
    std::atomic<bool> release{false};
    QFuture<int> blocker = queue.submit([&] {
        while (!release)
            QThread::msleep(5);
        return 0;
    });
    // The job is queued behind the blocker, so it is cancelled before it starts; waitForDone below
    // lets it run to the end before sawCancel is read.
    QFuture<int> cancelled = queue.submitWithPromise<int>([&](QPromise<int> &promise) { sawCancel = promise.isCanceled(); });
    cancelled.cancel();
    release = true;
    blocker.waitForFinished();
    queue.waitForDone();
    EXPECT_TRUE(sawCancel.load()) << "a job sees that its future was cancelled";

    QFuture<int> failing = queue.submit([]() -> int { throw std::runtime_error("boom"); });
    EXPECT_THROW(failing.waitForFinished(), std::runtime_error);
}

} // namespace
