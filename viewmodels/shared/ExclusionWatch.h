#pragma once

#include <QObject>
#include <QStringList>

class QTimer;

// Tells a screen that holds the items of a scan when the user's exclusion list has changed since
// it last looked (in Settings, in another window, or by another instance of the program), so
// that an item excluded since the scan leaves the list, the selection and the promise, as a
// rescan would show it. The screen also asks before it shows a confirmation; besides, the watch
// looks every `intervalMs` while it is running. A look costs a glance at the preferences store's
// revision while nothing was stored.
// Main thread only.
class ExclusionWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultIntervalMs = 2000;

    explicit ExclusionWatch(QObject *parent = nullptr, int intervalMs = defaultIntervalMs);

    // Looks now: changed() when the list differs from the one seen last.
    void check();

    // Whether `path` is excluded by the list as stored now.
    static bool isExcluded(const QString &path);

signals:
    void changed();

private:
    quint64 m_revision = 0;
    QStringList m_entries;
    QTimer *m_timer = nullptr;
};
