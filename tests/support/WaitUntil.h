#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>

// Runs the event loop until `condition()` holds; false when `timeoutMs` passed first. The
// timeouts are generous on purpose: a loaded machine must not fail a test.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Runs the event loop until everyone watching `future` through a QFutureWatcher has been told
// that it finished; false on timeout. Watchers are told in the order they were attached, so a
// watcher attached here hears last: once it has, every earlier watcher's handler has run. This
// shows exactly that a finished result was taken in (and ignored), with no sleep.
template <typename T>
bool waitUntilDelivered(const QFuture<T> &future, int timeoutMs = 20000)
{
    QFutureWatcher<T> watcher;
    bool heard = false;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, [&heard] { heard = true; });
    watcher.setFuture(future);
    return waitUntil([&heard] { return heard; }, timeoutMs);
}
