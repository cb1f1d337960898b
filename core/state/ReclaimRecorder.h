#pragma once

#include "core/models/CleanCategory.h"
#include "core/services/FutureResult.h"
#include "core/services/RemovalResult.h"

#include <QFuture>
#include <QObject>
#include <functional>

// Records what clean-ups free, for as long as the application runs: a screen hands over the
// future of each clean-up it starts, and the freed bytes are recorded when it finishes, also
// when the screen that started it is gone by then. Only bytes above zero are recorded; a
// clean-up that gives no result records nothing. A screen that moves items to the Trash, or runs
// a maintenance task that removes files, hands those over too: they record nothing, and end as a
// clean-up does.
// Main thread only. Owned by the application state, which records through recordReclaimed and
// follows each clean-up and move that ended (ended) by measuring its figures again.
class ReclaimRecorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)

public:
    using Record = std::function<void(CleanCategory category, qint64 bytes)>;

    explicit ReclaimRecorder(Record record, QObject *parent = nullptr);

    void track(CleanCategory category, const QFuture<RemovalResult> &cleanup);
    // A move to the Trash (or a maintenance task) of the screen of `category`, of any result:
    // nothing is recorded.
    template <typename T>
    void follow(CleanCategory category, const QFuture<T> &move)
    {
        begin();
        FutureResult::whenFinished(this, move, [this, category](std::optional<T>) { finishMove(category); });
    }
    // Clean-ups and moves handed over and not finished yet.
    int pendingCount() const { return m_pending; }

signals:
    void pendingCountChanged();
    // After a finished clean-up's bytes were recorded (or found to be zero).
    void recorded(CleanCategory category, qint64 bytes);
    // After every clean-up or move handed over has finished, whatever it freed.
    void ended(CleanCategory category);

private:
    void begin();
    void finishMove(CleanCategory category);

    Record m_record;
    int m_pending = 0;
};
