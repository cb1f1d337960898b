#include "core/platform/FileNames.h"
#include "core/engines/CacheEngine.h"

#include "core/platform/Console.h"
#include "core/platform/FileOps.h"
#include "core/platform/Flatpak.h"
#include "core/platform/Paths.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileMeasurement.h"

#include <QPromise>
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

} // namespace

CacheEngine::CacheEngine(QString homePath, CleanRemoval::RemoveFunction remove, MeasureFunction measure)
    : m_home(Paths::withoutTrailingSlashes(std::move(homePath)))
    , m_remove(std::move(remove))
    , m_measure(measure ? std::move(measure) : [](const QString &path, std::stop_token stop) { return sizeOfItem(path, stop); })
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
    for (const DirectoryEntry &entry : *entries) {
        const QString path = childPath(folder, entry.name);
        // A link is judged by itself, so one that points at a folder is no cache folder.
        if (!entry.isDirectory || isExcluded(path))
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
    return containedCacheCandidates(folder, QStringLiteral("cache"));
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
    // The logs record's walk also descends into the reports, so their bytes count in both.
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

QList<CacheCategory> CacheEngine::measure(const QList<Candidate> &candidates, const std::function<bool()> &cancelled)
{
    return measureCandidates(candidates, m_measure, m_stop.get_token(), cancelled);
}

RemovalResult CacheEngine::cleanBlocking(const QList<CacheCategory> &categories)
{
    // Every item is reached from the home folder, or from the XDG cache folder wherever it is.
    const CleanRemoval::RemoveFunction remove =
        m_remove ? m_remove : CleanRemoval::removerBeneath({m_home, Paths::xdgBaseFolder(Paths::XdgBase::cache, m_home)});
    RemovalResult result;
    for (const CacheCategory &category : categories) {
        if (isExcluded(category.path))
            continue;
        // The category folder is listed without following a link put in its place: the clean
        // never reaches outside the folder that was scanned.
        const QList<DirectoryEntry> children = directoryEntries(category.path, /*followLink=*/false).value_or(QList<DirectoryEntry>{});
        for (const DirectoryEntry &child : children) {
            const QString path = childPath(category.path, child.name);
            if (isExcluded(path))
                continue;
            const qint64 measured = sizeOfItem(path);
            const RemovalOutcome outcome = removeKeepingExclusions(path, remove);
            if (outcome.failed) {
                Console::printLine(QStringLiteral("Failed to remove item: ") + FileNames::toUrl(path).toString()
                                   + QStringLiteral(": ") + outcome.error);
                result.addFailure(path, outcome.error);
            }
            // Counted on the scale of the listing, and never more than was actually freed (a
            // file measures by its length, which a sparse file never held on disk).
            result.bytesFreed += std::min(measured, outcome.bytesFreed);
        }
    }
    return result;
}

QString CacheEngine::displayNameFromBundleID(const QString &name)
{
    const QStringList pieces = name.split(u'.', Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return name;
    return capitalizedWords(pieces.last());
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
