#pragma once

#include "core/models/InstalledApp.h"
#include "core/platform/Flatpak.h"
#include "core/platform/Paths.h"
#include "core/platform/Process.h"
#include "core/platform/RunningApplications.h"
#include "core/services/FileRemover.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include "core/platform/SerialQueue.h"
#include <functional>
#include <optional>

// The uninstaller's refusals. Only the system-application refusal is ever raised; a critical
// process is skipped silently instead of refused.
class AppUninstallerError
{
public:
    enum class Case { cannotUninstallSystemApp, criticalProcessProtected };

    static AppUninstallerError cannotUninstallSystemApp(const QString &name) { return {Case::cannotUninstallSystemApp, name}; }
    static AppUninstallerError criticalProcessProtected(const QString &bundleID) { return {Case::criticalProcessProtected, bundleID}; }

    Case errorCase() const { return m_case; }
    // The application's name, or the bundle identifier of the critical process.
    QString subject() const { return m_subject; }
    QString description() const;

    friend bool operator==(const AppUninstallerError &, const AppUninstallerError &) = default;

private:
    AppUninstallerError(Case c, QString subject)
        : m_case(c)
        , m_subject(std::move(subject))
    {
    }

    Case m_case;
    QString m_subject;
};

// One location a removal could not remove in full, and why: what could not go, or one item it
// kept with its reason (the refusal that names it).
struct PathRemovalFailure {
    InstalledApp::AssociatedPath path;
    RemovalError error;
};

// What a removal did. The bytes of everything removed are always reported, also when the
// operation failed, so callers can record what was freed and still show the error.
struct AppRemovalResult {
    // What left the disk, or what emptying the Trash frees of what went there: a file of several
    // names counts once all of them went (in either mode), and never while one stays elsewhere.
    qint64 bytesFreed = 0;
    // Of a move to the Trash, the files of several names of which it moved only some names, with
    // how many (FileRemover::EntryRemoval::sharedMoved): a caller adding up several removals counts
    // one once all its names went.
    SharedFiles sharedMoved;
    // What every location left, in walk order: for each, what could not go (the first piece that
    // could not be removed or moved, with its error), then every item it kept, each with its
    // reason (FileRemover::EntryRemoval::kept, as the refusal that names it).
    QList<PathRemovalFailure> failures;
    // Set when a system application was refused: nothing was terminated or removed.
    std::optional<AppUninstallerError> refusal;
    // The failure that fails the operation: when uninstalling, the bundle's (a leftover that
    // resists is only reported); when removing leftovers, the first one. An item kept because it
    // is excluded (a refusal naming it, FileRemoverError::exclusionProtected) is among the
    // failures but fails nothing: the rest of its location went.
    std::optional<RemovalError> error;
    // Every location that was no longer there when its turn came (another program removed it
    // after the scan), in walk order: neither freed nor a failure, and nothing of it is left.
    QList<InstalledApp::AssociatedPath> gone;
    // Every location that was a link when its turn came but was listed as something else (put in
    // its place after the scan), in walk order: left as it is, link and target; no failure.
    QList<InstalledApp::AssociatedPath> linked;

    bool failed() const { return refusal.has_value() || error.has_value(); }
    // The user-facing description of the refusal or of the error; empty when nothing failed.
    QString errorDescription() const;
};

// What a scan found: the installed applications, then the orphans; and whether data folders of
// Flatpak applications were left out of the orphans because what is installed could not be
// read (an installation that cannot be looked into or is not where it must be: an extra one
// that is missing, one behind a link that leads nowhere; or their configuration), so that the
// screen can say so.
struct ApplicationScan {
    QList<InstalledApp> apps;
    bool flatpakDataWithheld = false;
};

// The platform's running applications, replaceable in tests. Empty functions mean the real
// ones (RunningApplications over /proc, and a sleep on the monotonic clock between polls).
struct RunningAppControl {
    std::function<QList<RunningApplication>(const QString &bundleID)> find;
    std::function<bool(const RunningApplication &)> terminate;
    std::function<bool(const RunningApplication &)> forceTerminate;
    std::function<void(int milliseconds)> sleep;
};

struct AppUninstallerOptions {
    // Machine-wide launch agents, searched after the user's own.
    QString systemLaunchAgentsFolder = QStringLiteral("/Library/LaunchAgents");
    QString launchctlProgram = QStringLiteral("/bin/launchctl");
    // Flatpak installations: the user's (empty: $FLATPAK_USER_DIR, else below the home folder's
    // XDG data folder), the machine's, and the folder that configures the extra ones (empty: none).
    QString flatpakUserInstallation;
    QString flatpakSystemInstallation = Flatpak::defaultSystemInstallationPath();
    QString flatpakInstallationsConfig = Flatpak::defaultInstallationsConfigFolder();
    // How the installations' folders are listed and looked up; empty members: the real calls.
    Flatpak::FileAccess flatpakFiles;
    QString flatpakProgram = Flatpak::programPath();
    ProcessRunner runner; // runs launchctl and flatpak; empty: Process::run
    // How removals act on the disk; its applications folder is set to the engine's first one.
    // Empty Trash move, permanent removal and lock clearing: the engine's own, which reach each
    // item from its trusted folders through real folders only (CleanRemoval::trashMoverBeneath,
    // CleanRemoval::removerBeneath).
    FileRemover::Backend removal;
    RunningAppControl running;
};

// Finds the applications of the applications folders (bundles and AppImages), the Flatpak
// applications of the user's and the machine's installations, everything each of them left in
// the user's Library and the Linux folders that belong to it, and the orphans (large
// Application Support folders, containers and Flatpak data folders that belong to no installed
// application); removes a whole application or chosen locations. A Flatpak application itself
// is removed by "flatpak uninstall", everything else through the deletion safety layer.
// Threading: every operation runs on the engine's own thread, one at a time; a scan loads its
// bundles in parallel on the measurement pool. The destructor waits for queued work.
// Failures: discovery never fails (what cannot be listed or read contributes nothing). Removal
// refuses protected applications before touching anything, goes through the deletion safety
// layer item by item, prints one "Failed to remove item:" line per failure, carries on, and
// returns the bytes freed together with the failures. A folder excluded inside a location stays
// with the folders that hold it, in either mode, and the rest of the location goes and counts
// (FileRemover::removeItem); the location is reported with the refusal that names each folder it
// kept, and apart from them with what else could not go.
// A location that another program removed after the scan frees nothing: it is returned as gone,
// with an "Item already gone:" line; one that was swapped for a link after the scan is left as it
// is and returned as linked, with an "Item left as a link:" line. A location is listed without
// what an exclusion inside it keeps.
// Names and identifiers read from a bundle never lead outside the Library folder they are
// meant for. Launch agents and group containers match an identifier of at least two components
// only as a whole run of dot-separated components of their stem ("TEAMID.com.example.tool" and
// "com.example.tool.agent.plist" for com.example.tool, never "com.example.toolbox"), and a name
// of at least three characters only as a whole token of the stem without a leading "group.";
// in a reverse-DNS stem only the components after the vendor's first two count, and a name that
// is a top-level component ("com", "org", "io"…) matches nothing.
class AppUninstaller
{
public:
    using Kind = InstalledApp::AssociatedPath::Kind;

    using RunningApps = RunningAppControl;
    using Options = AppUninstallerOptions;
    static RunningApps systemRunningApps();

    // The machine's applications folder and the user's own.
    static QStringList defaultApplicationFolders(const QString &homePath);

    // `applicationFolders` absent: the defaults for `homePath`. The first folder is the
    // machine's: orphans are placed there and the administrator removal is confined to it.
    explicit AppUninstaller(QString homePath = Paths::homePath(),
                            std::optional<QStringList> applicationFolders = std::nullopt, Options options = {});
    ~AppUninstaller();
    AppUninstaller(const AppUninstaller &) = delete;
    AppUninstaller &operator=(const AppUninstaller &) = delete;

    // Installed applications (in folder and listing order), then the orphans.
    QFuture<QList<InstalledApp>> scanApplications();
    // The same, with what the orphans leave out.
    QFuture<ApplicationScan> scan();
    // Refuses a system application; quits running instances (1.5 s grace, then force);
    // unloads launch agents; removes every associated path, the bundle only with `includeBundle`.
    QFuture<AppRemovalResult> uninstall(const InstalledApp &app, bool includeBundle);
    // Removes the given locations whatever their kind; fails with the first failure.
    QFuture<AppRemovalResult> removeLeftovers(const QList<InstalledApp::AssociatedPath> &paths);
    // Measures locations of an earlier scan again, as a scan measures them: each comes back with
    // its identity, its size and the exclusions inside it that the size leaves out.
    QFuture<QList<InstalledApp::AssociatedPath>> measureAgain(const QList<InstalledApp::AssociatedPath> &paths);

    // The same operations, blocking, for callers already off the main thread.
    QList<InstalledApp> scanApplicationsBlocking() const;
    ApplicationScan scanBlocking() const;
    AppRemovalResult uninstallBlocking(const InstalledApp &app, bool includeBundle) const;
    AppRemovalResult removeLeftoversBlocking(const QList<InstalledApp::AssociatedPath> &paths) const;
    QList<InstalledApp::AssociatedPath> measureAgainBlocking(QList<InstalledApp::AssociatedPath> paths) const;

    // The steps of a scan.
    std::optional<InstalledApp> loadInstalledApp(const QString &bundlePath) const;
    InstalledApp loadFlatpakApp(const Flatpak::Application &application) const;
    InstalledApp loadAppImage(const QString &path, const std::optional<QString> &desktopEntry) const;
    // The desktop entries of the user's applications folder that launch each AppImage, by the
    // AppImage's standardised path (an entry's TryExec, else the program of its Exec).
    QHash<QString, QString> appImageDesktopEntries() const;
    // Folders named after an application in the user's configuration, cache and data folders.
    QList<InstalledApp::AssociatedPath> findLinuxFolders(const QString &name) const;
    QList<InstalledApp::AssociatedPath> findAssociatedPaths(const QString &bundleID, const QString &name) const;
    // `flatpakDataWithheld`, when given, is told whether Flatpak data folders were left out
    // because what is installed could not be read.
    QList<InstalledApp> findOrphanedLeftovers(const QSet<QString> &knownBundleIDs, const QSet<QString> &knownNames,
                                              bool *flatpakDataWithheld = nullptr) const;
    // There is no metadata search here that records when an application was last used, so the
    // date is always absent.
    static std::optional<QDateTime> fetchLastUsedDate(const QString &bundlePath);

    // Asks every running instance to quit and force-ends those still running after the grace
    // period; critical processes (the desktop's own and this program) are left alone.
    static void terminateApp(const QString &bundleID, double gracePeriodSeconds, const RunningApps &running = {});
    // Unloads a launch agent from the user's launchd domain: "bootout gui/<uid>[/<Label>] <path>",
    // then "unload -w <path>". Statuses and output are not examined; when launchctl cannot be
    // started, one line is printed and nothing else happens.
    static void unloadLaunchAgent(const QString &plistPath, const ProcessRunner &runner = {},
                                  const QString &launchctlProgram = QStringLiteral("/bin/launchctl"));

    static const QSet<QString> &protectedAppBundleIDs();
    static const QSet<QString> &orphanSkipNames();
    static const QSet<QString> &criticalProcessBundleIDs();

    // A name or identifier that may be joined into a path: not empty, ".", or "..", and
    // holding no "/" and no NUL.
    static bool isUsablePathComponent(const QString &component);
    // `needle` occurs in `haystack` bounded on both sides by the text's ends or by ".", "-",
    // "_" or a space. An empty needle matches nothing.
    static bool containsToken(const QString &haystack, const QString &needle);
    // The display name of an orphaned container: the last "."-separated piece, each word
    // capitalised and the rest lower-cased.
    static QString containerDisplayName(const QString &folderName);
    // An AppImage's name from its file name: without the extension, and without the version
    // and architecture that follow the name ("Krita-5.2.0-x86_64.AppImage" gives "Krita").
    static QString appImageName(const QString &fileName);
    static bool isAppImageFileName(const QString &fileName);
    // Folders of the desktop itself in the configuration, cache and data folders, never taken
    // for an application's own whatever it is called.
    static const QSet<QString> &sharedDesktopFolders();

    // The Flatpak installations this engine looks in, the user's first; incomplete when the
    // extra ones' configuration cannot be read.
    Flatpak::InstallationList flatpakInstallations() const;
    Flatpak::InstallationRoots flatpakRoots() const;

    QString homePath() const { return m_home; }
    QStringList applicationFolders() const { return m_applicationFolders; }

private:

    QString libraryPath(const QString &relative) const;
    struct FlatpakTarget {
        Flatpak::Installation installation;
        QString id;
    };
    // The installation and name of `path` when it lies directly in one of this engine's
    // installations' app folders.
    std::optional<FlatpakTarget> flatpakTargetAt(const QString &path) const;
    // `wasGone`: the application's folder was no longer there (another program uninstalled it);
    // flatpak is not run then.
    std::optional<RemovalError> uninstallFlatpak(const QString &path, const FlatpakTarget &target, bool *wasGone) const;
    QList<InstalledApp> findFlatpakOrphans(const QSet<QString> &knownBundleIDs, const QSet<QString> &knownNames,
                                           bool *withheld) const;
    AppRemovalResult removePaths(const QList<InstalledApp::AssociatedPath> &paths, bool uninstalling,
                                 bool includeBundle) const;

    const QString m_home;
    const QStringList m_applicationFolders;
    const Options m_options;
    FileRemover::Backend m_removal;
    SerialQueue m_queue; // operations never overlap
};
