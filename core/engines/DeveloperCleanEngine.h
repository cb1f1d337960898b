#pragma once

#include "core/models/DeveloperTarget.h"
#include "core/platform/Paths.h"
#include "core/platform/Process.h"
#include "core/services/CleanRemoval.h"
#include "core/services/RemovalResult.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include "core/platform/SerialQueue.h"
#include <functional>
#include <optional>
#include <stop_token>

// Finds the folders developer tools fill (Xcode's archives, device support, simulators and
// caches, package-manager and editor caches, one entry per DerivedData project), measures them
// by allocated size (what removing each frees: a file with several names once, and not at all
// while a name of it lies outside the target) and deletes the ones it is given. It also tells
// whether Xcode or a build tool is running and can ask Xcode to quit.
// Threading: scan and clean run one at a time on the engine's own thread; every location is
// measured as a task of its own on the measurement pool. The process checks block the calling
// thread (one pgrep after another); checkRunningDeveloperTools runs them off it. The destructor
// stops a running scan and waits for it.
// Failures: missing, empty or excluded locations give no target; a target that cannot be
// removed prints one "Failed to remove developer target:" line, is reported in the result, and
// the clean goes on (one that another program removed first is reported as gone, one that is a
// link now is left as it is and reported as such); a missing pgrep means "not running". Links
// inside a target are removed themselves, never followed, and excluded folders inside a target
// stay; each excluded item a clean keeps (a target excluded since the scan, or something inside
// one, also while the clean walks it) is in its result with the exclusion as the reason. Targets
// are reached from the home folder (or the XDG folder that holds them) one folder at a time
// without following a link, and
// removal stays on the target's file system.
// A target's size is what its clean frees, the blocks of its folders included. Only what the
// clean itself freed counts: not what something else removed since the scan, nor files whose data
// other hard links keep.
class DeveloperCleanEngine
{
public:
    // Where a tool keeps the same cache on Linux: a path below one of the user's XDG folders.
    struct LinuxLocation {
        Paths::XdgBase base = Paths::XdgBase::cache;
        QString relativePath;
    };

    struct CatalogEntry {
        QString name;
        QString relativePath; // below the home folder
        QString description;
        QString systemImage;
        DeveloperCategory category;
        std::optional<LinuxLocation> linuxLocation; // none for tools without a Linux form
    };

    static const QList<CatalogEntry> &targetCatalog();
    // A row's folders for a home folder: its own path, then its Linux location when that is
    // another folder. Both are listed when both exist.
    static QStringList catalogLocations(const CatalogEntry &row, const QString &homePath);
    static const QStringList &buildToolNames();
    // Whether `target` is the folder of the user's own build archives under `homePath`: work the
    // user made and may still need, never a clean-up's default.
    static bool isUserArchive(const DeveloperTarget &target, const QString &homePath);
    static QString xcodeBundleIdentifier() { return QStringLiteral("com.apple.dt.Xcode"); }
    static QString xcodeName() { return QStringLiteral("Xcode"); }

    // `applicationFolders` are where Xcode's bundles are looked for; empty means the system and
    // the user's Applications folders.
    // `remove` empty: removal from the home folder (or the XDG folder that holds the item) down,
    // never through a link (CleanRemoval::removerBeneath).
    explicit DeveloperCleanEngine(QString homePath = Paths::homePath(), ProcessRunner runner = &Process::run,
                                  CleanRemoval::RemoveFunction remove = {}, QStringList applicationFolders = {});
    ~DeveloperCleanEngine();
    DeveloperCleanEngine(const DeveloperCleanEngine &) = delete;
    DeveloperCleanEngine &operator=(const DeveloperCleanEngine &) = delete;

    // Largest first; equal sizes keep catalogue order, then DerivedData listing order.
    // Cancelling the future stops at the next location.
    QFuture<QList<DeveloperTarget>> scan();
    // Removes each target's folder: the bytes this clean freed (for each target no more than
    // its listed size), and each target that could not be removed in full.
    QFuture<RemovalResult> clean(const QList<DeveloperTarget> &targets);

    // Measures targets of an earlier scan again as the scan measured them, for when the exclusion
    // list has changed inside them since: each in its place with its id and its new figures, also
    // one left with nothing to free. No result when the engine is stopped meanwhile.
    QFuture<QList<DeveloperTarget>> measureAgain(const QList<DeveloperTarget> &targets);

    // `cancelled` is asked before each location is measured; a cancelled scan leaves the rest out.
    QList<DeveloperTarget> scanBlocking(const std::function<bool()> &cancelled = [] { return false; });
    RemovalResult cleanBlocking(const QList<DeveloperTarget> &targets);

    // Allocated bytes that removing a folder frees (FileMeasurement::offerOfTree): its own and
    // its folders' blocks, hidden files and package contents included.
    static qint64 directoryAllocatedSize(const QString &folder, std::stop_token stop = {});
    // "ModuleCache.noindex" is the module cache; otherwise the folder name without its last
    // "-" piece (the hash Xcode appends), or the whole name when nothing is left.
    static QString derivedDataDisplayName(const QString &folderName);

    // Blocking: one pgrep run.
    bool isProcessRunning(const QString &name) const;
    // Blocking: "Xcode" first when it runs, then each running build tool in catalogue order.
    QStringList runningDeveloperTools() const;
    // The same, off the calling thread.
    QFuture<QStringList> checkRunningDeveloperTools() const;
    // Asks every running Xcode to quit; neither waits nor forces.
    void quitXcode() const;

    // Xcode's application bundles in the application folders.
    QStringList xcodeBundles() const;
    static QString pgrepPath();

    QString homePath() const { return m_home; }

private:
    const QString m_home;
    const ProcessRunner m_runner;
    const CleanRemoval::RemoveFunction m_remove;
    const QStringList m_applicationFolders;
    std::stop_source m_stop;
    SerialQueue m_queue; // scans and cleans never overlap
};
