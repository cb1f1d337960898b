#pragma once

#include "core/models/CleanCategory.h"
#include "core/services/RemovalResult.h"

#include <QFuture>
#include <QObject>
#include <functional>

// Records what clean-ups free, for as long as the application runs: a screen hands over the
// future of each clean-up it starts, and the freed bytes are recorded when it finishes, also
// when the screen that started it is gone by then. Only bytes above zero are recorded; a
// clean-up that gives no result records nothing.
// Main thread only. Owned by the application state, which records through recordReclaimed.
class ReclaimRecorder : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pendingCount READ pendingCount NOTIFY pendingCountChanged)

public:
    using Record = std::function<void(CleanCategory category, qint64 bytes)>;

    explicit ReclaimRecorder(Record record, QObject *parent = nullptr);

    void track(CleanCategory category, const QFuture<RemovalResult> &cleanup);
    // Clean-ups handed over and not finished yet.
    int pendingCount() const { return m_pending; }

signals:
    void pendingCountChanged();
    // After a finished clean-up's bytes were recorded (or found to be zero).
    void recorded(CleanCategory category, qint64 bytes);

private:
    Record m_record;
    int m_pending = 0;
};
