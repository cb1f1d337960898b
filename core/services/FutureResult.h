#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPromise>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Taking an engine's future back on the main thread, one way for the whole program.
namespace FutureResult {

// The future's result: absent when it was cancelled, ended without a result, or failed with an
// exception. Call only on a finished future.
template <typename T>
std::optional<T> take(const QFuture<T> &future)
{
    static_assert(!std::is_void_v<T>, "a future without a result has nothing to take");
    try {
        if (future.isCanceled() || future.resultCount() == 0)
            return std::nullopt;
        return future.result();
    } catch (...) {
        return std::nullopt;
    }
}

// Calls `done(std::optional<T>)` on `context`'s thread once `future` has finished (at once,
// through the event loop, when it already has). Nothing is called when `context` is destroyed
// first; the work behind the future runs on regardless.
template <typename T, typename Done>
void whenFinished(QObject *context, const QFuture<T> &future, Done done)
{
    auto *watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         done(take(watcher->future()));
                     });
    watcher->setFuture(future);
}

// Follows a stream: calls `each(const T &)` for every result in order as it arrives, then
// `done()` once the future has finished, all on `context`'s thread. A cancelled stream delivers
// nothing more and goes straight to `done()`. Nothing is called when `context` is destroyed first.
template <typename T, typename Each, typename Done>
void forEachResult(QObject *context, const QFuture<T> &future, Each each, Done done)
{
    auto *watcher = new QFutureWatcher<T>(context);
    // In order, up to the first result not there yet (never waiting for one).
    auto deliver = std::make_shared<std::function<void()>>([watcher, next = 0, each = std::move(each)]() mutable {
        const QFuture<T> f = watcher->future();
        while (!f.isCanceled() && f.isResultReadyAt(next))
            each(f.resultAt(next++));
    });
    QObject::connect(watcher, &QFutureWatcherBase::resultsReadyAt, context, [deliver](int, int) { (*deliver)(); });
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, deliver, done = std::move(done)]() mutable {
                         watcher->deleteLater();
                         (*deliver)();
                         done();
                     });
    watcher->setFuture(future);
}

// A finished future of the one result `value` (QtFuture::makeReadyFuture would make a list into
// as many results).
template <typename T>
QFuture<T> ready(const T &value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
}

// A finished future whose results are `values`, in order (a stream that has ended).
template <typename T>
QFuture<T> readyStream(const QList<T> &values)
{
    QPromise<T> promise;
    promise.start();
    for (const T &value : values)
        promise.addResult(value);
    promise.finish();
    return promise.future();
}

} // namespace FutureResult
