#pragma once

#include "core/services/PermissionMonitor.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>

// Watches for Full Disk Access while a view asks for it. When `active` turns true it probes at
// once through the permission monitor, then once every `intervalMs`, until a probe finds access
// (`accessGranted`) or `active` turns false. Only one round is ever pending: turning `active`
// off drops it, turning it on again starts afresh, and a round left over from an earlier
// activation changes nothing. With `stopsWhenAlreadyGranted`, a round that finds access already
// known ends the poll without announcing it. With `dismissDelayMs` of 0 or more,
// `dismissRequested` follows `accessGranted` after that delay unless `active` turned false in
// between. Main thread only; the waits are the scheduler's (a single-shot timer unless a test
// hands in its own).
class AccessPoll : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(PermissionMonitor *permissions READ permissions WRITE setPermissions NOTIFY permissionsChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool stopsWhenAlreadyGranted MEMBER m_stopsWhenAlreadyGranted NOTIFY stopsWhenAlreadyGrantedChanged)
    Q_PROPERTY(int intervalMs MEMBER m_intervalMs NOTIFY intervalMsChanged)
    Q_PROPERTY(int dismissDelayMs MEMBER m_dismissDelayMs NOTIFY dismissDelayMsChanged)

public:
    static constexpr int defaultIntervalMs = 1200;

    // Calls `fire` once, `ms` milliseconds from now.
    using Scheduler = std::function<void(int ms, std::function<void()> fire)>;

    explicit AccessPoll(QObject *parent = nullptr);

    PermissionMonitor *permissions() const { return m_permissions; }
    void setPermissions(PermissionMonitor *permissions);
    bool active() const { return m_active; }
    void setActive(bool active);
    // True while a next probe is pending.
    bool running() const { return m_running; }

    void setScheduler(Scheduler scheduler);

signals:
    void permissionsChanged();
    void activeChanged();
    void runningChanged();
    void stopsWhenAlreadyGrantedChanged();
    void intervalMsChanged();
    void dismissDelayMsChanged();
    void accessGranted();
    void dismissRequested();

private:
    void round(quint64 generation);
    void setRunning(bool running);
    void schedule(int ms, quint64 generation, void (AccessPoll::*step)(quint64));
    void dismissIfCurrent(quint64 generation);

    QPointer<PermissionMonitor> m_permissions;
    Scheduler m_scheduler;
    quint64 m_generation = 0;
    bool m_active = false;
    bool m_running = false;
    bool m_stopsWhenAlreadyGranted = false;
    int m_intervalMs = defaultIntervalMs;
    int m_dismissDelayMs = -1;
};
