#pragma once

#include "core/models/CacheCategory.h"
#include "core/platform/Flatpak.h"
#include "core/platform/Paths.h"
#include "core/services/CleanRemoval.h"
#include "core/services/FileMeasurement.h"
#include "core/services/RemovalResult.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include "core/platform/SerialQueue.h"
#include <functional>
#include <stop_token>

// Finds the folders whose contents can be thrown away (the per-application folders of
// Library/Caches and of the XDG cache folder, the caches inside sandbox containers and inside
// Flatpak applications' data folders, Library/Logs and its crash reports), measures and rates
// each one, and empties chosen folders permanently. A row's size is what emptying it frees, as
// the clean-up counts it: the folders inside and hidden entries too (FileMeasurement::offerOfItem);
// a file with several names counts once, and not at all while a name of it lies outside the row
// (the row keeps it among its shared files). A folder is listed when its listing (sizeOfItem)
// finds something in it.
// Every byte belongs to one row of the application: a folder the developer clean-up lists is
// left to it, the crash reports are measured and cleaned by their own row and not by the logs',
// the cache of a Flatpak application installed nowhere belongs to its leftovers where the App
// Uninstaller offers them (OrphanRules), and what this
// program itself keeps writing (its own cache folder, Qt's shader cache) is never offered, nor
// the temporary folder of a Flatpak application while it runs.
// Threading: scan and clean run one at a time on the engine's own thread; a scan lists its
// three roots there and measures every folder as a task of its own on the measurement pool,
// all three parts at once. The destructor stops a running scan and waits for it.
// Failures: an excluded or unlistable root gives an empty part and unreadable entries are
// skipped, so a scan never fails. A clean carries on past items it cannot remove, printing one
// "Failed to remove item:" line for each and reporting it in its result, and counts only the
// bytes it actually removed (the blocks of the folders it removes included, as the rows
// promised them); a cache folder
// that another program removed since the scan is reported as gone, one that is a link now is
// left whole and reported as such (RemovalResult::addLinked), one that cannot be listed otherwise
// is a failure, and what vanished from inside one meanwhile is no failure.
// Excluded folders are neither listed nor touched, also when they lie deep inside a cache; one
// that a clean kept (excluded inside a listed folder, since the scan, or while the clean walks
// it) is in its result with the exclusion as the reason.
// A clean reaches every item from the home folder (a configured XDG cache folder elsewhere for
// what lies there) one folder at a time without following a link, so a folder swapped for a link after the scan
// fails instead of leading elsewhere; it stays on the cache folder's file system. Containers that are links, or that hold a link on the
// way to their caches, are not listed.
struct CacheEngineOptions {
    // Where Flatpak applications are installed; what is installed nowhere is an orphan's.
    Flatpak::InstallationRoots flatpak;
    // The Flatpak applications running now; empty: RunningApplications::flatpakApplications.
    std::function<QSet<QString>()> runningFlatpakApplications;
};

class CacheEngine
{
public:
    using Options = CacheEngineOptions;

    // Measures one listed folder; stops early once `stop` is requested.
    using MeasureFunction = std::function<qint64(const QString &path, std::stop_token stop)>;

    // `remove` empty: removal from the home folder (or the XDG folder that holds the item) down,
    // never through a link (CleanRemoval::removerBeneath). `measure` empty: the real measurement
    // (FileMeasurement::offerOfItem).
    explicit CacheEngine(QString homePath = Paths::homePath(), CleanRemoval::RemoveFunction remove = {},
                         MeasureFunction measure = {}, Options options = {});
    ~CacheEngine();
    CacheEngine(const CacheEngine &) = delete;
    CacheEngine &operator=(const CacheEngine &) = delete;

    // User caches (Library/Caches, then the XDG cache folder), then sandbox caches (containers,
    // then Flatpak applications), then logs. Cancelling the future stops at the next folder.
    QFuture<QList<CacheCategory>> scan();
    // Empties each category's folder (the folder itself stays): the bytes removed, and each
    // item inside that could not be removed.
    QFuture<RemovalResult> clean(const QList<CacheCategory> &categories);

    // Measures records of an earlier scan again as the scan measured them, for when the exclusion
    // list has changed inside them since: each in its place with its id and its new figures, also
    // one left with nothing to free. No result when the engine is stopped meanwhile.
    QFuture<QList<CacheCategory>> measureAgain(const QList<CacheCategory> &categories);

    // The parts of a scan, blocking, for callers that already run off the main thread.
    QList<CacheCategory> scanUserCaches(const QString &folder, CacheCategory::Group group);
    QList<CacheCategory> scanSandboxCaches(const QString &folder);
    // The caches of Flatpak applications: <folder>/<id>/cache for each application's data folder.
    QList<CacheCategory> scanFlatpakCaches(const QString &folder);
    QList<CacheCategory> scanLogs(const QString &folder);
    RemovalResult cleanBlocking(const QList<CacheCategory> &categories);

    // The last component of a reverse-DNS identifier (three or more components, each starting
    // with a letter) with its words capitalised; any other name as it is.
    static QString displayNameFromBundleID(const QString &name);
    // Whether a folder of the cache folder is one this program itself writes while it runs:
    // its own cache folder's top folder (`ownTopFolder`) or Qt's shader cache.
    static bool isOwnCacheFolder(const QString &name, const QString &ownTopFolder);
    static bool isBrowserCache(const QString &name, const QString &path);
    // Folders whose loss costs the user time to rebuild, rated "Review Recommended".
    static bool isReviewRecommended(const QString &name);
    // The Linux desktop's folders of that kind: its search indexes.
    static const QStringList &linuxReviewRecommendedFolders();
    // The XDG cache folders of the Linux browsers (a release channel may follow after "-").
    static const QStringList &linuxBrowserCacheFolders();

    QString homePath() const { return m_home; }

    // The direct children of a listed folder that belong to another row (or to a running
    // application) and are neither measured nor cleaned with it.
    QStringList leftOutChildren(const QString &folder, const QSet<QString> &runningFlatpaks) const;

private:
    // A record with everything but its size, date and id, and the folder to measure.
    using Candidate = CacheCategory;

    // The folders other rows list, standardised: the developer clean-up's and the crash reports.
    QSet<QString> otherRowFolders() const;
    QSet<QString> runningFlatpaks() const;

    QList<Candidate> userCacheCandidates(const QString &folder, CacheCategory::Group group) const;
    QList<Candidate> sandboxCandidates(const QString &folder) const;
    QList<Candidate> flatpakCandidates(const QString &folder) const;
    // One record per entry of `folder` that holds `relativeCaches`: the entry, every folder on the
    // way and the cache folder must all be folders themselves, not links.
    QList<Candidate> containedCacheCandidates(const QString &folder, const QString &relativeCaches) const;
    QList<Candidate> logCandidates(const QString &folder) const;
    QList<CacheCategory> measure(const QList<Candidate> &candidates, const std::function<bool()> &cancelled);
    // What emptying a listed folder frees, as a scan measures it (the injected measurement when
    // there is one); the clean-ups measure what they left with the real one.
    FileMeasurement::Offered offerOf(const QString &path, const QSet<QString> &runningFlatpaks, std::stop_token stop) const;

    const QString m_home;
    const CleanRemoval::RemoveFunction m_remove;
    const MeasureFunction m_measure; // empty: the real measurement, leaving out other rows' folders
    const Options m_options;
    std::stop_source m_stop;
    SerialQueue m_queue; // scans and cleans never overlap
};
