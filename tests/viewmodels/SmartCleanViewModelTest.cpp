/*
 * Tests the Smart Clean view model's flow from analysis through review to clean-up. It uses
 * operations whose futures the test finishes by hand, or real cache, developer and Trash engines
 * working in a temporary home. The fixture builds an application state over full-scan engines that
 * answer at once, then a view model wired to FakeEngines. FakeEngines' Held lists keep each call's
 * promise in call order, so a test can answer one step and then wait for the next call to appear.
 * Helpers drive the model in the order it asks: caches, developer, Trash, then the pause. Tests
 * check statuses, progress, selections, section balances, exclusions, finished texts and the
 * figures written into the application state.
 */
#include "viewmodels/smartclean/SmartCleanViewModel.h"
#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/TrashManager.h"
#include "core/platform/FileNames.h"
#include "core/platform/FreedesktopTrash.h"
#include "tests/core/QtPrinters.h"
#include "core/services/ByteFormatter.h"
#include "core/services/FileRemover.h"
#include "viewmodels/shared/ExclusionListWatch.h"
#include "viewmodels/shell/AppStateAccess.h"
#include "viewmodels/shell/SidebarRules.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/Exclusions.h"
#include "tests/support/PreferencesClient.h"
#include "tests/support/MidWalkExclusion.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QScopeGuard>
#include <gtest/gtest.h>
#include <memory>

using Stage = SmartCleanViewModel::Stage;
using Status = SmartCleanViewModel::StageStatus;
using Flow = SmartCleanViewModel::FlowState;
using Outcome = SmartCleanViewModel::Outcome;
using Level = CacheCategory::SafetyLevel;

namespace {

// Futures the test finishes itself, one list per operation, in call order.
template <typename T>
struct Held {
    // Shared pointers keep each promise alive while the model holds its future. Index i is this
    // operation's i-th call, so a growing count() shows that the model has made a new call.
    QList<std::shared_ptr<QPromise<T>>> calls;

    // Hands the model a running future that resolves only when the test calls finish on the same
    // index. The model cannot go on to the next step by itself.
    QFuture<T> start()
    {
        auto promise = std::make_shared<QPromise<T>>();
        // The promise is started before its future is returned, so the model receives a future
        // that is running but has no result yet.
        promise->start();
        calls.append(promise);
        return promise->future();
    }
    // Adds one result and then finishes the promise. This lets whatever continuation the model
    // attached to the future run on a later pass of the event loop, which is why callers wait
    // afterwards.
    void finish(int index, const T &value)
    {
        calls[index]->addResult(value);
        calls[index]->finish();
    }
    // Answers the newest call of this operation, which is the one that the helpers have just
    // waited for.
    void finishLast(const T &value) { finish(int(calls.size()) - 1, value); }
    int count() const { return int(calls.size()); }
};

// Stands in for every engine. Each callback from operations() records its argument, where it has
// one, and returns a held future. Tests can then check exactly which items each clean-up step
// received and decide when each step ends.
struct FakeEngines {
    Held<QList<CacheCategory>> cacheScans;
    Held<QList<DeveloperTarget>> developerScans;
    Held<QList<TrashOffer>> trashLists;
    Held<RemovalResult> cacheCleans, developerCleans, trashDeletes;
    Held<bool> pauses;
    // One entry per cache clean call, holding the categories the model passed, in call order.
    // cleanedTargets and deletedItems do the same for developer cleans and Trash deletions.
    QList<QList<CacheCategory>> cleanedCaches;
    QList<QList<DeveloperTarget>> cleanedTargets;
    QList<QList<FileItem>> deletedItems;

    // Each lambda captures this, so these FakeEngines must outlive every model given the result.
    // The braced list fills the first seven members of Operations in order: the three scans, the
    // three removals, then the pause.
    SmartCleanViewModel::Operations operations()
    {
        return {
            [this] { return cacheScans.start(); },
            [this] { return developerScans.start(); },
            [this] { return trashLists.start(); },
            [this](const QList<CacheCategory> &c) { cleanedCaches.append(c); return cacheCleans.start(); },
            [this](const QList<DeveloperTarget> &t) { cleanedTargets.append(t); return developerCleans.start(); },
            [this](const QList<FileItem> &i) { deletedItems.append(i); return trashDeletes.start(); },
            [this] { return pauses.start(); },
        };
    }
};

// Builds a cache category with a fresh id. The bundle ID, display name and path all derive from
// the name, so two calls with one name differ only by id and size. For example, cache("a", 100) is
// a 100-byte category at the safe level.
CacheCategory cache(const QString &name, qint64 size, Level level = Level::safe)
{
    CacheCategory c;
    c.id = QUuid::createUuid();
    c.bundleID = QStringLiteral("com.example.") + name;
    c.displayName = name;
    // The path is fixed outside the temporary home. Tests that need folder nesting or exclusions
    // to apply overwrite it with a path under home.
    c.path = QStringLiteral("/home/u/Library/Caches/") + c.bundleID;
    c.size = size;
    c.safetyLevel = level;
    return c;
}

// Builds a developer target with a fresh id at the given path. Tests pass paths under the
// temporary home wherever the model compares folders, for example the archives path or folders
// inside a cache.
DeveloperTarget target(const QString &name, const QString &path, qint64 size)
{
    DeveloperTarget t;
    t.id = QUuid::createUuid();
    t.name = name;
    t.path = path;
    t.description = name + QStringLiteral(" files");
    t.systemImage = QStringLiteral("hammer.fill");
    t.size = size;
    return t;
}

// An entry of one name whose blocks are its length: deleting it frees its listed size.
TrashOffer trashItem(const QString &name, qint64 size)
{
    return {FileItem::make(QStringLiteral("/home/u/.local/share/Trash/files/") + name, size, size, {}, {}, false, false), size};
}

// The entries are named item-0, item-1 and so on, all of one size. For example, trashItems(40, 1)
// gives 40 rows totalling 40 bytes, and trashItems(2, 9) gives 18 bytes.
QList<TrashOffer> trashItems(int count, qint64 size)
{
    QList<TrashOffer> items;
    for (int i = 0; i < count; ++i)
        items.append(trashItem(QStringLiteral("item-%1").arg(i), size));
    return items;
}

// Each test gets a temporary home from TempHomeTest, an application state whose full scan finds
// nothing, and a view model wired to the fakes. The members are destroyed in reverse declaration
// order, so vm goes first, then state, then engines.
class SmartCleanViewModelTest : public TempHomeTest
{
protected:
    SmartCleanViewModelTest()
    {
        FullScanEngines scans;
        // Every full-scan engine returns a ready future with empty totals, so state->startScan()
        // completes on the event loop without any test input.
        scans.scanCaches = [] { return QtFuture::makeReadyFuture(ScanStageTotals{}); };
        scans.scanDeveloperTargets = [] { return QtFuture::makeReadyFuture(ScanStageTotals{}); };
        scans.listTrashItems = [] { return QtFuture::makeReadyFuture(ScanStageTotals{}); };
        scans.scanApplications = [] { return QtFuture::makeReadyFuture(QList<ApplicationFootprint>{}); };
        // The state is made before the model because makeModel hands the model this state's raw
        // pointer.
        state = makeState(scans);
        vm = makeModel();
    }

    // A state over these scans, without volumes, that has access to everything.
    static std::unique_ptr<AppState> makeState(const FullScanEngines &scans)
    {
        // No mounted volumes, and every capacity reading has no value, so volume figures play no
        // part in these tests.
        Volumes::Source volumes{[] { return std::optional<QList<Volumes::MountedVolume>>(QList<Volumes::MountedVolume>{}); },
                                [](const QString &) { return Volumes::CapacityReading{std::nullopt, QStringLiteral("none")}; }};
        // The first probe callback answers true for every path, and the list callbacks return
        // empty lists, so no path is held back by the permission monitor.
        PermissionMonitor::Probe probe{[](const QString &) { return true; }, [](const QString &) {},
                                       [] { return QStringList{}; }, [] { return QStringList{}; }};
        return std::make_unique<AppState>(scans, volumes, probe);
    }

    // Sets the home path, the state and the fakes before any call on the model. A second model
    // built later in a test shares the same fakes, so call counts keep climbing across models.
    std::unique_ptr<SmartCleanViewModel> makeModel()
    {
        auto model = std::make_unique<SmartCleanViewModel>();
        model->setHomePath(home.path());
        model->setAppState(state.get());
        model->setOperations(engines.operations());
        return model;
    }

    // Runs the analysis through with these findings, up to the review.
    void analyse(const QList<CacheCategory> &caches, const QList<DeveloperTarget> &targets, const QList<TrashOffer> &items)
    {
        // Counts are taken before starting, so each wait looks for one call more than before. This
        // lets analyse run a second time on the same model, as the outcome table does.
        const int developer = engines.developerScans.count();
        const int trash = engines.trashLists.count();
        const int pauses = engines.pauses.count();
        vm->startAnalysis();
        // The cache scan is called inside startAnalysis itself, so it is answered at once. Every
        // later step is called only after the previous future's continuation runs, which is why
        // the next calls are waited for.
        engines.cacheScans.finishLast(caches);
        // ASSERT_TRUE in a helper returns only from the helper when the wait times out. The
        // calling test keeps running and fails on its own later checks.
        ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() > developer; }));
        engines.developerScans.finishLast(targets);
        ASSERT_TRUE(waitUntil([&] { return engines.trashLists.count() > trash; }));
        engines.trashLists.finishLast(items);
        // The pause is called after the Trash list, and the model reaches the review only once the
        // pause resolves true.
        ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() > pauses; }));
        engines.pauses.finishLast(true);
        ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Review; }));
    }

    // Confirms the clean-up of a selection in all three kinds, answers the engines with
    // `results` (caches, developer, Trash), then the three rescans (finding nothing) and the pause.
    void clean(const QList<RemovalResult> &results)
    {
        // Pointers to the three removal operations, in the same order as results. results.at(i)
        // answers the i-th kind, so results must hold exactly three entries.
        QList<Held<RemovalResult> *> cleans{&engines.cacheCleans, &engines.developerCleans, &engines.trashDeletes};
        QList<int> before;
        for (Held<RemovalResult> *held : cleans)
            before.append(held->count());
        const int scans = engines.cacheScans.count();
        const int developerScans = engines.developerScans.count();
        const int trashLists = engines.trashLists.count();
        const int pauses = engines.pauses.count();
        vm->confirmClean();
        // Each removal is awaited before it is answered, because the model calls the kinds one
        // after another. This loop assumes that all three kinds have something selected.
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(waitUntil([&] { return cleans[i]->count() > before[i]; }));
            cleans[i]->finishLast(results.at(i));
        }
        // After the removals the model rescans all three kinds in the same order as an analysis,
        // then pauses. Each rescan is answered with nothing found.
        ASSERT_TRUE(waitUntil([&] { return engines.cacheScans.count() > scans; }));
        engines.cacheScans.finishLast({});
        ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() > developerScans; }));
        engines.developerScans.finishLast({});
        ASSERT_TRUE(waitUntil([&] { return engines.trashLists.count() > trashLists; }));
        engines.trashLists.finishLast({});
        ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() > pauses; }));
        engines.pauses.finishLast(true);
        ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Finished; }));
    }

    // The Trash step on a real manager (of the test's home); the other kinds stay held by the test.
    void useTrashOf(TrashManager &manager)
    {
        SmartCleanViewModel::Operations operations = engines.operations();
        // The lambdas capture the manager by reference, so it must outlive the model's use of
        // these operations. The fakes' trashLists and trashDeletes are no longer called.
        operations.listTrash = [&manager] { return manager.listTrashOffers(); };
        operations.deleteTrash = [&manager](const QList<FileItem> &items) { return manager.deleteItems(items); };
        vm->setOperations(operations);
    }

    // Runs the analysis through with these findings and the Trash as the real manager lists it,
    // up to the review.
    void analyseOverTheTrash(const QList<CacheCategory> &caches, const QList<DeveloperTarget> &targets)
    {
        // Unlike analyse, this waits on fixed counts of one, so it fits only a test's first
        // analysis. The Trash step needs no answer because the real manager's future resolves by
        // itself.
        vm->startAnalysis();
        engines.cacheScans.finishLast(caches);
        ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() == 1; }));
        engines.developerScans.finishLast(targets);
        ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() == 1; }));
        engines.pauses.finishLast(true);
        ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Review; }));
    }

    // After a clean-up: answers the rescans, each engine's second scan (finding nothing; the
    // Trash's only while the test holds it), and the pause, up to the finished state.
    void answerRescans(bool trashHeld = true)
    {
        // The fixed counts of two assume exactly one analysis and one clean-up before this call.
        ASSERT_TRUE(waitUntil([&] { return engines.cacheScans.count() == 2; }));
        engines.cacheScans.finishLast({});
        ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() == 2; }));
        engines.developerScans.finishLast({});
        // Pass false when the Trash list comes from a real manager: its rescan resolves by itself,
        // and the fakes' trashLists count never reaches two.
        if (trashHeld) {
            ASSERT_TRUE(waitUntil([&] { return engines.trashLists.count() == 2; }));
            engines.trashLists.finishLast({});
        }
        ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() == 2; }));
        engines.pauses.finishLast(true);
        ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Finished; }));
    }

    // Lists caches, developer and Trash in that order, so a test compares all three stage statuses
    // in one check.
    QList<Status> statuses() const
    {
        return {vm->stageStatus(Stage::Caches), vm->stageStatus(Stage::Developer), vm->stageStatus(Stage::Trash)};
    }
    // Returns -1 when the state holds no figure for the category, so an unwritten figure shows up
    // differently from a written zero.
    qint64 figure(CleanCategory category) const { return state->categoryBytes().value(category, -1); }
    // The developer folder these tests use for the user's own Xcode archives. Its target is listed
    // in the review but never preselected.
    QString archivesPath() const { return home.path() + QStringLiteral("/Library/Developer/Xcode/Archives"); }

    // Declared first, so it is destroyed last: the model and the state both hold callbacks that
    // point into it.
    FakeEngines engines;
    std::unique_ptr<AppState> state;
    std::unique_ptr<SmartCleanViewModel> vm;
};

} // namespace

// A review row's name and folder line that are not UTF-8 show their bytes written out.
TEST(SmartCleanRowModelTexts, NamesThatAreNotUtf8AreShownWithTheirBytesWrittenOut)
{
    SmartCleanRowModel rows;
    // A row is an id, a name, a subtitle, a size of 10 and empty rest. FileNames::decode gets the
    // raw bytes, which include bytes that are not valid UTF-8.
    rows.setRows({{QUuid::createUuid(), FileNames::decode("caf\xE9.txt"), FileNames::decode("/home/u/d\xE9j\xE0"), 10, {}, {}, {}, {}}});
    // The expected strings hold a literal backslash followed by x and the hex pair. This is how
    // the roles show each byte that cannot be decoded.
    EXPECT_EQ(rows.index(0).data(SmartCleanRowModel::NameRole).toString(), "caf\\xE9.txt");
    EXPECT_EQ(rows.index(0).data(SmartCleanRowModel::SubtitleRole).toString(), "/home/u/d\\xE9j\\xE0");
}

TEST_F(SmartCleanViewModelTest, AnalysisWalksItsStepsPreselectsAndWritesEveryFigure)
{
    // Fatal mode stops the test at the first inconsistency the tester finds while the cache rows
    // change during the analysis.
    QAbstractItemModelTester cacheTester(vm->cacheRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(vm->flowState(), Flow::Ready);

    vm->startAnalysis();
    EXPECT_EQ(vm->flowState(), Flow::Analyzing);
    EXPECT_EQ(statuses(), (QList<Status>{Status::Active, Status::Pending, Status::Pending}));
    // Progress moves as each step starts: 0.05 with the caches active, 0.45 with developer, 0.8
    // with Trash, and 1.0 once all three have completed.
    EXPECT_DOUBLE_EQ(vm->progress(), 0.05);
    EXPECT_EQ(vm->currentStepText(), "Scanning application and system caches...");

    const CacheCategory safe = cache("safe", 100);
    const CacheCategory caution = cache("caution", 40, Level::caution);
    const CacheCategory danger = cache("danger", 7, Level::dangerous);
    // finish(0, ...) answers the first and only cache scan. The caution and dangerous categories
    // still count toward the cache figure checked below.
    engines.cacheScans.finish(0, {safe, caution, danger});
    ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() == 1; }));
    EXPECT_EQ(vm->currentStage(), Stage::Developer);
    EXPECT_EQ(statuses(), (QList<Status>{Status::Completed, Status::Active, Status::Pending}));
    EXPECT_DOUBLE_EQ(vm->progress(), 0.45);
    EXPECT_EQ(vm->currentStepText(), "Scanning developer build junk and artifacts...");
    ASSERT_EQ(vm->safeCaches().size(), 1) << "only the categories rated safe go to the review";
    EXPECT_EQ(vm->selectedIDs(Stage::Caches), QSet<QUuid>{safe.id});

    const DeveloperTarget derived = target("DerivedData", home.path() + "/Library/Developer/Xcode/DerivedData/App-x", 300);
    const DeveloperTarget archives = target("Xcode Archives", archivesPath(), 500);
    const DeveloperTarget npm = target("npm", home.path() + "/.npm", 20);
    // The order in which the targets are given does not matter to the selection check, which
    // compares sets.
    engines.developerScans.finish(0, {archives, derived, npm});
    ASSERT_TRUE(waitUntil([&] { return engines.trashLists.count() == 1; }));
    EXPECT_EQ(statuses(), (QList<Status>{Status::Completed, Status::Completed, Status::Active}));
    EXPECT_DOUBLE_EQ(vm->progress(), 0.8);
    EXPECT_EQ(vm->currentStepText(), "Inspecting System Trash items...");
    EXPECT_EQ(vm->devTargets().size(), 3) << "the archives are listed";
    // The archives' 500 bytes are listed but not ticked, so the developer choice is 300 + 20 =
    // 320.
    EXPECT_EQ(vm->selectedIDs(Stage::Developer), (QSet<QUuid>{derived.id, npm.id})) << "but not preselected";

    engines.trashLists.finish(0, trashItems(2, 9));
    ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() == 1; }));
    EXPECT_EQ(statuses(), (QList<Status>{Status::Completed, Status::Completed, Status::Completed}));
    EXPECT_DOUBLE_EQ(vm->progress(), 1.0);
    EXPECT_EQ(vm->currentStepText(), "Analysis complete.");
    EXPECT_EQ(vm->selectedIDs(Stage::Trash).size(), 2);
    // Written before the pause: caches at every safety level, developer and Trash in full.
    EXPECT_EQ(figure(CleanCategory::caches), 147);
    // 820 = 300 + 500 + 20: the figure includes the archives that the review leaves unticked.
    EXPECT_EQ(figure(CleanCategory::developer), 820);
    // Two Trash items of 9 bytes each.
    EXPECT_EQ(figure(CleanCategory::trash), 18);
    EXPECT_EQ(state->totalReclaimableBytes(), 147 + 820 + 18);
    EXPECT_EQ(vm->flowState(), Flow::Analyzing) << "the review waits for the pause";

    engines.pauses.finish(0, true);
    ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Review; }));
    EXPECT_FALSE(vm->isAlreadyClean());
    // 5 = 1 safe cache, plus 2 developer targets without the archives, plus 2 Trash items.
    EXPECT_EQ(vm->selectedItemCount(), 1 + 2 + 2);
    // 438 = the safe cache's 100, plus 300 + 20 of developer targets, plus 9 + 9 of Trash.
    EXPECT_EQ(vm->selectedTotal(), 100 + 320 + 18);
}

TEST_F(SmartCleanViewModelTest, StartAnalysesOnlyAfterACompletedFullScan)
{
    // Before the state has completed a full scan, start() calls no engine and leaves the flow at
    // Ready.
    vm->start();
    EXPECT_EQ(engines.cacheScans.count(), 0);
    EXPECT_EQ(vm->flowState(), Flow::Ready);

    // The fixture's full-scan engines answer at once, so the wait ends after the event loop has
    // run their continuations.
    state->startScan();
    ASSERT_TRUE(waitUntil([&] { return state->hasCompletedInitialScan(); }));
    // Once the full scan has completed, start() begins an analysis at once, which shows up as the
    // first cache scan.
    vm->start();
    EXPECT_EQ(engines.cacheScans.count(), 1);
    EXPECT_EQ(vm->flowState(), Flow::Analyzing);
}

TEST_F(SmartCleanViewModelTest, CancellingDropsTheRunningCallAndANewAnalysisSupersedesTheOld)
{
    // A first complete analysis leaves one developer scan counted and a review holding the cache
    // named kept.
    analyse({cache("kept", 10)}, {}, {});
    vm->startAnalysis();
    // The flow returns to Ready even though the new cache scan's future is still pending.
    vm->cancelAnalysis();
    EXPECT_EQ(vm->flowState(), Flow::Ready);
    // The late result arrives after the cancellation. It must not start a developer scan or
    // replace the kept review.
    engines.cacheScans.finishLast({cache("late", 99)});
    // Two passes of the event loop give any continuation attached to the finished future a chance
    // to run before the checks.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(engines.developerScans.count(), 1) << "the cancelled chain goes no further";
    ASSERT_EQ(vm->safeCaches().size(), 1);
    EXPECT_EQ(vm->safeCaches().first().displayName, "kept");
    EXPECT_EQ(figure(CleanCategory::caches), 10);

    // A second start supersedes a running analysis: only the newer one's results count.
    vm->startAnalysis();
    // Index of the older of the two cache scans that are about to be pending at once.
    const int first = engines.cacheScans.count() - 1;
    vm->startAnalysis();
    // The older scan is finished first, so the check shows its result is dropped even though it
    // arrives before the newer one.
    engines.cacheScans.finish(first, {cache("old", 1)});
    engines.cacheScans.finishLast({cache("new", 2)});
    ASSERT_TRUE(waitUntil([&] { return vm->currentStage() == Stage::Developer; }));
    // One more pass lets any late continuation of the older chain run before the review is read.
    QCoreApplication::processEvents();
    ASSERT_EQ(vm->safeCaches().size(), 1);
    EXPECT_EQ(vm->safeCaches().first().displayName, "new");
    EXPECT_EQ(engines.developerScans.count(), 2) << "one more developer scan, for the newer analysis";
}

TEST_F(SmartCleanViewModelTest, SelectionCountsAndTotalsPerKindCoverEveryTrashItem)
{
    // The tester checks the Trash row model while its 40 rows arrive and while their selection
    // changes.
    QAbstractItemModelTester trashTester(vm->trashRows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const CacheCategory a = cache("a", 1000);
    const DeveloperTarget d = target("d", home.path() + "/.npm", 3000);
    analyse({a}, {d}, trashItems(40, 1));

    EXPECT_EQ(vm->trashRows()->count(), 40) << "every Trash item has a row";
    const QVariantList sections = vm->sectionValues();
    // Index 2 is the Trash section: sectionValues lists caches, developer and Trash in that order.
    EXPECT_EQ(sections.at(2).toMap().value("countText").toString(), "40 of 40 items selected");
    EXPECT_TRUE(sections.at(2).toMap().value("allSelected").toBool());

    // Turning 15 Trash rows off.
    for (int i = 0; i < 15; ++i)
        vm->setItemSelected(Stage::Trash, vm->trashRows()->rows().at(i).id.toString(), false);
    QVariantMap trash = vm->sectionValues().at(2).toMap();
    EXPECT_EQ(trash.value("countText").toString(), "25 of 40 items selected");
    EXPECT_FALSE(trash.value("allSelected").toBool());
    // 25 remaining rows of 1 byte each.
    EXPECT_EQ(trash.value("selectedBytes").toLongLong(), 25);
    // The row model's IsSelectedRole follows the view model's choice for the first row.
    EXPECT_FALSE(vm->trashRows()->data(vm->trashRows()->index(0), SmartCleanRowModel::IsSelectedRole).toBool());
    EXPECT_EQ(vm->selectedItemCount(), 1 + 1 + 25);
    // 27 = 1 cache + 1 developer target + 25 Trash items.
    EXPECT_EQ(vm->selectedCountText(), "27 safe item(s) selected for removal");

    // The section checkbox selects every item of its kind.
    vm->setKindSelected(Stage::Trash, true);
    // Ticking the Trash section selects all 40 one-byte rows again, including the 15 that were
    // turned off.
    EXPECT_EQ(vm->selectedBytes(Stage::Trash), 40);
    vm->setKindSelected(Stage::Caches, false);
    EXPECT_EQ(vm->sectionValues().at(0).toMap().value("countText").toString(), "0 of 1 safe caches selected");

    // The breakdown's shares: each kind's part of the selected total.
    QVariantList bars = vm->breakdownValues();
    EXPECT_DOUBLE_EQ(bars.at(0).toMap().value("share").toDouble(), 0.0);
    // After the cache is unticked the selected total is 0 + 3000 + 40 = 3040. This gives shares of
    // 0, 3000/3040 and 40/3040.
    EXPECT_DOUBLE_EQ(bars.at(1).toMap().value("share").toDouble(), 3000.0 / 3040.0);
    EXPECT_DOUBLE_EQ(bars.at(2).toMap().value("share").toDouble(), 40.0 / 3040.0);

    vm->deselectAll();
    EXPECT_EQ(vm->selectedItemCount(), 0);
    EXPECT_EQ(vm->selectedTotal(), 0);
    // With the selected total at zero, every share reads 0.
    bars = vm->breakdownValues();
    for (const QVariant &bar : bars)
        EXPECT_DOUBLE_EQ(bar.toMap().value("share").toDouble(), 0.0);
    EXPECT_EQ(vm->sectionValues().at(1).toMap().value("countText").toString(), "0 of 1 build targets selected");

    vm->selectAllSafe();
    // 42 = 1 + 1 + 40 items, and 4040 = 1000 + 3000 + 40 bytes.
    EXPECT_EQ(vm->selectedItemCount(), 42);
    EXPECT_EQ(vm->selectedTotal(), 4040);
}

TEST_F(SmartCleanViewModelTest, SelectAllSafeLeavesTheUsersOwnArchivesUnticked)
{
    const DeveloperTarget archives = target("Xcode Archives", archivesPath(), 500);
    const DeveloperTarget npm = target("npm", home.path() + "/.npm", 20);
    analyse({cache("a", 100)}, {archives, npm}, trashItems(1, 9));
    // Inverts the preselection: npm is turned off and the archives are turned on by hand.
    vm->setItemSelected(Stage::Developer, npm.id.toString(), false);
    vm->setItemSelected(Stage::Developer, archives.id.toString(), true);
    ASSERT_EQ(vm->selectedIDs(Stage::Developer), QSet<QUuid>{archives.id});

    // selectAllSafe goes back to the preselection: npm is ticked again and the hand-ticked
    // archives are cleared.
    vm->selectAllSafe();
    EXPECT_EQ(vm->selectedIDs(Stage::Developer), QSet<QUuid>{npm.id});
    // 129 = the cache's 100, npm's 20 and one Trash item of 9.
    EXPECT_EQ(vm->selectedTotal(), 100 + 20 + 9);
    // Ticking them stays the user's own choice.
    vm->setKindSelected(Stage::Developer, true);
    // Ticking the whole developer section adds the archives: 520 = 500 + 20.
    EXPECT_EQ(vm->selectedTotal(), 100 + 520 + 9);
}

// Two rows of one section under one name: the developer rows show their folders from home; cache
// and Trash rows show their folder on their second line already and add nothing.
TEST_F(SmartCleanViewModelTest, ReviewRowsOfTheSameNameShowWhatTellsThemApart)
{
    const DeveloperTarget yarn = target("Yarn", home.path() + "/.cache/yarn", 300);
    // A second target with the same display name under a different folder in home.
    const DeveloperTarget macYarn = target("Yarn", home.path() + "/Library/Caches/Yarn", 200);
    const DeveloperTarget npm = target("npm", home.path() + "/.npm", 20);
    CacheCategory maps = cache("Maps", 100);
    CacheCategory otherMaps = cache("Maps", 50);
    // The second Maps category gets a folder of its own, yet the cache rows still show nothing
    // extra under the shared name.
    otherMaps.path = home.path() + "/.var/app/org.gnome.Maps/cache";
    analyse({maps, otherMaps}, {yarn, macYarn, npm}, {trashItem("notes.txt", 9)});

    const auto shown = [](SmartCleanRowModel *rows) {
        // The role is looked up by name. If the model has no such role, each line reads "(no
        // role)", so a failed comparison shows why.
        const int role = rows->roleNames().key("distinguishingPath", -1);
        QStringList lines;
        for (int i = 0; i < rows->rowCount(); ++i)
            lines.append(rows->index(i).data(SmartCleanRowModel::NameRole).toString() + u'|' +
                         (role < 0 ? QStringLiteral("(no role)") : rows->index(i).data(role).toString()));
        return lines;
    };
    // Folders are shown from home with a tilde. npm has a name of its own and gets an empty text.
    EXPECT_EQ(shown(vm->developerRows()), (QStringList{"Yarn|~/.cache/yarn", "Yarn|~/Library/Caches/Yarn", "npm|"}));
    EXPECT_EQ(shown(vm->cacheRows()), (QStringList{"Maps|", "Maps|"}));
    EXPECT_EQ(shown(vm->trashRows()), QStringList{"notes.txt|"});
}

TEST_F(SmartCleanViewModelTest, ThePromiseCountsAFolderChosenInTwoKindsOnce)
{
    // A cache row and a developer row for one folder (a list from before the rows were kept
    // apart), and a developer row inside a chosen cache folder.
    CacheCategory pip = cache("pip", 700);
    pip.path = home.path() + "/.cache/pip";
    CacheCategory gradle = cache("gradle", 900);
    gradle.path = home.path() + "/.gradle";
    // The trailing slash still matches the pip cache folder, so the target is treated as the same
    // folder.
    const DeveloperTarget pipTarget = target("pip", home.path() + "/.cache/pip/", 700);
    const DeveloperTarget gradleCaches = target("Gradle", home.path() + "/.gradle/caches", 600);
    const DeveloperTarget npm = target("npm", home.path() + "/.npm", 20);
    analyse({pip, gradle}, {pipTarget, gradleCaches, npm}, trashItems(1, 9));

    // Both caches are safe and preselected: 700 + 900 = 1600.
    EXPECT_EQ(vm->selectedBytes(Stage::Caches), 1600);
    // The pip target repeats the chosen pip cache, and the Gradle target lies inside the chosen
    // gradle cache. Only npm's 20 counts for the developer section.
    EXPECT_EQ(vm->selectedBytes(Stage::Developer), 20);
    EXPECT_EQ(vm->selectedTotal(), 1600 + 20 + 9);
    const QVariantList bars = vm->breakdownValues();
    // The breakdown bar for developer and the section's selectedBytes both use the reduced figure
    // of 20.
    EXPECT_EQ(bars.at(1).toMap().value("bytes").toLongLong(), 20);
    EXPECT_EQ(vm->sectionValues().at(1).toMap().value("selectedBytes").toLongLong(), 20);

    // Without the cache row, the developer rows count in full.
    vm->setItemSelected(Stage::Caches, pip.id.toString(), false);
    // With the pip cache unticked, the pip target counts its 700 plus npm's 20. The Gradle target
    // is still inside the chosen gradle cache and is still not counted.
    EXPECT_EQ(vm->selectedBytes(Stage::Developer), 720);
    // 1629 = gradle's 900 + 720 + 9.
    EXPECT_EQ(vm->selectedTotal(), 900 + 720 + 9);
}

// Each row shows what its clean-up alone frees; where the section's figure holds more (files whose
// names lie in several chosen items) or less (chosen folders that a section above counts), lines
// under the rows say so, and the chosen rows and the lines add up to the figure in every section.
struct BalanceCase {
    const char *name;
    // Fills in the analysis findings for one case. home is the fixture's temporary home, so paths
    // can nest inside one another where a case needs it.
    std::function<void(QList<CacheCategory> &, QList<DeveloperTarget> &, QList<TrashOffer> &, const QString &home)> make;
    // The lines of each section (caches, developer, Trash): "label bytesText".
    std::array<QStringList, 3> lines;
};

// gtest calls this to print a parameter, so failure messages name the case instead of dumping its
// bytes.
void PrintTo(const BalanceCase &c, std::ostream *os) { *os << c.name; }

// Names of one file of 4096 bytes with two names, `inside` of them in the item.
SharedFiles sharedFile(ino_t inode, quint32 inside = 1) { return {SharedFile{{1, inode}, 4096, 2, inside}}; }

class SectionBalanceTest : public SmartCleanViewModelTest, public ::testing::WithParamInterface<BalanceCase> {};

TEST_P(SectionBalanceTest, TheChosenRowsAndTheLinesUnderThemAddUpToTheSection)
{
    const BalanceCase &c = GetParam();
    QList<CacheCategory> caches;
    QList<DeveloperTarget> targets;
    QList<TrashOffer> items;
    c.make(caches, targets, items, home.path());
    // All rows are preselected after the analysis, because every cache is safe and no target is
    // the archives.
    analyse(caches, targets, items);
    // The same with one row of each section left out of the choice.
    for (const bool oneLeftOut : {false, true}) {
        SCOPED_TRACE(oneLeftOut ? "one row of each section left out" : "everything chosen");
        if (oneLeftOut) {
            for (const Stage stage : {Stage::Caches, Stage::Developer, Stage::Trash}) {
                // Only sections of three or more rows lose their last row. A two-row section, such
                // as the caches of NothingShared, stays whole.
                if (vm->rows(stage)->count() > 2)
                    vm->setItemSelected(stage, vm->rows(stage)->rows().last().id.toString(), false);
            }
        }
        const QVariantList sections = vm->sectionValues();
        for (const Stage stage : {Stage::Caches, Stage::Developer, Stage::Trash}) {
            // Stage values start at one here, so subtracting one indexes into sectionValues.
            const QVariantMap section = sections.at(int(stage) - 1).toMap();
            qint64 sum = 0;
            const SmartCleanRowModel *rows = vm->rows(stage);
            for (int i = 0; i < rows->count(); ++i) {
                // Sums each selected row's own size, then adds each balance line's signed bytes.
                // The total must equal both the section's selectedBytes and selectedBytes(stage).
                if (rows->data(rows->index(i), SmartCleanRowModel::IsSelectedRole).toBool())
                    sum += rows->data(rows->index(i), SmartCleanRowModel::SizeRole).toLongLong();
            }
            QStringList lines;
            for (const QVariant &line : section.value(QStringLiteral("balanceLines")).toList()) {
                sum += line.toMap().value(QStringLiteral("bytes")).toLongLong();
                lines.append(line.toMap().value(QStringLiteral("label")).toString() + u' '
                             + line.toMap().value(QStringLiteral("bytesText")).toString());
            }
            EXPECT_EQ(sum, section.value(QStringLiteral("selectedBytes")).toLongLong()) << section.value("title").toString().toStdString();
            EXPECT_EQ(sum, vm->selectedBytes(stage));
            // The exact line texts are checked only with everything chosen, since leaving a row
            // out can change which files are shared.
            if (!oneLeftOut) {
                EXPECT_EQ(lines, c.lines.at(int(stage) - 1)) << section.value("title").toString().toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SectionBalanceTest,
    ::testing::Values(
        BalanceCase{"NothingShared",
                    [](auto &caches, auto &targets, auto &items, const QString &home) {
                        // No folder holds another and no file is shared, so every section balances
                        // with no lines.
                        caches = {cache("a", 100), cache("b", 200)};
                        targets = {target("npm", home + "/.npm", 20)};
                        items = trashItems(3, 9);
                    },
                    {}},
        BalanceCase{"TwoTrashEntriesShareAFile",
                    [](auto &, auto &, auto &items, const QString &) {
                        // The first two entries name one 4096-byte file with two names, so the
                        // Trash section's figure holds one 4.00 KB line beyond its rows.
                        items = trashItems(3, 900);
                        items[0].sharedFiles = sharedFile(7);
                        items[1].sharedFiles = sharedFile(7);
                    },
                    {QStringList{}, QStringList{}, QStringList{"Shared with other chosen items: 4.00 KB"}}},
        BalanceCase{"ATrashEntryAndADeveloperRowShareAFile",
                    [](auto &, auto &targets, auto &items, const QString &home) {
                        targets = {target("pnpm", home + "/.local/share/pnpm/store", 300), target("npm", home + "/.npm", 20),
                                   target("yarn", home + "/.cache/yarn", 40)};
                        // One shared file is named by a developer row and by a Trash entry. The
                        // expected line appears under Trash only, and the developer section has
                        // none.
                        targets[0].sharedFiles = sharedFile(9);
                        items = trashItems(3, 100);
                        items[0].sharedFiles = sharedFile(9);
                    },
                    {QStringList{}, QStringList{}, QStringList{"Shared with other chosen items: 4.00 KB"}}},
        BalanceCase{"ADeveloperRowInsideAChosenCacheRow",
                    [](auto &caches, auto &targets, auto &, const QString &home) {
                        // The gradle cache's folder holds the Gradle target's folder. The
                        // developer section therefore shows a line of minus 600 bytes, counted
                        // under caches.
                        caches = {cache("gradle", 900), cache("b", 10), cache("c", 10)};
                        caches[0].path = home + "/.gradle";
                        targets = {target("Gradle", home + "/.gradle/caches", 600), target("npm", home + "/.npm", 20),
                                   target("yarn", home + "/.cache/yarn", 40)};
                    },
                    {QStringList{}, QStringList{QStringLiteral("Counted under Application & System Caches: \u2212600 bytes")}, QStringList{}}}),
    [](const ::testing::TestParamInfo<BalanceCase> &info) { return std::string(info.param.name); });

// A cache or developer item excluded since the review (the item's folder or one that holds it)
// leaves the review, its choice and the promise as a new analysis would leave it out: when the
// exclusion list changes, and before the confirmation is built. The rest of the choice stays.
TEST_F(SmartCleanViewModelTest, AnItemExcludedSinceTheReviewLeavesTheChoiceAndThePromise)
{
    CacheCategory kept = cache("kept", 100);
    // Paths under home so that the exclusions set below apply to these folders.
    kept.path = home.path() + "/.cache/kept";
    CacheCategory dropped = cache("dropped", 400);
    dropped.path = home.path() + "/.cache/dropped";
    CacheCategory unticked = cache("unticked", 50);
    unticked.path = home.path() + "/.cache/unticked";
    const DeveloperTarget npm = target("npm", home.path() + "/.npm", 20);
    // The pip target lies in a subfolder of .cache/pip-tools, so excluding that parent folder
    // removes the target.
    const DeveloperTarget pip = target("pip", home.path() + "/.cache/pip-tools/pip", 700);
    analyse({kept, dropped, unticked}, {npm, pip}, trashItems(1, 9));
    // Left unticked, but still listed: this cache stays in the review after the exclusion.
    vm->setItemSelected(Stage::Caches, unticked.id.toString(), false);
    // Everything but the unticked cache: 100 + 400 + 20 + 700 + 9.
    ASSERT_EQ(vm->selectedTotal(), 100 + 400 + 20 + 700 + 9);

    setExclusions({dropped.path, home.path() + "/.cache/pip-tools"});
    // The watch is checked directly instead of waiting for it to notice the change by itself.
    vm->findChild<ExclusionListWatch *>()->check();
    EXPECT_EQ(vm->safeCaches().size(), 2);
    EXPECT_EQ(vm->cacheRows()->rowCount(), 2);
    EXPECT_EQ(vm->devTargets().size(), 1);
    EXPECT_EQ(vm->selectedIDs(Stage::Caches), QSet<QUuid>{kept.id}) << "the untick stays";
    EXPECT_EQ(vm->selectedIDs(Stage::Developer), QSet<QUuid>{npm.id});
    EXPECT_EQ(vm->selectedTotal(), 100 + 20 + 9);
    EXPECT_EQ(vm->selectedItemCount(), 3);

    // Stored by another instance and seen first when the confirmation is built.
    ASSERT_EQ(runPreferencesClient({QStringLiteral("set-text"), ExclusionManager::preferenceKey(),
                                    ExclusionManager::encodeEntries({dropped.path, npm.path})}),
              0);
    vm->recheckExclusions();
    EXPECT_TRUE(vm->devTargets().isEmpty());
    EXPECT_EQ(vm->selectedTotal(), 100 + 9);
    // The cache clean-up then receives only the kept category. npm has left with its section, and
    // dropped is still excluded.
    vm->confirmClean();
    ASSERT_TRUE(waitUntil([&] { return engines.cacheCleans.count() == 1; }));
    EXPECT_EQ(engines.cleanedCaches.last().size(), 1);
    EXPECT_EQ(engines.cleanedCaches.last().first().id, kept.id);
}

// A folder excluded inside a cache or a developer item since the review is measured again by the
// real engines: the promise leaves it out, and an item left with nothing to free leaves the review.
TEST_F(SmartCleanViewModelTest, AFolderExcludedInsideAnItemSinceTheReviewLeavesThePromise)
{
    CacheEngine caches(home.path());
    DeveloperCleanEngine developer(home.path());
    SmartCleanViewModel::Operations operations = engines.operations();
    // Scanning and measuring use real engines over the temporary home. Removals, the Trash list
    // and the pause stay with the fakes.
    operations.scanCaches = [&] { return caches.scan(); };
    operations.scanDeveloper = [&] { return developer.scan(); };
    operations.measureCaches = [&](const QList<CacheCategory> &listed) { return caches.measureAgain(listed); };
    operations.measureDeveloper = [&](const QList<DeveloperTarget> &listed) { return developer.measureAgain(listed); };
    vm->setOperations(operations);
    // com.example.only holds only the folder excluded below, so it is left with nothing to free
    // and leaves the review.
    home.writeSizedFile(".cache/com.example.only/keep/a", 40000);
    const QString beside = home.writeSizedFile(".cache/com.example.beside/plain", 20000);
    // Beside this keep folder, com.example.beside has a plain file that stays in the promise.
    home.writeSizedFile(".cache/com.example.beside/keep/b", 40000);
    const QString npm = home.writeSizedFile(".npm/_cacache/index", 10000);
    home.writeSizedFile(".npm/_cacache/keep/c", 40000);
    // The real scans resolve by themselves, so only the Trash list and the pause need answers.
    vm->startAnalysis();
    ASSERT_TRUE(waitUntil([&] { return engines.trashLists.count() == 1; }));
    engines.trashLists.finishLast({});
    ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() == 1; }));
    engines.pauses.finishLast(true);
    ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Review; }));
    ASSERT_EQ(vm->safeCaches().size(), 2);
    ASSERT_EQ(vm->devTargets().size(), 1);

    setExclusions({home.filePath(".cache/com.example.only/keep"), home.filePath(".cache/com.example.beside/keep"),
                   home.filePath(".npm/_cacache/keep")});
    vm->recheckExclusions();
    // The promise becomes the allocated size of the two files outside the excluded folders:
    // beside's plain file and npm's index.
    const qint64 promise = allocatedSize(beside) + allocatedSize(npm);
    // The measurement runs again in the background, so the total is polled until it settles on the
    // new promise.
    ASSERT_TRUE(waitUntil([&] { return vm->selectedTotal() == promise; })) << vm->selectedTotal();
    ASSERT_TRUE(waitUntil([&] { return vm->safeCaches().size() == 1; }));
    EXPECT_EQ(vm->safeCaches().value(0).bundleID, QStringLiteral("com.example.beside"));
    EXPECT_EQ(vm->cacheRows()->rowCount(), 1);
    // One cache row plus the npm target.
    EXPECT_EQ(vm->selectedItemCount(), 2);
}

TEST_F(SmartCleanViewModelTest, AnEmptyAnalysisIsAlreadyCleanWithEmptySections)
{
    // A caution-level cache does not reach the review, so no section has anything to select.
    analyse({cache("risky", 50, Level::caution)}, {}, {});
    EXPECT_TRUE(vm->isAlreadyClean());
    // The cache figure still counts the 50 bytes that the review leaves out.
    EXPECT_EQ(figure(CleanCategory::caches), 50) << "the figure counts what the review leaves out";
    const QVariantMap devSection = vm->sectionValues().at(1).toMap();
    EXPECT_EQ(devSection.value("countText").toString(), "0 of 0 build targets selected");
    EXPECT_FALSE(devSection.value("allSelected").toBool());
    // Ticking an empty section selects nothing and changes no count.
    vm->setKindSelected(Stage::Developer, true);
    EXPECT_EQ(vm->selectedItemCount(), 0);
    // With nothing selected, confirming starts no clean-up.
    vm->confirmClean();
    EXPECT_FALSE(vm->isCleaning()) << "nothing to clean";
}

TEST_F(SmartCleanViewModelTest, CleaningWalksItsStagesSkipsAnEmptyKindAndIgnoresASecondPress)
{
    const CacheCategory a = cache("a", 100);
    const DeveloperTarget d = target("d", home.path() + "/.npm", 300);
    const QList<TrashOffer> items = trashItems(2, 10);
    analyse({a}, {d}, items);
    // The whole developer section is unticked, and so is the second Trash item.
    vm->setKindSelected(Stage::Developer, false);
    vm->setItemSelected(Stage::Trash, items.at(1).id().toString(), false);

    vm->confirmClean();
    EXPECT_TRUE(vm->isCleaning());
    EXPECT_EQ(vm->flowState(), Flow::Cleaning);
    EXPECT_EQ(statuses(), (QList<Status>{Status::Active, Status::Pending, Status::Pending}));
    // The clean-up uses its own steps: 0.05 with caches active, 0.85 with Trash active, and 1.0
    // while finalizing.
    EXPECT_DOUBLE_EQ(vm->progress(), 0.05);
    EXPECT_EQ(vm->currentStepText(), "Clearing selected safe caches...");
    // The second confirm arrives while the cache removal is still pending.
    vm->confirmClean();
    EXPECT_EQ(engines.cacheCleans.count(), 1) << "a second press while one runs does nothing";

    engines.cacheCleans.finish(0, RemovalResult{100, {}});
    // The developer kind has nothing selected: its step passes without its engine.
    ASSERT_TRUE(waitUntil([&] { return engines.trashDeletes.count() == 1; }));
    EXPECT_EQ(engines.developerCleans.count(), 0);
    EXPECT_EQ(statuses(), (QList<Status>{Status::Completed, Status::Completed, Status::Active}));
    // Trash becomes active once caches complete and developer passes with nothing selected.
    EXPECT_DOUBLE_EQ(vm->progress(), 0.85);
    EXPECT_EQ(vm->currentStepText(), "Emptying selected trash items...");
    ASSERT_EQ(engines.deletedItems.size(), 1);
    ASSERT_EQ(engines.deletedItems.first().size(), 1);
    EXPECT_EQ(engines.deletedItems.first().first().id, items.at(0).id()) << "only the ticked item";
    // The cache removal received exactly the one selected category.
    EXPECT_EQ(engines.cleanedCaches.first().first().id, a.id);

    engines.trashDeletes.finish(0, RemovalResult{10, {}});
    // After the removals, a second cache scan shows that the rescans have begun.
    ASSERT_TRUE(waitUntil([&] { return engines.cacheScans.count() == 2; }));
    EXPECT_EQ(vm->currentStepText(), "Finalizing...");
    EXPECT_DOUBLE_EQ(vm->progress(), 1.0);
    // 110 = 100 from caches + 10 from Trash. It is added to the lifetime total before the rescans
    // finish.
    ASSERT_TRUE(waitUntil([&] { return state->lifetimeBytesReclaimed() == 110; }));
    EXPECT_EQ(figure(CleanCategory::smartClean), 0);

    // The three rescans write the dashboard's figures; the review's lists stay.
    engines.cacheScans.finishLast({cache("left", 4, Level::caution)});
    ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() == 2; }));
    engines.developerScans.finishLast({});
    ASSERT_TRUE(waitUntil([&] { return engines.trashLists.count() == 2; }));
    // The rescans report one caution cache of 4 bytes, no developer targets and one 10-byte Trash
    // item.
    engines.trashLists.finishLast({trashItems(1, 10)});
    ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() == 2; }));
    // The dashboard's figures now come from the rescans, not from the review's lists.
    EXPECT_EQ(figure(CleanCategory::caches), 4);
    EXPECT_EQ(figure(CleanCategory::developer), 0);
    EXPECT_EQ(figure(CleanCategory::trash), 10);
    EXPECT_TRUE(vm->isCleaning()) << "busy until the finished state";

    engines.pauses.finishLast(true);
    ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Finished; }));
    EXPECT_FALSE(vm->isCleaning());
    EXPECT_EQ(vm->freedBytes(), 110);
    EXPECT_EQ(vm->outcome(), Outcome::Success);
    // The review still lists both Trash items from the analysis, even though the rescan found only
    // one.
    EXPECT_EQ(vm->trashItems().size(), 2);

    vm->backToDashboard();
    EXPECT_EQ(vm->flowState(), Flow::Ready);
    // backToDashboard also moves the application state to the dashboard category.
    EXPECT_EQ(state->selectedCategory(), CleanCategory::dashboard);
}

TEST_F(SmartCleanViewModelTest, FinishedFiguresForSuccessPartialAndTotalFailure)
{
    struct Case {
        const char *name;
        QList<RemovalResult> results; // caches, developer, Trash
        qint64 freed;
        int failures;
        Outcome outcome;
        QString failureText;
        QString nothingRemovedText;
        // Left empty where a case does not check the title. leftAsLinksText and alreadyGoneText
        // are always compared, so an empty value there expects no text.
        QString failureTitle = {}; // checked where given
        QString leftAsLinksText = {};
        QString alreadyGoneText = {};
    };
    const RemovalFailure left{QStringLiteral("/x"), QStringLiteral("Permission denied")};
    // The third field marks this failure as already gone; linked below sets a fourth field
    // instead. The cases count them apart from left failures.
    const RemovalFailure gone{QStringLiteral("/y"), RemovalResult::goneMessage(), true};
    const RemovalFailure excluded{QStringLiteral("/z"), FileRemoverError::exclusionProtected(QStringLiteral("/z")).description()};
    const QString reason = QStringLiteral("The stored preferences could not be read, so the excluded folders are not known.");
    const RemovalFailure unknown{QStringLiteral("/u"), FileRemoverError::exclusionsUnknown(QStringLiteral("/u"), reason).description()};
    // The chosen developer folder (see analyse below) is a link now: its promise did not go.
    const RemovalFailure linked{home.path() + "/.npm", RemovalResult::linkedMessage(), false, true};
    // Or gone whole, beside a Trash folder that another program emptied in part.
    const RemovalFailure goneWhole{home.path() + "/.npm", RemovalResult::goneMessage(), true};
    // RemovalResult{6} frees 6 bytes of the 10-byte Trash item, and 4 more are reported as already
    // gone.
    RemovalResult partlyGone{6};
    partlyGone.bytesAlreadyGone = 4;
    // Each case analyses a 100-byte cache, a 300-byte developer folder at ~/.npm and a 10-byte
    // Trash item. The promise is therefore 410, and freed is the sum of the first fields of the
    // three results.
    const QList<Case> cases{
        {"success", {{100, {}}, {300, {}}, {10, {}}}, 410, 0, Outcome::Success, {}, {}},
        {"partial", {{100, {}}, {0, {left}}, {10, {}}}, 110, 1, Outcome::PartialFailure,
         "1 item could not be removed and is still on disk.", {}},
        {"nothing removed", {{0, {left}}, {0, {left}}, {0, {left, left}}}, 0, 4, Outcome::NothingRemoved,
         "4 items could not be removed and are still on disk.",
         "Nothing was removed, so no space was reclaimed. The items are still on disk."},
        {"one item, not removed", {{0, {left}}, {0, {}}, {0, {}}}, 0, 1, Outcome::NothingRemoved,
         "1 item could not be removed and is still on disk.",
         "Nothing was removed, so no space was reclaimed. The item is still on disk."},
        {"one left, one already gone", {{100, {left}}, {0, {gone}}, {10, {}}}, 110, 2, Outcome::PartialFailure,
         "1 item could not be removed and is still on disk. 1 item was already gone.", {},
         "1 Item Could Not Be Removed, 1 Was Already Gone"},
        {"only already gone", {{0, {gone}}, {0, {}}, {0, {}}}, 0, 1, Outcome::NothingRemoved,
         "1 item was already gone.",
         "Nothing was removed, so no space was reclaimed. 1 item was already gone.",
         "1 Item Was Already Gone"},
        // What the user excluded since the review was kept on purpose.
        {"only kept because excluded", {{0, {excluded}}, {0, {}}, {0, {}}}, 0, 1, Outcome::NothingRemoved,
         "1 item was kept because it is in the exclusion list.",
         "Nothing was removed, so no space was reclaimed. 1 item was kept because it is in the exclusion list.",
         "1 Excluded Item Was Kept"},
        {"left and kept", {{100, {left, excluded}}, {0, {}}, {10, {}}}, 110, 2, Outcome::PartialFailure,
         "1 item could not be removed and is still on disk. 1 item was kept because it is in the exclusion list.", {},
         "1 Item Could Not Be Removed, 1 Excluded Item Was Kept"},
        // The reason the exclusions are not known, once however many items it kept.
        {"exclusions not known", {{0, {unknown, unknown}}, {0, {unknown}}, {0, {}}}, 0, 3, Outcome::NothingRemoved,
         "3 items could not be removed and are still on disk. " + reason,
         "Nothing was removed, so no space was reclaimed. The items are still on disk.", "3 Items Could Not Be Removed"},
        {"one left as a link beside one left", {{100, {left}}, {0, {linked}}, {10, {}}}, 110, 2, Outcome::PartialFailure,
         "1 item could not be removed and is still on disk. 1 chosen folder is a link now and was left as it is: a link "
         "is not followed.",
         {}, "1 Item Could Not Be Removed, 1 Was Left as a Link",
         "300 bytes of the chosen items was left where it is: the folder that held it became a link after the review."},
        {"only left as a link", {{0, {}}, {0, {linked}}, {0, {}}}, 0, 1, Outcome::NothingRemoved,
         "1 chosen folder is a link now and was left as it is: a link is not followed.",
         "Nothing was removed, so no space was reclaimed. 1 chosen folder is a link now and was left as it is: a link "
         "is not followed.",
         "1 Item Was Left as a Link",
         "300 bytes of the chosen items was left where it is: the folder that held it became a link after the review."},
        // The lines add up to the promise of 410 bytes: 106 reclaimed, 304 already gone.
        {"one gone whole beside one gone in part", {{100, {}}, {0, {goneWhole}}, partlyGone}, 106, 1, Outcome::PartialFailure,
         "1 item was already gone.", {}, "1 Item Was Already Gone", {},
         "304 bytes of the chosen items was already gone: another program removed it after the review."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 lifetimeBefore = state->lifetimeBytesReclaimed();
        // Each case runs a fresh analysis and clean-up on the same model. analyse and clean count
        // calls relative to before, so the loop can repeat them.
        analyse({cache("a", 100)}, {target("d", home.path() + "/.npm", 300)}, trashItems(1, 10));
        clean(c.results);
        EXPECT_EQ(vm->freedBytes(), c.freed);
        EXPECT_EQ(vm->failureCount(), c.failures);
        EXPECT_EQ(vm->outcome(), c.outcome);
        EXPECT_EQ(vm->failureText(), c.failureText);
        EXPECT_EQ(vm->nothingRemovedText(), c.nothingRemovedText);
        EXPECT_EQ(vm->leftAsLinksText(), c.leftAsLinksText);
        EXPECT_EQ(vm->alreadyGoneText(), c.alreadyGoneText);
        // The title is empty exactly when nothing failed.
        EXPECT_EQ(vm->failureTitle().isEmpty(), c.failures == 0);
        if (!c.failureTitle.isEmpty()) {
            EXPECT_EQ(vm->failureTitle(), c.failureTitle);
        }
        EXPECT_EQ(vm->cleanupReport()->failureCount(), c.failures);
        EXPECT_EQ(state->lifetimeBytesReclaimed() - lifetimeBefore, c.freed) << "only bytes actually freed are recorded";
        // Returns the flow to Ready so that the next case's analysis can start.
        vm->backToDashboard();
    }
}

TEST_F(SmartCleanViewModelTest, TheTrashStepKeepsAnEntryThatChangedSinceTheAnalysis)
{
    // The Trash step on a real manager; the other kinds stay held by the test.
    const QString trash = FreedesktopTrash::homeTrashPath();
    // Writes an entry's file under a temporary name, renames it into place, then writes its info
    // file with a path and a deletion date.
    auto trashFile = [&trash](const QString &name, const QByteArray &contents, const QByteArray &date) {
        QDir().mkpath(trash + "/files");
        QDir().mkpath(trash + "/info");
        QFile file(trash + "/files/" + name + ".new");
        // An ASSERT inside this lambda returns only from the lambda.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        file.close();
        // In place in one step, so that a replaced entry is a different file.
        ASSERT_TRUE(::rename(QFile::encodeName(file.fileName()).constData(),
                             QFile::encodeName(trash + "/files/" + name).constData()) == 0);
        // A second call for the same name overwrites the info file too, so the entry looks like a
        // newer deletion.
        QFile info(FreedesktopTrash::infoFile(trash, name));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("[Trash Info]\nPath=/somewhere/" + QFile::encodeName(name) + "\nDeletionDate=" + date + "\n");
    };
    trashFile("draft.txt", QByteArray(5000, 'd'), "2024-01-01T00:00:00");
    trashFile("notes.txt", QByteArray(3000, 'n'), "2024-01-01T00:00:00");
    TrashManager manager([] { return QStringList(); });
    useTrashOf(manager);

    analyseOverTheTrash({cache("a", 100)}, {target("d", home.path() + "/.npm", 300)});
    ASSERT_EQ(vm->trashItems().size(), 2);
    qint64 notesSize = 0;
    for (const TrashOffer &offer : vm->trashItems())
        notesSize += offer.item.name() == "notes.txt" ? offer.size : 0;

    // Another program restores the draft, and a different file is trashed under its name.
    trashFile("draft.txt", "a newer draft", "2024-06-01T00:00:00");

    vm->confirmClean();
    ASSERT_TRUE(waitUntil([&] { return engines.cacheCleans.count() == 1; }));
    engines.cacheCleans.finishLast({100, {}});
    ASSERT_TRUE(waitUntil([&] { return engines.developerCleans.count() == 1; }));
    engines.developerCleans.finishLast({300, {}});
    // The Trash rescan comes from the real manager, so it needs no answer.
    answerRescans(/*trashHeld=*/false);

    // 100 and 300 answered for caches and developer, plus notes.txt. The changed draft is not
    // counted.
    EXPECT_EQ(vm->freedBytes(), 100 + 300 + notesSize);
    EXPECT_EQ(vm->failureCount(), 1);
    ASSERT_EQ(vm->cleanupReport()->failureCount(), 1);
    const QVariantMap failure = vm->cleanupReport()->failureValues().value(0).toMap();
    EXPECT_EQ(failure.value("path").toString(), trash + "/files/draft.txt");
    EXPECT_EQ(failure.value("message").toString(), QStringLiteral("changed since it was listed"));
    QFile newer(trash + "/files/draft.txt");
    ASSERT_TRUE(newer.open(QIODevice::ReadOnly));
    EXPECT_EQ(newer.readAll(), "a newer draft");
    EXPECT_FALSE(QFile::exists(trash + "/files/notes.txt"));
}

// Between the review and the clean-up another program removes a chosen cache folder and a
// chosen Trash entry (the real engines, in the test's home): the figure and the lifetime total
// count only what this clean-up removed, and the finished screen says why it is below the
// promise.
TEST_F(SmartCleanViewModelTest, WhatAnotherProgramRemovedSinceTheReviewIsSaidToBeAlreadyGone)
{
    // Two cache folders for the real cache engine to find. The Gone folder is removed behind the
    // model's back after the review.
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.Kept/data/blob"), 40000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.Gone/data/blob"), 50000);
    const QString trash = FreedesktopTrash::homeTrashPath();
    ASSERT_TRUE(QDir().mkpath(trash + "/info"));
    // Two Trash entries with info files: notes.txt stays, and old-installer.iso is removed before
    // the clean-up.
    for (const auto &[name, size] : {std::pair{"notes.txt", 3000}, std::pair{"old-installer.iso", 900000}}) {
        home.writeSizedFile(QDir(home.path()).relativeFilePath(trash) + "/files/" + name, size);
        QFile info(FreedesktopTrash::infoFile(trash, name));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(QByteArray("[Trash Info]\nPath=/somewhere/") + name + "\nDeletionDate=2024-01-01T00:00:00\n");
    }
    // Real cache engine and Trash manager. The developer scans, developer removals and the pause
    // stay with the fakes.
    CacheEngine caches(home.path());
    TrashManager manager([] { return QStringList(); });
    SmartCleanViewModel::Operations operations = engines.operations();
    operations.scanCaches = [&caches] { return caches.scan(); };
    operations.cleanCaches = [&caches](const QList<CacheCategory> &chosen) { return caches.clean(chosen); };
    operations.listTrash = [&manager] { return manager.listTrashOffers(); };
    operations.deleteTrash = [&manager](const QList<FileItem> &items) { return manager.deleteItems(items); };
    vm->setOperations(operations);

    vm->startAnalysis();
    ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() == 1; }));
    engines.developerScans.finishLast({});
    ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() == 1; }));
    engines.pauses.finishLast(true);
    ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Review; }));
    ASSERT_EQ(vm->safeCaches().size(), 2);
    ASSERT_EQ(vm->trashItems().size(), 2);
    // Sums what will still be on disk at clean-up time: the Kept cache and notes.txt.
    qint64 kept = 0;
    for (const CacheCategory &category : vm->safeCaches())
        kept += category.bundleID == "com.example.Kept" ? category.size : 0;
    for (const TrashOffer &offer : vm->trashItems())
        kept += offer.item.name() == "notes.txt" ? offer.size : 0;
    // The promise must be larger than what stays, or the test could not tell already-gone bytes
    // from freed ones.
    ASSERT_LT(kept, vm->selectedTotal());

    // Another program removes these after the review.
    ASSERT_TRUE(QDir(home.filePath("Library/Caches/com.example.Gone")).removeRecursively());
    ASSERT_TRUE(QFile::remove(trash + "/files/old-installer.iso"));
    const qint64 lifetimeBefore = state->lifetimeBytesReclaimed();

    vm->confirmClean();
    // Nothing developer was found, so no developer removal is called. The next developer call is
    // the rescan.
    ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() == 2; }));
    engines.developerScans.finishLast({});
    ASSERT_TRUE(waitUntil([&] { return engines.pauses.count() == 2; }));
    engines.pauses.finishLast(true);
    ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Finished; }));

    // Only the surviving items count as freed, both on screen and in the lifetime total.
    EXPECT_EQ(vm->freedBytes(), kept);
    EXPECT_EQ(state->lifetimeBytesReclaimed() - lifetimeBefore, kept);
    EXPECT_EQ(vm->outcome(), Outcome::PartialFailure);
    // One cache folder and one Trash entry were gone: two items.
    EXPECT_EQ(vm->failureTitle(), QStringLiteral("2 Items Were Already Gone"));
    EXPECT_EQ(vm->failureText(), QStringLiteral("2 items were already gone."));
    EXPECT_FALSE(QFile::exists(home.filePath("Library/Caches/com.example.Kept/data/blob")));
    EXPECT_FALSE(QFile::exists(trash + "/files/notes.txt"));
}

// An exclusion stored in Settings while Smart Clean removes a chosen cache, just as the walk is
// about to enter the folder it names (the real cache engine, in the test's home): the folder stays
// with what holds it, the finished screen names it with the exclusion's words, and neither the
// freed figure nor the lifetime total counts it.
TEST_F(SmartCleanViewModelTest, AFolderExcludedWhileTheCleanUpWalksStaysAndIsNotCounted)
{
    const QString blob = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/data/keep/blob"), 40000);
    const QString junk = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/data/junk"), 30000);
    // The folder that holds blob, which the exclusion names.
    const QString keep = QFileInfo(blob).path();
    // Supplies the remover that the cache engine uses, storing the exclusion for keep while the
    // clean-up walks. stored() later confirms that it did.
    MidWalkExclusion exclusion(keep, false);
    CacheEngine caches(home.path(), exclusion.remover(home.path(), keep));
    SmartCleanViewModel::Operations operations = engines.operations();
    operations.scanCaches = [&caches] { return caches.scan(); };
    operations.cleanCaches = [&caches](const QList<CacheCategory> &chosen) { return caches.clean(chosen); };
    // Developer, Trash and the pause answer at once with nothing or true, so the flow reaches the
    // review and then finished without any test input.
    operations.scanDeveloper = [] { return QtFuture::makeReadyFuture(QList<DeveloperTarget>{}); };
    operations.listTrash = [] { return QtFuture::makeReadyFuture(QList<TrashOffer>{}); };
    operations.pause = [] { return QtFuture::makeReadyFuture(true); };
    vm->setOperations(operations);
    vm->startAnalysis();
    ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Review; }));
    ASSERT_EQ(vm->safeCaches().size(), 1);
    const qint64 promised = vm->selectedTotal();
    // The promise covers at least both files' allocated size.
    ASSERT_GE(promised, allocatedSize(blob) + allocatedSize(junk));
    const qint64 lifetimeBefore = state->lifetimeBytesReclaimed();

    vm->confirmClean();
    ASSERT_TRUE(waitUntil([&] { return vm->flowState() == Flow::Finished; }));

    ASSERT_TRUE(exclusion.stored());
    EXPECT_TRUE(QFile::exists(blob));
    EXPECT_FALSE(QFile::exists(junk));
    EXPECT_EQ(vm->outcome(), Outcome::PartialFailure);
    // The only failure is the kept folder, with the exclusion's message.
    EXPECT_EQ(vm->cleanupReport()->result().failures,
              (QList<RemovalFailure>{{keep, QStringLiteral("Operation blocked: '") + keep
                                                + QStringLiteral("' is in the exclusion list.")}}));
    // junk was removed, so something was freed.
    EXPECT_GT(vm->freedBytes(), 0);
    EXPECT_LE(vm->freedBytes(), promised - allocatedSize(blob)) << "what stays is not counted";
    EXPECT_EQ(state->lifetimeBytesReclaimed() - lifetimeBefore, vm->freedBytes());
}

// Between the review and the clean-up another program deletes part of a chosen Trash folder
// (the real Trash engine, in the test's home): the figure counts what this clean-up removed,
// nothing failed, and the finished screen says how much was already gone.
TEST_F(SmartCleanViewModelTest, WhatAnotherProgramTookFromAChosenTrashFolderIsSaidToBeAlreadyGone)
{
    const QString trash = FreedesktopTrash::homeTrashPath();
    ASSERT_TRUE(QDir().mkpath(trash + "/info"));
    // The Trash files folder relative to home, in the form writeSizedFile takes.
    const QString files = QDir(home.path()).relativeFilePath(trash) + "/files/";
    const QString taken = home.writeSizedFile(files + "Project/build/objects.bin", 2'000'000);
    const QString stays = home.writeSizedFile(files + "Project/sources.bin", 900'000);
    QFile info(FreedesktopTrash::infoFile(trash, "Project"));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("[Trash Info]\nPath=/somewhere/Project\nDeletionDate=2024-01-01T00:00:00\n");
    info.close();
    TrashManager manager([] { return QStringList(); });
    useTrashOf(manager);

    analyseOverTheTrash({}, {});
    ASSERT_EQ(vm->trashItems().size(), 1);
    const qint64 takenBytes = allocatedSize(taken);
    // The folders go with what they hold.
    const qint64 staysBytes = allocatedSize(stays) + allocatedSize(trash + "/files/Project") + allocatedSize(QFileInfo(taken).path());
    // The promise is the whole Project entry: the file that will be taken, plus what stays.
    ASSERT_EQ(vm->selectedTotal(), takenBytes + staysBytes);

    // Another program deletes this after the review.
    ASSERT_TRUE(QFile::remove(taken));
    const qint64 lifetimeBefore = state->lifetimeBytesReclaimed();
    vm->confirmClean();
    answerRescans(/*trashHeld=*/false);

    // Freed is the remaining file and the two folders.
    EXPECT_EQ(vm->freedBytes(), staysBytes);
    EXPECT_EQ(state->lifetimeBytesReclaimed() - lifetimeBefore, staysBytes);
    // Bytes already gone are not a failure, so the outcome stays Success with no failures.
    EXPECT_EQ(vm->outcome(), Outcome::Success);
    EXPECT_EQ(vm->failureCount(), 0);
    EXPECT_EQ(vm->alreadyGoneText(),
              formatBytes(takenBytes) + " of the chosen items was already gone: another program removed it after the review.");
    EXPECT_FALSE(QFileInfo::exists(trash + "/files/Project"));
}

// Another program empties a chosen Trash folder in part and deletes a whole chosen entry (the
// real Trash engine, in the test's home): what was reclaimed and what was already gone add up to
// the promise, and the whole entry is also counted as an item already gone.
TEST_F(SmartCleanViewModelTest, WhatWasReclaimedAndWhatWasAlreadyGoneAddUpToThePromise)
{
    const QString trash = FreedesktopTrash::homeTrashPath();
    ASSERT_TRUE(QDir().mkpath(trash + "/info"));
    const QString files = QDir(home.path()).relativeFilePath(trash) + "/files/";
    const QString taken = home.writeSizedFile(files + "Project/objects.bin", 3 * 1024 * 1024);
    home.writeSizedFile(files + "Project/sources.bin", 1024 * 1024);
    const QString image = home.writeSizedFile(files + "old.iso", 2 * 1024 * 1024);
    for (const char *name : {"Project", "old.iso"}) {
        QFile info(FreedesktopTrash::infoFile(trash, name));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(QByteArray("[Trash Info]\nPath=/somewhere/") + name + "\nDeletionDate=2024-01-01T00:00:00\n");
    }
    TrashManager manager([] { return QStringList(); });
    useTrashOf(manager);

    // A 7 MiB cache held by the test, beside the real Trash's two entries.
    analyseOverTheTrash({cache("a", 7 * 1024 * 1024)}, {});
    ASSERT_EQ(vm->trashItems().size(), 2);
    const qint64 promise = vm->selectedTotal();
    // The entry's share of the promise: what the promise loses without it.
    const QString imageID = vm->trashItems().at(vm->trashItems().at(0).item.name() == "old.iso" ? 0 : 1).id().toString();
    // Unticking and reticking the entry measures its share as the drop in the selected total, then
    // restores the promise.
    vm->setItemSelected(Stage::Trash, imageID, false);
    const qint64 imageShare = promise - vm->selectedTotal();
    vm->setItemSelected(Stage::Trash, imageID, true);
    ASSERT_EQ(vm->selectedTotal(), promise);
    ASSERT_GT(imageShare, 0);
    const qint64 takenBytes = allocatedSize(taken);

    // Part of Project, plus the whole old.iso entry with its info file, disappear before the
    // clean-up.
    ASSERT_TRUE(QFile::remove(taken));
    ASSERT_TRUE(QFile::remove(image));
    ASSERT_TRUE(QFile::remove(FreedesktopTrash::infoFile(trash, "old.iso")));
    vm->confirmClean();
    ASSERT_TRUE(waitUntil([&] { return engines.cacheCleans.count() == 1; }));
    engines.cacheCleans.finishLast({7 * 1024 * 1024, {}});
    answerRescans(/*trashHeld=*/false);

    EXPECT_EQ(vm->outcome(), Outcome::PartialFailure);
    // Only the whole entry counts as an item already gone. The missing part of Project adds bytes
    // but no item.
    EXPECT_EQ(vm->failureText(), "1 item was already gone.");
    EXPECT_EQ(vm->alreadyGoneBytes(), imageShare + takenBytes) << "the whole entry and the part of the folder";
    // Freed plus already gone equals the promise, because nothing stayed on disk.
    EXPECT_EQ(vm->freedBytes() + vm->alreadyGoneBytes(), promise) << "nothing stayed";
    EXPECT_EQ(vm->alreadyGoneText(), formatBytes(vm->alreadyGoneBytes())
                                         + " of the chosen items was already gone: another program removed it after the review.");
}

TEST_F(SmartCleanViewModelTest, AnEngineThatGivesNoResultCountsItsItemsAsLeft)
{
    analyse({cache("a", 100)}, {}, {});
    vm->confirmClean();
    // A finished future with no result counts the cache as left, so nothing is removed and there
    // is one failure.
    engines.cacheCleans.calls.last()->finish(); // no result
    // The fixed counts of two match this single analysis and clean-up.
    answerRescans();
    EXPECT_EQ(vm->outcome(), Outcome::NothingRemoved);
    EXPECT_EQ(vm->failureCount(), 1);
}

TEST_F(SmartCleanViewModelTest, ChainsRunOnAndWriteTheStateAfterTheScreenCloses)
{
    analyse({cache("a", 100)}, {}, {});
    vm->confirmClean();
    // The model is destroyed while its cache removal is pending. The chain still runs and writes
    // to the state.
    vm.reset();
    engines.cacheCleans.finishLast(RemovalResult{100, {}});
    // The lifetime total grows by the 100 bytes even though no model exists.
    ASSERT_TRUE(waitUntil([&] { return state->lifetimeBytesReclaimed() == 100; }));
    ASSERT_TRUE(waitUntil([&] { return engines.cacheScans.count() == 2; }));
    // The rescan started by the closed screen writes the cache figure as well.
    engines.cacheScans.finishLast({cache("b", 5)});
    ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() == 2; }));
    EXPECT_EQ(figure(CleanCategory::caches), 5);

    // An analysis started by a screen that has closed still writes its figures.
    vm = makeModel();
    vm->startAnalysis();
    // Closed again, this time right after the analysis starts.
    vm.reset();
    engines.cacheScans.finishLast({cache("c", 70)});
    // Third developer scan: the first analysis, the clean-up's rescan (still unanswered) and this
    // analysis.
    ASSERT_TRUE(waitUntil([&] { return engines.developerScans.count() == 3; }));
    engines.developerScans.finishLast({target("d", home.path() + "/.npm", 30)});
    ASSERT_TRUE(waitUntil([&] { return engines.trashLists.count() == 2; })); // the clean-up's rescan waits on its developer scan
    engines.trashLists.finishLast({});
    // The closed screen's analysis writes the developer figure of 30.
    ASSERT_TRUE(waitUntil([&] { return figure(CleanCategory::developer) == 30; }));
    EXPECT_EQ(figure(CleanCategory::caches), 70);
}

// The sidebar's badges (and the dashboard) show the application state's figures: an exclusion
// that Smart Clean's promise follows moves them alike, whichever wrote them last (the full scan,
// then the analysis), with the real engines in the test's home.
struct BadgeExclusionCase {
    const char *name;
    // The folder the test excludes, relative to home.
    const char *excluded;
    // The badge's category and the promise's stage, which must end up equal.
    CleanCategory category;
    Stage stage;
};

void PrintTo(const BadgeExclusionCase &c, std::ostream *os) { *os << c.name; }

class BadgeExclusionTest : public SmartCleanViewModelTest, public ::testing::WithParamInterface<BadgeExclusionCase> {};

TEST_P(BadgeExclusionTest, TheBadgeFollowsTheExclusionThatThePromiseFollows)
{
    const BadgeExclusionCase &c = GetParam();
    constexpr qint64 MiB = 1024 * 1024;
    // Three caches and an npm cache. Two of them have a keep folder that a case may exclude.
    home.writeSizedFile(".cache/com.example.one/data", 3 * MiB);
    home.writeSizedFile(".cache/com.example.two/data", 3 * MiB);
    home.writeSizedFile(".cache/com.example.three/data", MiB);
    home.writeSizedFile(".cache/com.example.three/keep/data", 2 * MiB);
    home.writeSizedFile(".npm/_cacache/index", MiB);
    home.writeSizedFile(".npm/_cacache/keep/data", 2 * MiB);

    // Shared engines: the full scan and the view model use the same instances.
    auto caches = std::make_shared<CacheEngine>(home.path());
    auto developer = std::make_shared<DeveloperCleanEngine>(home.path());
    auto trash = std::make_shared<TrashManager>([] { return QStringList(); });
    FullScanEngines scans = FullScanEngines::over(caches, developer, trash, nullptr);
    scans.scanApplications = [] { return QtFuture::makeReadyFuture(QList<ApplicationFootprint>{}); };
    const std::unique_ptr<AppState> followed = makeState(scans);
    // Registered for code that reaches the state through AppStateAccess. The guard clears it when
    // the test ends.
    AppStateAccess::setAppState(followed.get());
    const auto forget = qScopeGuard([] { AppStateAccess::setAppState(nullptr); });
    followed->startScan();
    // The full scan writes the first figures, and the analysis writes them again after it.
    ASSERT_TRUE(waitUntil([&] { return !followed->isScanning(); }));

    SmartCleanViewModel smart;
    smart.setHomePath(home.path());
    smart.setAppState(followed.get());
    smart.setOperations(SmartCleanViewModel::operationsOver(caches, developer, trash));
    smart.startAnalysis();
    ASSERT_TRUE(waitUntil([&] { return smart.flowState() == Flow::Review; }));
    const qint64 promised = smart.selectedBytes(c.stage);
    const auto badge = [&] { return followed->categoryBytes().value(c.category, -1); };
    ASSERT_EQ(badge(), promised) << "every item of the kind is chosen";

    setExclusions({home.filePath(c.excluded)});
    // Both watches are checked directly. The state may have no watch of its own, hence the null
    // test.
    smart.findChild<ExclusionListWatch *>()->check();
    if (auto *watch = followed->findChild<ExclusionListWatch *>())
        watch->check();
    // The promise drops first, then the badge is polled until it follows to the same value.
    ASSERT_TRUE(waitUntil([&] { return smart.selectedBytes(c.stage) < promised; }));
    ASSERT_TRUE(waitUntil([&] { return badge() == smart.selectedBytes(c.stage); }))
        << badge() << " against the promise " << smart.selectedBytes(c.stage);
    // The sidebar's badge text is the formatted promise of the kind.
    EXPECT_EQ(SidebarRules().byteBadgeText(followed.get(), int(c.category)), formatBytes(smart.selectedBytes(c.stage)));
    // The state's total equals the whole selected total across all kinds.
    EXPECT_EQ(followed->totalReclaimableBytes(), smart.selectedTotal());
}

// One case excludes a whole cache folder, one a folder inside a cache, and one a folder inside the
// npm target.
INSTANTIATE_TEST_SUITE_P(Exclusions, BadgeExclusionTest,
                         ::testing::Values(BadgeExclusionCase{"ACacheFolder", ".cache/com.example.two", CleanCategory::caches, Stage::Caches},
                                           BadgeExclusionCase{"AFolderInsideACacheFolder", ".cache/com.example.three/keep",
                                                              CleanCategory::caches, Stage::Caches},
                                           BadgeExclusionCase{"AFolderInsideADeveloperTarget", ".npm/_cacache/keep",
                                                              CleanCategory::developer, Stage::Developer}),
                         [](const ::testing::TestParamInfo<BadgeExclusionCase> &info) { return std::string(info.param.name); });
