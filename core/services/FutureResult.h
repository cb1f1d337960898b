#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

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

} // namespace FutureResult
