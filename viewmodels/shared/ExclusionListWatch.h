#pragma once

#include <QObject>
#include <QStringList>
#include <optional>

class QTimer;

// Tells a screen when the user's exclusion list has changed since it last looked (in Settings, in
// another window, or by another instance of the program), or has become unknown or known again
// (the store damaged, hidden, put right): an item excluded since the scan leaves the list, the
// selection and the promise, as a rescan would show it, and the settings window shows the list
// as it is stored now. It looks every `intervalMs` for the life of its owner (the store has no
// signal: another instance writes only the file); a look costs one glance at the store's
// revision while nothing was stored. Screens look for themselves besides, before they build a
// confirmation. Main thread only.
class ExclusionListWatch : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultIntervalMs = 2000;

    explicit ExclusionListWatch(QObject *parent = nullptr, int intervalMs = defaultIntervalMs);

    // Looks now: changed() when the list, or why it is not known, differs from what was seen last.
    void check();

    // Whether `path` is excluded by the list as stored now.
    static bool isExcluded(const QString &path);

signals:
    void changed();

private:
    quint64 m_revision = 0;
    QStringList m_entries;
    std::optional<QString> m_unknown;
    QTimer *m_timer = nullptr;
};
