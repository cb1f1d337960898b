#include "core/platform/FileNames.h"
#include "core/engines/CacheEngine.h"

#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/OrphanRules.h"
#include "core/platform/Console.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileOps.h"
#include "core/platform/Flatpak.h"
#include "core/platform/Paths.h"
#include "core/platform/RunningApplications.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileMeasurement.h"

#include <QPromise>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>
#include <optional>
#include <unistd.h>

using namespace FileMeasurement;
using CleanRemoval::RemovalOutcome;
using CleanRemoval::removeKeepingExclusions;

namespace {

bool isExcluded(const QString &path) { return ExclusionManager::shared().isExcluded(path); }

// First letter of each whitespace-separated word upper case, every other letter lower case.
QString capitalizedWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString piece = text.mid(i, length);
        if (piece.at(0).isSpace()) {
            result += piece;
            atWordStart = true;
        } else {
            result += atWordStart ? piece.toUpper() : piece.toLower();
            atWordStart = false;
        }
        i += length;
    }
    return result;
}

bool startsWithLetter(const QString &piece) { return !piece.isEmpty() && piece.at(0).isLetter(); }

// Why a chosen cache folder that is still there could not be listed for its clean-up.
QString unlistedText(const std::optional<FileStat> &now)
{
    return now && !now->isDirectory ? QStringLiteral("It is no longer a folder, so nothing in it was removed.")
                                    : QStringLiteral("It could not be read, so nothing in it was removed.");
}

// The top folder of `cacheFolder` that holds this program's own cache folder; empty when it
// keeps none there.
QString ownTopFolder(const QString &cacheFolder)
{
    const QString own = Paths::standardizedPath(QStandardPaths::writableLocation(QStandardPaths::CacheLocation));
    const QString folder = Paths::standardizedPath(cacheFolder);
    if (own.size() <= folder.size() + 1 || !Paths::isSameOrInside(own, folder))
        return {};
    return own.mid(folder.size() + 1).section(u'/', 0, 0);
}

} // namespace

CacheEngine::CacheEngine(QString homePath, CleanRemoval::RemoveFunction remove, MeasureFunction measure, Options options)
    : m_home(Paths::withoutTrailingSlashes(std::move(homePath)))
    , m_remove(std::move(remove))
    , m_measure(std::move(measure))
    , m_options(std::move(options))
{
}

CacheEngine::~CacheEngine()
{
    m_stop.request_stop();
    m_queue.waitForDone();
}

QFuture<QList<CacheCategory>> CacheEngine::scan()
{
    return m_queue.submitWithPromise<QList<CacheCategory>>([this](QPromise<QList<CacheCategory>> &promise) {
        const QString library = childPath(m_home, QStringLiteral("Library"));
        const QString libraryCaches = childPath(library, QStringLiteral("Caches"));
        const QString xdgCaches = Paths::xdgBaseFolder(Paths::XdgBase::cache, m_home);
        // All parts are listed first so that their measurements share one fan-out; the
        // candidates' order (user caches, sandboxes, logs) is the order of the result.
        QList<Candidate> candidates = userCacheCandidates(libraryCaches, CacheCategory::Group::userCache);
        if (Paths::standardizedPath(xdgCaches) != Paths::standardizedPath(libraryCaches))
            candidates += userCacheCandidates(xdgCaches, CacheCategory::Group::userCache);
        candidates += sandboxCandidates(childPath(library, QStringLiteral("Containers")));
        candidates += flatpakCandidates(Flatpak::dataRoot(m_home));
        candidates += logCandidates(childPath(library, QStringLiteral("Logs")));
        QList<CacheCategory> records = measure(candidates, [&promise] { return promise.isCanceled(); });
        if (!promise.isCanceled())
            promise.addResult(std::move(records));
    });
}

QFuture<RemovalResult> CacheEngine::clean(const QList<CacheCategory> &categories)
{
    return m_queue.submit([this, categories] { return cleanBlocking(categories); });
}

QList<CacheCategory> CacheEngine::scanUserCaches(const QString &folder, CacheCategory::Group group)
{
    return measure(userCacheCandidates(folder, group), [] { return false; });
}

QList<CacheCategory> CacheEngine::scanSandboxCaches(const QString &folder)
{
    return measure(sandboxCandidates(folder), [] { return false; });
}

QList<CacheCategory> CacheEngine::scanFlatpakCaches(const QString &folder)
{
    return measure(flatpakCandidates(folder), [] { return false; });
}

QList<CacheCategory> CacheEngine::scanLogs(const QString &folder)
{
    return measure(logCandidates(folder), [] { return false; });
}

QList<CacheEngine::Candidate> CacheEngine::userCacheCandidates(const QString &folder, CacheCategory::Group group) const
{
    QList<Candidate> candidates;
    if (isExcluded(folder))
        return candidates;
    const std::optional<QList<DirectoryEntry>> entries = directoryEntries(folder);
    if (!entries)
        return candidates;
    const QSet<QString> others = otherRowFolders();
    const QString own = ownTopFolder(folder);
    for (const DirectoryEntry &entry : *entries) {
        const QString path = childPath(folder, entry.name);
        // A link is judged by itself, so one that points at a folder is no cache folder.
        if (!entry.isDirectory || isExcluded(path) || isOwnCacheFolder(entry.name, own)
            || others.contains(Paths::standardizedPath(path)))
            continue;
        Candidate candidate;
        candidate.bundleID = entry.name;
        candidate.displayName = FileNames::displayName(displayNameFromBundleID(entry.name));
        candidate.path = path;
        if (isBrowserCache(entry.name, path)) {
            candidate.group = CacheCategory::Group::browserCache;
            candidate.safetyLevel = CacheCategory::SafetyLevel::safe;
        } else {
            candidate.group = group;
            candidate.safetyLevel =
                isReviewRecommended(entry.name) ? CacheCategory::SafetyLevel::caution : CacheCategory::SafetyLevel::safe;
        }
        candidates.append(candidate);
    }
    return candidates;
}

QList<CacheEngine::Candidate> CacheEngine::sandboxCandidates(const QString &folder) const
{
    return containedCacheCandidates(folder, QStringLiteral("Data/Library/Caches"));
}

QList<CacheEngine::Candidate> CacheEngine::flatpakCandidates(const QString &folder) const
{
    // A Flatpak application's cache folder plays the part of a container's Data/Library/Caches.
    QList<Candidate> candidates = containedCacheCandidates(folder, QStringLiteral("cache"));
    // The cache of an application installed nowhere is part of its leftovers where the App
    // Uninstaller offers those (measured as it measures them); a leftover too small to be
    // offered keeps its cache here. When what is installed cannot be read, no application
    // counts as gone and every cache stays.
    if (const std::optional<QSet<QString>> installed =
            Flatpak::installedApplicationIds(Flatpak::installations(m_home, m_options.flatpak))) {
        candidates.removeIf([&](const Candidate &c) {
            return Flatpak::isValidApplicationId(c.bundleID) && !installed->contains(c.bundleID)
                && OrphanRules::offersFlatpakDataFolder(c.bundleID, FileMeasurement::sizeOfItem(childPath(folder, c.bundleID)));
        });
    }
    return candidates;
}

QList<CacheEngine::Candidate> CacheEngine::containedCacheCandidates(const QString &folder, const QString &relativeCaches) const
{
    QList<Candidate> candidates;
    if (isExcluded(folder))
        return candidates;
    const std::optional<QList<DirectoryEntry>> entries = directoryEntries(folder);
    if (!entries)
        return candidates;
    for (const DirectoryEntry &entry : *entries) {
        const QString container = childPath(folder, entry.name);
        if (!entry.isDirectory || isExcluded(container))
            continue;
        const QString caches = childPath(container, relativeCaches);
        if (isExcluded(caches))
            continue;
        // The caches must be a real folder reached through real folders: a link anywhere from the
        // container down would make the clean empty whatever it points at.
        const int cachesFd = FileOps::openFolderBeneath(folder, caches);
        if (cachesFd < 0)
            continue;
        ::close(cachesFd);
        Candidate candidate;
        candidate.bundleID = entry.name;
        candidate.displayName = FileNames::displayName(displayNameFromBundleID(entry.name));
        candidate.path = caches;
        candidate.safetyLevel = CacheCategory::SafetyLevel::safe;
        candidate.group = CacheCategory::Group::sandboxCache;
        candidates.append(candidate);
    }
    return candidates;
}

QList<CacheEngine::Candidate> CacheEngine::logCandidates(const QString &folder) const
{
    QList<Candidate> candidates;
    if (!isExcluded(folder)) {
        Candidate logs;
        logs.bundleID = QStringLiteral("com.apple.logs");
        logs.displayName = QStringLiteral("System & User Logs");
        logs.path = folder;
        logs.safetyLevel = CacheCategory::SafetyLevel::safe;
        logs.group = CacheCategory::Group::logs;
        candidates.append(logs);
    }
    // The reports have a row of their own: the logs record leaves them out (leftOutChildren).
    const QString reports = childPath(folder, QStringLiteral("DiagnosticReports"));
    if (!isExcluded(reports) && FileOps::exists(reports)) {
        Candidate crashes;
        crashes.bundleID = QStringLiteral("com.apple.diagnosticreports");
        crashes.displayName = QStringLiteral("Crash & Diagnostic Reports");
        crashes.path = reports;
        crashes.safetyLevel = CacheCategory::SafetyLevel::safe;
        crashes.group = CacheCategory::Group::logs;
        candidates.append(crashes);
    }
    return candidates;
}

QSet<QString> CacheEngine::otherRowFolders() const
{
    QSet<QString> folders;
    for (const DeveloperCleanEngine::CatalogEntry &row : DeveloperCleanEngine::targetCatalog()) {
        for (const QString &location : DeveloperCleanEngine::catalogLocations(row, m_home))
            folders.insert(Paths::standardizedPath(location));
    }
    folders.insert(Paths::standardizedPath(childPath(m_home, QStringLiteral("Library/Logs/DiagnosticReports"))));
    return folders;
}

QSet<QString> CacheEngine::runningFlatpaks() const
{
    return m_options.runningFlatpakApplications ? m_options.runningFlatpakApplications()
                                                : RunningApplications::flatpakApplications();
}

QStringList CacheEngine::leftOutChildren(const QString &folder, const QSet<QString> &runningFlatpaks) const
{
    QStringList names;
    const QString standardized = Paths::standardizedPath(folder);
    for (const QString &other : otherRowFolders()) {
        const qsizetype slash = other.lastIndexOf(u'/');
        if (slash > 0 && QStringView(other).left(slash) == standardized)
            names.append(other.mid(slash + 1));
    }
    // A running Flatpak application's cache/tmp is its /tmp: files it has open, never junk.
    const QString flatpakRoot = Paths::standardizedPath(Flatpak::dataRoot(m_home)) + u'/';
    static const QString cacheTail = QStringLiteral("/cache");
    if (standardized.startsWith(flatpakRoot) && standardized.endsWith(cacheTail)) {
        const QString id = standardized.mid(flatpakRoot.size(), standardized.size() - flatpakRoot.size() - cacheTail.size());
        if (Flatpak::isValidApplicationId(id) && runningFlatpaks.contains(id))
            names.append(QStringLiteral("tmp"));
    }
    return names;
}

FileMeasurement::Offered CacheEngine::offerOf(const QString &path, const QSet<QString> &runningFlatpaks,
                                              std::stop_token stop) const
{
    if (m_measure) {
        const qint64 bytes = m_measure(path, stop);
        return {bytes, {}, ExclusionManager::shared().entriesInside(path), bytes};
    }
    return offerOfItem(path, leftOutChildren(path, runningFlatpaks), stop);
}

QList<CacheCategory> CacheEngine::measure(const QList<Candidate> &candidates, const std::function<bool()> &cancelled)
{
    const QSet<QString> running = runningFlatpaks();
    const auto size = [this, &running](const QString &path, std::stop_token stop) { return offerOf(path, running, stop); };
    return measureCandidates(candidates, size, m_stop.get_token(), cancelled);
}

QFuture<QList<CacheCategory>> CacheEngine::measureAgain(const QList<CacheCategory> &categories)
{
    return m_queue.submitWithPromise<QList<CacheCategory>>([this, categories](QPromise<QList<CacheCategory>> &promise) {
        const QSet<QString> running = runningFlatpaks();
        const auto size = [this, &running](const QString &path, std::stop_token stop) { return offerOf(path, running, stop); };
        if (std::optional<QList<CacheCategory>> measured = FileMeasurement::measureAgain(categories, size, m_stop.get_token()))
            promise.addResult(std::move(*measured));
    });
}

RemovalResult CacheEngine::cleanBlocking(const QList<CacheCategory> &categories)
{
    // Every item is reached from the home folder, or from a configured XDG cache folder elsewhere.
    const CleanRemoval::RemoveFunction remove =
        m_remove ? m_remove : CleanRemoval::removerBeneath(CleanRemoval::trustedFolders(m_home, {Paths::XdgBase::cache}));
    // Asked now, not at the scan: an application started since then keeps its temporary files.
    const QSet<QString> running = runningFlatpaks();
    RemovalResult result;
    for (const CacheCategory &category : categories) {
        // Excluded since the scan (another window may have done it): kept, and said so.
        if (isExcluded(category.path)) {
            result.addExcluded(category.path);
            continue;
        }
        const QStringList leftOut = leftOutChildren(category.path, running);
        // The category folder is listed without following a link put in its place: the clean
        // never reaches outside the folder that was scanned.
        const std::optional<QList<DirectoryEntry>> listed = directoryEntries(category.path, /*followLink=*/false);
        // Removed by another program since the scan: said so, since it frees nothing of what
        // was promised.
        if (!listed && FileOps::isGone(category.path)) {
            result.addGone(category.path);
            continue;
        }
        // Anything else that cannot be listed stays whole, and the user is told why: a link put
        // in its place since the scan (never followed), a file, or a folder that cannot be read.
        if (!listed) {
            const std::optional<FileStat> now = FileInfo::stat(category.path);
            if (now && now->isSymlink)
                result.addLinked(category.path);
            else
                result.addFailure(category.path, unlistedText(now));
            continue;
        }
        const QList<DirectoryEntry> children = listed.value_or(QList<DirectoryEntry>{});
        const qsizetype failuresBefore = result.failures.size();
        for (const DirectoryEntry &child : children) {
            const QString path = childPath(category.path, child.name);
            if (leftOut.contains(child.name))
                continue;
            if (isExcluded(path)) {
                result.addExcluded(path);
                continue;
            }
            const RemovalOutcome outcome = removeKeepingExclusions(path, remove);
            // What an application removed from its own cache meanwhile is no failure: nothing
            // of it is left.
            if (outcome.failed && !FileOps::isGone(path)) {
                Console::printLine(QStringLiteral("Failed to remove item: ") + FileNames::toUrl(path).toString()
                                   + QStringLiteral(": ") + outcome.error);
                result.addFailure(path, outcome.error);
            }
            // Each item kept, with its reason; what stayed because the list was unknown is one
            // that could not be removed too.
            for (const KeptItem &kept : outcome.kept) {
                if (!kept.isChosen())
                    Console::printLine(QStringLiteral("Failed to remove item: ") + FileNames::toUrl(path).toString()
                                       + QStringLiteral(": ") + kept.reason.description());
                result.addKept(kept);
            }
            // What left the disk, as the row's walk counted it (the folders inside and hidden
            // files too): less than listed for a folder emptied in part meanwhile, or a file held
            // by another hard link.
            result.bytesFreed += outcome.bytesFreed;
        }
        // A folder that keeps some of its items keeps its row: with what is left, not its old size.
        if (result.failures.size() > failuresBefore)
            result.remainingSizes.insert(category.path, offerOfItem(category.path, leftOut).bytes);
    }
    return result;
}

QString CacheEngine::displayNameFromBundleID(const QString &name)
{
    // "gstreamer-1.0" or "mesa_shader.cache" name a folder, not an application: only a
    // reverse-DNS identifier gives way to its last component.
    const QStringList pieces = name.split(u'.', Qt::SkipEmptyParts);
    if (pieces.size() < 3 || !std::all_of(pieces.cbegin(), pieces.cend(), startsWithLetter))
        return name;
    return capitalizedWords(pieces.last());
}

bool CacheEngine::isOwnCacheFolder(const QString &name, const QString &ownTopFolder)
{
    return (!ownTopFolder.isEmpty() && name == ownTopFolder) || name.startsWith(QLatin1String("qtshadercache-"));
}

const QStringList &CacheEngine::linuxBrowserCacheFolders()
{
    static const QStringList names{QStringLiteral("mozilla"),        QStringLiteral("chromium"),
                                   QStringLiteral("google-chrome"),  QStringLiteral("BraveSoftware"),
                                   QStringLiteral("microsoft-edge"), QStringLiteral("vivaldi"),
                                   QStringLiteral("opera")};
    return names;
}

const QStringList &CacheEngine::linuxReviewRecommendedFolders()
{
    // Desktop search indexes: emptying them makes the desktop re-read every file of the home
    // folder, which takes hours and a lot of disk and processor time.
    static const QStringList names{QStringLiteral("tracker"), QStringLiteral("tracker3"), QStringLiteral("localsearch"),
                                   QStringLiteral("baloo")};
    return names;
}

bool CacheEngine::isReviewRecommended(const QString &name)
{
    const bool systemService = name.startsWith(QLatin1String("com.apple."))
        && (name.contains(QLatin1String("daemon")) || name.contains(QLatin1String("passd"))
            || name.contains(QLatin1String("nsurlsessiond")));
    return systemService || linuxReviewRecommendedFolders().contains(name);
}

bool CacheEngine::isBrowserCache(const QString &name, const QString &path)
{
    static const QStringList nameMarkers{QStringLiteral("chrome"), QStringLiteral("safari"),
                                         QStringLiteral("firefox"), QStringLiteral("brave"),
                                         QStringLiteral("edge"),   QStringLiteral("thebrowser")};
    static const QStringList pathMarkers{QStringLiteral("google/chrome"), QStringLiteral("bravesoftware"),
                                         QStringLiteral("microsoft edge")};
    const QString lowerName = name.toLower();
    const QString lowerPath = path.toLower();
    // The Linux folders are matched as whole names (a release channel such as "-beta" may
    // follow): as substrings, "opera" would take "cooperative" and "vivaldi" any note about him.
    const auto linuxBrowser = [&name](const QString &folder) {
        return name.compare(folder, Qt::CaseInsensitive) == 0
            || (name.size() > folder.size() && name.at(folder.size()) == u'-'
                && name.startsWith(folder, Qt::CaseInsensitive));
    };
    return std::any_of(nameMarkers.cbegin(), nameMarkers.cend(), [&](const QString &m) { return lowerName.contains(m); })
        || std::any_of(pathMarkers.cbegin(), pathMarkers.cend(), [&](const QString &m) { return lowerPath.contains(m); })
        || std::any_of(linuxBrowserCacheFolders().cbegin(), linuxBrowserCacheFolders().cend(), linuxBrowser);
}
