/*
 * Drives AppState through its scans, figures and lifetime total, with fake engines, fake volumes
 * and a probe that always grants access, all passed to its constructor. FakeEngines hands each
 * stage a QPromise the test finishes by hand, or at once when immediate is set, so a test decides
 * when each of the four stages ends and can check progress, statuses and figures in between.
 * Results reach the state through queued continuations, so tests wait with waitUntil or settle
 * rather than checking right after finish. Further tests cover cancelling and restarting in each
 * stage, saturating sums, a lifetime total shared through Preferences with another process,
 * DistinctBytes' counting of nested folders and linked files, and measuring again after exclusion
 * changes and clean-ups.
 */
#include "core/services/Preferences.h"
#include "core/state/AppState.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/PreferencesClient.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPromise>
#include <QSignalSpy>
#include <numeric>
#include <QTimer>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <ostream>

namespace {


// Lets queued continuations run without waiting for anything in particular.
void settle()
{
    // Several short rounds instead of one: a continuation run in one round may queue another that
    // only a later round delivers.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Engines whose stage futures the test finishes by hand (or at once, when `immediate`).
struct FakeEngines {
    // Keeps every promise a stage has made, not just the latest, so a test can finish an older
    // call (pending.at(0)) after a newer one has started.
    struct Stage {
        QList<std::shared_ptr<QPromise<ScanStageTotals>>> pending;
        int calls = 0;
        ScanStageTotals result;
    };
    Stage caches, developer, trash;
    QList<std::shared_ptr<QPromise<QList<ApplicationFootprint>>>> pendingApps;
    int appCalls = 0;
    QList<ApplicationFootprint> apps;
    // When true, every engine call returns a finished future carrying its configured result, so a
    // whole scan runs without the test finishing stages.
    bool immediate = false;

    // Counts the call and starts a promise. When immediate is set it adds the configured result
    // and finishes before returning the future; otherwise the future stays running until finish()
    // or the test completes it.
    static QFuture<ScanStageTotals> run(Stage &stage, bool immediate)
    {
        ++stage.calls;
        auto promise = std::make_shared<QPromise<ScanStageTotals>>();
        promise->start();
        if (immediate) {
            promise->addResult(stage.result);
            promise->finish();
        }
        // The shared pointer in pending keeps the promise alive after this call returns, so its
        // future can still be completed later.
        stage.pending.append(promise);
        return promise->future();
    }

    FullScanEngines engines()
    {
        FullScanEngines e;
        // The lambdas capture this, so the FakeEngines must outlive the AppState that calls them;
        // the fixture declares the state last, so it is destroyed first.
        e.scanCaches = [this] { return run(caches, immediate); };
        e.scanDeveloperTargets = [this] { return run(developer, immediate); };
        e.listTrashItems = [this] { return run(trash, immediate); };
        e.scanApplications = [this] {
            ++appCalls;
            auto promise = std::make_shared<QPromise<QList<ApplicationFootprint>>>();
            promise->start();
            if (immediate) {
                promise->addResult(apps);
                promise->finish();
            }
            pendingApps.append(promise);
            return promise->future();
        };
        return e;
    }

    // Finishes the latest call of a stage (1 to 4) with its configured result.
    void finish(int stage)
    {
        if (stage == 4) {
            auto promise = pendingApps.last();
            promise->addResult(apps);
            promise->finish();
            return;
        }
        Stage &s = stage == 1 ? caches : stage == 2 ? developer : trash;
        s.pending.last()->addResult(s.result);
        s.pending.last()->finish();
    }

    int calls(int stage) const
    {
        // Any number other than 1, 2 or 3 reads the applications' count.
        return stage == 1 ? caches.calls : stage == 2 ? developer.calls : stage == 3 ? trash.calls : appCalls;
    }
};

// Each pair is (is bundle, size); the tests expect only the non-bundle paths to count as
// leftovers.
ApplicationFootprint footprint(std::initializer_list<std::pair<bool, qint64>> paths)
{
    ApplicationFootprint app;
    for (const auto &[bundle, size] : paths)
        app.paths.append({bundle, size});
    return app;
}

// Reports no mounted volumes and a capacity of 100 stamped with the current time; capacityReads
// lets tests see when the state reads the volume again.
struct FakeVolumes {
    int capacityReads = 0;
    Volumes::Source source()
    {
        return Volumes::Source{[] { return std::optional<QList<Volumes::MountedVolume>>(QList<Volumes::MountedVolume>{}); },
                               [this](const QString &) {
                                   ++capacityReads;
                                   VolumeCapacity c;
                                   c.totalCapacity = 100;
                                   c.timestamp = QDateTime::currentDateTime();
                                   return Volumes::CapacityReading{c, {}};
                               }};
    }
};

// The first callable counts each probe in *attempts and always answers true; the other three do
// nothing or return fixed lists.
PermissionMonitor::Probe grantingProbe(int *attempts)
{
    return PermissionMonitor::Probe{[attempts](const QString &) {
                                        ++*attempts;
                                        return true;
                                    },
                                    [](const QString &) {}, [] { return QStringList{"/probe"}; },
                                    [] { return QStringList{}; }};
}

class AppStateTest : public TempHomeTest
{
protected:
    // Stage figures (bytes, items): caches 300/3, developer 200/2, trash 0/0. The two apps leave
    // 10 + 20 and 5 as leftovers, their 1000-byte bundle aside, so a full scan comes to 300 + 200
    // + 0 + 35 = 535 bytes and 3 + 2 + 0 + 2 = 7 items.
    AppStateTest()
    {
        engines.caches.result = {300, 3};
        engines.developer.result = {200, 2};
        engines.trash.result = {0, 0};
        engines.apps = {footprint({{true, 1000}, {false, 10}, {false, 20}}), footprint({{false, 5}})};
        // Built only after engines and volumes exist, because their lambdas point back at those
        // members.
        state = std::make_unique<AppState>(engines.engines(), volumes.source(), grantingProbe(&probeAttempts));
    }

    CategoryScanStatus status(CleanCategory c) const { return state->scanStats().categoryStatuses.value(c); }
    // True while the scan reports `stage` as its current one.
    bool inStage(int stage) const { return state->scanStats().currentStageIndex == stage; }

    // Runs the latest scan until `stage` is running (its engine called).
    void advanceTo(int stage)
    {
        for (int s = 1; s < stage; ++s) {
            ASSERT_TRUE(waitUntil([&] { return engines.calls(s) > 0 && inStage(s); }));
            engines.finish(s);
        }
        ASSERT_TRUE(waitUntil([&] { return inStage(stage); }));
    }

    FakeEngines engines;
    FakeVolumes volumes;
    int probeAttempts = 0;
    std::unique_ptr<AppState> state;
};

TEST_F(AppStateTest, StartsOnTheDashboardWithNothingMeasured)
{
    EXPECT_EQ(state->selectedCategory(), CleanCategory::dashboard);
    // The property exposes the selection as the enum's int.
    EXPECT_EQ(state->property("selectedCategory").toInt(), static_cast<int>(CleanCategory::dashboard));
    // The probe runs once, while the state is constructed.
    EXPECT_EQ(probeAttempts, 1) << "file access is probed once";
    EXPECT_TRUE(state->permissions()->hasFullDiskAccess());
    EXPECT_FALSE(state->volumeInfo()->hasCapacity());
    // Not empty although FakeVolumes mounts nothing: the list always has the system disk entry, as
    // the QML test shows.
    EXPECT_FALSE(state->volumeInfo()->availableDisks().isEmpty());
    EXPECT_FALSE(state->updateChecker()->isChecking());
    EXPECT_FALSE(state->isScanning());
    EXPECT_FALSE(state->hasCompletedInitialScan());
    EXPECT_EQ(state->totalReclaimableBytes(), 0);
    EXPECT_TRUE(state->categoryBytes().isEmpty());
    // Five before any scan; the first scan shows four (checked in the next test).
    EXPECT_EQ(state->scanStats().totalStages, 5);
    EXPECT_TRUE(state->scanStats().categoryStatuses.isEmpty());
    EXPECT_EQ(engines.calls(1), 0) << "no scan at start-up";
}

struct StageExpectation {
    int index;
    CleanCategory category;
    const char *name;
    const char *path;
    double start;
    double end;
    qint64 bytes;
    qint64 items;
};

TEST_F(AppStateTest, FourStagesRunOneAfterAnotherWithTheirFigures)
{
    // Stage i's progress starts at 0.05 + 0.2 × (i − 1) and ends at 0.2 × i, apart from the last,
    // which ends at 1.0.
    const StageExpectation expected[] = {
        {1, CleanCategory::caches, "Application Caches", "~/Library/Caches", 0.05, 0.2, 300, 3},
        {2, CleanCategory::developer, "Developer Tools & DerivedData", "~/Library/Developer/Xcode/DerivedData", 0.25,
         0.4, 200, 2},
        {3, CleanCategory::trash, "Trash & Deleted Items", "~/.Trash", 0.45, 0.6, 0, 0},
        // leftovers only: 10 + 20 + 5, the 1000-byte bundle is not counted
        {4, CleanCategory::appUninstaller, "Installed Apps & Leftovers", "/Applications", 0.65, 1.0, 35, 2},
    };
    // A Smart Clean figure set before the scan is kept, so the final total is 535 + 7 = 542.
    state->updateCategoryBytes(CleanCategory::smartClean, 7); // kept by the scan
    state->setSelectedCategory(CleanCategory::trash);
    state->startScan();
    EXPECT_TRUE(state->isScanning());
    // Starting a scan moves the selection back to the dashboard.
    EXPECT_EQ(state->selectedCategory(), CleanCategory::dashboard);
    EXPECT_EQ(state->scanStats().totalStages, 4);

    qint64 files = 0;
    qint64 bytes = 0;
    for (const StageExpectation &stage : expected) {
        SCOPED_TRACE(stage.name);
        // Checked at the moment the stage's engine is first called, before it finishes, so the
        // figures are its starting ones.
        ASSERT_TRUE(waitUntil([&] { return engines.calls(stage.index) == 1; }));
        const ScanStats &stats = state->scanStats();
        EXPECT_EQ(stats.currentStageIndex, stage.index);
        EXPECT_EQ(stats.currentStageName, QString::fromUtf8(stage.name));
        EXPECT_EQ(stats.currentPath, QString::fromUtf8(stage.path));
        EXPECT_DOUBLE_EQ(stats.progress, stage.start);
        EXPECT_EQ(status(stage.category), CategoryScanStatus::scanning());
        for (const StageExpectation &later : expected) {
            if (later.index > stage.index) {
                EXPECT_EQ(status(later.category), CategoryScanStatus::pending());
            }
        }
        // No engine after the current one has been called yet.
        for (int other = stage.index + 1; other <= 4; ++other)
            EXPECT_EQ(engines.calls(other), 0) << "strictly one after another";

        QSignalSpy changes(state.get(), &AppState::scanStatsChanged);
        engines.finish(stage.index);
        ASSERT_TRUE(waitUntil([&] { return status(stage.category).state == CategoryScanStatus::State::completed; }));
        files += stage.items;
        bytes += stage.bytes;
        EXPECT_EQ(status(stage.category), CategoryScanStatus::completed(stage.bytes));
        EXPECT_EQ(state->categoryBytes().value(stage.category, -1), stage.bytes);
        // The last stage's figures are checked after the loop, once the scan has ended.
        if (stage.index < 4) {
            // The next stage may already have begun; the finished one left its figures.
            EXPECT_EQ(state->scanStats().filesScanned, files);
            EXPECT_EQ(state->scanStats().bytesAnalyzed, bytes);
        }
    }
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    const ScanStats &stats = state->scanStats();
    EXPECT_EQ(stats.currentStageIndex, 4);
    EXPECT_EQ(stats.currentStageName, QStringLiteral("Installed Apps & Leftovers"));
    EXPECT_EQ(stats.currentPath, QStringLiteral("/Applications"));
    EXPECT_DOUBLE_EQ(stats.progress, 1.0);
    // Fractional seconds while ticking, rounded to whole seconds once the scan finishes.
    EXPECT_EQ(stats.elapsedTime, std::floor(stats.elapsedTime)) << "whole seconds once finished";
    EXPECT_EQ(stats.filesScanned, 7);
    EXPECT_EQ(stats.bytesAnalyzed, 535);
    EXPECT_TRUE(state->hasCompletedInitialScan());
    // Four stage figures plus the Smart Clean one set before the scan.
    EXPECT_EQ(state->categoryBytes().size(), 5);
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::smartClean), 7);
    EXPECT_EQ(state->totalReclaimableBytes(), 542);

    // What the views read.
    const QVariantMap statuses = state->property("scanStats").value<ScanStats>().categoryStatusesValue();
    EXPECT_EQ(statuses.value("Caches & Junk").toMap().value("state").toString(), QStringLiteral("completed"));
    EXPECT_EQ(statuses.value("Caches & Junk").toMap().value("bytes").toLongLong(), 300);
    EXPECT_EQ(state->property("categoryBytes").toMap().value("App Uninstaller").toLongLong(), 35);
}

TEST_F(AppStateTest, StartingWhileAScanRunsChangesNothing)
{
    state->startScan();
    advanceTo(2);
    state->setSelectedCategory(CleanCategory::maintenance);
    QSignalSpy stats(state.get(), &AppState::scanStatsChanged);
    QSignalSpy scanning(state.get(), &AppState::isScanningChanged);
    // A second start while stage 2 runs keeps the selection, the stage, the caches' completed
    // figure and the engine counts as they were, and does not emit isScanningChanged.
    state->startScan();
    EXPECT_EQ(state->selectedCategory(), CleanCategory::maintenance);
    EXPECT_EQ(state->scanStats().currentStageIndex, 2);
    EXPECT_EQ(status(CleanCategory::caches), CategoryScanStatus::completed(300));
    EXPECT_EQ(engines.calls(1), 1);
    EXPECT_EQ(engines.calls(2), 1);
    EXPECT_TRUE(scanning.isEmpty());
}

TEST_F(AppStateTest, TheTickerCountsFractionalSecondsWhileScanning)
{
    state->startScan();
    // Waits for a first tick, then a later larger one; 60 seconds is only a bound for a test that
    // takes far less.
    ASSERT_TRUE(waitUntil([&] { return state->scanStats().elapsedTime > 0; }));
    const double first = state->scanStats().elapsedTime;
    ASSERT_TRUE(waitUntil([&] { return state->scanStats().elapsedTime > first; }));
    EXPECT_LT(state->scanStats().elapsedTime, 60.0);
}

TEST_F(AppStateTest, AnEngineThatGivesUpCountsAsNothingFound)
{
    FullScanEngines broken;
    // A future cancelled before it finishes gives no result.
    broken.scanCaches = [] {
        QPromise<ScanStageTotals> promise;
        promise.start();
        promise.future().cancel();
        promise.finish();
        return promise.future();
    };
    // A future that carries an exception.
    broken.scanDeveloperTargets = [] {
        QPromise<ScanStageTotals> promise;
        promise.start();
        promise.setException(std::make_exception_ptr(std::runtime_error("boom")));
        promise.finish();
        return promise.future();
    };
    // listTrashItems and scanApplications left empty: those stages find nothing.
    AppState other(broken, volumes.source(), grantingProbe(&probeAttempts));
    // The trash and applications engines are empty functions; like the cancelled and failing ones,
    // each stage should end as completed(0) and the scan should still complete.
    other.startScan();
    ASSERT_TRUE(waitUntil([&] { return !other.isScanning(); }));
    EXPECT_TRUE(other.hasCompletedInitialScan());
    for (const CleanCategory c : {CleanCategory::caches, CleanCategory::developer, CleanCategory::trash,
                                  CleanCategory::appUninstaller}) {
        EXPECT_EQ(other.scanStats().categoryStatuses.value(c), CategoryScanStatus::completed(0));
        EXPECT_EQ(other.categoryBytes().value(c, -1), 0);
    }
    EXPECT_EQ(other.scanStats().filesScanned, 0);
}

// ---------------------------------------------------------------------------------------------
// Cancellation in each stage

struct CancelCase {
    int stage;
};

void PrintTo(const CancelCase &c, std::ostream *os) { *os << "stage " << c.stage; }

class CancelDuringStage : public AppStateTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelDuringStage, TheRunningStageStillRecordsAndNothingFollows)
{
    const int stage = GetParam().stage;
    const CleanCategory categories[] = {CleanCategory::caches, CleanCategory::developer, CleanCategory::trash,
                                        CleanCategory::appUninstaller};
    // Indexed by stage − 1: bytes each stage records and the progress it ends at, from the
    // fixture's figures.
    const qint64 stageBytes[] = {300, 200, 0, 35};
    const double endProgress[] = {0.2, 0.4, 0.6, 1.0};

    state->startScan();
    advanceTo(stage);
    // Waits for a tick so the elapsed time saved at the cancel is above zero and the later
    // comparison means something.
    ASSERT_TRUE(waitUntil([&] { return state->scanStats().elapsedTime > 0; })) << "let the ticker run once";
    // The scan stops at once, while the engine of the current stage is still running.
    state->cancelScan();
    EXPECT_FALSE(state->isScanning()) << "at once";
    const double elapsedAtCancel = state->scanStats().elapsedTime;

    // The running stage's result still arrives after the cancel and is recorded for its category.
    engines.finish(stage);
    const CleanCategory current = categories[stage - 1];
    ASSERT_TRUE(waitUntil([&] { return status(current).state == CategoryScanStatus::State::completed; }));
    // Lets any continuation that might start the next stage run before checking that none did.
    settle();
    EXPECT_EQ(status(current), CategoryScanStatus::completed(stageBytes[stage - 1]));
    EXPECT_DOUBLE_EQ(state->scanStats().progress, endProgress[stage - 1]);
    EXPECT_EQ(state->categoryBytes().value(current, -1), stageBytes[stage - 1]);
    for (int later = stage + 1; later <= 4; ++later) {
        EXPECT_EQ(status(categories[later - 1]), CategoryScanStatus::pending());
        EXPECT_EQ(engines.calls(later), 0);
        EXPECT_FALSE(state->categoryBytes().contains(categories[later - 1]));
    }
    EXPECT_FALSE(state->isScanning());
    // A cancel in stages 1 to 3 leaves the scan incomplete with the elapsed time of its last tick;
    // in stage 4 the result that arrives ends the scan normally, with whole seconds.
    if (stage < 4) {
        EXPECT_FALSE(state->hasCompletedInitialScan());
        EXPECT_DOUBLE_EQ(state->scanStats().elapsedTime, elapsedAtCancel) << "keeps its last tick";
    } else {
        EXPECT_TRUE(state->hasCompletedInitialScan()) << "a cancel in the last stage still finishes";
        EXPECT_EQ(state->scanStats().elapsedTime, std::floor(state->scanStats().elapsedTime));
    }

    // No ticks after the cancel: the ticker is stopped, and nothing it queued still arrives.
    QSignalSpy stats(state.get(), &AppState::scanStatsChanged);
    // The ticker is recognised as a child QTimer with the ticker's interval; none of them may
    // still be active.
    for (const QTimer *timer : state->findChildren<QTimer *>())
        EXPECT_FALSE(timer->isActive() && timer->interval() == AppState::tickerIntervalMs);
    // Delivers anything already queued; the spy must still be empty afterwards.
    QCoreApplication::processEvents();
    EXPECT_TRUE(stats.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachStage, CancelDuringStage,
                         ::testing::Values(CancelCase{1}, CancelCase{2}, CancelCase{3}, CancelCase{4}));

// The state goes when the program ends: the stage it still runs is stopped, not waited for
// (the process would linger until the walk ends).
TEST_F(AppStateTest, GoingAwayStopsTheRunningStage)
{
    state->startScan();
    ASSERT_EQ(engines.calls(1), 1);
    // The copied shared pointer keeps the promise alive after the state is gone, so its cancelled
    // flag can still be read.
    const auto running = engines.caches.pending.last();
    EXPECT_FALSE(running->isCanceled());
    // Destroying the state must cancel the future of the stage it is running instead of waiting
    // for it.
    state.reset();
    EXPECT_TRUE(running->isCanceled());
}

class RestartAfterCancel : public AppStateTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(RestartAfterCancel, TheOldScanWritesNothingIntoTheNewOne)
{
    const int stage = GetParam().stage;
    state->startScan();
    advanceTo(stage);
    // The cancelled scan's engine for `stage` is still unfinished.
    state->cancelScan();

    // The first scan's engine is still busy when the user starts again.
    const int callsBefore = engines.calls(1);
    engines.caches.result = {1, 1};
    state->startScan();
    ASSERT_TRUE(state->isScanning());
    // The new scan calls the caches engine again, so that engine has two promises now.
    ASSERT_TRUE(waitUntil([&] { return engines.calls(1) == callsBefore + 1; }));
    const auto categoryBytesBefore = state->categoryBytes();

    // Now the old stage returns, with figures no real scan of the new one would give.
    engines.caches.result = {999'999, 99};
    engines.developer.result = {888'888, 88};
    engines.trash.result = {777'777, 77};
    engines.apps = {footprint({{false, 666'666}})};
    QSignalSpy scanning(state.get(), &AppState::isScanningChanged);
    QSignalSpy completed(state.get(), &AppState::hasCompletedInitialScanChanged);
    QSignalSpy bytes(state.get(), &AppState::categoryBytesChanged);
    // The new scan is still in stage 1, so for stage 4 the only applications promise, and for
    // stages 1 to 3 the first promise, belongs to the old scan.
    if (stage == 4)
        engines.finish(4);
    else {
        FakeEngines::Stage &old = stage == 1 ? engines.caches : stage == 2 ? engines.developer : engines.trash;
        old.pending.at(0)->addResult(old.result);
        old.pending.at(0)->finish();
    }
    // Two rounds, so a continuation queued by another continuation is also delivered.
    settle();
    settle();

    EXPECT_TRUE(state->isScanning());
    EXPECT_TRUE(scanning.isEmpty());
    EXPECT_TRUE(completed.isEmpty());
    EXPECT_FALSE(state->hasCompletedInitialScan());
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(state->categoryBytes(), categoryBytesBefore);
    // Still in its own first stage, with nothing counted.
    EXPECT_EQ(state->scanStats().currentStageIndex, 1);
    EXPECT_EQ(state->scanStats().filesScanned, 0);
    EXPECT_EQ(status(CleanCategory::caches), CategoryScanStatus::scanning());
    EXPECT_EQ(status(CleanCategory::developer), CategoryScanStatus::pending());
    // Developer was called once only if the old scan had reached stage 2 before the cancel.
    EXPECT_EQ(engines.calls(2), stage >= 2 ? 1 : 0) << "the old scan starts no further stage";

    // The new scan's ticker survived, and the new scan runs to its own end.
    const double elapsed = state->scanStats().elapsedTime;
    ASSERT_TRUE(waitUntil([&] { return state->scanStats().elapsedTime > elapsed; }));
    // Back to the fixture's figures, so the new scan ends at 535 bytes and 7 items.
    engines.caches.result = {300, 3};
    engines.developer.result = {200, 2};
    engines.trash.result = {0, 0};
    engines.apps = {footprint({{true, 1000}, {false, 10}, {false, 20}}), footprint({{false, 5}})};
    engines.finish(1);
    for (int s = 2; s <= 4; ++s) {
        // Stages the old scan had reached were called by both scans, so their count is 2; the
        // others only by the new one.
        ASSERT_TRUE(waitUntil([&] { return engines.calls(s) == (s <= stage ? 2 : 1) && inStage(s); }));
        engines.finish(s);
    }
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    EXPECT_TRUE(state->hasCompletedInitialScan());
    EXPECT_EQ(state->scanStats().filesScanned, 7);
    EXPECT_EQ(state->scanStats().bytesAnalyzed, 535);
    // No Smart Clean figure in this test, so the total equals the scan's 535.
    EXPECT_EQ(state->totalReclaimableBytes(), 535);
}

INSTANTIATE_TEST_SUITE_P(EachStage, RestartAfterCancel,
                         ::testing::Values(CancelCase{1}, CancelCase{2}, CancelCase{3}, CancelCase{4}));

// ---------------------------------------------------------------------------------------------
// Category figures and reclaimed bytes

TEST_F(AppStateTest, UpdateCategoryBytesAlwaysAnnouncesTheMapAndTheTotalOnlyWhenItMoves)
{
    QSignalSpy map(state.get(), &AppState::categoryBytesChanged);
    QSignalSpy total(state.get(), &AppState::totalReclaimableBytesChanged);
    state->updateCategoryBytes(CleanCategory::caches, 10);
    state->updateCategoryBytes(CleanCategory::caches, 10);
    state->updateCategoryBytes(CleanCategory::trash, 0);
    // Three updates emit three map signals, but the total moves only once, 0 → 10: the repeated 10
    // and the trash's 0 leave it at 10.
    EXPECT_EQ(map.size(), 3);
    EXPECT_EQ(total.size(), 1);
    EXPECT_EQ(state->totalReclaimableBytes(), 10);

    const qint64 max = std::numeric_limits<qint64>::max();
    state->updateCategoryBytes(CleanCategory::developer, max);
    // 10 + max would overflow; the sum saturates at the largest qint64 instead.
    EXPECT_EQ(state->totalReclaimableBytes(), max) << "the sum stops at the limit";

    // Invoked through the meta-object with an int category, as QML would call it.
    QMetaObject::invokeMethod(state.get(), "updateCategoryBytes", Q_ARG(int, int(CleanCategory::developer)),
                              Q_ARG(qint64, 5));
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::developer), 5);
}

TEST_F(AppStateTest, RecordReclaimedLowersTheCategoryRaisesTheLifetimeAndRereadsTheVolume)
{
    state->updateCategoryBytes(CleanCategory::caches, 3'000'000'000);
    state->updateCategoryBytes(CleanCategory::developer, 2'000'000'000);
    Preferences::shared().setValue(AppState::lifetimeBytesKey(), qint64(1'000));
    QSignalSpy lifetime(state.get(), &AppState::lifetimeBytesReclaimedChanged);

    // Removing 5,000,000,000 from 3,000,000,000 clamps the category at 0, yet the lifetime grows
    // by the full amount: 1,000 + 5,000,000,000.
    state->recordReclaimed(CleanCategory::caches, 5'000'000'000);
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::caches, -1), 0) << "never below zero";
    EXPECT_EQ(state->totalReclaimableBytes(), 2'000'000'000);
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 5'000'001'000);
    // Stored as a 64-bit integer, not as text or a double.
    EXPECT_EQ(Preferences::shared().value(AppState::lifetimeBytesKey()).typeId(), QMetaType::LongLong);
    EXPECT_EQ(lifetime.size(), 1);
    // Each recorded reclaim reads the volume capacity once more.
    EXPECT_EQ(volumes.capacityReads, 1);
    EXPECT_TRUE(state->volumeInfo()->hasCapacity());

    state->recordReclaimed(CleanCategory::developer, 500);
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::developer), 1'999'999'500);
    EXPECT_EQ(volumes.capacityReads, 2);
}

// Another instance adds to the same lifetime total: each addition is made to the total as
// stored at that moment, so neither instance loses the other's, one after the other or at once.
TEST_F(AppStateTest, TheLifetimeTotalKeepsWhatAnotherInstanceAdded)
{
    Preferences::shared().setValue(AppState::lifetimeBytesKey(), qint64(1'000));
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 1'000);
    // The client's arguments are an amount and a repeat count, so this adds 500 once from another
    // process.
    ASSERT_EQ(runPreferencesClient({QStringLiteral("record-reclaimed"), QStringLiteral("500"), QStringLiteral("1")}), 0);
    // The total is read from storage each time, so the other process's 500 shows up here.
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 1'500) << "read as stored now";
    state->recordReclaimed(CleanCategory::caches, 25);
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 1'525);

    auto other = startPreferencesClient({QStringLiteral("record-reclaimed"), QStringLiteral("7"), QStringLiteral("100")});
    // Waits until the other process has begun adding (or has ended), so its 100 additions overlap
    // with the loop below.
    ASSERT_TRUE(waitUntil([&] { return state->lifetimeBytesReclaimed() > 1'525 || other->state() == QProcess::NotRunning; }))
        << "the other instance began";
    for (int i = 0; i < 100; ++i)
        state->recordReclaimed(CleanCategory::caches, 1'000);
    ASSERT_EQ(finishPreferencesClient(*other), 0);
    // Nothing lost either way: 1,525 + 100 × 7 from the other process + 100 × 1,000 from this one.
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 1'525 + 7 * 100 + 1'000 * 100);
}

TEST_F(AppStateTest, RecordReclaimedUnderSmartCleanAddsAZeroEntry)
{
    state->updateCategoryBytes(CleanCategory::trash, 40);
    QSignalSpy total(state.get(), &AppState::totalReclaimableBytesChanged);
    QMetaObject::invokeMethod(state.get(), "recordReclaimed", Q_ARG(int, int(CleanCategory::smartClean)),
                              Q_ARG(qint64, 25));
    // Smart Clean gets a zero entry, which leaves the total of 40 and its signal untouched, while
    // the lifetime still grows by 25.
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::smartClean, -1), 0);
    EXPECT_EQ(state->totalReclaimableBytes(), 40);
    EXPECT_TRUE(total.isEmpty());
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 25);
}

TEST_F(AppStateTest, RecordReclaimedIgnoresZeroAndNegativeCounts)
{
    state->updateCategoryBytes(CleanCategory::caches, 100);
    QSignalSpy map(state.get(), &AppState::categoryBytesChanged);
    QSignalSpy lifetime(state.get(), &AppState::lifetimeBytesReclaimedChanged);
    // Zero, −1 and the minimum are all ignored: nothing is stored, the volume is not read and no
    // signal is emitted.
    for (const qint64 bytes : {qint64(0), qint64(-1), std::numeric_limits<qint64>::min()})
        state->recordReclaimed(CleanCategory::caches, bytes);
    EXPECT_FALSE(Preferences::shared().contains(AppState::lifetimeBytesKey()));
    EXPECT_EQ(volumes.capacityReads, 0);
    EXPECT_TRUE(map.isEmpty());
    EXPECT_TRUE(lifetime.isEmpty());
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::caches), 100);
}

TEST_F(AppStateTest, LifetimeTotalReadsOnlyNumbersAndSaturates)
{
    auto &prefs = Preferences::shared();
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 0) << "absent";
    prefs.setValue(AppState::lifetimeBytesKey(), QStringLiteral("12345"));
    // A stored value is only used when it is a number; text, even digits, reads as 0.
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 0) << "text is not a number";
    prefs.setValue(AppState::lifetimeBytesKey(), qint64(77));
    EXPECT_EQ(state->property("lifetimeBytesReclaimed").toLongLong(), 77);

    prefs.setValue(AppState::lifetimeBytesKey(), std::numeric_limits<qint64>::max() - 1);
    // max − 1 + 10 saturates at the largest qint64 instead of overflowing.
    state->recordReclaimed(CleanCategory::trash, 10);
    EXPECT_EQ(state->lifetimeBytesReclaimed(), std::numeric_limits<qint64>::max());
}

TEST(ApplicationFootprint, LeftoversAreEverythingButTheBundle)
{
    // Bundles are left out whichever position they are in: 10 + 20 = 30, with 1000 and 7 excluded.
    EXPECT_EQ(footprint({{true, 1000}, {false, 10}, {true, 7}, {false, 20}}).leftoverSize(), 30);
    EXPECT_EQ(footprint({{true, 1000}}).leftoverSize(), 0);
    EXPECT_EQ(footprint({}).leftoverSize(), 0);
    // max + 1 saturates rather than overflowing.
    EXPECT_EQ(footprint({{false, std::numeric_limits<qint64>::max()}, {false, 1}}).leftoverSize(),
              std::numeric_limits<qint64>::max());
}

TEST(ScanStatus, CompletedStatusesCompareTheirBytes)
{
    EXPECT_EQ(CategoryScanStatus::completed(5), CategoryScanStatus::completed(5));
    EXPECT_NE(CategoryScanStatus::completed(5), CategoryScanStatus::completed(6));
    // A completed status is not pending even with zero bytes.
    EXPECT_NE(CategoryScanStatus::completed(0), CategoryScanStatus::pending());
    EXPECT_EQ(CategoryScanStatus::pending(), CategoryScanStatus::pending());
    EXPECT_NE(CategoryScanStatus::scanning(), CategoryScanStatus::pending());
}

} // namespace

namespace {

// --- each byte once ------------------------------------------------------------------------

struct DistinctCase {
    // Each group is offered to addGroup in turn; `added` is what each call returns.
    const char *name;
    QList<QList<DistinctBytes::Folder>> groups;
    QList<qint64> added; // per group
    qint64 shared = 0;   // what is left shared with files elsewhere
};

// A file of 4096 bytes with `links` names, `inside` of them in the folder that lists it.
SharedFiles linkedFile(ino_t inode, quint32 links, quint32 inside)
{
    return {SharedFile{{1, inode}, 4096, links, inside}};
}
void PrintTo(const DistinctCase &c, std::ostream *os) { *os << c.name; }

class DistinctBytesCases : public ::testing::TestWithParam<DistinctCase> {};

// Folder cases, worked: holding an earlier 30 inside 100 adds 70; 5, then 15 around it adds 10,
// then 40 adds 25, and a folder inside all of them adds 0; /h/a/bc is not inside /h/a/b; an empty
// path never matches, so both 5s count; an outer 40 around 50 adds 0, never a negative amount.
TEST_P(DistinctBytesCases, AFolderInsideOneCountedBeforeAddsNothingAndAnOuterOneOnlyWhatLiesOutside)
{
    DistinctBytes counted;
    QList<qint64> added;
    for (const QList<DistinctBytes::Folder> &group : GetParam().groups)
        added.append(counted.addGroup(group));
    EXPECT_EQ(added, GetParam().added);
    // The running total is the sum of what each group added.
    EXPECT_EQ(counted.total(), std::accumulate(added.cbegin(), added.cend(), qint64(0)));
    EXPECT_EQ(counted.sharedBytes(), GetParam().shared);
}

// Linked files: a file is added once every one of its names has been offered, and stays in
// sharedBytes otherwise. Two names in one group add 10 + 20 + 4096 = 4126; spread over two groups
// the second adds 20 + 4096 = 4116; with three names and two offered it stays shared. In the
// several-files case inode 7 adds 4096 while 9 (three names) and 5 (one name offered) stay shared:
// 8192. A name met again inside a counted folder is the same name, so the file stays shared.
INSTANTIATE_TEST_SUITE_P(
    Cases, DistinctBytesCases,
    ::testing::Values(
        DistinctCase{"disjoint", {{{"/h/.cache/a", 10}}, {{"/h/.npm", 20}}}, {10, 20}},
        DistinctCase{"same folder in two groups", {{{"/h/.cache/pip", 10}}, {{"/h/.cache/pip/", 10}}}, {10, 0}},
        DistinctCase{"inside an earlier folder", {{{"/h/.var/app/x", 100}}, {{"/h/.var/app/x/cache", 30}}}, {100, 0}},
        DistinctCase{"holding an earlier folder", {{{"/h/.var/app/x/cache", 30}}, {{"/h/.var/app/x", 100}}}, {30, 70}},
        // A group's own rows may nest when the outer one leaves the inner one out.
        DistinctCase{"nested rows of one group", {{{"/h/Library/Logs", 3}, {"/h/Library/Logs/DiagnosticReports", 5}}}, {8}},
        DistinctCase{"outer folder over a nested group",
                     {{{"/h/Library/Logs", 3}, {"/h/Library/Logs/DiagnosticReports", 5}}, {{"/h/Library", 20}}}, {8, 12}},
        DistinctCase{"an outer folder then one around it",
                     {{{"/h/a/b", 5}}, {{"/h/a", 15}}, {{"/h", 40}}, {{"/h/a/b/c", 1}}}, {5, 10, 25, 0}},
        DistinctCase{"a name that only starts alike", {{{"/h/a/b", 5}}, {{"/h/a/bc", 7}}}, {5, 7}},
        DistinctCase{"no path is counted whole", {{{"", 5}}, {{"", 5}}}, {5, 5}},
        DistinctCase{"an outer folder measured smaller adds nothing", {{{"/h/a/b", 50}}, {{"/h/a", 40}}}, {50, 0}},
        // A file with several names counts once, where its last name is offered.
        DistinctCase{"a file in two folders of one group",
                     {{{"/h/a", 10, linkedFile(7, 2, 1)}, {"/h/b", 20, linkedFile(7, 2, 1)}}}, {4126}},
        DistinctCase{"a file in two groups counts with the second",
                     {{{"/h/a", 10, linkedFile(7, 2, 1)}}, {{"/h/b", 20, linkedFile(7, 2, 1)}}}, {10, 4116}},
        DistinctCase{"a name nobody offers keeps it shared",
                     {{{"/h/a", 10, linkedFile(7, 3, 1)}}, {{"/h/b", 20, linkedFile(7, 3, 1)}}}, {10, 20}, 4096},
        DistinctCase{"several files, in any order",
                     {{{"/h/a", 0, linkedFile(9, 3, 1) + linkedFile(7, 2, 1)}},
                      {{"/h/b", 0, linkedFile(7, 2, 1) + linkedFile(5, 2, 1) + linkedFile(9, 3, 1)}}},
                     {0, 4096},
                     8192},
        DistinctCase{"files told apart by their inode",
                     {{{"/h/a", 0, linkedFile(7, 2, 1)}, {"/h/b", 0, linkedFile(8, 2, 1)}}}, {0}, 8192},
        DistinctCase{"a folder without a path brings its names",
                     {{{"", 0, linkedFile(7, 2, 1)}}, {{"", 0, linkedFile(7, 2, 1)}}}, {0, 4096}},
        // Names met again by the walk of a folder counted before are not counted twice.
        DistinctCase{"a folder inside a counted one",
                     {{{"/h/a", 10, linkedFile(7, 2, 1)}}, {{"/h/a/x", 5, linkedFile(7, 2, 1)}}}, {10, 0}, 4096},
        DistinctCase{"a folder holding a counted one",
                     {{{"/h/a/x", 5, linkedFile(7, 2, 1)}}, {{"/h/a", 10, linkedFile(7, 2, 1)}}}, {5, 5}, 4096}));

// An outer folder measured otherwise than the counted folders inside it (an application's
// leftover as its removal, a cache row as emptying its folder) leaves them no more than its own
// figure: what it adds and what it leaves to the others add up to that figure.
TEST(DistinctBytesOwners, AnOuterFolderMeasuredSmallerLeavesTheFoldersInsideNoMoreThanItsSize)
{
    DistinctBytes counted;
    // Owner 1 counts 30 + 50 = 80 inside /h/a.
    counted.addGroup({{"/h/a/x", 30}, {"/h/a/y", 50}}, 1);
    QHash<int, qint64> countedByOthers;
    // /h/a measures 60, below the 80 inside it, so it adds 0, and the bytes left to owner 1 are
    // capped at its own 60 rather than 80.
    EXPECT_EQ(counted.addGroup({{"/h/a", 60}}, 2, &countedByOthers), 0);
    EXPECT_EQ(countedByOthers, (QHash<int, qint64>{{1, 60}}));
    EXPECT_EQ(counted.total(), 80);
}

TEST_F(AppStateTest, AFolderTwoStagesListCountsOnceInTheTotal)
{
    const QString h = home.path();
    // Every stage finishes as soon as it is called.
    engines.immediate = true;
    engines.caches.result = {400, 2, {{h + "/.cache/JetBrains", 300}, {h + "/.var/app/org.example.X/cache", 100}}};
    engines.developer.result = {350, 2, {{h + "/.cache/JetBrains", 300}, {h + "/.npm", 50}}};
    engines.trash.result = {0, 0};
    // An application's data folder holds its cache; a second record of it adds nothing more.
    ApplicationFootprint app;
    app.paths = {{true, 5000, h + "/Applications/X.app"},
                 {false, 1000, h + "/.var/app/org.example.X"},
                 {false, 1000, h + "/.var/app/org.example.X"}};
    engines.apps = {app};
    state->startScan();
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    // Caches adds both of its folders: 300 + 100.
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::caches), 400);
    // Developer's JetBrains folder was counted by caches, so only .npm's 50 remains.
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::developer), 50);
    // The bundle is left out, the data folder's 1000 holds the 100 of cache already counted, and
    // the duplicate row adds nothing: 900.
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::appUninstaller), 900);
    // 400 + 50 + 0 + 900 = 1350.
    EXPECT_EQ(state->totalReclaimableBytes(), 1350);

    // The next scan starts counting afresh.
    state->startScan();
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    EXPECT_EQ(state->totalReclaimableBytes(), 1350);
}

} // namespace

// After a change of the exclusion list the caches and developer figures are measured again by
// their stages, and the Trash's, which counts the files it shares with their rows, and then the
// applications', which leaves out what they count, once a running scan has ended; a scan started
// meanwhile owns the figures.
TEST_F(AppStateTest, AnExclusionChangeMeasuresTheCachesAndDeveloperAgainOnceTheScanEnds)
{
    // Nothing has been measured yet, so there is nothing to measure again.
    state->followExclusionChange();
    settle();
    EXPECT_EQ(engines.caches.calls, 0) << "nothing measured yet, nothing to follow";

    state->startScan();
    advanceTo(2);
    // Asked during stage 2 of a scan: held back until the scan ends.
    state->followExclusionChange();
    settle();
    EXPECT_EQ(engines.caches.calls, 1) << "not while the scan runs";
    engines.finish(2);
    ASSERT_TRUE(waitUntil([&] { return engines.calls(3) == 1; }));
    engines.finish(3);
    ASSERT_TRUE(waitUntil([&] { return engines.calls(4) == 1; }));
    engines.finish(4);
    // Once the scan has ended, the caches engine is called a second time.
    ASSERT_TRUE(waitUntil([&] { return engines.caches.calls == 2; })) << "once it has ended";
    EXPECT_FALSE(state->isScanning());

    engines.caches.result = {100, 1};
    engines.developer.result = {50, 1};
    engines.trash.result = {8, 1};
    engines.finish(1);
    ASSERT_TRUE(waitUntil([&] { return engines.developer.calls == 2; }));
    engines.finish(2);
    ASSERT_TRUE(waitUntil([&] { return engines.calls(3) == 2; }));
    // The caches figure keeps its 300 until the trash stage of the new measurement finishes; the
    // three figures change together.
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::caches), 300) << "the figures change together";
    engines.finish(3);
    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::caches) == 100; }));
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::developer), 50);
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::trash), 8);
    ASSERT_TRUE(waitUntil([&] { return engines.calls(4) == 2; })) << "the applications are listed again after the three";
    // The applications are listed again, but their old 35 stays until that listing finishes.
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::appUninstaller), 35);
    engines.apps = {footprint({{true, 1000}, {false, 12}})};
    engines.finish(4);
    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::appUninstaller) == 12; }));
    // 100 + 50 + 8 + 12 = 170.
    EXPECT_EQ(state->totalReclaimableBytes(), 170);

    // A scan started while the caches are measured again: what that measurement finds is old.
    state->followExclusionChange();
    // A new measurement calls caches a third time; the scan started next calls it a fourth.
    ASSERT_TRUE(waitUntil([&] { return engines.caches.calls == 3; }));
    const std::shared_ptr<QPromise<ScanStageTotals>> followed = engines.caches.pending.last();
    state->startScan();
    ASSERT_TRUE(waitUntil([&] { return engines.caches.calls == 4; }));
    followed->addResult(ScanStageTotals{7, 1});
    followed->finish();
    // Ensures the old measurement's result has reached its continuations before checking that it
    // changed nothing.
    ASSERT_TRUE(waitUntilDelivered(followed->future()));
    settle();
    // The superseded measurement never goes on to developer, and its 7 is not taken: caches stays
    // at 100.
    EXPECT_EQ(engines.developer.calls, 2) << "the superseded measurement goes no further";
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::caches), 100);
    // The scan's own caches result is the one recorded.
    engines.caches.result = {70, 1};
    engines.finish(1);
    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::caches) == 70; }));
}

// A clean-up or a move to the Trash that a screen hands to the reclaim recorder may take what
// another stage lists (an application's cache folder, the Trash it fills): once it has ended, the
// figures measured so far are measured again, whatever it freed. Smart Clean's are not: it
// measures them itself and hands them over, and the applications are then counted after them.
TEST_F(AppStateTest, EveryCleanUpOrMoveHandedOverMeasuresTheFiguresAgainButSmartCleans)
{
    const QString h = home.path();
    // The scan gives caches 400 (100 of it inside the app's data folder), developer 200, trash 0
    // and the app 1000 − 100 = 900.
    engines.immediate = true;
    engines.caches.result = {400, 2, {{h + "/.var/app/org.example.X/cache", 100}, {h + "/.cache/thumbnails", 300}}};
    ApplicationFootprint app;
    app.paths = {{true, 5000, h + "/Applications/X.app"}, {false, 1000, h + "/.var/app/org.example.X"}};
    engines.apps = {app};
    state->startScan();
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    ASSERT_EQ(state->categoryBytes().value(CleanCategory::appUninstaller), 900);
    ASSERT_EQ(engines.calls(1), 1);

    // The App Uninstaller took the application's data folder, its cache with it, and moved them
    // to the Trash: it freed nothing.
    engines.caches.result = {300, 1, {{h + "/.cache/thumbnails", 300}}};
    engines.trash.result = {1000, 1};
    engines.apps = {};
    // Wraps a result in a future that has already finished.
    const auto ended = [](const RemovalResult &result) {
        QPromise<RemovalResult> promise;
        promise.start();
        promise.addResult(result);
        promise.finish();
        return promise.future();
    };
    // After a clean-up that freed nothing, the figures are measured again: apps 0, caches 300,
    // trash 1000, developer 200, total 1500.
    state->reclaimRecorder()->track(CleanCategory::appUninstaller, ended(RemovalResult{0}));
    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::appUninstaller) == 0; }));
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::caches), 300);
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::trash), 1000);
    EXPECT_EQ(state->totalReclaimableBytes(), 1500);

    // A move of the Large & Old Files screen: the Trash holds more now.
    engines.trash.result = {1500, 2};
    // follow() also measures again after a move, but adds nothing to the lifetime total.
    state->reclaimRecorder()->follow(CleanCategory::largeFiles, ended(RemovalResult{}));
    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::trash) == 1500; }));
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 0) << "a move records nothing";

    // Smart Clean's clean-up: nothing measured here, until it hands over its three figures.
    const int caches = engines.calls(1);
    const int apps = engines.calls(4);
    const QFuture<RemovalResult> smartClean = ended(RemovalResult{300});
    state->reclaimRecorder()->track(CleanCategory::smartClean, smartClean);
    ASSERT_TRUE(waitUntilDelivered(smartClean));
    settle();
    EXPECT_EQ(engines.calls(1), caches);
    engines.apps = {app};
    // Smart Clean hands over three measured stages; the applications are then listed again and
    // counted after the caches, so the 100 of cache inside the data folder is left out: 900.
    state->takeMeasuredStages({ScanStageTotals{400, 2, {{h + "/.var/app/org.example.X/cache", 100}, {h + "/.cache/thumbnails", 300}}},
                               ScanStageTotals{200, 2}, ScanStageTotals{0, 0}});
    ASSERT_TRUE(waitUntil([&] { return engines.calls(4) == apps + 1; }));
    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::appUninstaller) == 900; }))
        << "counted after the caches that hold its cache";
    // The 100 the caches counted inside the application's folder is recorded against the caches.
    EXPECT_EQ(state->bytesCountedElsewhere(CleanCategory::appUninstaller), (QHash<CleanCategory, qint64>{{CleanCategory::caches, 100}}));
    // Three figures of which one is missing leave the applications as they are.
    state->takeMeasuredStages({ScanStageTotals{400, 2}, std::nullopt, std::nullopt});
    settle();
    EXPECT_EQ(engines.calls(4), apps + 1);
}
