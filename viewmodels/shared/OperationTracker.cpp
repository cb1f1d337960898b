#include "viewmodels/shared/OperationTracker.h"

OperationTracker::OperationTracker(QObject *parent)
    : QObject(parent)
{
}

void OperationTracker::setScanning(bool scanning)
{
    if (scanning == m_scanning)
        return;
    m_scanning = scanning;
    emit isScanningChanged();
    emit isBusyChanged();
}

OperationTracker::CleanupHold OperationTracker::holdCleanup()
{
    if (++m_cleanups == 1) {
        emit isCleaningChanged();
        emit isBusyChanged();
    }
    // The hold may outlive the tracker (a copy kept by work that was never called back).
    return CleanupHold(static_cast<void *>(this), [tracker = QPointer<OperationTracker>(this)](void *) {
        if (tracker)
            tracker->endCleanup();
    });
}

void OperationTracker::endCleanup()
{
    if (--m_cleanups == 0) {
        emit isCleaningChanged();
        emit isBusyChanged();
    }
}
