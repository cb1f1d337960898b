/*
 * Counts each handed-over clean-up or move as pending from begin until its future finishes; only
 * clean-ups pass their freed bytes to the record callback.
 */
#include "core/state/ReclaimRecorder.h"

ReclaimRecorder::ReclaimRecorder(Record record, QObject *parent)
    : QObject(parent)
    , m_record(std::move(record))
{
}

void ReclaimRecorder::track(CleanCategory category, const QFuture<RemovalResult> &cleanup)
{
    begin();
    FutureResult::whenFinished(this, cleanup, [this, category](std::optional<RemovalResult> result) {
        const qint64 bytes = result ? result->bytesFreed : 0;
        if (bytes > 0 && m_record)
            m_record(category, bytes);
        // The count drops before recorded and ended are emitted, so their handlers already see
        // this clean-up as finished.
        --m_pending;
        emit pendingCountChanged();
        emit recorded(category, bytes);
        emit ended(category);
    });
}

void ReclaimRecorder::begin()
{
    ++m_pending;
    emit pendingCountChanged();
}

void ReclaimRecorder::finishMove(CleanCategory category)
{
    --m_pending;
    emit pendingCountChanged();
    emit ended(category);
}
