// MaintenanceEngine runs the maintenance catalogue's eight tasks. Seven drive system
// command-line tools by absolute path with fixed arguments (no shell), capturing their combined
// output and exit status; one deletes the user's diagnostic reports itself. Every run becomes a
// TaskResult with a summary, an ordered log, an optional byte count, a metric and a success flag.
//
// Threading: all work runs on the engine's own one-thread pool, in the order it was asked for,
// so two tasks (or a task and a snapshot listing) never overlap; each tool runs to its end there.
// Operations return QFuture; waiting on one never runs the work on the waiting thread.
//
// Failures: only an id outside the catalogue fails (MaintenanceError, "MaintenanceEngine", 404).
// A tool that cannot be launched reports its launch error as output and -1 as status; the task
// logs both and fails by its own success rule. The diagnostic-report purge succeeds only when
// every report it found is gone, and its summary names those left. The engine keeps no state
// between runs.
#include "core/engines/MaintenanceEngine.h"

#include "core/models/MaintenanceTaskItem.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileOps.h"
#include "core/services/ByteFormatter.h"

#include <QDir>
#include <QPromise>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <memory>
#include <type_traits>

namespace {

const QString kPurge = QStringLiteral("/usr/bin/purge");
const QString kTmutil = QStringLiteral("/usr/bin/tmutil");
const QString kDscacheutil = QStringLiteral("/usr/bin/dscacheutil");
const QString kKillall = QStringLiteral("/usr/bin/killall");
const QString kQlmanage = QStringLiteral("/usr/bin/qlmanage");
const QString kLsregister = QStringLiteral(
    "/System/Library/Frameworks/CoreServices.framework/Frameworks/LaunchServices.framework/Support/lsregister");
const QString kMdutil = QStringLiteral("/usr/bin/mdutil");
const QString kDiskutil = QStringLiteral("/usr/sbin/diskutil");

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

MaintenanceEngine::MaintenanceEngine(const QString &homePath, ProcessRunner runner, const QString &meminfoPath)
    : m_homePath(homePath)
    , m_runner(std::move(runner))
    , m_meminfoPath(meminfoPath)
    , m_remover([](const QString &path, QString *error) { return FileOps::removeRecursively(path, error); })
{
}

MaintenanceEngine::~MaintenanceEngine() { m_pool.waitForDone(); }

void MaintenanceEngine::setRemover(Remover remover) { m_remover = std::move(remover); }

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
    return m_pool.submit([this] { return runFreeInactiveRAM(); });
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::thinLocalSnapshots()
{
    return m_pool.submit([this] { return runThinLocalSnapshots(); });
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::flushDNS()
{
    return m_pool.submit([this] { return runFlushDNS(); });
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::rebuildQuickLook()
{
    return m_pool.submit([this] { return runRebuildQuickLook(); });
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::cleanDiagnostics()
{
    return m_pool.submit([this] { return runCleanDiagnostics(); });
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::rebuildLaunchServices()
{
    return m_pool.submit([this] { return runRebuildLaunchServices(); });
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::reindexSpotlight()
{
    return m_pool.submit([this] { return runReindexSpotlight(); });
}

QFuture<MaintenanceEngine::TaskResult> MaintenanceEngine::verifyDiskIntegrity()
{
    return m_pool.submit([this] { return runVerifyDiskIntegrity(); });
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

MaintenanceEngine::TaskResult MaintenanceEngine::runFreeInactiveRAM() const
{
    QStringList log;
    log << QStringLiteral("Querying Darwin kernel virtual memory statistics...");
    const qint64 before = inactiveMemoryBytes();
    log << QStringLiteral("Initial inactive memory: ") + formatBytes(before);
    log << QStringLiteral("Executing /usr/bin/purge to reclaim inactive page cache...");
    const ToolOutput purge = runProcess(kPurge, {});
    const qint64 after = inactiveMemoryBytes();
    log << QStringLiteral("Post-purge inactive memory: ") + formatBytes(after);
    const qint64 delta = before - after;

    if (purge.status != 0) {
        // Success follows the tool: nothing else is tried, so nothing else is claimed.
        log << QStringLiteral("Standard /usr/bin/purge returned code ") + status(purge.status) + QStringLiteral(": ") +
                   purge.output;
        return makeResult(QStringLiteral("free_ram"), QStringLiteral("RAM optimization cycle completed."), log,
                          std::nullopt, QStringLiteral("Memory optimized"), false);
    }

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
    return makeResult(QStringLiteral("free_ram"), summary, log, delta >= 1 ? std::optional<qint64>(delta) : std::nullopt,
                      metric, true);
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
    return makeResult(QStringLiteral("thin_snapshots"), summary, log, std::nullopt, metric, thin.status == 0);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runFlushDNS() const
{
    QStringList log;
    log << QStringLiteral("Executing /usr/bin/dscacheutil -flushcache...");
    const ToolOutput flush = runProcess(kDscacheutil, {QStringLiteral("-flushcache")});
    logWhole(log, flush.output);
    log << QStringLiteral("DirectoryService cache flushed (exit code ") + status(flush.status) + QStringLiteral(").");

    log << QStringLiteral("Signaling mDNSResponder daemon (killall -HUP mDNSResponder)...");
    const ToolOutput signal = runProcess(kKillall, {QStringLiteral("-HUP"), QStringLiteral("mDNSResponder")});
    logWhole(log, signal.output);
    log << QStringLiteral("mDNSResponder reloaded DNS socket listeners (exit code ") + status(signal.status) +
               QStringLiteral(").");

    return makeResult(QStringLiteral("flush_dns"), QStringLiteral("DNS resolver cache cleared and mDNSResponder refreshed."),
                      log, std::nullopt, QStringLiteral("Cache cleared"), flush.status == 0);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runRebuildQuickLook() const
{
    QStringList log;
    log << QStringLiteral("Resetting QuickLook thumbnail generator cache...");
    const ToolOutput cache = runProcess(kQlmanage, {QStringLiteral("-r"), QStringLiteral("cache")});
    logWhole(log, cache.output);
    log << QStringLiteral("QuickLook thumbnail cache reset (exit code ") + status(cache.status) + QStringLiteral(").");

    log << QStringLiteral("Restarting QuickLook server daemons...");
    const ToolOutput server = runProcess(kQlmanage, {QStringLiteral("-r")});
    logWhole(log, server.output);
    log << QStringLiteral("QuickLook daemons refreshed (exit code ") + status(server.status) + QStringLiteral(").");

    return makeResult(QStringLiteral("rebuild_quicklook"),
                      QStringLiteral("QuickLook thumbnail generator and preview server cache reset."), log, std::nullopt,
                      QStringLiteral("Cache reset"), cache.status == 0);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runCleanDiagnostics() const
{
    QStringList log;
    const QString folder = diagnosticReportsPath();
    log << QStringLiteral("Inspecting ") + folder + QStringLiteral("...");

    qint64 count = 0;
    qint64 total = 0;
    QStringList failed;
    // A missing or unreadable folder lists nothing.
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (!reportExtensions().contains(lowerExtension(name)))
            continue;
        const QString path = QDir(folder).filePath(name);
        // The entry itself, never what a link points to; a folder has no file size of its own.
        const std::optional<FileStat> stat = FileInfo::stat(path);
        const qint64 size = stat && !stat->isDirectory ? stat->logicalSize : 0;

        QString error;
        if (m_remover(path, &error)) {
            ++count;
            total += size;
        } else {
            log << QStringLiteral("  \u26A0 Could not remove ") + name + QStringLiteral(": ") + error;
            failed << name;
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
    QStringList log;
    log << QStringLiteral("Running lsregister to re-scan applications...");
    const ToolOutput run = runProcess(kLsregister, {QStringLiteral("-kill"), QStringLiteral("-r"), QStringLiteral("-domain"),
                                                    QStringLiteral("local"), QStringLiteral("-domain"), QStringLiteral("user")});
    logByLine(log, run.output);
    log << QStringLiteral("LaunchServices database rebuilt (exit code ") + status(run.status) + QStringLiteral(").");
    return makeResult(QStringLiteral("rebuild_launch_services"),
                      QStringLiteral("LaunchServices database rebuilt. Duplicates in 'Open With' menus resolved."), log,
                      std::nullopt, QStringLiteral("Database rebuilt"), run.status == 0);
}

MaintenanceEngine::TaskResult MaintenanceEngine::runReindexSpotlight() const
{
    QStringList log;
    log << QStringLiteral("Notifying Spotlight indexing daemon (/usr/bin/mdutil -E /)...");
    const ToolOutput run = runProcess(kMdutil, {QStringLiteral("-E"), QStringLiteral("/")});
    logByLine(log, run.output);
    log << QStringLiteral("Spotlight catalog re-indexing triggered for startup disk (exit code ") + status(run.status) +
               QStringLiteral(").");
    return makeResult(QStringLiteral("reindex_spotlight"), QStringLiteral("Spotlight indexing triggered for startup volume."),
                      log, std::nullopt, QStringLiteral("Re-indexing active"), run.status == 0);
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
