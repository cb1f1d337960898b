#include "core/state/ReclaimRecorder.h"

#include "core/services/FutureResult.h"

ReclaimRecorder::ReclaimRecorder(Record record, QObject *parent)
    : QObject(parent)
    , m_record(std::move(record))
{
}

void ReclaimRecorder::track(CleanCategory category, const QFuture<RemovalResult> &cleanup)
{
    ++m_pending;
    emit pendingCountChanged();
    FutureResult::whenFinished(this, cleanup, [this, category](std::optional<RemovalResult> result) {
        const qint64 bytes = result ? result->bytesFreed : 0;
        if (bytes > 0 && m_record)
            m_record(category, bytes);
        --m_pending;
        emit pendingCountChanged();
        emit recorded(category, bytes);
    });
}
