/*
 * Runs the Full Disk Access poll: setActive and setPermissions raise m_generation and start a
 * round, and every wait goes through schedule carrying the generation it was made in. A round or a
 * dismissal whose generation is no longer the current one returns at once, so only the latest
 * activation acts.
 */
#include "viewmodels/shell/AccessPoll.h"

#include <QTimer>

AccessPoll::AccessPoll(QObject *parent)
    : QObject(parent)
{
}

void AccessPoll::setPermissions(PermissionMonitor *permissions)
{
    if (m_permissions == permissions)
        return;
    m_permissions = permissions;
    emit permissionsChanged();
    if (m_active) {
        // A poll of the monitor that left is over; the new one starts from its first probe.
        ++m_generation;
        round(m_generation);
    }
}

void AccessPoll::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    // Raising it on both edges makes any round still pending from the earlier activation return
    // without effect.
    ++m_generation;
    emit activeChanged();
    if (active)
        round(m_generation);
    else
        setRunning(false);
}

void AccessPoll::setScheduler(Scheduler scheduler) { m_scheduler = std::move(scheduler); }

void AccessPoll::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    emit runningChanged();
}

void AccessPoll::schedule(int ms, quint64 generation, void (AccessPoll::*step)(quint64))
{
    // The QPointer lets a wait that outlives this object fire without touching it.
    QPointer<AccessPoll> self(this);
    auto fire = [self, generation, step] {
        if (self)
            (self.data()->*step)(generation);
    };
    if (m_scheduler)
        m_scheduler(ms, std::move(fire));
    else
        QTimer::singleShot(ms, this, std::move(fire));
}

void AccessPoll::round(quint64 generation)
{
    if (generation != m_generation || !m_active)
        return;
    if (!m_permissions) {
        setRunning(false);
        return;
    }
    // Access already known ends the poll without emitting accessGranted.
    if (m_stopsWhenAlreadyGranted && m_permissions->hasFullDiskAccess()) {
        setRunning(false);
        return;
    }
    m_permissions->checkFullDiskAccess();
    // The probe notifies synchronously; a handler may have ended this poll meanwhile.
    if (generation != m_generation || !m_active)
        return;
    if (m_permissions->hasFullDiskAccess()) {
        setRunning(false);
        emit accessGranted();
        // Handlers of accessGranted may have ended the poll, so the generation and active state
        // are checked again before the dismissal is scheduled.
        if (m_dismissDelayMs >= 0 && generation == m_generation && m_active)
            schedule(m_dismissDelayMs, generation, &AccessPoll::dismissIfCurrent);
        return;
    }
    // Not granted yet: the next probe waits m_intervalMs.
    setRunning(true);
    schedule(m_intervalMs, generation, &AccessPoll::round);
}

void AccessPoll::dismissIfCurrent(quint64 generation)
{
    if (generation == m_generation && m_active)
        emit dismissRequested();
}
