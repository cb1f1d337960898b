#pragma once

#include <QObject>
#include <QStringList>

class QTimer;

// Tells a screen that holds the items of a scan when the user's exclusion list has changed since
// it last looked (in Settings, in another window, or by another instance of the program), so
// that an item excluded since the scan leaves the list, the selection and the promise, as a
// rescan would show it. It looks every `intervalMs` for the life of its owner (the store has no
// signal: another instance writes only the file); a look costs one glance at the store's
// revision while nothing was stored. Screens look for themselves besides, before they build a
// confirmation. Main thread only.
class ExclusionListWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultIntervalMs = 2000;

    explicit ExclusionListWatch(QObject *parent = nullptr, int intervalMs = defaultIntervalMs);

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
