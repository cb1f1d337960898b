/*
 * Checks MaintenanceEngine task by task without touching the machine. FakeTools writes shell
 * scripts under the temporary home at each tool's absolute path and records every launch. A
 * MaintenanceSystem with its own tool check, root flag and drop_caches path stands in for the real
 * system. Each test builds an engine on the home, a runner, a meminfo path and that system, runs a
 * catalogue id through runTask, and compares the TaskResult's logs, summary, metric, success and
 * refusal flags and reclaimed bytes. Parameterised suites cover availability, single-tool tasks,
 * page-cache drops, snapshot thinning, report purges, links swapped in while a task runs, and the
 * rule that work never overlaps.
 */
#include "core/engines/MaintenanceEngine.h"
#include "core/models/MaintenanceTaskItem.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/Paths.h"
#include "core/services/ByteFormatter.h"
#include "tests/support/DuTotal.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <ostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One recorded launch: the program path as the engine asked for it, without the fake root, and its
// arguments. The defaulted equality lets whole call lists be compared with EXPECT_EQ.
struct Call {
    QString program;
    QStringList arguments;
    bool operator==(const Call &) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a Call in failure
// messages instead of raw bytes.
void PrintTo(const Call &call, std::ostream *os)
{
    *os << call.program.toStdString() << " [" << call.arguments.join(QLatin1Char(' ')).toStdString() << "]";
}

// Fake system tools: small scripts written under <home>/tools at the tool's own absolute path,
// run for real through the merged-output runner. A tool without a script cannot be launched.
// Every call is recorded, so a test can also check what would have run.
class FakeTools
{
public:
    // makeDir creates <home>/tools, and that path becomes the prefix every tool path is appended
    // to, so /usr/bin/sync maps to <home>/tools/usr/bin/sync.
    explicit FakeTools(const TempHome &home)
        : m_root(home.makeDir(QStringLiteral("tools")))
    {
    }

    // Writes `body` after a sh shebang, replacing any earlier script at that path. This is how a
    // test changes a tool's behaviour between runs of one engine.
    void script(const QString &toolPath, const QByteArray &body) const
    {
        const QString path = m_root + toolPath;
        // The tool's absolute path is nested below the root, so its parent folders must exist
        // before the file can be opened.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // A failed open or write throws, so no test goes on with a half-written tool.
        if (!file.open(QIODevice::WriteOnly) || file.write("#!/bin/sh\n" + body + "\n") < 0)
            throw std::runtime_error("cannot write fake tool");
        // Execute bits are added for owner, group and others; without them the runner could not
        // launch the script.
        file.setPermissions(file.permissions() | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    }

    QString root() const { return m_root; }

    // The runner captures `this`, so this FakeTools must outlive every engine given the runner.
    // Calls are appended under the mutex because the engine can invoke the runner off the test's
    // thread.
    ProcessRunner runner()
    {
        return [this](const QString &program, const QStringList &arguments, int timeoutMs) {
            {
                QMutexLocker lock(&m_mutex);
                // The call is recorded before the launch, so a tool with no script still appears
                // in calls(); the catalogue test relies on this.
                m_calls.append({program, arguments});
            }
            // The script runs from under the root prefix with both streams merged. A tool with no
            // script yields the "Program not found: <root><tool>" error that missing() rebuilds.
            return Process::runMerged(m_root + program, arguments, timeoutMs);
        };
    }

    // Returns a copy taken under the lock, so a test can compare it while the engine may still be
    // appending.
    QList<Call> calls() const
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

private:
    QString m_root;
    mutable QMutex m_mutex;
    QList<Call> m_calls;
};

// Builds meminfo text whose Inactive line carries `inactiveKiB`; the other lines are fixed. For
// example, meminfo(2048) is expected to be logged as "Initial inactive memory: 2.00 MB".
QByteArray meminfo(qint64 inactiveKiB)
{
    return "MemTotal:  8000000 kB\nMemFree:  1000000 kB\nActive:  2000000 kB\nInactive:  " +
           QByteArray::number(inactiveKiB) + " kB\n";
}

// Fixture for every test here. TempHomeTest provides `home`, and the members below are initialised
// in declaration order after it, so they can use it.
class MaintenanceEngineTest : public TempHomeTest
{
protected:
    // Blocks until the task's future finishes, then returns its result. A MaintenanceError stored
    // in the future is rethrown by waitForFinished, as the unknown-id test relies on.
    MaintenanceEngine::TaskResult run(MaintenanceEngine &engine, const QString &id)
    {
        QFuture<MaintenanceEngine::TaskResult> future = engine.runTask(id);
        future.waitForFinished();
        return future.result();
    }

    // The launch error FakeTools gives for a tool with no script, fake root prefix included. Tests
    // expect it as the output line of a failed launch.
    QString missing(const QString &tool) const { return QStringLiteral("Program not found: ") + tools.root() + tool; }

    // Every tool counts as installed unless a test says otherwise; the page-cache switch is a
    // file of the temporary home, never the kernel's.
    MaintenanceSystem everyToolInstalled() const
    {
        // Each test can overwrite these fields before building an engine.
        MaintenanceSystem installed;
        // Any path counts as installed, so availability never blocks a task unless a test swaps
        // this check.
        installed.toolExists = [](const QString &) { return true; };
        // Not root, so free_ram goes through pkexec and sysctl rather than writing the switch
        // itself.
        installed.runningAsRoot = false;
        // A file in the temporary home stands in for the kernel's drop_caches switch.
        installed.dropCachesPath = home.filePath(QStringLiteral("drop_caches"));
        return installed;
    }

    // Looks up the catalogue title for an id and uses find's result directly, so callers pass only
    // catalogue ids.
    QString title(const char *id) const { return MaintenanceTaskItem::find(QString::fromUtf8(id))->title; }

    // Declared before `system`, so the tool root exists before any engine is built.
    FakeTools tools{home};
    // Not written by the fixture; tests that need memory figures write it with meminfo().
    QString meminfoPath = home.filePath(QStringLiteral("meminfo"));
    MaintenanceSystem system = everyToolInstalled();
};

// --- Unknown ids ---------------------------------------------------------------------------

TEST_F(MaintenanceEngineTest, AnIdOutsideTheCatalogueFailsBeforeAnythingRuns)
{
    // A report file is planted so the final check can show the report purge ran for none of the
    // bad ids.
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    home.writeFile(QStringLiteral("Library/Logs/DiagnosticReports/a.ips"), "x");
    // Each id differs from a catalogue id only by case, emptiness, a trailing space or its
    // separator, and each must be rejected: ids match exactly.
    for (const QString &id : {QStringLiteral("FREE_RAM"), QString(), QStringLiteral("purge"),
                              QStringLiteral("free_ram "), QStringLiteral("clean-diagnostics")}) {
        QFuture<MaintenanceEngine::TaskResult> future = engine.runTask(id);
        // The future is already finished when runTask returns, so the rejection happens at once
        // and nothing is queued.
        EXPECT_TRUE(future.isFinished()) << id.toStdString();
        // waitForFinished rethrows the stored error; reaching ADD_FAILURE means no error was
        // stored.
        try {
            future.waitForFinished();
            ADD_FAILURE() << "no error for " << id.toStdString();
        } catch (const MaintenanceError &error) {
            EXPECT_EQ(error.domain(), QStringLiteral("MaintenanceEngine"));
            EXPECT_EQ(error.code(), 404);
            EXPECT_EQ(error.localizedDescription(), QStringLiteral("Unknown maintenance task: ") + id);
        }
    }
    // No tool ran and the planted report is still there, so a rejected id has no side effects.
    EXPECT_TRUE(tools.calls().isEmpty());
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Library/Logs/DiagnosticReports/a.ips"))));
}

TEST_F(MaintenanceEngineTest, EveryCatalogueIdRunsItsToolsWithTheFixedArguments)
{
    // The data folder is resolved the way the expected arguments use it, so the paths match what
    // the engine passes.
    const QString data = Paths::xdgBaseFolder(Paths::XdgBase::data, home.path());
    // The application database has something to rebuild only where the user has such files.
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/mime/packages")));
    // One entry per catalogue id, in catalogue order, with the exact calls expected. free_ram runs
    // sync and then pkexec with sysctl because the fixture is not root. thin_snapshots lists,
    // thins, then lists again. rebuild_quicklook and clean_diagnostics launch nothing.
    const QList<std::pair<QString, QList<Call>>> expected = {
        {QStringLiteral("free_ram"),
         {{QStringLiteral("/usr/bin/sync"), {}},
          {QStringLiteral("/usr/bin/pkexec"),
           {QStringLiteral("/usr/sbin/sysctl"), QStringLiteral("-q"), QStringLiteral("-w"), QStringLiteral("vm.drop_caches=1")}}}},
        {QStringLiteral("thin_snapshots"),
         {{QStringLiteral("/usr/bin/tmutil"), {QStringLiteral("listlocalsnapshots"), QStringLiteral("/")}},
          {QStringLiteral("/usr/bin/tmutil"),
           {QStringLiteral("thinlocalsnapshots"), QStringLiteral("/"), QStringLiteral("10000000000"), QStringLiteral("4")}},
          {QStringLiteral("/usr/bin/tmutil"), {QStringLiteral("listlocalsnapshots"), QStringLiteral("/")}}}},
        {QStringLiteral("flush_dns"), {{QStringLiteral("/usr/bin/resolvectl"), {QStringLiteral("flush-caches")}}}},
        {QStringLiteral("rebuild_quicklook"), {}},
        {QStringLiteral("clean_diagnostics"), {}},
        {QStringLiteral("rebuild_launch_services"),
         {{QStringLiteral("/usr/bin/update-desktop-database"), {data + QStringLiteral("/applications")}},
          {QStringLiteral("/usr/bin/update-mime-database"), {data + QStringLiteral("/mime")}}}},
        {QStringLiteral("reindex_spotlight"),
         {{QStringLiteral("/usr/bin/localsearch"), {QStringLiteral("reset"), QStringLiteral("--filesystem")}}}},
        {QStringLiteral("verify_disk_integrity"),
         {{QStringLiteral("/usr/sbin/diskutil"), {QStringLiteral("verifyVolume"), QStringLiteral("/")}}}},
    };
    // A catalogue task without an entry here fails this count before the loop runs.
    ASSERT_EQ(expected.size(), MaintenanceTaskItem::catalogue().size());

    for (qsizetype i = 0; i < expected.size(); ++i) {
        const auto &[id, calls] = expected.at(i);
        // A fresh recorder per id keeps each id's calls apart. No scripts are written, so every
        // launch fails, yet each call is still recorded and a result is still returned.
        FakeTools recorder(home);
        MaintenanceEngine engine(home.path(), recorder.runner(), meminfoPath, system);
        // Even with every launch failing, each task reports its own id, the catalogue title at the
        // same index, a metric, a valid timestamp and that it was available.
        const MaintenanceEngine::TaskResult result = run(engine, id);
        EXPECT_EQ(recorder.calls(), calls) << id.toStdString();
        EXPECT_EQ(result.taskID, id);
        EXPECT_EQ(result.id(), id);
        EXPECT_EQ(result.title, MaintenanceTaskItem::catalogue().at(i).title);
        EXPECT_TRUE(result.deltaMetric.has_value()) << id.toStdString();
        EXPECT_TRUE(result.timestamp.isValid());
        EXPECT_FALSE(result.isUnavailable);
    }
}

// --- Availability ----------------------------------------------------------------------------

struct AvailabilityCase {
    const char *name;
    // Absolute paths the tool check answers true for; every other path counts as missing.
    QStringList installed;
    bool root;
    // Ids the engine must report available and actually run; every other catalogue id must come
    // back as unavailable.
    QStringList available; // task ids
    // Empty where reindex_spotlight is unavailable; otherwise it names the indexer program
    // expected among several installed ones.
    QString indexer;       // the program reindex_spotlight runs, when available
};

// Names the case in gtest's output instead of printing its bytes.
void PrintTo(const AvailabilityCase &c, std::ostream *os) { *os << c.name; }

class AvailabilityTest : public MaintenanceEngineTest, public ::testing::WithParamInterface<AvailabilityCase>
{
};

TEST_P(AvailabilityTest, ATaskWithoutItsToolsIsNotAvailableAndRunsNothing)
{
    const AvailabilityCase &c = GetParam();
    // The check is replaced with one that knows only this case's tools. The list is captured by
    // value, so the lambda holds its own copy.
    system.toolExists = [installed = c.installed](const QString &program) { return installed.contains(program); };
    system.runningAsRoot = c.root;
    // As root, free_ram writes this file itself (see the root test below), so it exists before the
    // engine is built.
    home.writeFile(QStringLiteral("drop_caches"), "");
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);

    // Every catalogue task is both queried and run, so isAvailable is checked against what running
    // actually does.
    for (const MaintenanceTaskItem &task : MaintenanceTaskItem::catalogue()) {
        SCOPED_TRACE(task.id.toStdString());
        const bool available = c.available.contains(task.id);
        EXPECT_EQ(engine.isAvailable(task.id), available);
        // Calls are counted before the run, so growth shows a launch by this task alone.
        const qsizetype callsBefore = tools.calls().size();
        const MaintenanceEngine::TaskResult result = run(engine, task.id);
        EXPECT_EQ(result.isUnavailable, !available);
        if (!available) {
            EXPECT_EQ(tools.calls().size(), callsBefore) << "an unavailable task launched a tool";
            EXPECT_FALSE(result.isSuccess);
            EXPECT_FALSE(result.wasRefused);
            EXPECT_EQ(result.summary, QStringLiteral("Not available on this system."));
            EXPECT_EQ(result.deltaMetric, QStringLiteral("Not available"));
            ASSERT_EQ(result.detailedLogs.size(), 1);
            EXPECT_TRUE(result.detailedLogs.at(0).startsWith(QStringLiteral("Not available on this system: ")));
        } else if (task.id == QLatin1String("reindex_spotlight")) {
            ASSERT_FALSE(tools.calls().isEmpty());
            EXPECT_EQ(tools.calls().constLast().program, c.indexer);
        }
    }
    // An id outside the catalogue is reported unavailable rather than raising the unknown-task
    // error runTask gives.
    EXPECT_FALSE(engine.isAvailable(QStringLiteral("no_such_task")));
}

// Worked from the cases: free_ram needs sync and, when not root, also pkexec and sysctl, so
// user_needs_pkexec_and_sysctl lacks it. rebuild_launch_services needs both database tools, so
// one_database_tool_missing lacks it. With balooctl6 and balooctl both installed, balooctl6 is
// run. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Systems, AvailabilityTest,
    ::testing::Values(
        AvailabilityCase{"nothing_installed", {}, false, {QStringLiteral("rebuild_quicklook"), QStringLiteral("clean_diagnostics")}, {}},
        AvailabilityCase{"root_needs_only_sync",
                         {QStringLiteral("/usr/bin/sync")},
                         true,
                         {QStringLiteral("free_ram"), QStringLiteral("rebuild_quicklook"), QStringLiteral("clean_diagnostics")},
                         {}},
        AvailabilityCase{"user_needs_pkexec_and_sysctl",
                         {QStringLiteral("/usr/bin/sync"), QStringLiteral("/usr/bin/pkexec")},
                         false,
                         {QStringLiteral("rebuild_quicklook"), QStringLiteral("clean_diagnostics")},
                         {}},
        AvailabilityCase{"typical_gnome_desktop",
                         {QStringLiteral("/usr/bin/sync"), QStringLiteral("/usr/bin/pkexec"), QStringLiteral("/usr/sbin/sysctl"),
                          QStringLiteral("/usr/bin/resolvectl"), QStringLiteral("/usr/bin/update-desktop-database"),
                          QStringLiteral("/usr/bin/update-mime-database"), QStringLiteral("/usr/bin/tracker3")},
                         false,
                         {QStringLiteral("free_ram"), QStringLiteral("flush_dns"), QStringLiteral("rebuild_quicklook"),
                          QStringLiteral("clean_diagnostics"), QStringLiteral("rebuild_launch_services"),
                          QStringLiteral("reindex_spotlight")},
                         QStringLiteral("/usr/bin/tracker3")},
        AvailabilityCase{"one_database_tool_missing",
                         {QStringLiteral("/usr/bin/update-desktop-database"), QStringLiteral("/usr/bin/balooctl6"),
                          QStringLiteral("/usr/bin/balooctl")},
                         false,
                         {QStringLiteral("rebuild_quicklook"), QStringLiteral("clean_diagnostics"),
                          QStringLiteral("reindex_spotlight")},
                         QStringLiteral("/usr/bin/balooctl6")},
        AvailabilityCase{"older_kde", {QStringLiteral("/usr/bin/balooctl")}, false,
                         {QStringLiteral("rebuild_quicklook"), QStringLiteral("clean_diagnostics"),
                          QStringLiteral("reindex_spotlight")},
                         QStringLiteral("/usr/bin/balooctl")}),
    [](const ::testing::TestParamInfo<AvailabilityCase> &info) { return std::string(info.param.name); });

// Checks MaintenanceSystem::real() against this machine: the kernel's switch path, the root flag
// from the effective uid, and a tool check that needs an existing non-folder path. The snapshot
// and disk tools' paths are expected to be absent.
TEST_F(MaintenanceEngineTest, TheRealSystemNeverOffersTheMacOnlyTasks)
{
    const MaintenanceSystem real = MaintenanceSystem::real();
    EXPECT_EQ(real.dropCachesPath, QStringLiteral("/proc/sys/vm/drop_caches"));
    EXPECT_EQ(real.runningAsRoot, ::geteuid() == 0);
    EXPECT_FALSE(real.toolExists(QStringLiteral("/usr/bin/tmutil")));
    EXPECT_FALSE(real.toolExists(QStringLiteral("/usr/sbin/diskutil")));
    // /bin/sh must exist wherever these tests run, since every FakeTools script starts with it.
    EXPECT_TRUE(real.toolExists(QStringLiteral("/bin/sh")));
    EXPECT_FALSE(real.toolExists(QStringLiteral("/etc"))) << "a folder is not a tool";
}

// --- Single-tool tasks: success, failure, launch failure ---------------------------------------

struct SingleToolCase {
    const char *name;
    const char *taskID;
    const char *tool;
    // First log line, written before the launch.
    const char *firstLine;
    // Last log line after the output, filled with the exit status, or -1 when the launch failed.
    const char *exitLine; // %1 = status
    const char *summaryOk;
    const char *summaryFailed; // %1 = status; empty: the shared "failed" wording
    // Metric when the tool exits 0; metricFailed covers every other status, launch failure
    // included.
    const char *metricOk;
    const char *metricFailed;
    bool logsByLine; // false: the output is one log entry
};

void PrintTo(const SingleToolCase &c, std::ostream *os) { *os << c.name; }

class SingleToolTaskTest : public MaintenanceEngineTest, public ::testing::WithParamInterface<SingleToolCase>
{
};

// Each single-tool task is run three times on one engine: with no script, with a script that exits
// 0, and with one that exits 3.
TEST_P(SingleToolTaskTest, LogsTheOutputAndSucceedsOnlyOnExitZero)
{
    const SingleToolCase &c = GetParam();
    const QString tool = QString::fromUtf8(c.tool);
    const QString name = title(c.taskID);
    // Builds the expected log from the case: the first line, then the output either as one "  > "
    // line per output line or as one entry holding all of it, then the exit line with the status,
    // where -1 stands for a failed launch.
    const auto expectResult = [&](const MaintenanceEngine::TaskResult &result, int status, const QStringList &outputLines) {
        QStringList log{QString::fromUtf8(c.firstLine)};
        if (c.logsByLine) {
            for (const QString &line : outputLines)
                log << QStringLiteral("  > ") + line;
        } else if (!outputLines.isEmpty()) {
            log << QStringLiteral("  > ") + outputLines.join(QLatin1Char('\n'));
        }
        log << QString::fromUtf8(c.exitLine).arg(status);
        EXPECT_EQ(result.detailedLogs, log);
        EXPECT_EQ(result.isSuccess, status == 0);
        EXPECT_FALSE(result.wasRefused);
        // An empty summaryFailed selects the shared wording: "<title> could not be started." for a
        // launch failure, "<title> failed (exit code N)." otherwise. A case's own wording may
        // carry %1 for the code.
        QString failed = QString::fromUtf8(c.summaryFailed);
        if (failed.isEmpty())
            failed = status < 0 ? name + QStringLiteral(" could not be started.")
                                : name + QStringLiteral(" failed (exit code %1).");
        // Example: verify_disk_integrity exiting 3 expects "Disk verification finished with exit
        // code 3.", while flush_dns exiting 3 expects "<title> failed (exit code 3).".
        EXPECT_EQ(result.summary, status == 0                         ? QString::fromUtf8(c.summaryOk)
                                  : failed.contains(QLatin1String("%1")) ? failed.arg(status)
                                                                        : failed);
        EXPECT_EQ(result.deltaMetric, status == 0 ? QString::fromUtf8(c.metricOk) : QString::fromUtf8(c.metricFailed));
        // None of these tasks measures reclaimed bytes, whatever the outcome.
        EXPECT_FALSE(result.bytesReclaimed.has_value());
    };

    // One engine serves all three runs; scripts written between runs change what it launches.
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    // This run comes before any script exists, so the launch fails with status -1 and the launch
    // error is logged as the output.
    SCOPED_TRACE("launch failure");
    expectResult(run(engine, QString::fromUtf8(c.taskID)), -1, {missing(tool)});

    // Surrounding white space goes, empty lines are dropped, inner indentation stays.
    tools.script(tool, "printf '\\n  first line\\n\\n   indented  \\nlast\\n\\n'\nexit 0");
    // For a by-line task the printf gives three lines: blank ones dropped, inner spaces kept. For
    // a whole-output task it is one entry with the outer blank lines trimmed and the inner blank
    // line kept.
    expectResult(run(engine, QString::fromUtf8(c.taskID)), 0,
                 c.logsByLine ? QStringList{QStringLiteral("first line"), QStringLiteral("   indented  "), QStringLiteral("last")}
                              : QStringList{QStringLiteral("first line\n\n   indented  \nlast")});

    // Output on stderr is logged too, since the runner merges both streams. Exit 3 is a failure
    // whose code reaches the exit line and the summary.
    tools.script(tool, "echo 'refused' >&2\nexit 3");
    expectResult(run(engine, QString::fromUtf8(c.taskID)), 3, {QStringLiteral("refused")});
}

// flush_dns logs its output as one entry and the other two by line. Only verify_disk_integrity has
// its own failure summary, with %1 for the code.
INSTANTIATE_TEST_SUITE_P(
    Tasks, SingleToolTaskTest,
    ::testing::Values(
        SingleToolCase{"flush_dns", "flush_dns", "/usr/bin/resolvectl", "Executing /usr/bin/resolvectl flush-caches...",
                       "systemd-resolved cache flushed (exit code %1).",
                       "DNS resolver cache cleared and systemd-resolved refreshed.", "", "Cache cleared", "Failed", false},
        SingleToolCase{"reindex_spotlight", "reindex_spotlight", "/usr/bin/localsearch",
                       "Notifying the desktop search indexer (/usr/bin/localsearch reset --filesystem)...",
                       "Desktop search re-indexing triggered for the home folder (exit code %1).",
                       "Desktop search indexing triggered for the home folder.", "", "Re-indexing active", "Failed", true},
        SingleToolCase{"verify_disk_integrity", "verify_disk_integrity", "/usr/sbin/diskutil",
                       "Starting non-destructive disk verification (/usr/sbin/diskutil verifyVolume /)...",
                       "Disk verification command finished (exit code %1).",
                       "Startup volume and APFS container structure verified healthy.",
                       "Disk verification finished with exit code %1.", "Volume healthy", "Check logs", true}),
    [](const ::testing::TestParamInfo<SingleToolCase> &info) { return std::string(info.param.name); });

// --- rebuild_launch_services: each database that has files rebuilds -------------------------

TEST_F(MaintenanceEngineTest, LaunchServicesRebuildsBothDatabasesAndFailsWhenEitherFails)
{
    // Both folders are created so that both database tools run; a missing one is skipped, as the
    // next test shows.
    const QString data = Paths::xdgBaseFolder(Paths::XdgBase::data, home.path());
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/mime/packages")));
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    // Output with a blank line between two lines: the expected log keeps the two lines, each
    // prefixed, and drops the blank.
    tools.script(QStringLiteral("/usr/bin/update-desktop-database"), "printf 'scanned\\n\\nwritten\\n'");
    tools.script(QStringLiteral("/usr/bin/update-mime-database"), "exit 0");

    MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("rebuild_launch_services"));
    // The MIME tool exits 0 with no output, so it adds only its result line after the desktop
    // tool's lines.
    EXPECT_EQ(result.detailedLogs,
              QStringList({QStringLiteral("Running update-desktop-database and update-mime-database to re-scan applications..."),
                           QStringLiteral("  > scanned"), QStringLiteral("  > written"),
                           QStringLiteral("Desktop entry database rebuilt (exit code 0)."),
                           QStringLiteral("Shared MIME database rebuilt (exit code 0).")}));
    EXPECT_TRUE(result.isSuccess);
    EXPECT_EQ(result.summary,
              QStringLiteral("Desktop entry and MIME databases rebuilt. Duplicates in 'Open With' menus resolved."));
    EXPECT_EQ(result.deltaMetric, QStringLiteral("Database rebuilt"));
    // The MIME tool is handed the mime folder, while the mime/packages folder decides whether it
    // runs at all.
    EXPECT_EQ(tools.calls().constLast(), (Call{QStringLiteral("/usr/bin/update-mime-database"), {data + QStringLiteral("/mime")}}));

    // The second tool failing fails the task; its log line and the summary say it failed.
    tools.script(QStringLiteral("/usr/bin/update-mime-database"), "echo 'no packages folder' >&2\nexit 2");
    // The failing MIME tool's stderr line comes just before its failure line, and the summary
    // falls back to the shared wording with code 2.
    result = run(engine, QStringLiteral("rebuild_launch_services"));
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.detailedLogs.constLast(), QStringLiteral("Shared MIME database rebuild failed (exit code 2)."));
    EXPECT_EQ(result.detailedLogs.at(result.detailedLogs.size() - 2), QStringLiteral("  > no packages folder"));
    EXPECT_EQ(result.summary, title("rebuild_launch_services") + QStringLiteral(" failed (exit code 2)."));
    EXPECT_EQ(result.deltaMetric, QStringLiteral("Failed"));

    // The first failing decides the reported code even when the second succeeds.
    tools.script(QStringLiteral("/usr/bin/update-desktop-database"), "exit 5");
    // The desktop tool now fails with 5 and the MIME tool succeeds, so the summary must report 5
    // and not 0.
    tools.script(QStringLiteral("/usr/bin/update-mime-database"), "exit 0");
    result = run(engine, QStringLiteral("rebuild_launch_services"));
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.summary, title("rebuild_launch_services") + QStringLiteral(" failed (exit code 5)."));
}

TEST_F(MaintenanceEngineTest, LaunchServicesSkipsADatabaseWhoseFolderDoesNotExist)
{
    const QString data = Paths::xdgBaseFolder(Paths::XdgBase::data, home.path());
    // These scripts are rewritten per case below; a tool that runs when its folder is missing
    // would exit 1 and fail the task.
    tools.script(QStringLiteral("/usr/bin/update-desktop-database"), "exit 1");
    tools.script(QStringLiteral("/usr/bin/update-mime-database"), "exit 1");
    // Each skip line names the folder whose absence is checked: applications for the desktop
    // database, mime/packages for the MIME one.
    const QString skippedApplications = QStringLiteral("Desktop entry database skipped: ") + data
                                        + QStringLiteral("/applications does not exist, so there is nothing to rebuild.");
    const QString skippedTypes = QStringLiteral("Shared MIME database skipped: ") + data
                                 + QStringLiteral("/mime/packages does not exist, so there is nothing to rebuild.");
    // One layout of the data folder, and what the task must report for it.
    struct Case {
        const char *name;
        bool applications;
        bool mimePackages;
        QString lastLog;
        QString summary;
        QString metric;
        // How many tools the task may launch for this layout.
        qsizetype calls;
    };
    // Worked: with desktop entries only, one tool runs, the MIME skip line comes last, and the
    // summary names only the desktop database.
    const QList<Case> cases = {
        {"a new home: neither folder", false, false, skippedTypes,
         QStringLiteral("Nothing to rebuild: there are no desktop entries or file types of your own."),
         QStringLiteral("Nothing to rebuild"), 0},
        {"desktop entries only", true, false, skippedTypes,
         QStringLiteral("Desktop entry database rebuilt. Duplicates in 'Open With' menus resolved."),
         QStringLiteral("Database rebuilt"), 1},
        {"file types only", false, true, QStringLiteral("Shared MIME database rebuilt (exit code 0)."),
         QStringLiteral("Shared MIME database rebuilt. Duplicates in 'Open With' menus resolved."),
         QStringLiteral("Database rebuilt"), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no data folder at all, so folders made for an earlier case do not
        // carry over.
        QDir(data).removeRecursively();
        if (c.applications) {
            ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
        }
        if (c.mimePackages) {
            ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/mime/packages")));
        }
        // Only a tool that runs may succeed: one run on a missing folder would fail the task.
        tools.script(QStringLiteral("/usr/bin/update-desktop-database"), c.applications ? "exit 0" : "exit 1");
        tools.script(QStringLiteral("/usr/bin/update-mime-database"), c.mimePackages ? "exit 0" : "exit 1");
        // A new engine per case, so no state from an earlier run can affect this one.
        MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
        const qsizetype before = tools.calls().size();
        const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("rebuild_launch_services"));
        EXPECT_TRUE(result.isSuccess);
        EXPECT_EQ(result.summary, c.summary);
        EXPECT_EQ(result.deltaMetric, c.metric);
        EXPECT_EQ(result.detailedLogs.constLast(), c.lastLog);
        // The applications skip line appears exactly when that folder is missing.
        EXPECT_EQ(result.detailedLogs.contains(skippedApplications), !c.applications);
        // Only this case's launches are counted, since the recorder keeps calls from earlier
        // cases.
        EXPECT_EQ(tools.calls().size() - before, c.calls);
    }
}

// --- rebuild_quicklook: the thumbnail cache --------------------------------------------------

TEST_F(MaintenanceEngineTest, ThumbnailCacheIsEmptiedWithoutFollowingLinks)
{
    // The freedesktop thumbnail cache under the home's cache base folder.
    const QString cache = Paths::xdgBaseFolder(Paths::XdgBase::cache, home.path()) + QStringLiteral("/thumbnails");
    // 400000-byte files outside the cache. If the reset followed a link into them, the reclaimed
    // figure would exceed the upper bound checked below.
    const QString outside = home.writeFile(QStringLiteral("Pictures/photo.png"), QByteArray(400000, 'p'));
    const QString outsideFolder = home.makeDir(QStringLiteral("Pictures/album"));
    home.writeFile(QStringLiteral("Pictures/album/inside.png"), QByteArray(400000, 'a'));
    QDir().mkpath(cache + QStringLiteral("/normal"));
    QDir().mkpath(cache + QStringLiteral("/large"));
    // A real 64 KiB thumbnail, so the reclaimed figure has a known lower bound.
    QFile normal(cache + QStringLiteral("/normal/0a1b.png"));
    ASSERT_TRUE(normal.open(QIODevice::WriteOnly));
    normal.write(QByteArray(64 * 1024, 'x'));
    normal.close();
    // One link to a file and one to a folder inside the cache. Both must go as links while their
    // targets stay.
    ASSERT_TRUE(QFile::link(outside, cache + QStringLiteral("/large/link-to-photo.png")));
    ASSERT_TRUE(QFile::link(outsideFolder, cache + QStringLiteral("/linked-album")));

    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("rebuild_quicklook"));
    EXPECT_TRUE(result.isSuccess);
    EXPECT_TRUE(tools.calls().isEmpty());
    // The reset empties the cache but keeps the folder itself.
    EXPECT_TRUE(QDir(cache).exists()) << "the folder itself stays";
    EXPECT_TRUE(QDir(cache).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_TRUE(QFile::exists(outsideFolder + QStringLiteral("/inside.png")));
    ASSERT_TRUE(result.bytesReclaimed.has_value());
    // At least the 64 KiB file and less than that plus 200000: a link's own size fits in that gap,
    // but neither 400000-byte target does.
    EXPECT_GE(*result.bytesReclaimed, 64 * 1024);
    EXPECT_LT(*result.bytesReclaimed, 64 * 1024 + 200000) << "a link's target was counted";
    EXPECT_EQ(result.deltaMetric, formatBytes(*result.bytesReclaimed) + QStringLiteral(" reclaimed"));
    EXPECT_EQ(result.summary, QStringLiteral("Thumbnail cache reset. Previews are recreated as they are next shown."));
    // The count is 3: the thumbnail file and the two links. The size folders are not counted.
    EXPECT_EQ(result.detailedLogs,
              QStringList({QStringLiteral("Resetting the freedesktop thumbnail cache (") + cache + QStringLiteral(")..."),
                           QStringLiteral("Thumbnail cache reset: 3 files removed, ") +
                               formatBytes(*result.bytesReclaimed) + QStringLiteral(" freed.")}));

    // Nothing left (or no folder at all) is a success that reclaims nothing.
    for (const bool folderExists : {true, false}) {
        // First an empty cache folder, then none at all. Both runs succeed with no byte figure and
        // the plain "Cache reset" metric.
        if (!folderExists)
            QDir(cache).removeRecursively();
        result = run(engine, QStringLiteral("rebuild_quicklook"));
        EXPECT_TRUE(result.isSuccess);
        EXPECT_FALSE(result.bytesReclaimed.has_value());
        EXPECT_EQ(result.deltaMetric, QStringLiteral("Cache reset"));
    }

    // A link in place of the folder is left as it is, and so is what it points to.
    ASSERT_TRUE(QFile::link(outsideFolder, cache));
    // The cache path itself is now a link to a folder holding a file. The task refuses it and
    // fails, and both the link and the file stay.
    result = run(engine, QStringLiteral("rebuild_quicklook"));
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.deltaMetric, QStringLiteral("Failed"));
    EXPECT_TRUE(QFileInfo(cache).isSymLink());
    EXPECT_TRUE(QFile::exists(outsideFolder + QStringLiteral("/inside.png")));
}

// The log counts the files the reset removed (a link is one), not the folders they were in: the
// thumbnail cache keeps its files in a few size folders. A folder that could not be removed in
// full counts what went of it.
TEST_F(MaintenanceEngineTest, ThumbnailResetLogsHowManyFilesItRemoved)
{
    // One layout of the cache, and the count the final log line must give for it.
    struct Case {
        const char *name;
        QList<std::pair<const char *, int>> files; // a folder under the cache, and how many files it holds
        QString counted;
        bool largeFails = false; // "large" loses one file and then fails
    };
    // Worked: 40 + 13 + 1 = 54 files. In the failing case normal's 5 files go but large loses only
    // 0.png, so 5 + 1 = 6. A single file is written "1 file".
    const QList<Case> cases{
        {"three size folders", {{"normal", 40}, {"large", 13}, {"fail/gnome-thumbnail-factory", 1}}, "54 files"},
        {"one file", {{"normal", 1}}, "1 file"},
        {"a folder that keeps some", {{"normal", 5}, {"large", 4}}, "6 files", true},
    };
    // Captured by reference, so each case can switch the remover's behaviour without building a
    // new engine.
    bool largeFails = false;
    const QString cache = Paths::xdgBaseFolder(Paths::XdgBase::cache, home.path()) + QStringLiteral("/thumbnails");
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    // Wraps the engine's own remover. Only when largeFails is set and the path ends in /large does
    // it remove just that folder's 0.png through `own` and then report failure.
    engine.setRemover([&largeFails](const QString &path, QString *error, qint64 *bytes, const MaintenanceEngine::Remover &own) {
        if (!largeFails || !path.endsWith(QLatin1String("/large")))
            return own(path, error, bytes);
        // One file of large really goes before the failure, so the count can show what went from a
        // folder that was not fully removed.
        own(path + QStringLiteral("/0.png"), error, bytes);
        *error = QStringLiteral("Operation not permitted");
        return false;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        largeFails = c.largeFails;
        QDir(cache).removeRecursively();
        // Writes `count` files of 1000 bytes named 0.png upward. The cache path is made relative
        // because writeSizedFile takes paths below the home.
        for (const auto &[folder, count] : c.files) {
            for (int i = 0; i < count; ++i)
                home.writeSizedFile(QDir(home.path()).relativeFilePath(cache) + u'/' + QLatin1String(folder)
                                        + QStringLiteral("/%1.png").arg(i),
                                    1000);
        }
        const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("rebuild_quicklook"));
        ASSERT_FALSE(result.detailedLogs.isEmpty());
        EXPECT_TRUE(result.detailedLogs.constLast().startsWith(QStringLiteral("Thumbnail cache reset: ") + c.counted
                                                                 + QStringLiteral(" removed, ")))
            << result.detailedLogs.constLast().toStdString();
    }
}

TEST_F(MaintenanceEngineTest, ThumbnailThatCannotBeRemovedFailsTheTask)
{
    // A root process can unlink the file regardless of the folder's permissions, so the failure
    // cannot be staged.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    const QString cache = Paths::xdgBaseFolder(Paths::XdgBase::cache, home.path()) + QStringLiteral("/thumbnails");
    QDir().mkpath(cache + QStringLiteral("/normal"));
    QFile file(cache + QStringLiteral("/normal/kept.png"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    // Read and search only, no write: the file inside the folder cannot be unlinked.
    QFile::setPermissions(cache + QStringLiteral("/normal"), QFile::ReadOwner | QFile::ExeOwner);

    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("rebuild_quicklook"));
    // Write permission is restored before the checks, so the temporary home can be removed even
    // when an expectation fails.
    QFile::setPermissions(cache + QStringLiteral("/normal"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.isSuccess);
    // A failed removal uses the shared failure wording with code 1.
    EXPECT_EQ(result.summary, title("rebuild_quicklook") + QStringLiteral(" failed (exit code 1)."));
    // Three lines: the opening line, the warning naming the folder relative to the cache, and the
    // closing count.
    ASSERT_EQ(result.detailedLogs.size(), 3);
    EXPECT_TRUE(result.detailedLogs.at(1).startsWith(QStringLiteral("  \u26A0 Could not remove normal: ")));
}

// --- The tool runner ------------------------------------------------------------------------

TEST_F(MaintenanceEngineTest, ToolOutputKeepsTheOrderOfBothStreamsAndDropsTextThatIsNotUtf8)
{
    // One engine serves three runs; the scripts differ in stream order, encoding and volume.
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    // Writes alternate between stdout and stderr; the merged runner must keep them in the order
    // they were written.
    tools.script(QStringLiteral("/usr/bin/resolvectl"), "echo out1\necho err1 >&2\necho out2\necho err2 >&2");
    MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("flush_dns"));
    ASSERT_EQ(result.detailedLogs.size(), 3);
    // flush_dns logs its output as one entry, so the four lines arrive joined in a single entry.
    EXPECT_EQ(result.detailedLogs.at(1), QStringLiteral("  > out1\nerr1\nout2\nerr2"));

    // Undecodable output is empty, so no output line is written.
    tools.script(QStringLiteral("/usr/bin/resolvectl"), "printf 'caf\\351\\n'");
    // The printf writes bytes that are not valid UTF-8; the expected log has only the first and
    // exit lines.
    result = run(engine, QStringLiteral("flush_dns"));
    EXPECT_EQ(result.detailedLogs,
              QStringList({QStringLiteral("Executing /usr/bin/resolvectl flush-caches..."),
                           QStringLiteral("systemd-resolved cache flushed (exit code 0).")}));

    // Output drained while the tool runs: far more than a pipe buffer holds.
    tools.script(QStringLiteral("/usr/sbin/diskutil"), "i=0\nwhile [ $i -lt 4000 ]; do echo \"line $i of the verification output\"; i=$((i+1)); done");
    // The script writes 4000 lines, far more than a pipe buffer holds. A runner that read only
    // after the tool exited would leave the script blocked on a full pipe.
    const MaintenanceEngine::TaskResult verify = run(engine, QStringLiteral("verify_disk_integrity"));
    EXPECT_TRUE(verify.isSuccess);
    // 4002 = the opening line, one "  > " entry per output line, and the exit line.
    ASSERT_EQ(verify.detailedLogs.size(), 4002);
    EXPECT_EQ(verify.detailedLogs.at(4000), QStringLiteral("  > line 3999 of the verification output"));
}

// --- free_ram ------------------------------------------------------------------------------

struct DropFailureCase {
    const char *name;
    const char *pkexecSays; // what pkexec prints before it exits with `status`; empty: no pkexec
    int status;
    const char *refusalLine; // empty: none
    // Appended to the task title and given the status through %1 where the wording has it.
    const char *summarySuffix;
    const char *metric;
    // Expected wasRefused: set only for a cancelled prompt or refused rights, not when the
    // authorization service cannot be reached.
    bool refused;
};

void PrintTo(const DropFailureCase &c, std::ostream *os) { *os << c.name; }

class FreeRamFailureTest : public MaintenanceEngineTest, public ::testing::WithParamInterface<DropFailureCase>
{
};

TEST_P(FreeRamFailureTest, FailsWhenTheDropFailsAndSaysWhenRightsWereRefused)
{
    const DropFailureCase &c = GetParam();
    // 2048 KiB of inactive memory before the drop. After a failed drop no second reading is
    // logged.
    home.writeFile(QStringLiteral("meminfo"), meminfo(2048));
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    // sync succeeds, so the only failure under test is the drop.
    tools.script(QStringLiteral("/usr/bin/sync"), "exit 0");
    // With no pkexec text no script is written, so launching pkexec fails with status -1.
    if (*c.pkexecSays)
        tools.script(QStringLiteral("/usr/bin/pkexec"), QByteArray("printf '%s\\n' '") + c.pkexecSays + "' >&2\nexit " + QByteArray::number(c.status));

    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("free_ram"));
    // Expected log: the reading, the initial figure, the plan, then the drop's code with pkexec's
    // message (or the launch error), an optional refusal line, and "Nothing was purged.".
    QStringList log{QStringLiteral("Querying Linux kernel virtual memory statistics..."),
                    QStringLiteral("Initial inactive memory: 2.00 MB"),
                    QStringLiteral("Executing /usr/bin/sync and vm.drop_caches=1 to reclaim inactive page cache..."),
                    QStringLiteral("Dropping the page cache (vm.drop_caches) returned code %1: ").arg(c.status) +
                        (c.status < 0 ? missing(QStringLiteral("/usr/bin/pkexec")) : QString::fromUtf8(c.pkexecSays))};
    if (*c.refusalLine)
        log << QString::fromUtf8(c.refusalLine);
    // No reading after a drop that did not happen is called "post-purge".
    log << QStringLiteral("Nothing was purged.");
    EXPECT_EQ(result.detailedLogs, log);
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.wasRefused, c.refused);
    // Suffixes without %1 come back from arg unchanged, so one expression covers every case.
    EXPECT_EQ(result.summary, title("free_ram") + QString::fromUtf8(c.summarySuffix).arg(c.status));
    EXPECT_EQ(result.deltaMetric, QString::fromUtf8(c.metric));
    EXPECT_FALSE(result.bytesReclaimed.has_value());
}

// pkexec's code alone does not settle the outcome. 127 means refused rights, an unreachable
// authorization service or no password agent, told apart by the message; 126 with a dismissed
// request means a cancelled prompt.
INSTANTIATE_TEST_SUITE_P(
    Failures, FreeRamFailureTest,
    ::testing::Values(
        DropFailureCase{"tool_fails", "sysctl: permission denied on key", 1, "", " failed (exit code %1).", "Failed", false},
        DropFailureCase{"prompt_cancelled", "Error executing command as another user: Request dismissed", 126,
                        "The administrator password prompt was cancelled.",
                        " was cancelled at the administrator password prompt.", "Cancelled", true},
        DropFailureCase{"not_authorized", "Error executing command as another user: Not authorized", 127,
                        "Administrator rights were refused.", " needs administrator rights, which were refused.",
                        "Permission refused", true},
        // pkexec exits with 127 as well when it never got an answer to ask for.
        DropFailureCase{"no_polkit_service",
                        "Error getting authority: Error initializing authority: Could not connect: No such file or directory",
                        127, "The authorization service could not be reached.",
                        " needs administrator rights, but the authorization service could not be reached.",
                        "Authorization unavailable", false},
        DropFailureCase{"authorization_check_failed",
                        "Error checking for authorization org.freedesktop.policykit.exec: GDBus.Error:"
                        "org.freedesktop.DBus.Error.ServiceUnknown: The name org.freedesktop.PolicyKit1 was not provided",
                        127, "The authorization service could not be reached.",
                        " needs administrator rights, but the authorization service could not be reached.",
                        "Authorization unavailable", false},
        DropFailureCase{"no_password_prompt", "Error executing command as another user: No authentication agent found.", 127,
                        "The authorization service could not be reached.",
                        " needs administrator rights, but the authorization service could not be reached.",
                        "Authorization unavailable", false},
        DropFailureCase{"cannot_launch", "", -1, "", " could not be started.", "Failed", false}),
    [](const ::testing::TestParamInfo<DropFailureCase> &info) { return std::string(info.param.name); });

TEST_F(MaintenanceEngineTest, FreeRamAsRootWritesTheSwitchItselfAndReportsARefusedWrite)
{
    // As root the engine writes the fake switch file itself instead of launching pkexec.
    system.runningAsRoot = true;
    home.writeFile(QStringLiteral("meminfo"), meminfo(2048));
    const QString dropCaches = home.writeFile(QStringLiteral("drop_caches"), "");
    tools.script(QStringLiteral("/usr/bin/sync"), "exit 0");
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);

    MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("free_ram"));
    EXPECT_TRUE(result.isSuccess);
    // Only sync is launched: as root no pkexec call is made.
    EXPECT_EQ(tools.calls(), QList<Call>({{QStringLiteral("/usr/bin/sync"), {}}})) << "no pkexec as root";
    QFile written(dropCaches);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // It writes "1" and a newline, the same value sysctl is given when not root.
    EXPECT_EQ(written.readAll(), QByteArray("1\n"));
    written.close();

    // A link in place of the switch is not written through.
    const QString target = home.writeFile(QStringLiteral("elsewhere"), "untouched");
    // The switch file is replaced by a link to a file holding "untouched". The write must not go
    // through the link, and the task fails.
    QFile::remove(dropCaches);
    ASSERT_TRUE(QFile::link(target, dropCaches));
    result = run(engine, QStringLiteral("free_ram"));
    EXPECT_FALSE(result.isSuccess);
    QFile elsewhere(target);
    ASSERT_TRUE(elsewhere.open(QIODevice::ReadOnly));
    EXPECT_EQ(elsewhere.readAll(), QByteArray("untouched"));

    if (::geteuid() == 0)
        return; // permissions do not stop root, so the refused write cannot be staged
    QFile::remove(dropCaches);
    home.writeFile(QStringLiteral("drop_caches"), "");
    // A read-only switch makes the write fail, and that failure is reported like refused rights,
    // with the same refusal line.
    QFile::setPermissions(dropCaches, QFile::ReadOwner);
    result = run(engine, QStringLiteral("free_ram"));
    EXPECT_FALSE(result.isSuccess);
    EXPECT_TRUE(result.wasRefused);
    EXPECT_EQ(result.summary, title("free_ram") + QStringLiteral(" needs administrator rights, which were refused."));
    EXPECT_EQ(result.detailedLogs.mid(result.detailedLogs.size() - 2),
              (QStringList{QStringLiteral("Administrator rights were refused."), QStringLiteral("Nothing was purged.")}));
}

struct PurgeCase {
    const char *name;
    // Inactive figure before the drop, in KiB as meminfo gives it.
    qint64 beforeKiB;
    // Inactive figure the fake pkexec writes as the drop's effect.
    qint64 afterKiB;
    const char *metric; // empty: "<bytes> RAM restored"
    // Expected bytesReclaimed: empty when nothing was released or inactive memory grew.
    std::optional<qint64> bytes;
};

void PrintTo(const PurgeCase &c, std::ostream *os) { *os << c.name; }

class FreeRamDeltaTest : public MaintenanceEngineTest, public ::testing::WithParamInterface<PurgeCase>
{
};

TEST_P(FreeRamDeltaTest, MeasuresTheInactiveMemoryTheDropReleased)
{
    const PurgeCase &c = GetParam();
    // The before figure the engine reads first.
    home.writeFile(QStringLiteral("meminfo"), meminfo(c.beforeKiB));
    // A failing sync is logged but the drop still runs.
    tools.script(QStringLiteral("/usr/bin/sync"), "echo 'sync: busy'\nexit 1");
    // The fake drop lowers the kernel's inactive figure, as the real one would.
    tools.script(QStringLiteral("/usr/bin/pkexec"),
                 "echo 'ignored output'\ncat > '" + QFile::encodeName(meminfoPath) + "' <<EOF\n" + meminfo(c.afterKiB) +
                     "EOF\nexit 0");
    // The pkexec script echoes a line that the expected log lacks, so the drop's own output is not
    // logged on success.
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("free_ram"));

    // Bytes released: for example (30721 − 20480) KiB × 1024 = 10486784.
    const qint64 delta = (c.beforeKiB - c.afterKiB) * 1024;
    EXPECT_TRUE(result.isSuccess);
    EXPECT_FALSE(result.wasRefused);
    EXPECT_EQ(result.bytesReclaimed, c.bytes);
    // A failed sync adds a line with its code and output, and the run still succeeds.
    EXPECT_EQ(result.detailedLogs,
              QStringList({QStringLiteral("Querying Linux kernel virtual memory statistics..."),
                           QStringLiteral("Initial inactive memory: ") + formatBytes(c.beforeKiB * 1024),
                           QStringLiteral("Executing /usr/bin/sync and vm.drop_caches=1 to reclaim inactive page cache..."),
                           QStringLiteral("/usr/bin/sync returned code 1: sync: busy"),
                           QStringLiteral("Post-purge inactive memory: ") + formatBytes(c.afterKiB * 1024),
                           QStringLiteral("Kernel memory purge completed successfully (exit code 0)."),
                           QStringLiteral("Inactive file-backed cache released to free memory pool.")}));
    // A named metric means the figure is not reported in bytes, and the generic summary is used.
    if (*c.metric) {
        EXPECT_EQ(result.deltaMetric, QString::fromUtf8(c.metric));
        EXPECT_EQ(result.summary, QStringLiteral("Inactive file-backed cache purged and restored to free RAM pool."));
    } else {
        EXPECT_EQ(result.deltaMetric, formatBytes(delta) + QStringLiteral(" RAM restored"));
        EXPECT_EQ(result.summary,
                  QStringLiteral("Restored ") + formatBytes(delta) + QStringLiteral(" of inactive memory to the free RAM pool."));
    }
}

// Worked: 30720 − 20480 = 10240 KiB = 10485760 bytes, exactly 10 MiB. That case still gets "Memory
// cache cleared", though its bytes are set. One KiB more (10486784 bytes) switches to the "<bytes>
// RAM restored" wording. No change, or growth, gives no byte figure.
INSTANTIATE_TEST_SUITE_P(
    Deltas, FreeRamDeltaTest,
    ::testing::Values(PurgeCase{"exactly_ten_MiB", 30720, 20480, "Memory cache cleared", 10485760},
                      PurgeCase{"just_over_ten_MiB", 30721, 20480, "", 10486784},
                      PurgeCase{"large", 4194304, 1048576, "", 3221225472},
                      PurgeCase{"nothing_released", 2048, 2048, "Memory cache cleared", std::nullopt},
                      PurgeCase{"inactive_grew", 2048, 4096, "Memory cache cleared", std::nullopt}),
    [](const ::testing::TestParamInfo<PurgeCase> &info) { return std::string(info.param.name); });

// A missing meminfo reads as zero before and after. Zero released gives no byte figure, yet the
// drop itself succeeded.
TEST_F(MaintenanceEngineTest, FreeRamWithoutMemoryStatisticsReadsZeroTwice)
{
    tools.script(QStringLiteral("/usr/bin/sync"), "exit 0");
    tools.script(QStringLiteral("/usr/bin/pkexec"), "exit 0");
    MaintenanceEngine engine(home.path(), tools.runner(), home.filePath(QStringLiteral("no-such-meminfo")), system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("free_ram"));
    // Index 1 is the initial figure and index 3 the second reading; sync succeeds here, so no sync
    // line sits between them.
    EXPECT_EQ(result.detailedLogs.at(1), QStringLiteral("Initial inactive memory: 0 bytes"));
    EXPECT_EQ(result.detailedLogs.at(3), QStringLiteral("Post-purge inactive memory: 0 bytes"));
    EXPECT_TRUE(result.isSuccess);
    EXPECT_FALSE(result.bytesReclaimed.has_value());
}

// --- Local snapshots -----------------------------------------------------------------------

// A tmutil stand-in over an in-memory snapshot list: thinning drops `thinBy` names (or adds
// some back when negative).
ProcessRunner fakeTmutil(QStringList *snapshots, int thinBy, int thinStatus, bool listingWorks = true)
{
    // Captures the list pointer by value, so the test's list is shared and a thinning call changes
    // what the next listing returns.
    return [=](const QString &program, const QStringList &arguments, int) {
        ProcessResult result;
        // Any other program, or every program when listing is turned off, fails to launch with a
        // "Program not found" error.
        if (program != QStringLiteral("/usr/bin/tmutil") || !listingWorks) {
            result.errorString = QStringLiteral("Program not found: ") + program;
            if (!listingWorks && arguments.value(0) == QStringLiteral("thinlocalsnapshots"))
                result.errorString = QStringLiteral("Program not found: /usr/bin/tmutil");
            return result;
        }
        result.started = true;
        // A header and a blank line, then each name padded with spaces, which the engine has to
        // trim.
        if (arguments.value(0) == QStringLiteral("listlocalsnapshots")) {
            result.exitCode = 0;
            result.standardOutput = "Snapshots for disk /:\n\n";
            for (const QString &name : *snapshots)
                result.standardOutput += "  " + name.toUtf8() + "  \n";
        } else {
            // A thinBy of 0 or more drops that many names from the front, capped at the list's
            // size; a negative thinBy appends -thinBy new names.
            if (thinBy >= 0)
                snapshots->remove(0, std::min<qsizetype>(thinBy, snapshots->size()));
            for (int i = 0; i < -thinBy; ++i)
                snapshots->append(QStringLiteral("com.apple.TimeMachine.2026-12-14-0%1.local").arg(i));
            // The exit code is independent of how many names went, so a failed thinning can still
            // have removed some.
            result.exitCode = thinStatus;
            result.standardOutput = "Thinned local snapshots:\n\n";
        }
        return result;
    };
}

TEST_F(MaintenanceEngineTest, ListingKeepsOnlySnapshotNamesInTheToolsOrder)
{
    // A runner that returns the same listing for any call. The listing holds a header, CRLF
    // endings, a blank line, a name preceded by other words, and a name that does not match.
    MaintenanceEngine engine(home.path(), [](const QString &, const QStringList &, int) {
        ProcessResult result;
        result.started = true;
        result.exitCode = 0;
        result.standardOutput = "Snapshots for disk /:\r\n"
                                "com.apple.TimeMachine.2026-12-14-101010.local\r\n"
                                "\r\n"
                                "   prefix com.apple.os.update-ABC  \n"
                                "com.example.other\n"
                                "com.apple.TimeMachine.2026-12-13-090000.local";
        return result;
    }, meminfoPath, system);
    // Worked: only snapshot-shaped names are kept, in the tool's order. The name preceded by
    // "prefix" is cut out of its line, and com.example.other is dropped.
    EXPECT_EQ(engine.listLocalSnapshots().result(),
              QStringList({QStringLiteral("com.apple.TimeMachine.2026-12-14-101010.local"),
                           QStringLiteral("com.apple.os.update-ABC"),
                           QStringLiteral("com.apple.TimeMachine.2026-12-13-090000.local")}));

    // Without the tool there is nothing to list.
    MaintenanceEngine missingTool(home.path(), tools.runner(), meminfoPath, system);
    // With no script the listing cannot be launched, which yields an empty list rather than an
    // error.
    EXPECT_TRUE(missingTool.listLocalSnapshots().result().isEmpty());
}

struct ThinCase {
    const char *name;
    int before;
    int thinBy;
    int thinStatus;
    // Final log line with the thinned count.
    const char *lastLine;
    const char *metric;
    const char *summary;
};

void PrintTo(const ThinCase &c, std::ostream *os) { *os << c.name; }

class ThinSnapshotsTest : public MaintenanceEngineTest, public ::testing::WithParamInterface<ThinCase>
{
};

TEST_P(ThinSnapshotsTest, CountsTheSnapshotsThatWentAway)
{
    const ThinCase &c = GetParam();
    QStringList snapshots;
    for (int i = 0; i < c.before; ++i)
        snapshots << QStringLiteral("com.apple.TimeMachine.2026-12-1%1-120000.local").arg(i);
    // Copied before the run, since the fake changes `snapshots` while the task thins.
    const QStringList listed = snapshots;
    MaintenanceEngine engine(home.path(), fakeTmutil(&snapshots, c.thinBy, c.thinStatus), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("thin_snapshots"));

    // Expected log: the listing line, the count found, each name as a bullet, the thinning
    // command, its first output line, and the count line.
    QStringList log{QStringLiteral("Listing existing APFS local snapshots on /..."),
                    QStringLiteral("Found %1 local snapshot(s):").arg(c.before)};
    for (const QString &name : listed)
        log << QStringLiteral("  \u2022 ") + name;
    // The fake's thinning output is a header and blank lines, so only one "  > " line is logged.
    log << QStringLiteral("Invoking tmutil thinlocalsnapshots / 10000000000 4 (urgency level 4)...")
        << QStringLiteral("  > Thinned local snapshots:") << QString::fromUtf8(c.lastLine);
    EXPECT_EQ(result.detailedLogs, log);
    EXPECT_EQ(result.deltaMetric, QString::fromUtf8(c.metric));
    EXPECT_EQ(result.summary, QString::fromUtf8(c.summary));
    EXPECT_EQ(result.isSuccess, c.thinStatus == 0);
    EXPECT_FALSE(result.bytesReclaimed.has_value());
}

// The count is the listing before minus the listing after, floored at zero: more_afterwards goes
// from 1 to 3 names and counts 0. thinning_fails still counts 1 but fails with code 75. One
// thinned snapshot takes the singular wording.
INSTANTIATE_TEST_SUITE_P(
    Counts, ThinSnapshotsTest,
    ::testing::Values(
        ThinCase{"one_thinned", 3, 1, 0, "APFS container synchronization finished. Snapshots thinned: 1.",
                 "1 snapshot thinned", "Thinned 1 local APFS snapshot. Purgeable disk blocks released."},
        ThinCase{"all_thinned", 3, 3, 0, "APFS container synchronization finished. Snapshots thinned: 3.",
                 "3 snapshots thinned", "Thinned 3 local APFS snapshots. Purgeable disk blocks released."},
        ThinCase{"none_thinned", 2, 0, 0, "APFS container synchronization finished. Snapshots thinned: 0.",
                 "APFS synchronized", "Local APFS snapshots inspected and synchronized with container."},
        ThinCase{"more_afterwards", 1, -2, 0, "APFS container synchronization finished. Snapshots thinned: 0.",
                 "APFS synchronized", "Local APFS snapshots inspected and synchronized with container."},
        ThinCase{"thinning_fails", 2, 1, 75, "APFS container synchronization finished. Snapshots thinned: 1.",
                 "Failed", "Reclaim Purgeable APFS Space failed (exit code 75)."}),
    [](const ::testing::TestParamInfo<ThinCase> &info) { return std::string(info.param.name); });

TEST_F(MaintenanceEngineTest, ThinSnapshotsWithoutTheToolCountsNothingAndFails)
{
    // No snapshot tool script exists, so both the listing and the thinning fail to launch.
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("thin_snapshots"));
    // The failed listing counts 0 and logs no error. Only the thinning's launch error appears as
    // output.
    EXPECT_EQ(result.detailedLogs,
              QStringList({QStringLiteral("Listing existing APFS local snapshots on /..."),
                           QStringLiteral("Found 0 local snapshot(s):"),
                           QStringLiteral("Invoking tmutil thinlocalsnapshots / 10000000000 4 (urgency level 4)..."),
                           QStringLiteral("  > ") + missing(QStringLiteral("/usr/bin/tmutil")),
                           QStringLiteral("APFS container synchronization finished. Snapshots thinned: 0.")}));
    EXPECT_FALSE(result.isSuccess);
    EXPECT_EQ(result.deltaMetric, QStringLiteral("Failed"));
    // A failed launch gives the shared could-not-be-started wording.
    EXPECT_EQ(result.summary, title("thin_snapshots") + QStringLiteral(" could not be started."));
}

// --- clean_diagnostics ---------------------------------------------------------------------

TEST_F(MaintenanceEngineTest, DiagnosticsRemoveEveryReportKindAndKeepEverythingElse)
{
    // Reports live directly in this folder below the home.
    const QString reports = QStringLiteral("Library/Logs/DiagnosticReports/");
    // Suffixes ips, crash, diag, spin, hang and panic, matched regardless of case, hidden names
    // included; sizes run from 1000 to 8000 bytes.
    const QStringList removed = {
        QStringLiteral("App_2026-12-01.ips"), QStringLiteral("Old.IPS"), QStringLiteral("Tool.Crash"),
        QStringLiteral("kernel.diag"), QStringLiteral("Finder.spin"), QStringLiteral("Mail.hang"),
        QStringLiteral("Kernel.panic"), QStringLiteral(".hidden.ips")};
    for (qsizetype i = 0; i < removed.size(); ++i)
        home.writeSizedFile(reports + removed.at(i), 1000 * (i + 1));
    // Compound suffixes, no suffix, a bare "ips" name, a report in a subfolder and ".crash.bak"
    // all stay. Only the last suffix counts, and nothing below the folder's top level is searched.
    const QStringList kept = {QStringLiteral("App.ips.gz"), QStringLiteral("system.log"), QStringLiteral("README"),
                              QStringLiteral("ips"), QStringLiteral("Nested/inner.ips"), QStringLiteral("Retired.crash.bak")};
    for (const QString &name : kept)
        home.writeFile(reports + name, "keep");
    // A folder named like a report goes as a whole.
    home.writeSizedFile(reports + QStringLiteral("Bundle.crash/contents.txt"), 5000);
    // Links are removed themselves: what they point to stays.
    const QString precious = home.writeFile(QStringLiteral("Keep/precious.ips"), "precious");
    const QString preciousDir = home.makeDir(QStringLiteral("KeepDir"));
    home.writeFile(QStringLiteral("KeepDir/inside.ips"), "inside");
    ASSERT_TRUE(QFile::link(precious, home.filePath(reports + QStringLiteral("link.ips"))));
    ASSERT_TRUE(QFile::link(preciousDir, home.filePath(reports + QStringLiteral("dirlink.panic"))));
    // What leaves the disk: each report's blocks (not its length), the folder's own with its
    // contents', each link's own.
    qint64 expectedBytes = 0;
    // du -sB1 gives the space allocated, in bytes, for a file, a whole folder with its contents,
    // or a link itself.
    for (const QString &name : removed + QStringList{QStringLiteral("Bundle.crash"), QStringLiteral("link.ips"),
                                                     QStringLiteral("dirlink.panic")}) {
        const qint64 bytes = duTotal(home.filePath(reports + name), {QStringLiteral("-sB1")});
        // A negative result means du could not be run, so there is nothing to compare with.
        ASSERT_GE(bytes, 0) << "du cannot be run here";
        expectedBytes += bytes;
    }

    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("clean_diagnostics"));

    for (const QString &name : removed + QStringList{QStringLiteral("Bundle.crash"), QStringLiteral("link.ips"),
                                                     QStringLiteral("dirlink.panic")})
        EXPECT_FALSE(FileOps::exists(home.filePath(reports + name))) << name.toStdString();
    // Every non-report stays where it was.
    for (const QString &name : kept)
        EXPECT_TRUE(QFile::exists(home.filePath(reports + name))) << name.toStdString();
    EXPECT_TRUE(QFile::exists(precious));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("KeepDir/inside.ips"))));

    // Eight reports, the folder named like a report, and the two links: 11.
    const qint64 count = removed.size() + 3;
    EXPECT_EQ(result.detailedLogs,
              QStringList({QStringLiteral("Inspecting ") + home.filePath(reports.chopped(1)) + QStringLiteral("..."),
                           QStringLiteral("Purged %1 obsolete diagnostic crash reports.").arg(count)}));
    // The reclaimed figure equals the du total, so the engine counts allocated blocks rather than
    // file lengths.
    EXPECT_EQ(result.bytesReclaimed, expectedBytes);
    EXPECT_EQ(result.deltaMetric, formatBytes(expectedBytes) + QStringLiteral(" reclaimed"));
    EXPECT_EQ(result.summary,
              QStringLiteral("Removed %1 obsolete crash reports (%2 reclaimed).").arg(count).arg(formatBytes(expectedBytes)));
    EXPECT_TRUE(result.isSuccess);
}

TEST_F(MaintenanceEngineTest, DiagnosticsOfEmptyFilesCountFilesButNoBytes)
{
    // Zero-length reports hold no blocks.
    for (const char *name : {"a.ips", "b.crash", "c.hang"})
        home.writeFile(QStringLiteral("Library/Logs/DiagnosticReports/") + QString::fromUtf8(name));
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("clean_diagnostics"));
    // With no bytes freed, the metric falls back to the number of files.
    EXPECT_EQ(result.deltaMetric, QStringLiteral("3 files cleared"));
    EXPECT_EQ(result.summary, QStringLiteral("Removed 3 obsolete crash reports (0 bytes reclaimed)."));
    EXPECT_FALSE(result.bytesReclaimed.has_value());
}

TEST_F(MaintenanceEngineTest, DiagnosticsRemoveReportsByTheirExactNamesAndNameThemReadably)
{
    // Names written in Latin-1: not UTF-8.
    const QByteArray reports = FileNames::encode(home.makeDir(QStringLiteral("Library/Logs/DiagnosticReports"))) + '/';
    // Built from raw bytes, so the name on disk is exactly these bytes.
    const QByteArray gone = reports + "caf\xE9.crash";
    const QByteArray stuck = reports + "stuck\xE9.ips";
    for (const QByteArray &path : {gone, stuck}) {
        // Created with open(2) on the byte path, bypassing any name conversion.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "report", 6), 6);
        ::close(fd);
    }
    struct stat st;
    ASSERT_EQ(::lstat(gone.constData(), &st), 0);
    // st_blocks counts 512-byte units, so this is the space the report occupies.
    const qint64 goneBytes = qint64(st.st_blocks) * 512;
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    // The remover refuses the stuck report by comparing encoded bytes, so only that exact name is
    // matched.
    engine.setRemover([&](const QString &path, QString *error, qint64 *bytes, const MaintenanceEngine::Remover &own) {
        if (FileNames::encode(path) == stuck) {
            *error = QStringLiteral("Operation not permitted");
            return false;
        }
        return own(path, error, bytes);
    });
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("clean_diagnostics"));
    EXPECT_FALSE(FileOps::exists(FileNames::decode(gone)));
    EXPECT_TRUE(FileOps::exists(FileNames::decode(stuck)));
    // The warning shows the byte that is not UTF-8 as a backslash-x escape, keeping the log
    // readable.
    EXPECT_TRUE(result.detailedLogs.contains(QStringLiteral("  \u26A0 Could not remove stuck\\xE9.ips: Operation not permitted")))
        << result.detailedLogs.join(u'\n').toStdString();
    EXPECT_EQ(result.bytesReclaimed, goneBytes) << "the block the removed report held";
    // The summary names the stuck report the same escaped way.
    EXPECT_TRUE(result.summary.endsWith(QStringLiteral("Could not remove 1 crash report: stuck\\xE9.ips.")))
        << result.summary.toStdString();
}

struct StuckReportsCase {
    const char *label;
    QStringList stuck;     // reports the remover refuses
    // Refused reports are 700 bytes each; of the rest, a.ips is 300 and the others 2000, so the
    // removed total varies by case.
    QString summary;       // with "<bytes>" for the formatted figure of the 2,300 bytes removed
    // How many reports the purge line says were removed.
    int purged;
};

void PrintTo(const StuckReportsCase &c, std::ostream *os) { *os << c.label; }

class StuckReportsTest : public MaintenanceEngineTest, public ::testing::WithParamInterface<StuckReportsCase> {};

TEST_P(StuckReportsTest, AReportThatCannotBeRemovedIsLoggedNamedAndFailsTheTask)
{
    const StuckReportsCase &c = GetParam();
    const QString reports = QStringLiteral("Library/Logs/DiagnosticReports/");
    QStringList all{QStringLiteral("a.ips"), QStringLiteral("b.crash"), QStringLiteral("c.spin"), QStringLiteral("d.hang"),
                    QStringLiteral("e.panic")};
    for (const QString &name : all)
        home.writeSizedFile(reports + name, c.stuck.contains(name) ? 700 : (name == QLatin1String("a.ips") ? 300 : 2000));
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const QStringList stuck = c.stuck;
    // Refuses by file name alone, whatever folder the path is in; every other path goes to the
    // engine's own remover.
    engine.setRemover([stuck](const QString &path, QString *error, qint64 *bytes, const MaintenanceEngine::Remover &own) {
        if (stuck.contains(QFileInfo(path).fileName())) {
            *error = QStringLiteral("Operation not permitted");
            return false;
        }
        return own(path, error, bytes);
    });
    // Each removed report counts the blocks it held, not its length.
    qint64 removedBytes = 0;
    // Only the reports that will go are counted, by the blocks they hold.
    for (const QString &name : all) {
        struct stat st;
        if (!stuck.contains(name) && ::lstat(QFile::encodeName(home.filePath(reports + name)).constData(), &st) == 0)
            removedBytes += qint64(st.st_blocks) * 512;
    }
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("clean_diagnostics"));

    QStringList expectedLog{QStringLiteral("Inspecting ") + home.filePath(reports.chopped(1)) + QStringLiteral("...")};
    for (const QString &name : stuck) {
        EXPECT_TRUE(QFile::exists(home.filePath(reports + name)));
        expectedLog << QStringLiteral("  \u26A0 Could not remove ") + name + QStringLiteral(": Operation not permitted");
    }
    expectedLog << QStringLiteral("Purged %1 obsolete diagnostic crash reports.").arg(c.purged);
    EXPECT_EQ(result.detailedLogs, expectedLog);
    // value_or(0) covers the case where nothing was removed and no byte figure is given.
    EXPECT_EQ(result.bytesReclaimed.value_or(0), removedBytes);
    EXPECT_EQ(result.summary, QString(c.summary).replace(QStringLiteral("<bytes>"), formatBytes(removedBytes)));
    EXPECT_FALSE(result.isSuccess);
}

// Worked: up to three stuck names are listed; five stuck show three names and "and 2 more". When
// nothing was removed, the summary has only the could-not-remove part.
INSTANTIATE_TEST_SUITE_P(
    Table, StuckReportsTest,
    ::testing::Values(
        StuckReportsCase{"one", {QStringLiteral("b.crash")},
                         QStringLiteral("Removed 4 obsolete crash reports (<bytes> reclaimed). Could not remove 1 crash report: b.crash."),
                         4},
        StuckReportsCase{"everyOne",
                         {QStringLiteral("a.ips"), QStringLiteral("b.crash"), QStringLiteral("c.spin"), QStringLiteral("d.hang"),
                          QStringLiteral("e.panic")},
                         QStringLiteral("Could not remove 5 crash reports: a.ips, b.crash, c.spin and 2 more."), 0},
        StuckReportsCase{"three", {QStringLiteral("a.ips"), QStringLiteral("c.spin"), QStringLiteral("e.panic")},
                         QStringLiteral("Removed 2 obsolete crash reports (<bytes> reclaimed). Could not remove 3 crash "
                                        "reports: a.ips, c.spin, e.panic."),
                         2}),
    [](const auto &info) { return std::string(info.param.label); });

// Where there is no folder of reports to read, the task finds nothing, touches nothing and
// still succeeds.
class DiagnosticsFindNothing : public MaintenanceEngineTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DiagnosticsFindNothing, InspectsReportsNothingAndSucceeds)
{
    const bool fileInPlace = GetParam();
    // A plain file where the folder should be is treated like no folder.
    if (fileInPlace)
        home.writeFile(QStringLiteral("Library/Logs/DiagnosticReports"), "not a folder");
    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("clean_diagnostics"));
    EXPECT_EQ(result.detailedLogs,
              QStringList({QStringLiteral("Inspecting ") + home.path() + QStringLiteral("/Library/Logs/DiagnosticReports..."),
                           QStringLiteral("Purged 0 obsolete diagnostic crash reports.")}));
    EXPECT_EQ(result.deltaMetric, QStringLiteral("0 files cleared"));
    EXPECT_EQ(result.summary, QStringLiteral("Diagnostic reports folder inspected. No obsolete crash logs found."));
    EXPECT_FALSE(result.bytesReclaimed.has_value());
    EXPECT_TRUE(result.isSuccess);
    EXPECT_TRUE(tools.calls().isEmpty());
    // The file in place of the folder is left as it was.
    EXPECT_EQ(QFile::exists(home.filePath(QStringLiteral("Library/Logs/DiagnosticReports"))), fileInPlace);
}

INSTANTIATE_TEST_SUITE_P(Folders, DiagnosticsFindNothing, ::testing::Bool(), [](const auto &info) {
    return std::string(info.param ? "FileInPlaceOfTheFolder" : "NoFolder");
});

// A link anywhere from the home folder down to the reports folder leads elsewhere: the reports
// there are left alone, the link too, and the task says it did not run.
class DiagnosticsBehindALink : public MaintenanceEngineTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(DiagnosticsBehindALink, LeaveTheLinkedFolderAloneAndFail)
{
    // Which level of the path is the link: the reports folder itself, Logs, or Library.
    const QString linked = QString::fromUtf8(GetParam());
    const QString reports = QStringLiteral("Library/Logs/DiagnosticReports");
    // The same tree, built elsewhere, and reached through the link.
    const QString elsewhere = QStringLiteral("Elsewhere/") + reports;
    // Reports planted in the tree the link leads to.
    const QString report = home.writeFile(elsewhere + QStringLiteral("/App.ips"), "report");
    const QString crash = home.writeFile(elsewhere + QStringLiteral("/Tool.crash"), "crash");
    // The link target is the same relative path under Elsewhere, so the reports path resolves
    // through the link.
    const QString linkTarget = home.filePath(QStringLiteral("Elsewhere/") + linked);
    const QString link = home.filePath(linked);
    QDir().mkpath(QFileInfo(link).absolutePath());
    ASSERT_TRUE(QFile::link(linkTarget, link));
    // Confirms the reports can be reached through the link, so leaving them alone is the engine's
    // decision.
    ASSERT_TRUE(QFile::exists(home.filePath(reports + QStringLiteral("/App.ips"))));

    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("clean_diagnostics"));

    EXPECT_TRUE(QFile::exists(report));
    EXPECT_TRUE(QFile::exists(crash));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_FALSE(result.isSuccess);
    EXPECT_FALSE(result.bytesReclaimed.has_value());
    // The warning names the reports folder, whichever level above it was the link.
    EXPECT_TRUE(result.detailedLogs.contains(QStringLiteral("  \u26A0 ") + home.filePath(reports)
                                             + QStringLiteral(" is not a folder; left alone.")))
        << result.detailedLogs.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Levels, DiagnosticsBehindALink,
                         ::testing::Values("Library/Logs/DiagnosticReports", "Library/Logs", "Library"),
                         [](const auto &info) {
                             // Slashes become underscores, giving a valid test name.
                             return QString::fromUtf8(info.param).replace(u'/', u'_').toStdString();
                         });

// --- Folders the engine empties itself, swapped while it works -------------------------------

// A tree of the same names as the home's, elsewhere: another local user's where the test runs as
// root (its folders are given to another uid), the tester's own otherwise.
class SwapTarget
{
public:
    // Creates the same relative files in a fresh temporary folder, each holding the 7 bytes of
    // "planted".
    explicit SwapTarget(const QStringList &files)
    {
        for (const QString &relative : files) {
            const QString path = m_dir.filePath(relative);
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly) || file.write("planted") != 7)
                ADD_FAILURE() << "cannot write " << path.toStdString();
        }
        // Run as another user, the tree stays the tester's own.
        if (::geteuid() != 0)
            return;
        // As root, every entry is given a uid and gid offset from the tester's; lchown changes a
        // link itself, not what it points to.
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            EXPECT_EQ(::lchown(QFile::encodeName(it.next()).constData(), ::getuid() + 4242, ::getgid() + 4242), 0);
    }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

// Moves the home's `relative` aside and puts a link to the same place in `target` there.
void swapForLink(const TempHome &home, const QString &relative, const SwapTarget &target)
{
    // The original is renamed to "<relative>.moved", so what was removed before the swap can still
    // be checked.
    const QString path = home.filePath(relative);
    ASSERT_TRUE(QDir().rename(path, path + QStringLiteral(".moved")));
    // The link points to the same relative path in the target tree, so the folder's path now
    // resolves to the planted files.
    ASSERT_TRUE(QFile::link(target.filePath(relative), path));
}

struct MidRunSwapCase {
    const char *label;
    const char *taskID;
    const char *folder;  // the folder the task empties, below the home folder
    const char *swapped; // the folder on the way to it that becomes a link after the first removal
};

void PrintTo(const MidRunSwapCase &c, std::ostream *os) { *os << c.label; }

class MidRunSwap : public MaintenanceEngineTest, public ::testing::WithParamInterface<MidRunSwapCase> {};

// The folder a task empties, or one on the way to it, swapped for a link between two removals:
// what the link leads to stays, and the task fails instead of reporting success.
TEST_P(MidRunSwap, LeavesWhatTheLinkLeadsToAndFails)
{
    const MidRunSwapCase &c = GetParam();
    const QString folder = QString::fromUtf8(c.folder);
    // Three reports, each matched by the diagnostics suffixes and, for the thumbnail cases, plain
    // files under the cache.
    const QStringList names{QStringLiteral("a.ips"), QStringLiteral("b.crash"), QStringLiteral("c.hang")};
    QStringList relatives;
    for (const QString &name : names) {
        home.writeFile(folder + u'/' + name, "report");
        relatives << folder + u'/' + name;
    }
    // The planted tree mirrors these files, so after the swap every name resolves to a file that
    // must survive.
    const SwapTarget target(relatives);
    const QString swapped = QString::fromUtf8(c.swapped);

    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    QStringList asked;
    // Records each name handed over, removes it with the engine's own remover, and swaps the
    // folder for a link after the first removal.
    engine.setRemover([&](const QString &path, QString *error, qint64 *bytes, const MaintenanceEngine::Remover &own) {
        asked << QFileInfo(path).fileName();
        const bool removed = own(path, error, bytes);
        if (asked.size() == 1)
            swapForLink(home, swapped, target);
        return removed;
    });
    const MaintenanceEngine::TaskResult result = run(engine, QString::fromUtf8(c.taskID));

    // The engine still hands all three entries to the remover after the swap. The check is that
    // its own removal leaves the ones now behind the link.
    EXPECT_EQ(asked, names) << "every entry goes through the engine's removal";
    EXPECT_TRUE(QFileInfo(home.filePath(swapped)).isSymLink());
    // The part of the folder below the swapped level is carried over: swapped .cache with folder
    // .cache/thumbnails gives .cache.moved/thumbnails.
    const QString movedFolder = home.filePath(swapped + QStringLiteral(".moved") + folder.mid(swapped.size()));
    EXPECT_FALSE(QFile::exists(movedFolder + QStringLiteral("/a.ips"))) << "removed before the swap";
    for (const QString &relative : relatives)
        EXPECT_TRUE(QFile::exists(target.filePath(relative))) << relative.toStdString() << " behind the link is gone";
    EXPECT_FALSE(result.isSuccess);
}

// Each task is swapped at the folder it empties and at one level above it.
INSTANTIATE_TEST_SUITE_P(
    Folders, MidRunSwap,
    ::testing::Values(MidRunSwapCase{"thumbnails", "rebuild_quicklook", ".cache/thumbnails", ".cache/thumbnails"},
                      MidRunSwapCase{"cacheAboveThumbnails", "rebuild_quicklook", ".cache/thumbnails", ".cache"},
                      MidRunSwapCase{"reports", "clean_diagnostics", "Library/Logs/DiagnosticReports",
                                     "Library/Logs/DiagnosticReports"},
                      MidRunSwapCase{"logsAboveReports", "clean_diagnostics", "Library/Logs/DiagnosticReports", "Library/Logs"}),
    [](const auto &info) { return std::string(info.param.label); });

// The thumbnail cache is reached from the home folder through real folders: a ~/.cache that is a
// link (its variable unset) is not followed and fails the task with the line the report purge
// gives. A cache folder the variable moves elsewhere is the user's choice and is used as named.
struct LinkedCacheCase {
    const char *label;
    bool configured; // XDG_CACHE_HOME names the link; otherwise it is unset and ~/.cache is the link
};

void PrintTo(const LinkedCacheCase &c, std::ostream *os) { *os << c.label; }

class LinkedCacheFolder : public MaintenanceEngineTest, public ::testing::WithParamInterface<LinkedCacheCase> {};

TEST_P(LinkedCacheFolder, IsFollowedOnlyWhereTheVariableNamesIt)
{
    const LinkedCacheCase &c = GetParam();
    // The link target holds a thumbnail, which must survive unless the variable names the link.
    const SwapTarget target({QStringLiteral("cache/thumbnails/normal/0a1b.png")});
    // The link is placed either at ~/.cache or at a folder that XDG_CACHE_HOME will name.
    const QString link = home.filePath(c.configured ? QStringLiteral("Configured/cache") : QStringLiteral(".cache"));
    QDir().mkpath(QFileInfo(link).path());
    // Anything already at the link's path is removed first, so QFile::link can create it.
    QDir(link).removeRecursively();
    ASSERT_TRUE(QFile::link(target.filePath(QStringLiteral("cache")), link));
    // The variable is set or unset before the engine is built, for this process as a whole.
    if (c.configured)
        qputenv("XDG_CACHE_HOME", QFile::encodeName(link));
    else
        qunsetenv("XDG_CACHE_HOME");

    MaintenanceEngine engine(home.path(), tools.runner(), meminfoPath, system);
    const MaintenanceEngine::TaskResult result = run(engine, QStringLiteral("rebuild_quicklook"));

    const QString thumbnails = link + QStringLiteral("/thumbnails");
    // Only the configured case succeeds and empties the linked cache; otherwise the thumbnail
    // stays and a warning names the path.
    EXPECT_EQ(result.isSuccess, c.configured);
    EXPECT_EQ(QFile::exists(target.filePath(QStringLiteral("cache/thumbnails/normal/0a1b.png"))), !c.configured);
    EXPECT_EQ(result.detailedLogs.contains(QStringLiteral("  \u26A0 ") + thumbnails + QStringLiteral(" is not a folder; left alone.")),
              !c.configured)
        << result.detailedLogs.join(u'\n').toStdString();
    // The link itself is never removed.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
}

INSTANTIATE_TEST_SUITE_P(Variable, LinkedCacheFolder,
                         ::testing::Values(LinkedCacheCase{"unset", false}, LinkedCacheCase{"namesTheLink", true}),
                         [](const auto &info) { return std::string(info.param.label); });

// --- One task at a time --------------------------------------------------------------------

TEST_F(MaintenanceEngineTest, TasksAndListingsNeverOverlap)
{
    // How many runner calls are in progress right now.
    std::atomic<int> running{0};
    // The highest count seen at once.
    std::atomic<int> mostAtOnce{0};
    std::atomic<int> calls{0};
    const QString data = Paths::xdgBaseFolder(Paths::XdgBase::data, home.path());
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/applications")));
    ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/mime/packages")));
    // Every launch, from any task or listing, passes through this runner, so any overlap between
    // them would show here.
    MaintenanceEngine engine(home.path(), [&](const QString &, const QStringList &, int) {
        const int now = ++running;
        int seen = mostAtOnce.load();
        // Raises mostAtOnce to `now` if it is higher, retrying when another thread changed it
        // between the load and the exchange.
        while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
        }
        QThread::msleep(5); // widen the window an overlap would need
        ++calls;
        --running;
        ProcessResult result;
        result.started = true;
        result.exitCode = 0;
        return result;
    }, meminfoPath, system);

    QList<QFuture<MaintenanceEngine::TaskResult>> runs;
    QList<QFuture<QStringList>> listings;
    // Three rounds, each queueing every catalogue task and one listing before anything is awaited.
    for (int round = 0; round < 3; ++round) {
        for (const MaintenanceTaskItem &task : MaintenanceTaskItem::catalogue())
            runs << engine.runTask(task.id);
        listings << engine.listLocalSnapshots();
    }
    for (auto &future : runs)
        future.waitForFinished();
    for (auto &future : listings)
        future.waitForFinished();
    // Never more than one runner call at a time.
    EXPECT_EQ(mostAtOnce.load(), 1);
    // Per round: free_ram 2, thin_snapshots 3, flush_dns 1, the thumbnail and diagnostics tasks 0,
    // launch services 2, the indexer 1, verification 1, which makes 10, plus one listing call.
    // Three rounds give 33.
    EXPECT_EQ(calls.load(), 3 * (2 + 3 + 1 + 0 + 0 + 2 + 1 + 1) + 3);
    EXPECT_EQ(runs.size(), 24);
    // Results come back in the order queued, so run i is catalogue entry i modulo 8.
    for (qsizetype i = 0; i < runs.size(); ++i)
        EXPECT_EQ(runs.at(i).result().taskID, MaintenanceTaskItem::catalogue().at(i % 8).id);
}

} // namespace
