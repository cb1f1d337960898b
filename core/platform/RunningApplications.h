#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <sys/types.h>

// The current user's running applications, found over /proc by where their executable lies,
// and their termination by signals. An application is known by its bundle folder: every
// process whose executable lies inside it belongs to it.
struct RunningApplication {
    pid_t pid = 0;
    QString executablePath;
};

namespace RunningApplications {

// The current user's processes whose executable lies inside `bundlePath`.
QList<RunningApplication> inBundle(const QString &bundlePath);

// The current user's processes of the application with this bundle identifier: those whose
// executable's innermost enclosing ".app" folder declares the identifier (exact match) in its
// Info.plist, and those running in the Flatpak sandbox of the application with that id (the
// sandbox's /.flatpak-info, read through <procRoot>/<pid>/root, names it). An empty identifier
// finds nothing.
QList<RunningApplication> withBundleIdentifier(const QString &bundleID, const QString &procRoot = QStringLiteral("/proc"));

// The ids of the Flatpak applications in whose sandbox one of the current user's processes runs.
QSet<QString> flatpakApplications(const QString &procRoot = QStringLiteral("/proc"));

// The innermost folder ending in ".app" that holds `executablePath`; empty when none does.
QString enclosingBundle(const QString &executablePath);

// Still the same process: alive, not a zombie, same executable (a reused pid is not it).
bool isRunning(const RunningApplication &application);

// The polite request to quit (SIGTERM) and the forced end (SIGKILL). Both re-check the process
// first and return false when it is no longer the one that was found, or the signal failed.
bool terminate(const RunningApplication &application);
bool forceTerminate(const RunningApplication &application);

} // namespace RunningApplications
