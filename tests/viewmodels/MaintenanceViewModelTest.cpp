/*
 * Tests the maintenance view model and its presentation helpers against a fake engine whose task
 * runs end only when a test calls finish or fail. SetUp installs the fake's operations into the
 * fixture's model, so the model's task runs, snapshot listing, availability check and clock all
 * come from fields the tests change directly. Tests drive selection, pipelines, single runs and
 * log inspection through the model, then read back its texts, counts and per-task row maps.
 * Last-run dates are read through MaintenanceLastRun and written through Preferences. The free
 * MaintenancePresentation functions are checked with tables of inputs and expected outputs.
 */
#include "core/services/MaintenanceLastRun.h"
#include "core/services/Preferences.h"
#include "viewmodels/maintenance/MaintenancePresentation.h"
#include "viewmodels/maintenance/MaintenanceViewModel.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QHash>
#include <QPromise>
#include <QSet>
#include <QSignalSpy>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

using TaskResult = MaintenanceEngine::TaskResult;
using Filter = MaintenanceViewModel::TaskFilter;

// Pumps the event loop five times so continuations on a just-finished future, and any events those
// continuations post in turn, are delivered before the test reads the model; a single pass could
// leave follow-up work queued.
void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// Builds a minimal result whose title is the id itself, with one log line and the current UTC
// time; tests that check catalogue titles or timestamps overwrite those fields afterwards.
TaskResult resultFor(const QString &id, bool success, const QString &summary = QStringLiteral("done"))
{
    TaskResult result;
    result.taskID = id;
    result.title = id;
    result.summary = summary;
    result.detailedLogs = {QStringLiteral("line")};
    result.timestamp = QDateTime::currentDateTimeUtc();
    result.isSuccess = success;
    return result;
}

// An engine whose runs end when the test says so, recording the order they were asked in.
struct FakeEngine {
    // Ids in the order runTask was called, so tests can assert one-at-a-time sequencing and that
    // skipped or cancelled tasks never reached the engine.
    QStringList started;
    // One open promise per started id. The shared_ptr keeps each promise alive after runTask
    // returns, so its future stays unfinished until finish or fail; starting the same id again
    // replaces the entry.
    QHash<QString, std::shared_ptr<QPromise<TaskResult>>> pending;
    // Ids that isAvailable reports as unable to run; left empty, every task counts as available.
    QSet<QString> unavailable;
    // Counts listLocalSnapshots calls, so a test can check that one thin_snapshots run triggers
    // exactly one refresh.
    int snapshotListings = 0;
    // Fixed time returned by now; tests move it forward to change the ages the model shows.
    QDateTime clock = QDateTime(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);

    MaintenanceViewModel::Operations operations()
    {
        MaintenanceViewModel::Operations ops;
        // Returns a started but unfinished future, so the model sees the task as running until the
        // test resolves it.
        ops.runTask = [this](const QString &id) {
            started << id;
            auto promise = std::make_shared<QPromise<TaskResult>>();
            promise->start();
            pending.insert(id, promise);
            return promise->future();
        };
        // Unlike runTask, this future is already finished with one snapshot name, so the listing
        // completes as soon as its continuation is delivered.
        ops.listLocalSnapshots = [this] {
            ++snapshotListings;
            QPromise<QStringList> promise;
            promise.start();
            promise.addResult(QStringList{QStringLiteral("com.example.snapshot.1")});
            promise.finish();
            return promise.future();
        };
        ops.isAvailable = [this](const QString &id) { return !unavailable.contains(id); };
        ops.now = [this] { return clock; };
        return ops;
    }
    // The id must be pending. take removes it, so the same id can be started again later, and
    // settle lets the model react before the caller checks it.
    void finish(const QString &id, const TaskResult &result)
    {
        auto promise = pending.take(id);
        promise->addResult(result);
        promise->finish();
        settle();
    }
    // Ends the run with an exception rather than a result; the pipeline test shows the message
    // then appears in the summary as "Error: " plus the message.
    void fail(const QString &id, const QString &message)
    {
        auto promise = pending.take(id);
        promise->setException(MaintenanceError(QStringLiteral("MaintenanceEngine"), 404, message));
        promise->finish();
        settle();
    }
};

// engine is declared before model, so it is built first and destroyed after the model, which keeps
// the lambdas that capture engine's this valid for as long as the model can call them.
class MaintenanceViewModelTest : public TempHomeTest
{
protected:
    FakeEngine engine;
    MaintenanceViewModel model;
    // Operations are installed before any test body, so the initial selection a test reads already
    // reflects the fake's availability.
    void SetUp() override { model.setOperations(engine.operations()); }
};

} // namespace

TEST_F(MaintenanceViewModelTest, StartsWithTheOneClickTasksSelectedAndFiltersByCategory)
{
    // The five one-click tasks start selected, in catalogue order.
    EXPECT_EQ(model.selectedTaskIds(), (QStringList{"free_ram", "thin_snapshots", "flush_dns", "rebuild_quicklook", "clean_diagnostics"}));
    const struct {
        Filter filter;
        QStringList ids;
    } cases[] = {
        {Filter::All, {"free_ram", "thin_snapshots", "flush_dns", "rebuild_quicklook", "clean_diagnostics",
                       "rebuild_launch_services", "reindex_spotlight", "verify_disk_integrity"}},
        {Filter::Recommended, {"free_ram", "thin_snapshots", "flush_dns", "rebuild_quicklook", "clean_diagnostics"}},
        {Filter::Memory, {"free_ram"}},
        {Filter::Storage, {"thin_snapshots", "clean_diagnostics", "verify_disk_integrity"}},
        {Filter::System, {"rebuild_quicklook", "rebuild_launch_services", "reindex_spotlight"}},
        {Filter::Network, {"flush_dns"}},
    };
    // The All list gives the catalogue order, and each category list keeps that relative order;
    // taskCount must equal the filtered list's length for every filter.
    for (const auto &c : cases) {
        model.setActiveFilter(c.filter);
        // The filter's title is streamed into the failure message to tell the cases apart.
        EXPECT_EQ(model.filteredTaskIds(), c.ids) << MaintenanceViewModel::filterTitle(c.filter).toStdString();
        EXPECT_EQ(model.taskCount(c.filter), c.ids.size());
    }
}

TEST_F(MaintenanceViewModelTest, SelectionPresetsAndCountedTexts)
{
    // With the five presets selected, both texts use the plural form.
    EXPECT_EQ(model.selectionCountText(), QStringLiteral("5 Tasks Selected"));
    EXPECT_EQ(model.pipelineButtonText(), QStringLiteral("Run 5 Maintenance Tasks"));
    model.deselectAll();
    EXPECT_EQ(model.selectionCountText(), QStringLiteral("0 Tasks Selected"));
    // An empty selection disables the pipeline button.
    EXPECT_FALSE(model.canRunPipeline());
    model.toggleSelection(QStringLiteral("flush_dns"));
    EXPECT_EQ(model.selectionCountText(), QStringLiteral("1 Task Selected"));
    EXPECT_EQ(model.pipelineButtonText(), QStringLiteral("Run 1 Maintenance Task"));
    model.selectAll();
    EXPECT_EQ(model.selectedTaskIds().size(), 8);
    model.selectRecommended();
    EXPECT_EQ(model.selectedTaskIds().size(), 5);
    // An unknown id is ignored, so the count stays at 5.
    model.toggleSelection(QStringLiteral("no_such_task"));
    EXPECT_EQ(model.selectedTaskIds().size(), 5);
}

TEST_F(MaintenanceViewModelTest, ATaskThatCannotRunHereIsNeverSelectedSoBothCountsAgree)
{
    // Three of the eight tasks cannot run here. Recommended then yields 5 minus 2 = 3, and Select
    // All yields 8 minus 3 = 5.
    engine.unavailable = {QStringLiteral("thin_snapshots"), QStringLiteral("rebuild_quicklook"),
                          QStringLiteral("verify_disk_integrity")};
    const struct {
        const char *what;
        std::function<void()> act;
        QStringList selected;
    } cases[] = {
        {"the one-click tasks of a new screen", [] {}, {"free_ram", "flush_dns", "clean_diagnostics"}},
        {"Select All", [this] { model.selectAll(); },
         {"free_ram", "flush_dns", "clean_diagnostics", "rebuild_launch_services", "reindex_spotlight"}},
        {"Select Recommended", [this] { model.selectRecommended(); }, {"free_ram", "flush_dns", "clean_diagnostics"}},
        {"a checkbox of a task that cannot run", [this] {
             model.deselectAll();
             model.toggleSelection(QStringLiteral("thin_snapshots"));
         }, {}},
        {"a checkbox after a preset named the task", [this] {
             model.selectAll();
             model.toggleSelection(QStringLiteral("rebuild_quicklook"));
             // From Select All's five, toggling the unavailable rebuild_quicklook changes nothing
             // and toggling reindex_spotlight removes it, leaving 4.
             model.toggleSelection(QStringLiteral("reindex_spotlight"));
         }, {"free_ram", "flush_dns", "clean_diagnostics", "rebuild_launch_services"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from the recommended selection, so each action is measured from the
        // same state rather than from the previous case's result.
        model.selectRecommended();
        c.act();
        EXPECT_EQ(model.selectedTaskIds(), c.selected);
        const QString n = QString::number(c.selected.size());
        // The plural "s" is dropped only when exactly one task is selected, so an empty selection
        // reads "0 Tasks".
        const QString s = c.selected.size() == 1 ? QString() : QStringLiteral("s");
        EXPECT_EQ(model.selectionCountText(), n + " Task" + s + " Selected");
        EXPECT_EQ(model.pipelineButtonText(), "Run " + n + " Maintenance Task" + s);
        // The row map of every unavailable task must report it as unselected, whatever the action
        // did.
        for (const QString &id : engine.unavailable)
            EXPECT_FALSE(model.task(id).value("isSelected").toBool()) << id.toStdString();
    }
}

TEST_F(MaintenanceViewModelTest, PipelineRunsInOrderSkipsUnavailableTasksAndKeepsGoingAfterAFailure)
{
    engine.unavailable = {QStringLiteral("thin_snapshots"), QStringLiteral("verify_disk_integrity")};
    // The Memory filter shows only free_ram, yet selectAll still picks all 8 minus the 2
    // unavailable = 6, so neither selection nor the run is limited to visible rows.
    model.setActiveFilter(Filter::Memory); // hidden tasks run too
    model.selectAll();
    EXPECT_EQ(model.pipelineButtonText(), QStringLiteral("Run 6 Maintenance Tasks"));
    model.runSelectedPipeline();
    // The first task starts inside runSelectedPipeline, before any future completes.
    ASSERT_TRUE(model.isBatchRunning());
    EXPECT_EQ(model.batchTotalCount(), 6);
    EXPECT_EQ(model.batchCompletedCount(), 0);
    EXPECT_EQ(model.pipelineButtonText(), QStringLiteral("Running Pipeline..."));
    EXPECT_FALSE(model.canRunPipeline());

    const QStringList expected{"free_ram", "flush_dns", "rebuild_quicklook", "clean_diagnostics", "rebuild_launch_services",
                               "reindex_spotlight"};
    // Each iteration expects exactly i+1 started tasks, so the next task may start only once the
    // previous future has been delivered. At i == 1 the engine throws, at i == 2 it returns an
    // unsuccessful result, and all other runs succeed; every outcome still advances the completed
    // count.
    for (int i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(engine.started.size(), i + 1) << "one task at a time";
        EXPECT_EQ(engine.started.last(), expected.at(i));
        // The current title comes from the catalogue entry, not from the result.
        EXPECT_EQ(model.currentBatchTaskTitle(), MaintenanceTaskItem::find(expected.at(i))->title);
        EXPECT_TRUE(model.isRunning(expected.at(i)));
        if (i == 1)
            engine.fail(expected.at(i), QStringLiteral("Unknown maintenance task: flush_dns"));
        else
            engine.finish(expected.at(i), resultFor(expected.at(i), i != 2));
        EXPECT_EQ(model.batchCompletedCount(), i + 1);
    }
    EXPECT_FALSE(model.isBatchRunning());
    EXPECT_TRUE(model.currentBatchTaskTitle().isEmpty());
    // The run order is catalogue order with the unavailable tasks removed.
    EXPECT_EQ(engine.started, expected);

    // A failure of the engine becomes a failure result titled with the catalogue title.
    const auto failed = model.result(QStringLiteral("flush_dns"));
    ASSERT_TRUE(failed);
    EXPECT_FALSE(failed->isSuccess);
    EXPECT_EQ(failed->title, QStringLiteral("Flush DNS Cache"));
    EXPECT_EQ(failed->summary, QStringLiteral("Error: Unknown maintenance task: flush_dns"));
    EXPECT_EQ(failed->detailedLogs, QStringList{"Error executing task: Unknown maintenance task: flush_dns"});
    // Only runs that returned a result are recorded.
    EXPECT_FALSE(MaintenanceLastRun::lastRunDate(QStringLiteral("flush_dns")));
    // rebuild_quicklook failed but returned a result, so its run is stored at the fake clock's
    // time.
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(QStringLiteral("rebuild_quicklook")), engine.clock);
    // A red result stays red in its row.
    const QVariantMap row = model.task(QStringLiteral("rebuild_quicklook"));
    EXPECT_TRUE(row.value("hasResult").toBool());
    EXPECT_FALSE(row.value("resultIsSuccess").toBool());
}

TEST_F(MaintenanceViewModelTest, CancelStopsBeforeTheNextTaskAndANewPipelineStartsAfresh)
{
    model.deselectAll();
    // The selection is built from empty, so only these three tasks form the pipeline.
    for (const char *id : {"free_ram", "flush_dns", "clean_diagnostics"})
        model.toggleSelection(QString::fromLatin1(id));
    model.runSelectedPipeline();
    // Cancelling right after the first task has started leaves that task running to its end.
    model.cancelPipeline();
    EXPECT_TRUE(model.isBatchRunning()) << "the task in progress finishes";
    engine.finish(QStringLiteral("free_ram"), resultFor(QStringLiteral("free_ram"), true));
    EXPECT_FALSE(model.isBatchRunning());
    EXPECT_EQ(model.batchCompletedCount(), 1);
    EXPECT_EQ(model.batchTotalCount(), 3);
    // Only free_ram reached the engine, and no result was made for the tasks that never ran.
    EXPECT_EQ(engine.started, QStringList{"free_ram"});
    EXPECT_FALSE(model.result(QStringLiteral("flush_dns")));

    model.runSelectedPipeline();
    // A new run clears the cancel request and starts one more task, rather than staying stopped.
    EXPECT_FALSE(model.cancelBatchRequested());
    EXPECT_EQ(engine.started.size(), 2);
}

TEST_F(MaintenanceViewModelTest, SingleRunsRefuseWhatTheButtonsForbidAndRefreshTheirFigures)
{
    engine.unavailable = {QStringLiteral("verify_disk_integrity")};
    // An unavailable task is refused before the engine is called, and its row shows it as
    // unavailable.
    model.runSingleTask(QStringLiteral("verify_disk_integrity"));
    EXPECT_TRUE(engine.started.isEmpty()) << "a task with nothing to run it is not started";
    EXPECT_FALSE(model.task(QStringLiteral("verify_disk_integrity")).value("isAvailable").toBool());

    const int listingsBefore = engine.snapshotListings;
    model.runSingleTask(QStringLiteral("thin_snapshots"));
    // The second call arrives while the first run is still pending, so it starts nothing.
    model.runSingleTask(QStringLiteral("thin_snapshots"));
    EXPECT_EQ(engine.started, QStringList{"thin_snapshots"}) << "a running task is not started twice";
    EXPECT_FALSE(model.canRunPipeline()) << "no pipeline while a single task runs";
    engine.finish(QStringLiteral("thin_snapshots"), resultFor(QStringLiteral("thin_snapshots"), true));
    // Finishing thin_snapshots triggers exactly one new listing, and the model shows the names the
    // fake returned.
    EXPECT_EQ(engine.snapshotListings, listingsBefore + 1);
    EXPECT_EQ(model.localSnapshots(), QStringList{"com.example.snapshot.1"});

    // A failure of the engine in a single run is titled with the task id.
    model.runSingleTask(QStringLiteral("free_ram"));
    engine.fail(QStringLiteral("free_ram"), QStringLiteral("Unknown maintenance task: free_ram"));
    // Unlike the pipeline, where the same kind of failure took the catalogue title, a single run
    // uses the bare id as its title.
    EXPECT_EQ(model.result(QStringLiteral("free_ram"))->title, QStringLiteral("free_ram"));

    // A refused run says so and is never a success.
    TaskResult refused = resultFor(QStringLiteral("flush_dns"), false, QStringLiteral("Administrator rights were refused."));
    // The result is flagged as refused as well as unsuccessful, and its summary becomes the row's
    // result text.
    refused.wasRefused = true;
    model.runSingleTask(QStringLiteral("flush_dns"));
    engine.finish(QStringLiteral("flush_dns"), refused);
    const QVariantMap row = model.task(QStringLiteral("flush_dns"));
    EXPECT_FALSE(row.value("resultIsSuccess").toBool());
    EXPECT_TRUE(row.value("resultWasRefused").toBool());
    EXPECT_EQ(row.value("resultText").toString(), QStringLiteral("Administrator rights were refused."));
}

TEST_F(MaintenanceViewModelTest, LastRunPrefersTheCurrentKeyThenTheOlderOnes)
{
    Preferences &preferences = Preferences::shared();
    const QDateTime mavix(QDate(2025, 1, 1), QTime(8, 0), Qt::UTC);
    const QDateTime glimwey(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
    preferences.setValue(QStringLiteral("Mavix_Maintenance_LastRun_flush_dns"), mavix);
    // Mavix, Glimwey and Tallowbracken are the key prefixes used as they stand. With only the
    // Mavix key set, that date is read.
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(QStringLiteral("flush_dns")), mavix);
    preferences.setValue(QStringLiteral("Glimwey_Maintenance_LastRun_flush_dns"), glimwey);
    // Once the Glimwey key is set, its date wins over the Mavix one.
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(QStringLiteral("flush_dns")), glimwey);
    preferences.setValue(QStringLiteral("Tallowbracken_Maintenance_LastRun_flush_dns"), QStringLiteral("not a date"));
    // A Tallowbracken value that is not a date is passed over, and the Glimwey date is still
    // returned.
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(QStringLiteral("flush_dns")), glimwey);

    model.runSingleTask(QStringLiteral("flush_dns"));
    engine.finish(QStringLiteral("flush_dns"), resultFor(QStringLiteral("flush_dns"), true));
    // A completed run records the fake clock's time, which wins over all three older entries.
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(QStringLiteral("flush_dns")), engine.clock);
    // The clock has not moved since the run, so the age reads zero seconds; a task with no record
    // reads "Never run".
    EXPECT_EQ(model.task(QStringLiteral("flush_dns")).value("lastRunText").toString(), QStringLiteral("Run 0 sec. ago"));
    EXPECT_EQ(model.task(QStringLiteral("free_ram")).value("lastRunText").toString(), QStringLiteral("Never run"));
}

// A screen left open after a run reads the age the clock gives, as a screen built anew would:
// the model wakes when a row's text would change (here in a second), with nothing else happening.
TEST_F(MaintenanceViewModelTest, TheLastRunTextsFollowTheClock)
{
    const QString id = QStringLiteral("flush_dns");
    model.runSingleTask(id);
    engine.finish(id, resultFor(id, true));
    EXPECT_EQ(model.task(id).value("lastRunText").toString(), QStringLiteral("Run 0 sec. ago"));

    // The spy is created after the run, so only changes caused by time passing are counted.
    QSignalSpy changed(&model, &MaintenanceViewModel::tasksChanged);
    const int revision = model.revision();
    // The fake clock jumps 80 seconds at once; the model notices only when its wake-up fires and
    // reads now again, and 80 seconds then reads as one minute.
    engine.clock = engine.clock.addSecs(80);
    ASSERT_TRUE(waitUntil([&] { return !changed.isEmpty(); })) << "the rows hear that the age moved on";
    // The revision counter rises with the change, so views tied to it redraw.
    EXPECT_GT(model.revision(), revision);
    EXPECT_EQ(model.task(id).value("lastRunText").toString(), QStringLiteral("Run 1 min. ago"));
    EXPECT_EQ(model.task(QStringLiteral("free_ram")).value("lastRunText").toString(), QStringLiteral("Never run"));
}

TEST_F(MaintenanceViewModelTest, TheLogSheetShowsAndCopiesTheInspectedResult)
{
    TaskResult result = resultFor(QStringLiteral("flush_dns"), true, QStringLiteral("DNS cache flushed."));
    result.title = QStringLiteral("Flush DNS Cache");
    result.detailedLogs = {QStringLiteral("✓ flushed, but error seen"), QStringLiteral("Error executing task: gone"),
                           QStringLiteral("an error"), QStringLiteral("⚠ slow")};
    result.timestamp = QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53), Qt::UTC);
    model.runSingleTask(QStringLiteral("flush_dns"));
    engine.finish(QStringLiteral("flush_dns"), result);
    model.inspectResult(QStringLiteral("flush_dns"));
    ASSERT_TRUE(model.hasInspectedResult());
    const QVariantList lines = model.inspectedResultValue().value("lines").toList();
    QStringList tones;
    for (const QVariant &line : lines)
        tones << line.toMap().value("tone").toString();
    // The expected tones show that the leading mark decides first: a check-mark line is success
    // even though it contains "error", a warning mark counts as a problem, a plain line containing
    // "error" is a problem, and the "Error executing task:" line stays plain.
    EXPECT_EQ(tones, (QStringList{"success", "plain", "problem", "problem"}));
    // The copied text is a header with the title, summary and UTC timestamp (date, time and +0000
    // offset), then a blank line, then the log lines in order, unwrapped.
    EXPECT_EQ(model.inspectedLogText(),
              QStringLiteral("=== Flush DNS Cache Execution Log ===\nSummary: DNS cache flushed.\n"
                             "Timestamp: 2025-03-14 09:26:53 +0000\n\n"
                             "✓ flushed, but error seen\nError executing task: gone\nan error\n⚠ slow"));
    model.dismissResult();
    // dismissResult clears the inspected result.
    EXPECT_FALSE(model.hasInspectedResult());
}

TEST(MaintenancePresentation, LogLinesBreakAtSpacesAndKeepWhatFitsWhole)
{
    const struct {
        const char *line;
        int columns;
        const char *shown;
    } cases[] = {
        {"alpha beta gamma", 10, "alpha beta\ngamma"},
        {"alpha beta", 10, "alpha beta"},
        {"see /a/b/c/d now", 8, "see\n/a/b/c/d\nnow"},
        {"see /home/u/.cache/thumbnails/normal", 12, "see\n/home/u/.cac\nhe/thumbnail\ns/normal"},
        {"  > one two", 7, "  > one\ntwo"},
        {"one two\nthree four", 9, "one two\nthree\nfour"},
        {"trailing   ", 8, "trailing"},
        {"as it is", 0, "as it is"},
    };
    // The cases show that lines wrap at spaces, that a word exactly the column width stays whole
    // (8 characters in 8 columns), and that a longer word is cut every N characters (12 columns
    // cut the path into 12, 12 and 8). Leading indentation is kept, an embedded newline starts a
    // fresh line, trailing spaces are dropped, and 0 columns returns the line unchanged.
    for (const auto &c : cases)
        EXPECT_EQ(MaintenancePresentation::wrappedLogLine(QString::fromUtf8(c.line), c.columns), QString::fromUtf8(c.shown))
            << c.line << " in " << c.columns << " columns";
}

TEST(MaintenancePresentation, CardFigures)
{
    using namespace MaintenancePresentation;
    const struct {
        qint64 used, total, percent;
        bool high;
    } usage[] = {{85, 100, 85, false}, {855, 1000, 85, true}, {999, 1000, 99, true}, {5, 0, 0, false}, {0, -3, 0, false}};
    for (const auto &c : usage) {
        EXPECT_EQ(memoryUsage(c.used, c.total).percent, c.percent) << c.used << "/" << c.total;
        EXPECT_EQ(memoryUsage(c.used, c.total).isHigh, c.high) << c.used << "/" << c.total;
    }

    // The third width is the first argument minus the next two: 100 - 50 - 30 = 20. The next line
    // gives 100 - 80 - 40 = -20, which is clamped to 0.
    const BarWidths w = barWidths(100, 50, 30, 100);
    EXPECT_DOUBLE_EQ(w.first, 50);
    EXPECT_DOUBLE_EQ(w.second, 30);
    EXPECT_DOUBLE_EQ(w.third, 20);
    EXPECT_DOUBLE_EQ(barWidths(100, 80, 40, 100).third, 0) << "never negative";
    EXPECT_DOUBLE_EQ(barWidths(100, 0, 0, 0).third, 100) << "no total yet: all free";

    const StorageSplit none = storageSplit(std::nullopt, 0, 0);
    EXPECT_EQ(none.used + none.purgeable + none.free, 0);
    // Free is the second argument (300), purgeable is the third minus the second (400 - 300 =
    // 100), and used is the total minus the larger of the two (1000 - 400 = 600).
    const StorageSplit split = storageSplit(1000, 300, 400);
    EXPECT_EQ(split.purgeable, 100);
    EXPECT_EQ(split.used, 600);
    EXPECT_EQ(split.free, 300);
    // Here 100 - 1200 and 1000 - 1200 both fall below zero and are clamped to 0.
    const StorageSplit odd = storageSplit(1000, 1200, 100); // more available than the total
    EXPECT_EQ(odd.purgeable, 0);
    EXPECT_EQ(odd.used, 0);

    // The limit is exactly 10 GiB: that size is not large, and one byte more is.
    EXPECT_FALSE(purgeableIsLarge(10LL * 1024 * 1024 * 1024));
    EXPECT_TRUE(purgeableIsLarge(10LL * 1024 * 1024 * 1024 + 1));
    // While inspecting, the count is ignored; the other two texts differ by whether the count is
    // zero.
    EXPECT_EQ(snapshotLine(true, 3), QStringLiteral("Inspecting snapshots..."));
    EXPECT_EQ(snapshotLine(false, 0), QStringLiteral("Snapshots in Sync (0 snapshots)"));
    EXPECT_EQ(snapshotLine(false, 1), QStringLiteral("Can Thin 1 Snapshot(s)"));

    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    EXPECT_EQ(lastRunText(std::nullopt, now), QStringLiteral("Never run"));
    EXPECT_EQ(lastRunText(now.addSecs(-5 * 60), now), QStringLiteral("Run 5 min. ago"));
    // One day takes the singular "day", and more days take "days".
    EXPECT_EQ(lastRunText(now.addDays(-1), now), QStringLiteral("Run 1 day ago"));
    EXPECT_EQ(lastRunText(now.addDays(-3), now), QStringLiteral("Run 3 days ago"));
}

// How long a last-run text holds: exactly until the text first reads otherwise, in every unit,
// across the edges of the units and for a date ahead of the clock.
TEST(MaintenancePresentation, ALastRunTextHoldsUntilItFirstReadsOtherwise)
{
    using MaintenancePresentation::lastRunText, MaintenancePresentation::lastRunTextHoldsFor;
    const QDateTime now(QDate(2026, 12, 14), QTime(12, 0), Qt::UTC);
    // Millisecond units for the hold table.
    const qint64 s = 1000, min = 60 * s, hr = 60 * min, day = 24 * hr;
    // Worked row: a run 400 days ago reads one year, since a year is 365 days, and it holds until
    // 730 days, which is 330 more.
    const struct {
        qint64 ago; // ms before now that the task ran; negative: ahead of the clock
        qint64 holds;
    } cases[] = {
        {0, s},
        {400, 600},
        {59 * s + 1, 999},        // "59 sec." becomes "1 min."
        {80 * s, 40 * s},         // "1 min." becomes "2 min."
        {59 * min, min},          // "59 min." becomes "1 hr."
        {5 * hr + 30 * min, 30 * min},
        {2 * day, day},
        {6 * day + 5 * hr, 19 * hr}, // "6 days" becomes "1 wk."
        {29 * day, day},            // "4 wk." becomes "1 mo." at 30 days, before the fifth week
        {364 * day, day},           // "12 mo." becomes "1 yr." at 365 days
        {400 * day, 330 * day},
        {-5500, 501},              // "Run in 5 sec." becomes "Run in 4 sec."
        {-1000, 1},                // "Run in 1 sec." becomes "Run 0 sec. ago"
        {-90 * s, 30 * s + 1},     // "Run in 1 min." becomes "Run in 59 sec."
    };
    // For each case, the text 1 ms before the hold ends must match the current text, and the text
    // at the hold must differ, which proves the hold is exact rather than just a lower bound.
    for (const auto &c : cases) {
        const QDateTime ran = now.addMSecs(-c.ago);
        SCOPED_TRACE(lastRunText(ran, now).toStdString());
        const std::optional<qint64> holds = lastRunTextHoldsFor(ran, now);
        ASSERT_TRUE(holds.has_value());
        EXPECT_EQ(*holds, c.holds);
        EXPECT_EQ(lastRunText(ran, now.addMSecs(*holds - 1)), lastRunText(ran, now));
        EXPECT_NE(lastRunText(ran, now.addMSecs(*holds)), lastRunText(ran, now));
    }
    // A missing or invalid date gives no hold, so there is no moment at which its text would
    // change.
    EXPECT_FALSE(lastRunTextHoldsFor(std::nullopt, now).has_value());
    EXPECT_FALSE(lastRunTextHoldsFor(QDateTime(), now).has_value());
}
