// MaintenanceEngine runs the maintenance catalogue's eight tasks. Most drive the Linux
// counterpart of a system tool by absolute path with fixed arguments (no shell), capturing its
// combined output and exit status; two (the thumbnail cache and the diagnostic reports) remove
// files themselves, link-safely. Every run becomes a TaskResult with a summary, an ordered log,
// an optional byte count, a metric and a success flag.
//
// Availability: a task whose tools are not installed (MaintenanceSystem::toolExists) does not
// run; its result is marked unavailable, which is not a failure. Snapshot thinning and disk
// verification have no counterpart here, so their tools are never found on Linux.
//
// Threading: all work runs on the engine's own one-thread pool, in the order it was asked for,
// so two tasks (or a task and a snapshot listing) never overlap; each tool runs to its end there.
// Operations return QFuture; waiting on one never runs the work on the waiting thread.
//
// Failures: only an id outside the catalogue fails (MaintenanceError, "MaintenanceEngine", 404).
// A tool that cannot be launched reports its launch error as output and -1 as status; the task
// logs both and fails by its own success rule. A failed task's summary says it failed, and a
// refused administrator request says so. The diagnostic-report purge succeeds only when every
// report it found is gone, and its summary names those left. A reports or thumbnail folder
// reached through a link is left alone and fails the task, and each entry is removed through a
// walk from the home folder (or a configured cache folder) that never passes a link. The engine
// keeps no state between runs.
#include "core/engines/MaintenanceEngine.h"

#include "core/models/MaintenanceTaskItem.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/services/ByteFormatter.h"
#include "core/services/CleanRemoval.h"
#include "core/services/FileMeasurement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <type_traits>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kSync = QStringLiteral("/usr/bin/sync");
const QString kPkexec = QStringLiteral("/usr/bin/pkexec");
const QString kSysctl = QStringLiteral("/usr/sbin/sysctl");
const QString kTmutil = QStringLiteral("/usr/bin/tmutil");
const QString kResolvectl = QStringLiteral("/usr/bin/resolvectl");
const QString kUpdateDesktopDatabase = QStringLiteral("/usr/bin/update-desktop-database");
const QString kUpdateMimeDatabase = QStringLiteral("/usr/bin/update-mime-database");
const QString kDiskutil = QStringLiteral("/usr/sbin/diskutil");

// The desktop search indexers, in the order they are preferred, with their fixed arguments.
struct Indexer {
    QString program;
    QStringList arguments;
};
const QList<Indexer> &indexers()
{
    static const QList<Indexer> list = {
        {QStringLiteral("/usr/bin/localsearch"), {QStringLiteral("reset"), QStringLiteral("--filesystem")}},
        {QStringLiteral("/usr/bin/tracker3"), {QStringLiteral("reset"), QStringLiteral("--filesystem")}},
        {QStringLiteral("/usr/bin/balooctl6"), {QStringLiteral("purge")}},
        {QStringLiteral("/usr/bin/balooctl"), {QStringLiteral("purge")}},
    };
    return list;
}

// pkexec's own exit codes: the password prompt was dismissed, or authorization was not given.
constexpr int kPkexecDismissed = 126;
constexpr int kPkexecNotAuthorized = 127;

// pkexec also exits with 127 when nobody could be asked: the authorization service did not
// answer, or no agent was there to show the password prompt. Its messages for those cases.
bool authorizationUnreachable(const QString &pkexecOutput)
{
    for (const char *message : {"Error getting authority", "Error checking for authorization", "No authentication agent found"}) {
        if (pkexecOutput.contains(QLatin1String(message)))
            return true;
    }
    return false;
}

// The tools are waited for however long they take (a Spotlight re-index or a disk check may be slow).
constexpr int kNoTimeout = -1;

const QString kLogPrefix = QStringLiteral("  > ");

// Line feed, vertical tab, form feed, carriage return, next line, line and paragraph separators.
const QRegularExpression &lineBreaks()
{
    static const QRegularExpression re(QStringLiteral("[\\x{000A}-\\x{000D}\\x{0085}\\x{2028}\\x{2029}]"));
    return re;
}

QString status(int code) { return QString::number(code); }

void logWhole(QStringList &log, const QString &output)
{
    if (!output.isEmpty())
        log.append(kLogPrefix + output);
}

void logByLine(QStringList &log, const QString &output)
{
    for (const QString &piece : output.split(lineBreaks(), Qt::SkipEmptyParts))
        log.append(kLogPrefix + piece);
}

QString plural(qint64 count) { return count == 1 ? QString() : QStringLiteral("s"); }

QString titleOf(const QString &taskID)
{
    const std::optional<MaintenanceTaskItem> item = MaintenanceTaskItem::find(taskID);
    return item ? item->title : taskID;
}

MaintenanceEngine::TaskResult makeResult(const QString &taskID, const QString &summary, const QStringList &log,
                                         std::optional<qint64> bytes, const QString &metric, bool success)
{
    MaintenanceEngine::TaskResult result;
    result.taskID = taskID;
    result.title = titleOf(taskID);
    result.summary = summary;
    result.detailedLogs = log;
    result.timestamp = QDateTime::currentDateTime();
    result.bytesReclaimed = bytes;
    result.deltaMetric = metric;
    result.isSuccess = success;
    return result;
}

enum class Refusal { none, refused, cancelled, unreachable };

// A failed task's result: the summary and metric say it failed (or was refused), never that it
// did its work.
MaintenanceEngine::TaskResult failedResult(const QString &taskID, const QStringList &log, int exitStatus,
                                           Refusal refusal = Refusal::none)
{
    const QString title = titleOf(taskID);
    QString summary;
    QString metric;
    switch (refusal) {
    case Refusal::refused:
        summary = title + QStringLiteral(" needs administrator rights, which were refused.");
        metric = QStringLiteral("Permission refused");
        break;
    case Refusal::cancelled:
        summary = title + QStringLiteral(" was cancelled at the administrator password prompt.");
        metric = QStringLiteral("Cancelled");
        break;
    case Refusal::unreachable:
        summary = title + QStringLiteral(" needs administrator rights, but the authorization service could not be reached.");
        metric = QStringLiteral("Authorization unavailable");
        break;
    case Refusal::none:
        summary = exitStatus < 0 ? title + QStringLiteral(" could not be started.")
                                 : title + QStringLiteral(" failed (exit code ") + status(exitStatus) + QStringLiteral(").");
        metric = QStringLiteral("Failed");
        break;
    }
    MaintenanceEngine::TaskResult result = makeResult(taskID, summary, log, std::nullopt, metric, false);
    // Nobody refused a request that reached no one.
    result.wasRefused = refusal == Refusal::refused || refusal == Refusal::cancelled;
    return result;
}

// The extension of a file name, lower-cased; a leading dot (a hidden name) starts no extension.
QString lowerExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    return name.mid(dot + 1).toLower();
}

const QSet<QString> &reportExtensions()
{
    static const QSet<QString> extensions = {QStringLiteral("ips"),  QStringLiteral("crash"),
                                             QStringLiteral("diag"), QStringLiteral("spin"),
                                             QStringLiteral("hang"), QStringLiteral("panic")};
    return extensions;
}

// The names in a folder, by name; none when it cannot be listed. The names keep their bytes
// (FileNames), so each one removes exactly the entry it came from.
QStringList sortedEntryNames(const QString &folder)
{
    QStringList names;
    for (const FileMeasurement::DirectoryEntry &entry :
         FileMeasurement::directoryEntries(folder, /*followLink=*/false).value_or(QList<FileMeasurement::DirectoryEntry>{}))
        names.append(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

// The files in the tree at `path` (a link counts as one and is never followed; folders are
// walked, not counted): what a removal of it takes away.
qint64 filesIn(const QString &path)
{
    const std::optional<FileStat> entry = FileInfo::stat(path);
    if (!entry)
        return 0;
    if (!entry->isDirectory)
        return 1;
    qint64 count = 0;
    for (const FileMeasurement::DirectoryEntry &child :
         FileMeasurement::directoryEntries(path, /*followLink=*/false).value_or(QList<FileMeasurement::DirectoryEntry>{}))
        count += child.isDirectory ? filesIn(FileMeasurement::childPath(path, child.name)) : 1;
    return count;
}

// "1 file", "54 files".
QString filesText(qint64 count)
{
    return count == 1 ? QStringLiteral("1 file") : QStringLiteral("%1 files").arg(count);
}

// How a folder the engine empties itself is found.
enum class FolderReach {
    real,       // a real folder, reached from its trusted folder through real folders
    absent,     // nothing there, or nothing that can be read
    notFolder,  // a file or other item in its place
    linked,     // a link in its place or on the way to it
};

FolderReach reachFolder(const QStringList &trustedFolders, const QString &folder)
{
    const std::optional<QString> trusted = CleanRemoval::trustedFolderOf(trustedFolders, folder);
    const int folderFd = trusted ? FileOps::openFolderBeneath(*trusted, folder) : -1;
    const int openError = trusted ? errno : ELOOP;
    if (folderFd >= 0) {
        ::close(folderFd);
        return FolderReach::real;
    }
    const std::optional<FileStat> stat = FileInfo::stat(folder);
    if (!stat)
        return FolderReach::absent;
    if (stat->isSymlink || ((openError == ENOTDIR || openError == ELOOP) && stat->isDirectory))
        return FolderReach::linked;
    return stat->isDirectory ? FolderReach::absent : FolderReach::notFolder;
}

QString leftAloneLine(const QString &folder)
{
    return QStringLiteral("  \u26A0 ") + folder + QStringLiteral(" is not a folder; left alone.");
}

} // namespace

MaintenanceError::MaintenanceError(const QString &domain, int code, const QString &description)
    : m_domain(domain)
    , m_code(code)
    , m_description(description)
    , m_what(description.toUtf8())
{
}

MaintenanceError MaintenanceError::unknownTask(const QString &taskID)
{
    return MaintenanceError(QStringLiteral("MaintenanceEngine"), 404,
                            QStringLiteral("Unknown maintenance task: ") + taskID);
}

MaintenanceSystem MaintenanceSystem::real()
{
    MaintenanceSystem system;
    system.toolExists = [](const QString &program) {
        const QFileInfo info(program);
        return info.isFile() && info.isExecutable();
    };
    system.runningAsRoot = ::geteuid() == 0;
    system.dropCachesPath = QStringLiteral("/proc/sys/vm/drop_caches");
    return system;
}

MaintenanceEngine::MaintenanceEngine(const QString &homePath, ProcessRunner runner, const QString &meminfoPath,
                                     MaintenanceSystem system)
    : m_homePath(homePath)
    , m_runner(std::move(runner))
    , m_meminfoPath(meminfoPath)
    , m_system(std::move(system))
{
}

MaintenanceEngine::~MaintenanceEngine() { m_pool.waitForDone(); }

void MaintenanceEngine::setRemover(RemovalSeam seam) { m_removalSeam = std::move(seam); }

QStringList MaintenanceEngine::trustedFolders() const
{
    return CleanRemoval::trustedFolders(m_homePath, {Paths::XdgBase::cache});
}

bool MaintenanceEngine::removeEntry(const QString &path, QString *error, qint64 *bytesRemoved) const
{
    // Each entry is reached from the deepest trusted folder through real folders only, so a
    // folder on the way swapped for a link while the task runs fails the removal instead of
    // leading it elsewhere.
    // The purge keeps nothing: the exclusion list does not govern it.
    const Remover own = [beneath = CleanRemoval::removerBeneath(trustedFolders())](
                            const QString &item, QString *failure, qint64 *freed) { return beneath(item, failure, freed, {}); };
    return m_removalSeam ? m_removalSeam(path, error, bytesRemoved, own) : own(path, error, bytesRemoved);
}

QString MaintenanceEngine::diagnosticReportsPath() const
{
    return QDir(m_homePath).filePath(QStringLiteral("Library/Logs/DiagnosticReports"));
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::runTask(const QString &taskID)
{
    using Operation = QFuture<TaskResult> (MaintenanceEngine::*)();
    static const std::pair<const char *, Operation> operations[] = {
        {"free_ram", &MaintenanceEngine::freeInactiveRAM},
        {"thin_snapshots", &MaintenanceEngine::thinLocalSnapshots},
        {"flush_dns", &MaintenanceEngine::flushDNS},
        {"rebuild_quicklook", &MaintenanceEngine::rebuildQuickLook},
        {"clean_diagnostics", &MaintenanceEngine::cleanDiagnostics},
        {"rebuild_launch_services", &MaintenanceEngine::rebuildLaunchServices},
        {"reindex_spotlight", &MaintenanceEngine::reindexSpotlight},
        {"verify_disk_integrity", &MaintenanceEngine::verifyDiskIntegrity},
    };
    for (const auto &[id, operation] : operations) {
        if (taskID == QLatin1String(id))
            return (this->*operation)();
    }

    QPromise<TaskResult> promise;
    QFuture<TaskResult> future = promise.future();
    promise.start();
    promise.setException(MaintenanceError::unknownTask(taskID));
    promise.finish();
    return future;
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::freeInactiveRAM()
{
    return submitTask(QStringLiteral("free_ram"), &MaintenanceEngine::runFreeInactiveRAM);
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::thinLocalSnapshots()
{
    return submitTask(QStringLiteral("thin_snapshots"), &MaintenanceEngine::runThinLocalSnapshots);
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::flushDNS()
{
    return submitTask(QStringLiteral("flush_dns"), &MaintenanceEngine::runFlushDNS);
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::rebuildQuickLook()
{
    return submitTask(QStringLiteral("rebuild_quicklook"), &MaintenanceEngine::runRebuildQuickLook);
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::cleanDiagnostics()
{
    return submitTask(QStringLiteral("clean_diagnostics"), &MaintenanceEngine::runCleanDiagnostics);
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::rebuildLaunchServices()
{
    return submitTask(QStringLiteral("rebuild_launch_services"), &MaintenanceEngine::runRebuildLaunchServices);
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::reindexSpotlight()
{
    return submitTask(QStringLiteral("reindex_spotlight"), &MaintenanceEngine::runReindexSpotlight);
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::verifyDiskIntegrity()
{
    return submitTask(QStringLiteral("verify_disk_integrity"), &MaintenanceEngine::runVerifyDiskIntegrity);
}

QStringList MaintenanceEngine::missingTools(const QString &taskID) const
{
    QStringList needed;
    if (taskID == QLatin1String("free_ram")) {
        needed << kSync;
        if (!m_system.runningAsRoot)
            needed << kPkexec << kSysctl;
    } else if (taskID == QLatin1String("thin_snapshots")) {
        needed << kTmutil;
    } else if (taskID == QLatin1String("flush_dns")) {
        needed << kResolvectl;
    } else if (taskID == QLatin1String("rebuild_launch_services")) {
        needed << kUpdateDesktopDatabase << kUpdateMimeDatabase;
    } else if (taskID == QLatin1String("reindex_spotlight")) {
        const bool any = std::any_of(indexers().cbegin(), indexers().cend(),
                                     [this](const Indexer &indexer) { return m_system.toolExists(indexer.program); });
        if (!any)
            return {QStringLiteral("localsearch, tracker3 or balooctl")};
    } else if (taskID == QLatin1String("verify_disk_integrity")) {
        needed << kDiskutil;
    }
    QStringList missing;
    for (const QString &tool : std::as_const(needed)) {
        if (!m_system.toolExists(tool))
            missing << tool;
    }
    return missing;
}

bool MaintenanceEngine::isAvailable(const QString &taskID) const
{
    return MaintenanceTaskItem::find(taskID).has_value() && missingTools(taskID).isEmpty();
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::submitTask(const QString &taskID,
                                                                     TaskResult (MaintenanceEngine::*run)() const)
{
    return m_pool.submit([this, taskID, run] {
        // Looked at when the task's turn comes, so a tool removed meanwhile is not launched.
        const QStringList missing = missingTools(taskID);
        if (missing.isEmpty())
            return (this->*run)();
        TaskResult result = makeResult(taskID, QStringLiteral("Not available on this system."),
                                       {QStringLiteral("Not available on this system: ") +
                                        missing.join(QStringLiteral(", ")) + QStringLiteral(" not installed.")},
                                       std::nullopt, QStringLiteral("Not available"), false);
        result.isUnavailable = true;
        return result;
    });
}

QFuture<QStringList> MaintenanceEngine::listLocalSnapshots()
{
    return m_pool.submit([this] { return snapshotNames(); });
}

MaintenanceEngine::ToolOutput MaintenanceEngine::runProcess(const QString &toolPath, const QStringList &arguments) const
{
    const ProcessResult result = m_runner(toolPath, arguments, kNoTimeout);
    if (!result.started)
        return {result.errorString, -1};

    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(result.standardOutput + result.standardError);
    // Output that is not UTF-8 is dropped whole rather than shown garbled.
    const QString output = decoder.hasError() ? QString() : text.trimmed();
    return {output, result.timedOut ? -1 : result.exitCode};
}

qint64 MaintenanceEngine::inactiveMemoryBytes() const
{
    const std::optional<VmStatistics> stats = SystemMemory::readStatistics(m_meminfoPath);
    return stats ? stats->inactiveBytes : 0;
}

QStringList MaintenanceEngine::snapshotNames() const
{
    const ToolOutput listing = runProcess(kTmutil, {QStringLiteral("listlocalsnapshots"), QStringLiteral("/")});
    QStringList names;
    for (const QString &rawLine : listing.output.split(lineBreaks())) {
        const QString line = rawLine.trimmed();
        const qsizetype at = line.indexOf(QLatin1String("com.apple."));
        if (at >= 0)
            names.append(line.mid(at));
    }
    return names;
}

MaintenanceEngine::ToolOutput MaintenanceEngine::dropPageCache() const
{
    if (!m_system.runningAsRoot)
        return runProcess(kPkexec, {kSysctl, QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("vm.drop_caches=1")});

    // As root the switch is written directly: 1 drops the clean page cache only.
    const QByteArray path = FileNames::encode(m_system.dropCachesPath);
    const int fd = ::open(path.constData(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    int error = 0;
    if (fd < 0) {
        error = errno;
    } else {
        if (::write(fd, "1\n", 2) != 2)
            error = errno ? errno : EIO;
        if (::close(fd) != 0 && error == 0)
            error = errno;
    }
    if (error == 0)
        return {QString(), 0};
    ToolOutput failed{m_system.dropCachesPath + QStringLiteral(": ") + FileOps::errnoText(error), 1};
    failed.permissionDenied = error == EACCES || error == EPERM;
    return failed;
}

MaintenanceEngine::TaskResult MaintenanceEngine::runFreeInactiveRAM() const
{
    const QString taskID = QStringLiteral("free_ram");
    QStringList log;
    log << QStringLiteral("Querying Linux kernel virtual memory statistics...");
    const qint64 before = inactiveMemoryBytes();
    log << QStringLiteral("Initial inactive memory: ") + formatBytes(before);
    log << QStringLiteral("Executing /usr/bin/sync and vm.drop_caches=1 to reclaim inactive page cache...");
    // Dirty pages are written first so that the drop can release them too; a failed sync only
    // leaves more in the cache, so it is logged and the drop still runs.
    const ToolOutput sync = runProcess(kSync, {});
    if (sync.status != 0)
        log << QStringLiteral("/usr/bin/sync returned code ") + status(sync.status) + QStringLiteral(": ") + sync.output;
    const ToolOutput drop = dropPageCache();

    if (drop.status != 0) {
        // Success follows the drop: nothing else is tried, so nothing else is claimed, and no
        // reading is called what was left after a purge that did not happen.
        log << QStringLiteral("Dropping the page cache (vm.drop_caches) returned code ") + status(drop.status) +
                   QStringLiteral(": ") + drop.output;
        Refusal refusal = Refusal::none;
        if (!m_system.runningAsRoot && drop.status == kPkexecNotAuthorized)
            refusal = authorizationUnreachable(drop.output) ? Refusal::unreachable : Refusal::refused;
        else if (drop.permissionDenied)
            refusal = Refusal::refused;
        else if (!m_system.runningAsRoot && drop.status == kPkexecDismissed)
            refusal = Refusal::cancelled;
        if (refusal == Refusal::refused)
            log << QStringLiteral("Administrator rights were refused.");
        else if (refusal == Refusal::cancelled)
            log << QStringLiteral("The administrator password prompt was cancelled.");
        else if (refusal == Refusal::unreachable)
            log << QStringLiteral("The authorization service could not be reached.");
        log << QStringLiteral("Nothing was purged.");
        return failedResult(taskID, log, drop.status, refusal);
    }

    const qint64 after = inactiveMemoryBytes();
    log << QStringLiteral("Post-purge inactive memory: ") + formatBytes(after);
    const qint64 delta = before - after;

    log << QStringLiteral("Kernel memory purge completed successfully (exit code 0).");
    log << QStringLiteral("Inactive file-backed cache released to free memory pool.");
    QString metric;
    QString summary;
    if (delta <= kSmallPurgeBytes) {
        metric = QStringLiteral("Memory cache cleared");
        summary = QStringLiteral("Inactive file-backed cache purged and restored to free RAM pool.");
    } else {
        metric = formatBytes(delta) + QStringLiteral(" RAM restored");
        summary = QStringLiteral("Restored ") + formatBytes(delta) + QStringLiteral(" of inactive memory to the free RAM pool.");
    }
    return makeResult(taskID, summary, log, delta >= 1 ? std::optional<qint64>(delta) : std::nullopt, metric, true);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runThinLocalSnapshots() const
{
    QStringList log;
    log << QStringLiteral("Listing existing APFS local snapshots on /...");
    const QStringList before = snapshotNames();
    const qint64 n = before.size();
    log << QStringLiteral("Found %1 local snapshot(s):").arg(n);
    for (const QString &name : before)
        log << QStringLiteral("  \u2022 ") + name;

    log << QStringLiteral("Invoking tmutil thinlocalsnapshots / 10000000000 4 (urgency level 4)...");
    const ToolOutput thin = runProcess(kTmutil, {QStringLiteral("thinlocalsnapshots"), QStringLiteral("/"),
                                                 QStringLiteral("10000000000"), QStringLiteral("4")});
    logByLine(log, thin.output);

    const qint64 thinned = n - snapshotNames().size();
    log << QStringLiteral("APFS container synchronization finished. Snapshots thinned: %1.").arg(std::max<qint64>(thinned, 0));

    QString metric;
    QString summary;
    if (thinned <= 0) {
        metric = QStringLiteral("APFS synchronized");
        summary = QStringLiteral("Local APFS snapshots inspected and synchronized with container.");
    } else {
        metric = QStringLiteral("%1 snapshot%2 thinned").arg(thinned).arg(plural(thinned));
        summary = QStringLiteral("Thinned %1 local APFS snapshot%2. Purgeable disk blocks released.")
                      .arg(thinned)
                      .arg(plural(thinned));
    }
    if (thin.status != 0)
        return failedResult(QStringLiteral("thin_snapshots"), log, thin.status);
    return makeResult(QStringLiteral("thin_snapshots"), summary, log, std::nullopt, metric, true);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runFlushDNS() const
{
    const QString taskID = QStringLiteral("flush_dns");
    QStringList log;
    log << QStringLiteral("Executing /usr/bin/resolvectl flush-caches...");
    const ToolOutput flush = runProcess(kResolvectl, {QStringLiteral("flush-caches")});
    logWhole(log, flush.output);
    log << QStringLiteral("systemd-resolved cache flushed (exit code ") + status(flush.status) + QStringLiteral(").");
    if (flush.status != 0)
        return failedResult(taskID, log, flush.status);
    return makeResult(taskID, QStringLiteral("DNS resolver cache cleared and systemd-resolved refreshed."), log,
                      std::nullopt, QStringLiteral("Cache cleared"), true);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runRebuildQuickLook() const
{
    const QString taskID = QStringLiteral("rebuild_quicklook");
    const QString folder = QDir(Paths::xdgBaseFolder(Paths::XdgBase::cache, m_homePath))
                               .filePath(QStringLiteral("thumbnails"));
    QStringList log;
    log << QStringLiteral("Resetting the freedesktop thumbnail cache (") + folder + QStringLiteral(")...");

    qint64 freed = 0;
    qint64 removed = 0;
    bool failed = false;
    // Only a real folder reached through real folders is emptied: a link in its place or on the
    // way is neither followed nor removed.
    switch (reachFolder(trustedFolders(), folder)) {
    case FolderReach::real:
        for (const QString &name : sortedEntryNames(folder)) {
            const QString path = FileMeasurement::childPath(folder, name);
            // Counted before it goes, less what a failed removal left.
            const qint64 files = filesIn(path);
            QString error;
            if (removeEntry(path, &error, &freed)) {
                removed += files;
            } else {
                removed += std::max<qint64>(0, files - filesIn(path));
                failed = true;
                log << QStringLiteral("  \u26A0 Could not remove ") + FileNames::displayName(name) + QStringLiteral(": ")
                           + FileNames::displayName(error);
            }
        }
        break;
    case FolderReach::linked:
    case FolderReach::notFolder:
        failed = true;
        log << leftAloneLine(folder);
        break;
    case FolderReach::absent:
        break;
    }
    log << QStringLiteral("Thumbnail cache reset: %1 removed, %2 freed.").arg(filesText(removed), formatBytes(freed));

    if (failed)
        return failedResult(taskID, log, 1);
    return makeResult(taskID, QStringLiteral("Thumbnail cache reset. Previews are recreated as they are next shown."),
                      log, freed >= 1 ? std::optional<qint64>(freed) : std::nullopt,
                      freed >= 1 ? formatBytes(freed) + QStringLiteral(" reclaimed") : QStringLiteral("Cache reset"), true);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runCleanDiagnostics() const
{
    QStringList log;
    const QString folder = diagnosticReportsPath();
    log << QStringLiteral("Inspecting ") + folder + QStringLiteral("...");

    qint64 count = 0;
    qint64 total = 0;
    QStringList failed;
    // Only a real folder reached from the home folder through real folders is purged: a link on
    // the way would lead the purge elsewhere. Each report is then removed through the same walk,
    // so a folder swapped for a link meanwhile fails the removal instead of being followed.
    const FolderReach reach = reachFolder(trustedFolders(), folder);
    if (reach == FolderReach::linked) {
        log << leftAloneLine(folder);
        return failedResult(QStringLiteral("clean_diagnostics"), log, 1);
    }
    // A missing or unreadable folder, or a file in its place, lists nothing.
    const QStringList names = reach == FolderReach::real ? sortedEntryNames(folder) : QStringList();
    for (const QString &name : names) {
        if (!reportExtensions().contains(lowerExtension(name)))
            continue;
        const QString path = FileMeasurement::childPath(folder, name);
        // What left the disk: a report's blocks, not its length (a report of a few bytes holds a
        // whole block), a link as itself. What a failed removal did take counts too.
        QString error;
        if (removeEntry(path, &error, &total)) {
            ++count;
        } else {
            log << QStringLiteral("  \u26A0 Could not remove ") + FileNames::displayName(name) + QStringLiteral(": ")
                       + FileNames::displayName(error);
            failed << FileNames::displayName(name);
        }
    }

    log << QStringLiteral("Purged %1 obsolete diagnostic crash reports.").arg(count);
    const QString metric = total >= 1 ? formatBytes(total) + QStringLiteral(" reclaimed")
                                      : QStringLiteral("%1 files cleared").arg(count);
    QString summary = count >= 1 ? QStringLiteral("Removed %1 obsolete crash reports (%2 reclaimed).")
                                       .arg(count)
                                       .arg(formatBytes(total))
                                 : QString();
    if (failed.isEmpty() && count < 1)
        summary = QStringLiteral("Diagnostic reports folder inspected. No obsolete crash logs found.");
    // A report left behind is a failed run, and the summary says which.
    if (!failed.isEmpty()) {
        constexpr qsizetype kNamed = 3;
        QString names = failed.mid(0, kNamed).join(QStringLiteral(", "));
        if (failed.size() > kNamed)
            names += QStringLiteral(" and %1 more").arg(failed.size() - kNamed);
        const QString failure = QStringLiteral("Could not remove %1 crash report%2: %3.")
                                    .arg(failed.size())
                                    .arg(failed.size() == 1 ? QString() : QStringLiteral("s"), names);
        summary = summary.isEmpty() ? failure : summary + u' ' + failure;
    }
    return makeResult(QStringLiteral("clean_diagnostics"), summary, log,
                      total >= 1 ? std::optional<qint64>(total) : std::nullopt, metric, failed.isEmpty());
}

MaintenanceEngine::TaskResult MaintenanceEngine::runRebuildLaunchServices() const
{
    const QString taskID = QStringLiteral("rebuild_launch_services");
    const QDir data(Paths::xdgBaseFolder(Paths::XdgBase::data, m_homePath));
    const QString applications = data.filePath(QStringLiteral("applications"));
    const QString mime = data.filePath(QStringLiteral("mime"));

    QStringList log;
    log << QStringLiteral("Running update-desktop-database and update-mime-database to re-scan applications...");
    // A database the user has no files for (a new home has neither folder) has nothing to rebuild:
    // it is skipped, not failed. The first tool that fails decides the reported code.
    int failedStatus = 0;
    QStringList rebuilt;
    const auto rebuild = [&](const QString &tool, const QString &folder, const QString &needed, const QString &what) {
        if (!QFileInfo(needed).isDir()) {
            log << what + QStringLiteral(" skipped: ") + needed + QStringLiteral(" does not exist, so there is nothing to rebuild.");
            return;
        }
        const ToolOutput run = runProcess(tool, {folder});
        logByLine(log, run.output);
        if (run.status == 0) {
            rebuilt << what;
            log << what + QStringLiteral(" rebuilt (exit code 0).");
            return;
        }
        log << what + QStringLiteral(" rebuild failed (exit code ") + status(run.status) + QStringLiteral(").");
        if (failedStatus == 0)
            failedStatus = run.status;
    };
    rebuild(kUpdateDesktopDatabase, applications, applications, QStringLiteral("Desktop entry database"));
    rebuild(kUpdateMimeDatabase, mime, QDir(mime).filePath(QStringLiteral("packages")), QStringLiteral("Shared MIME database"));

    if (failedStatus != 0)
        return failedResult(taskID, log, failedStatus);
    if (rebuilt.isEmpty())
        return makeResult(taskID, QStringLiteral("Nothing to rebuild: there are no desktop entries or file types of your own."),
                          log, std::nullopt, QStringLiteral("Nothing to rebuild"), true);
    const QString summary = rebuilt.size() == 2 ? QStringLiteral("Desktop entry and MIME databases rebuilt.")
                                                : rebuilt.constFirst() + QStringLiteral(" rebuilt.");
    return makeResult(taskID, summary + QStringLiteral(" Duplicates in 'Open With' menus resolved."), log, std::nullopt,
                      QStringLiteral("Database rebuilt"), true);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runReindexSpotlight() const
{
    const QString taskID = QStringLiteral("reindex_spotlight");
    // Only reached when one of them is installed (see missingTools).
    const auto installed = std::find_if(indexers().cbegin(), indexers().cend(),
                                        [this](const Indexer &indexer) { return m_system.toolExists(indexer.program); });
    const Indexer &indexer = installed != indexers().cend() ? *installed : indexers().constFirst();

    QStringList log;
    log << QStringLiteral("Notifying the desktop search indexer (") + indexer.program + QLatin1Char(' ') +
               indexer.arguments.join(QLatin1Char(' ')) + QStringLiteral(")...");
    const ToolOutput run = runProcess(indexer.program, indexer.arguments);
    logByLine(log, run.output);
    log << QStringLiteral("Desktop search re-indexing triggered for the home folder (exit code ") + status(run.status) +
               QStringLiteral(").");
    if (run.status != 0)
        return failedResult(taskID, log, run.status);
    return makeResult(taskID, QStringLiteral("Desktop search indexing triggered for the home folder."), log,
                      std::nullopt, QStringLiteral("Re-indexing active"), true);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runVerifyDiskIntegrity() const
{
    QStringList log;
    log << QStringLiteral("Starting non-destructive disk verification (/usr/sbin/diskutil verifyVolume /)...");
    const ToolOutput run = runProcess(kDiskutil, {QStringLiteral("verifyVolume"), QStringLiteral("/")});
    logByLine(log, run.output);
    log << QStringLiteral("Disk verification command finished (exit code ") + status(run.status) + QStringLiteral(").");
    const bool healthy = run.status == 0;
    const QString summary = healthy ? QStringLiteral("Startup volume and APFS container structure verified healthy.")
                                    : QStringLiteral("Disk verification finished with exit code ") + status(run.status) +
                                          QStringLiteral(".");
    return makeResult(QStringLiteral("verify_disk_integrity"), summary, log, std::nullopt,
                      healthy ? QStringLiteral("Volume healthy") : QStringLiteral("Check logs"), healthy);
}
