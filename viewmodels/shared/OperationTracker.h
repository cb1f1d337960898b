#pragma once

#include "core/models/CleanCategory.h"
#include "core/services/FutureResult.h"
#include "core/services/RemovalResult.h"
#include "core/state/ReclaimRecorder.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

// The scans and clean-ups of one screen's view model, by the rules every destination keeps:
// - Scans carry a generation. Starting one cancels the one before (where its engine allows);
//   only the latest started applies its result, and the model is scanning until it ends.
// - Clean-ups are counted: the model is cleaning while any runs. A clean-up may hand its hold
//   on to follow-up work (a rescan), and counts until that work lets go of it.
// - What a clean-up frees goes to the reclaim recorder, where the screen has one, which also
//   follows the screen's moves to the Trash.
// Results come back on the main thread, through FutureResult: absent for a cancelled or failed
// future. Nothing comes back once the tracker is destroyed; the work itself runs on.
// Main thread only.
class OperationTracker : public QObject
{
    Q_OBJECT

public:
    // Keeps a clean-up counted for as long as any copy of it lives.
    using CleanupHold = std::shared_ptr<void>;

    explicit OperationTracker(QObject *parent = nullptr);

    bool isScanning() const { return m_scanning; }
    bool isCleaning() const { return m_cleanups > 0; }
    bool isBusy() const { return isScanning() || isCleaning(); }
    int runningCleanups() const { return m_cleanups; }
    // Futures handed over and not finished yet (scans superseded or not, and clean-ups).
    int pendingFutures() const { return m_pending; }
    // The generation of the latest scan started (0 before the first).
    quint64 scanGeneration() const { return m_generation; }

    // Starts a scan generation on `future`. `apply(std::optional<T>)` runs only when this scan is
    // still the latest once it finishes; `ended()` runs in any case, after `apply`.
    template <typename T, typename Apply>
    void scan(const QFuture<T> &future, Apply apply, std::function<void()> ended = {})
    {
        if (m_cancelLatest)
            m_cancelLatest();
        const quint64 generation = ++m_generation;
        m_cancelLatest = [f = QFuture<T>(future)]() mutable { f.cancel(); };
        setScanning(true);
        watch(future, [this, generation, apply = std::move(apply), ended = std::move(ended)](std::optional<T> result) mutable {
            if (generation == m_generation) {
                m_cancelLatest = nullptr;
                apply(std::move(result));
                // `apply` may have started the next scan.
                if (generation == m_generation)
                    setScanning(false);
            }
            if (ended)
                ended();
        });
    }

    // Cancels the latest scan where its engine allows (a screen going away); it still ends
    // through its callbacks.
    void cancelScan()
    {
        if (m_cancelLatest)
            m_cancelLatest();
    }

    // Counts a clean-up on `future` until `done` has run, or, when `done` takes the hold as its
    // second argument, until the last copy of that hold goes.
    template <typename T, typename Done>
    void clean(const QFuture<T> &future, Done done)
    {
        CleanupHold hold = holdCleanup();
        watch(future, [hold = std::move(hold), done = std::move(done)](std::optional<T> result) mutable {
            if constexpr (std::is_invocable_v<Done &, std::optional<T>, CleanupHold>) {
                done(std::move(result), std::move(hold));
            } else {
                done(std::move(result));
                // Released here, on the tracker's thread, rather than whenever (and wherever) the
                // future lets go of this callback.
                hold.reset();
            }
        });
    }

    // As clean(), and first hands the bytes the clean-up frees to `recorder` (none records
    // nothing) under `category`: recorded when it finishes, also once this tracker is gone.
    template <typename Done>
    void cleanRecorded(ReclaimRecorder *recorder, CleanCategory category, const QFuture<RemovalResult> &future, Done done)
    {
        if (recorder)
            recorder->track(category, future);
        clean(future, std::move(done));
    }

    // The same for a clean-up of other results: `freed(const T &)` gives what it freed.
    template <typename T, typename Freed, typename Done>
    void cleanRecorded(ReclaimRecorder *recorder, CleanCategory category, const QFuture<T> &future, Freed freed, Done done)
    {
        if (recorder)
            recorder->track(category, QFuture<T>(future).then(std::move(freed)));
        clean(future, std::move(done));
    }

    // As clean(), for a move to the Trash: `recorder` (none: nothing) follows it under `category`,
    // records nothing and hears when it has ended, also once this tracker is gone.
    template <typename T, typename Done>
    void cleanFollowed(ReclaimRecorder *recorder, CleanCategory category, const QFuture<T> &future, Done done)
    {
        if (recorder)
            recorder->follow(category, future);
        clean(future, std::move(done));
    }

    // Counts a clean-up from now until the last copy of the returned hold goes.
    CleanupHold holdCleanup();

    // Starts a scan as scan() does that takes over a clean-up's `hold` (an empty one: none): the
    // clean-up counts until the scan has ended. `ended()` runs once the hold has gone.
    template <typename T, typename Apply>
    void rescan(CleanupHold hold, const QFuture<T> &future, Apply apply, std::function<void()> ended = {})
    {
        scan(future, std::move(apply), [hold = std::move(hold), ended = std::move(ended)]() mutable {
            hold.reset();
            if (ended)
                ended();
        });
    }

signals:
    void isScanningChanged();
    void isCleaningChanged();
    // After either of the two above.
    void isBusyChanged();

private:
    template <typename T, typename Done>
    void watch(const QFuture<T> &future, Done done)
    {
        ++m_pending;
        FutureResult::whenFinished(this, future, [this, done = std::move(done)](std::optional<T> result) mutable {
            --m_pending;
            done(std::move(result));
        });
    }
    void setScanning(bool scanning);
    void endCleanup();

    bool m_scanning = false;
    quint64 m_generation = 0;
    std::function<void()> m_cancelLatest;
    int m_cleanups = 0;
    int m_pending = 0;
};
