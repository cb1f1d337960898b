#include "core/services/ByteFormatter.h"
#include "viewmodels/appuninstaller/AppUninstallerListModel.h"
#include "viewmodels/appuninstaller/AppUninstallerRules.h"
#include "viewmodels/appuninstaller/AppUninstallerViewModel.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/FileMeasurement.h"
#include "core/services/Preferences.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/AppBundleWriter.h"
#include "tests/support/DuTotal.h"
#include "tests/support/Exclusions.h"
#include "tests/support/HardLinks.h"
#include "tests/support/HomeOnDisk.h"
#include "tests/support/MidWalkExclusion.h"
#include "tests/support/ResistingBackend.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"
#include "viewmodels/shared/IconImageProvider.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace AppUninstallerRules;
using Kind = InstalledApp::AssociatedPath::Kind;
using VM = AppUninstallerViewModel;

namespace {

InstalledApp::AssociatedPath pathOf(Kind kind, qint64 size, const QString &path = QStringLiteral("/nowhere/x"))
{
    return {QUuid::createUuid(), QUrl::fromLocalFile(path), size, kind, false};
}

// A record whose bundle is `bundlePath` (made to exist by the caller, or not).
InstalledApp record(const QString &name, const QString &bundlePath, QList<InstalledApp::AssociatedPath> paths,
                    std::optional<QDateTime> lastUsed = std::nullopt, bool system = false)
{
    InstalledApp app;
    app.id = QUuid::createUuid();
    app.name = name;
    app.bundleID = QStringLiteral("com.example.") + name.toLower().remove(u' ');
    app.bundleURL = QUrl::fromLocalFile(bundlePath);
    app.associatedPaths = std::move(paths);
    app.lastUsedDate = lastUsed;
    app.isSystemApp = system;
    return app;
}

QStringList namesOf(const QList<InstalledApp> &apps)
{
    QStringList names;
    for (const InstalledApp &app : apps)
        names.append(app.name);
    return names;
}

class RulesTest : public TempHomeTest
{
protected:
    // A record whose bundle exists, of `total` bytes all in the bundle.
    InstalledApp present(const QString &name, qint64 total, std::optional<QDateTime> lastUsed = std::nullopt)
    {
        const QString bundle = home.makeDir(QStringLiteral("Applications/") + name + QStringLiteral(".app"));
        return record(name, bundle, {pathOf(Kind::appBundle, total, bundle)}, lastUsed);
    }
    InstalledApp gone(const QString &name, qint64 total)
    {
        return record(name, home.filePath(QStringLiteral("Applications/") + name + QStringLiteral(".app")),
                      {pathOf(Kind::applicationSupport, total)});
    }
};

} // namespace

// ---- Rules

TEST_F(RulesTest, TabsDrawTheirLinesExactlyAtTheThresholds)
{
    const QDateTime now = QDateTime::currentDateTime();
    struct Case {
        InstalledApp app;
        bool all, large, unused;
    };
    const QList<Case> cases{
        {present("AtGigabyte", largeTotal), true, false, false},
        {present("OverGigabyte", largeTotal + 1), true, true, false},
        {present("Used89", 10, now.addDays(-89)), true, false, false},
        {present("Used90", 10, now.addDays(-90)), true, false, true},
        {present("NoDate", 10), true, false, false},
        {present("Future", 10, now.addDays(5)), true, false, false},
        {gone("Orphan", largeTotal + 1), false, false, false},
    };
    for (const Case &c : cases) {
        const bool exists = c.app.bundleExists();
        EXPECT_EQ(isOnTab(c.app, Tab::all, exists, now), c.all) << c.app.name.toStdString();
        EXPECT_EQ(isOnTab(c.app, Tab::large, exists, now), c.large) << c.app.name.toStdString();
        EXPECT_EQ(isOnTab(c.app, Tab::unused, exists, now), c.unused) << c.app.name.toStdString();
    }
}

TEST(AppUninstallerRules, SortsAreStableAndUndatedRecordsComeFirstWhenLeastRecentlyUsed)
{
    const QDateTime now = QDateTime::currentDateTime();
    const auto app = [](const QString &name, qint64 bundle, qint64 leftover, std::optional<QDateTime> used = std::nullopt) {
        return record(name, QStringLiteral("/nowhere/") + name, {pathOf(Kind::appBundle, bundle), pathOf(Kind::caches, leftover)}, used);
    };
    const QList<InstalledApp> apps{app("beta", 100, 0, now.addDays(-3)), app("Alpha", 40, 60, now.addDays(-30)),
                                   app("gamma", 10, 5), app("delta", 90, 10), app("Epsilon", 1, 1)};
    struct Case {
        SortOrder order;
        QStringList expected;
    };
    const QList<Case> cases{
        // beta, Alpha and delta tie at 100 bytes: they keep their order.
        {SortOrder::totalSizeDesc, {"beta", "Alpha", "delta", "gamma", "Epsilon"}},
        {SortOrder::totalSizeAsc, {"Epsilon", "gamma", "beta", "Alpha", "delta"}},
        {SortOrder::leftoverSizeDesc, {"Alpha", "delta", "gamma", "Epsilon", "beta"}},
        {SortOrder::lastUsed, {"gamma", "delta", "Epsilon", "Alpha", "beta"}},
        {SortOrder::nameAZ, {"Alpha", "beta", "delta", "Epsilon", "gamma"}},
    };
    for (const Case &c : cases) {
        QList<InstalledApp> sorted = apps;
        sortApps(sorted, c.order);
        EXPECT_EQ(namesOf(sorted), c.expected) << sortOrderTitle(c.order).toStdString();
    }
    EXPECT_EQ(sortOrderFromTitle(QStringLiteral("Least Recently Used")), SortOrder::lastUsed);
    EXPECT_EQ(sortOrderFromTitle(QStringLiteral("largest total")), std::nullopt);
}

TEST(AppUninstallerRules, SearchIgnoresCaseFindsBundleIdentifiersAndKeepsBlanks)
{
    InstalledApp app = record(QStringLiteral("Photo Tool"), QStringLiteral("/nowhere"), {});
    app.bundleID = QStringLiteral("org.darkroom.editor");
    EXPECT_TRUE(matchesSearch(app, QString()));
    EXPECT_TRUE(matchesSearch(app, QStringLiteral("pHOTO")));
    EXPECT_TRUE(matchesSearch(app, QStringLiteral("DARKROOM")));
    EXPECT_TRUE(matchesSearch(app, QStringLiteral("photo ")));
    EXPECT_FALSE(matchesSearch(app, QStringLiteral("tool ")));
    EXPECT_FALSE(matchesSearch(app, QStringLiteral("photó")));
}

TEST_F(RulesTest, FootprintSplitsPresentApplicationsByKindAndGivesOrphansToLeftovers)
{
    EXPECT_TRUE(footprintSlices({}, {}).isEmpty());
    InstalledApp empty = present("Empty", 0);
    EXPECT_TRUE(footprintSlices({empty}, {true}).isEmpty()) << "no bytes, no segments";

    InstalledApp full = present("Full", 400);
    full.associatedPaths += {pathOf(Kind::applicationSupport, 200), pathOf(Kind::container, 100), pathOf(Kind::groupContainer, 50),
                             pathOf(Kind::launchAgent, 25), pathOf(Kind::webKit, 25)};
    InstalledApp orphan = gone("Orphan", 200);
    orphan.associatedPaths.append(pathOf(Kind::appBundle, 0));
    const QList<FootprintSlice> slices = footprintSlices({full, orphan}, {true, false});
    ASSERT_EQ(slices.size(), 5);
    const QList<std::tuple<QString, qint64, QString>> expected{{"Core Binaries", 400, "blue"},
                                                               {"Application Support", 200, "purple"},
                                                               {"Containers & Sandboxes", 150, "indigo"},
                                                               {"Caches & State", 50, "orange"},
                                                               {"Leftovers", 200, "red"}};
    for (qsizetype i = 0; i < slices.size(); ++i) {
        EXPECT_EQ(slices[i].name, std::get<0>(expected[i]));
        EXPECT_EQ(slices[i].size, std::get<1>(expected[i]));
        EXPECT_EQ(slices[i].colorName, std::get<2>(expected[i]));
        EXPECT_DOUBLE_EQ(slices[i].proportion, double(std::get<1>(expected[i])) / 1000.0);
    }
    // The same orphan whose bundle location exists is split by kind instead.
    const QList<FootprintSlice> asPresent = footprintSlices({orphan}, {true});
    ASSERT_EQ(asPresent.size(), 1);
    EXPECT_EQ(asPresent[0].name, QStringLiteral("Application Support"));
}

TEST(AppUninstallerRules, PathChoicesPresetsAndSizes)
{
    InstalledApp app = record(QStringLiteral("Tool"), QStringLiteral("/nowhere"),
                              {pathOf(Kind::appBundle, 1000), pathOf(Kind::applicationSupport, 200), pathOf(Kind::caches, 30),
                               pathOf(Kind::savedState, 4), pathOf(Kind::preferences, 1)});
    const auto ids = [&](std::initializer_list<int> indexes) {
        QSet<QUuid> set;
        for (int i : indexes)
            set.insert(app.associatedPaths[i].id);
        return set;
    };
    EXPECT_EQ(defaultChoice(app), ids({1, 2, 3, 4}));
    EXPECT_EQ(presetChoice(app, PathPreset::safeCachesOnly), ids({2, 3}));
    EXPECT_EQ(presetChoice(app, PathPreset::nothing), QSet<QUuid>());
    EXPECT_EQ(chosenSize(app, defaultChoice(app)), 235);
    EXPECT_FALSE(bundleChosen(app, defaultChoice(app)));
    EXPECT_TRUE(bundleChosen(app, ids({0})));
    EXPECT_EQ(chosenSize(app, ids({0, 2})), 1030);
    EXPECT_EQ(chosenPaths(app, ids({4, 1})).first().kind, Kind::applicationSupport) << "in the record's order";
    EXPECT_EQ(groupText(groupOf(Kind::httpStorage)), QStringLiteral("Safe to Clean"));
    EXPECT_EQ(groupText(groupOf(Kind::launchAgent)), QStringLiteral("Settings & Data"));
    EXPECT_EQ(groupColorName(groupOf(Kind::appBundle)), QStringLiteral("accent"));

    InstalledApp bundleOnly = record(QStringLiteral("Bare"), QStringLiteral("/nowhere"), {pathOf(Kind::appBundle, 10)});
    EXPECT_TRUE(defaultChoice(bundleOnly).isEmpty());
}

TEST(AppUninstallerRules, RowTexts)
{
    InstalledApp app = record(QStringLiteral("Tool"), QStringLiteral("/nowhere"), {});
    for (const auto &[version, shown] : QList<std::pair<QString, QString>>{
             {"", ""}, {"Leftover", ""}, {"Container Leftover", ""}, {"2.1", "v2.1"}, {"leftover", "vleftover"}}) {
        app.version = version;
        EXPECT_EQ(versionText(app), shown) << version.toStdString();
    }
    EXPECT_EQ(unusedBadge(89, true), QString());
    EXPECT_EQ(unusedBadge(90, true), QStringLiteral("Unused (3mo)"));
    EXPECT_EQ(unusedBadge(119, true), QStringLiteral("Unused (3mo)"));
    EXPECT_EQ(unusedBadge(365, true), QStringLiteral("Unused (12mo)"));
    EXPECT_EQ(unusedBadge(365, false), QString()) << "an orphan shows its own badge";
    EXPECT_EQ(unusedBadge(std::nullopt, true), QString());
    EXPECT_EQ(usedText(0), QStringLiteral("Used today"));
    EXPECT_EQ(usedText(89), QStringLiteral("Used 89d ago"));
    EXPECT_EQ(usedText(90), QString());
    EXPECT_EQ(usedText(std::nullopt), QString());
}

// ---- The view model over held operations

namespace {

// Operations whose scans and removals run until the test finishes them.
struct HeldOperations {
    QList<std::shared_ptr<QPromise<ApplicationScan>>> scans;
    QList<std::shared_ptr<QPromise<AppRemovalResult>>> removals;
    QList<std::pair<InstalledApp, bool>> uninstalled;
    QList<QList<InstalledApp::AssociatedPath>> leftoverCalls;
    QSet<QString> running;

    VM::Operations operations()
    {
        const auto held = [this] {
            auto promise = std::make_shared<QPromise<AppRemovalResult>>();
            promise->start();
            removals.append(promise);
            return promise->future();
        };
        return {[this] {
                    auto promise = std::make_shared<QPromise<ApplicationScan>>();
                    promise->start();
                    scans.append(promise);
                    return promise->future();
                },
                [this, held](const InstalledApp &app, bool includeBundle) {
                    uninstalled.append({app, includeBundle});
                    return held();
                },
                [this, held](const QList<InstalledApp::AssociatedPath> &paths) {
                    leftoverCalls.append(paths);
                    return held();
                },
                [this](const QStringList &ids) {
                    QSet<QString> found;
                    for (const QString &id : ids) {
                        if (running.contains(id))
                            found.insert(id);
                    }
                    return QtFuture::makeReadyFuture(found);
                }};
    }
    void finishScan(const QList<InstalledApp> &apps, bool flatpakDataWithheld = false)
    {
        scans.last()->addResult(ApplicationScan{apps, flatpakDataWithheld});
        scans.last()->finish();
    }
    void finishRemoval(int index, AppRemovalResult result)
    {
        removals[index]->addResult(result);
        removals[index]->finish();
    }
};

AppRemovalResult freed(qint64 bytes)
{
    AppRemovalResult result;
    result.bytesFreed = bytes;
    return result;
}

class HeldViewModelTest : public TempHomeTest
{
protected:
    HeldViewModelTest()
        : recorder([this](CleanCategory category, qint64 bytes) { recorded.append({category, bytes}); })
        , tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        vm.setOperations(held.operations());
        vm.setReclaimRecorder(&recorder);
    }

    void load(const QList<InstalledApp> &apps)
    {
        vm.scanApps();
        held.finishScan(apps);
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    }
    // Ends the rescan that follows a removal with `apps` and waits until the removal is over.
    void endRescan(const QList<InstalledApp> &apps)
    {
        ASSERT_TRUE(waitUntil([&] { return vm.isScanning(); }));
        held.finishScan(apps);
        ASSERT_TRUE(waitUntil([&] { return !vm.isUninstalling(); }));
    }

    // Three installed applications (one a system application) and two orphans.
    QList<InstalledApp> sample()
    {
        const auto bundle = [this](const QString &name) { return home.makeDir(QStringLiteral("Applications/") + name + ".app"); };
        const QString a = bundle("Alpha"), b = bundle("Beta"), s = bundle("Safari");
        return {record("Alpha", a, {pathOf(Kind::appBundle, 5000, a), pathOf(Kind::caches, 300), pathOf(Kind::preferences, 10)}),
                record("Beta", b, {pathOf(Kind::appBundle, 2000, b), pathOf(Kind::applicationSupport, 700)}),
                record("Safari", s, {pathOf(Kind::appBundle, 9000, s)}, std::nullopt, true),
                record("Old Editor", home.filePath("Applications/Old Editor.app"), {pathOf(Kind::applicationSupport, 800)}),
                record("Gone Tool", home.filePath("Applications/Gone Tool.app"), {pathOf(Kind::container, 1200), pathOf(Kind::caches, 30)})};
    }

    HeldOperations held;
    QList<std::pair<CleanCategory, qint64>> recorded;
    ReclaimRecorder recorder;
    VM vm;
    QAbstractItemModelTester tester;
};

QStringList rowNames(const VM &vm)
{
    QStringList names;
    for (const AppUninstallerRow &row : vm.rows()->rows())
        names.append(row.app.name);
    return names;
}

} // namespace

TEST_F(HeldViewModelTest, ScanFillsTheTabsFiguresAndStates)
{
    EXPECT_EQ(vm.contentState(), VM::ContentState::Empty);
    EXPECT_EQ(vm.maxSize(), 1);
    EXPECT_TRUE(vm.footprintSlices().isEmpty());
    vm.scanApps();
    EXPECT_EQ(vm.contentState(), VM::ContentState::Scanning);
    held.finishScan(sample());
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));

    EXPECT_EQ(vm.installedAppCount(), 3);
    EXPECT_EQ(vm.orphanCount(), 2);
    EXPECT_EQ(vm.orphanTotal(), 2030);
    EXPECT_EQ(vm.totalBytes(), 19040);
    EXPECT_EQ(vm.maxSize(), 9000);
    EXPECT_EQ(vm.footprintSummary(), QStringLiteral("18.6 KB total footprint across 3 applications & 2 leftovers"));
    EXPECT_EQ(vm.orphanSummary(), QStringLiteral("2 uninstalled app(s) left behind 1.98 KB in remnant support and container files."));
    EXPECT_EQ(rowNames(vm), (QStringList{"Safari", "Alpha", "Beta"}));

    vm.setSelectedTab(VM::AppTab::Leftovers);
    EXPECT_EQ(rowNames(vm), (QStringList{"Gone Tool", "Old Editor"}));
    vm.setSortOrderTitle(QStringLiteral("Name A-Z"));
    EXPECT_EQ(rowNames(vm), (QStringList{"Gone Tool", "Old Editor"}));
    vm.setSortOrderTitle(QStringLiteral("Smallest Total"));
    EXPECT_EQ(rowNames(vm), (QStringList{"Old Editor", "Gone Tool"}));

    vm.setSelectedTab(VM::AppTab::Large);
    EXPECT_EQ(vm.contentState(), VM::ContentState::FilteredEmpty);
    EXPECT_EQ(vm.filteredEmptyDescription(), QStringLiteral("No items match the Large (>1 GB) tab."));
    vm.setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(vm.filteredEmptyDescription(), QStringLiteral("No items match 'zzz'. Check your spelling or reset active filters."));
    vm.clearFilters();
    EXPECT_EQ(vm.selectedTab(), VM::AppTab::AllApps);
    EXPECT_EQ(vm.searchText(), QString());
    EXPECT_EQ(vm.sortOrderTitle(), QStringLiteral("Smallest Total")) << "clearing filters keeps the sort order";
    EXPECT_EQ(vm.contentState(), VM::ContentState::List);
}

// With leftovers and no installed application, the All Apps tab has no card, yet the screen shows
// the list (its header holds the banner that cleans them and the tab that lists them) instead of a
// "no items match" with no way on. A search or another empty tab still says nothing matches.
TEST_F(HeldViewModelTest, LeftoversAloneKeepTheListAndItsWayToThem)
{
    QList<InstalledApp> orphansOnly = sample();
    orphansOnly.erase(orphansOnly.begin(), orphansOnly.begin() + 3);
    load(orphansOnly);
    ASSERT_EQ(vm.orphanCount(), 2);
    EXPECT_EQ(vm.installedAppCount(), 0);
    EXPECT_EQ(vm.selectedTab(), VM::AppTab::AllApps);
    EXPECT_TRUE(rowNames(vm).isEmpty());
    EXPECT_EQ(vm.contentState(), VM::ContentState::List);
    EXPECT_EQ(vm.listEmptyState(), VM::ContentState::List) << "the banner is what there is";

    vm.setSelectedTab(VM::AppTab::Leftovers);
    EXPECT_EQ(rowNames(vm), (QStringList{"Gone Tool", "Old Editor"}));
    EXPECT_EQ(vm.contentState(), VM::ContentState::List);
    vm.setSelectedTab(VM::AppTab::Large);
    EXPECT_EQ(vm.contentState(), VM::ContentState::FilteredEmpty);
    vm.clearFilters();
    EXPECT_EQ(vm.contentState(), VM::ContentState::List);
    vm.setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(vm.contentState(), VM::ContentState::FilteredEmpty);

    vm.setSearchText(QString());
    load({});
    EXPECT_EQ(vm.contentState(), VM::ContentState::Empty) << "nothing at all found is still the empty state";
}

// An application and a location whose names are not UTF-8 show their bytes written out on the
// card, in its list of locations and in the sheet that uninstalls it.
TEST_F(HeldViewModelTest, NamesThatAreNotUtf8AreShownWithTheirBytesWrittenOut)
{
    const QString bundle = home.makeDir(QStringLiteral("Applications/Caf.app"));
    InstalledApp app = record(FileNames::decode("Caf\xE9"), bundle, {pathOf(Kind::appBundle, 5000, bundle)});
    app.associatedPaths.append({QUuid::createUuid(), FileNames::toUrl(FileNames::decode("/home/u/.cache/caf\xE9")), 300,
                                Kind::caches, false});
    load({app});
    const QModelIndex row = vm.rows()->index(0);
    EXPECT_EQ(row.data(AppUninstallerListModel::NameRole).toString(), "Caf\\xE9");
    QStringList shown;
    for (const QVariant &path : row.data(AppUninstallerListModel::PathsRole).toList())
        shown.append(path.toMap().value("pathText").toString());
    EXPECT_TRUE(shown.contains("/home/u/.cache/caf\\xE9")) << shown.join(", ").toStdString();
    EXPECT_EQ(vm.uninstallSheet(app.id.toString(QUuid::WithoutBraces)).value("title").toString(), "Uninstall Caf\\xE9?");
}

TEST_F(HeldViewModelTest, SelectionPresetsNeverPickSystemApplicationsAndRescansDropStaleIds)
{
    held.running = {QStringLiteral("com.example.beta")};
    load(sample());
    ASSERT_TRUE(waitUntil([&] { return vm.isRunning(vm.apps().at(1).id); }));
    EXPECT_FALSE(vm.isRunning(vm.apps().at(0).id));

    vm.selectAllFiltered();
    EXPECT_EQ(vm.selectedCount(), 2) << "Safari is a system application";
    vm.setSelectedTab(VM::AppTab::Leftovers);
    vm.selectAllFiltered();
    EXPECT_EQ(vm.selectedCount(), 4);
    vm.deselectAll();
    vm.selectAllOrphans();
    EXPECT_EQ(vm.selectedSize(), 2030);
    vm.toggleSelection(vm.apps().at(0).id);
    vm.toggleSelection(vm.apps().at(0).id);
    EXPECT_EQ(vm.selectedCount(), 2);
    vm.toggleExpansion(vm.apps().at(0).id.toString());
    vm.togglePath(vm.apps().at(0).id.toString(), vm.apps().at(0).associatedPaths.at(1).id.toString());
    EXPECT_EQ(vm.pathChoice(vm.apps().at(0).id), QSet<QUuid>{vm.apps().at(0).associatedPaths.at(2).id})
        << "the first toggle starts from the default choice";

    // A rescan gives every record a new id: nothing that was ticked, expanded or chosen stays.
    load(sample());
    EXPECT_EQ(vm.selectedCount(), 0);
    EXPECT_EQ(vm.selectedSize(), 0);
    EXPECT_EQ(vm.batchUninstallTitle(), QStringLiteral("Uninstall 0 Application(s)?"));
    EXPECT_TRUE(vm.expandedAppIDs().isEmpty());
    EXPECT_EQ(vm.pathChoice(vm.apps().at(0).id), defaultChoice(vm.apps().at(0)));
}

TEST_F(HeldViewModelTest, ASingleUninstallRecordsOnlyWhatTheEngineFreed)
{
    struct Case {
        const char *what;
        AppRemovalResult result;
        QList<qint64> recorded;
        bool alert;
    };
    AppRemovalResult partial = freed(310);
    partial.failures.append({pathOf(Kind::appBundle, 5000, home.filePath("Applications/Alpha.app")),
                             RemovalError::fileSystem(QStringLiteral("Permission denied"))});
    partial.error = RemovalError::fileSystem(QStringLiteral("Permission denied"));
    const QList<Case> cases{
        {"nothing freed", freed(0), {}, false},
        {"all freed", freed(5310), {5310}, false},
        {"bundle resisted", partial, {310}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        recorded.clear();
        vm.setShowErrorAlert(false);
        vm.cleanupReport()->dismiss();
        load(sample());
        const InstalledApp alpha = vm.apps().at(0);
        vm.toggleSelection(alpha.id);
        vm.uninstallApp(alpha.id);
        EXPECT_TRUE(vm.isUninstalling());
        EXPECT_EQ(held.uninstalled.last().second, true) << "a single uninstall takes the bundle";
        held.finishRemoval(int(held.removals.size()) - 1, c.result);
        endRescan(sample());
        QList<qint64> bytes;
        for (const auto &[category, count] : recorded) {
            EXPECT_EQ(category, CleanCategory::appUninstaller);
            bytes.append(count);
        }
        EXPECT_EQ(bytes, c.recorded);
        EXPECT_EQ(vm.showErrorAlert(), c.alert);
        if (c.alert) {
            EXPECT_EQ(vm.errorMessage(), QStringLiteral("Failed to uninstall Alpha: Permission denied"));
            // One alert names what failed and what became of the rest; no failure sheet follows.
            EXPECT_EQ(vm.alertOutcome(), QStringLiteral("The rest (%1) was moved to the Trash.").arg(formatBytes(310)));
            vm.setShowErrorAlert(false);
            EXPECT_FALSE(vm.cleanupReport()->hasFailures()) << "a second alert after the first";
        }
    }
}

TEST_F(HeldViewModelTest, AFailedUninstallShowsOneAlertWithWhatBecameOfTheLeftovers)
{
    // Flatpak refused to uninstall; the leftovers went, but for one location.
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    load(sample());
    const InstalledApp alpha = vm.apps().at(0);
    const QString stuck = home.filePath("Library/Application Support/Alpha");
    AppRemovalResult result = freed(500);
    result.error = RemovalError::packageManager(QStringLiteral("flatpak uninstall org.example.Alpha failed (exit code 1)"));
    result.failures.append({pathOf(Kind::appBundle, 5000, home.filePath("Applications/Alpha.app")), *result.error});
    result.failures.append({pathOf(Kind::applicationSupport, 300, stuck), RemovalError::fileSystem(QStringLiteral("Permission denied"))});
    // Another program removed its cache after the scan: not left behind, only counted.
    result.gone.append(pathOf(Kind::caches, 40, home.filePath("Library/Caches/Alpha")));
    vm.uninstallApp(alpha.id);
    held.finishRemoval(0, result);
    endRescan(sample());

    EXPECT_TRUE(vm.showErrorAlert());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Failed to uninstall Alpha: ") + result.error->description());
    EXPECT_EQ(vm.alertOutcome(), QStringLiteral("The rest (%1) was permanently deleted.\n"
                                                "1 item could not be removed and is still on disk.\n%2: %3\n"
                                                "1 item was already gone.")
                                     .arg(formatBytes(500), stuck, RemovalError::fileSystem(QStringLiteral("Permission denied")).description()));
    vm.setShowErrorAlert(false);
    EXPECT_FALSE(vm.cleanupReport()->hasFailures()) << "no second alert";

    // The batch sheet says what the chosen mode does.
    EXPECT_TRUE(vm.batchUninstallSubtitle().endsWith("will be permanently deleted."));
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), true);
    EXPECT_TRUE(vm.batchUninstallSubtitle().endsWith("will be moved to the Trash."));
}

// While the excluded folders are not known, every location is refused with the same long reason:
// the notice gives it once, after the lines that name what was left. A leftover kept because it
// is excluded is said to be kept, not to be one that could not be removed.
TEST_F(HeldViewModelTest, TheNoticeGivesTheUnknownExclusionsReasonOnceAndNamesAnExcludedLeftoverAsKept)
{
    const QString reason = QStringLiteral("The stored preferences could not be read, so the excluded folders are not "
                                          "known; the damaged file is kept as /h/prefs.unreadable. Nothing is removed.");
    const auto unknown = [&](const QString &path) { return RemovalError(FileRemoverError::exclusionsUnknown(path, reason)); };
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    load(sample());
    const InstalledApp alpha = vm.apps().at(0);
    const InstalledApp beta = vm.apps().at(1);
    const QString alphaSupport = home.filePath("Library/Application Support/Alpha");
    QList<AppRemovalResult> results;
    for (const InstalledApp &app : {alpha, beta}) {
        AppRemovalResult refused = freed(0);
        refused.error = unknown(app.bundlePath());
        refused.failures.append({pathOf(Kind::appBundle, 5000, app.bundlePath()), *refused.error});
        results.append(refused);
    }
    results[0].failures.append({pathOf(Kind::applicationSupport, 300, alphaSupport), unknown(alphaSupport)});
    vm.toggleSelection(alpha.id);
    vm.toggleSelection(beta.id);
    vm.uninstallSelected();
    held.finishRemoval(0, results[0]);
    held.finishRemoval(1, results[1]);
    endRescan(sample());

    ASSERT_TRUE(vm.showErrorAlert());
    const QString notice = vm.errorMessage() + u'\n' + vm.alertOutcome();
    EXPECT_EQ(notice.count(reason), 1) << notice.toStdString();
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Could not uninstall some applications:\n"
                                                "Alpha: Left where it is while the excluded folders are not known.\n"
                                                "Beta: Left where it is while the excluded folders are not known."));
    EXPECT_EQ(vm.alertOutcome(), QStringLiteral("Nothing else was removed.\n"
                                                "1 item could not be removed and is still on disk.\n"
                                                "%1: Left where it is while the excluded folders are not known.\n%2")
                                     .arg(alphaSupport, reason));

    // Exclusions known again: a leftover the user excluded is kept, and said to be.
    vm.setShowErrorAlert(false);
    const QString cache = home.filePath("Library/Caches/Alpha");
    AppRemovalResult resisted = freed(200);
    resisted.error = RemovalError::fileSystem(QStringLiteral("Permission denied"));
    resisted.failures.append({pathOf(Kind::appBundle, 5000, alpha.bundlePath()), *resisted.error});
    resisted.failures.append({pathOf(Kind::caches, 300, cache), RemovalError(FileRemoverError::exclusionProtected(cache))});
    vm.uninstallApp(vm.apps().at(0).id);
    held.finishRemoval(int(held.removals.size()) - 1, resisted);
    endRescan(sample());
    ASSERT_TRUE(vm.showErrorAlert());
    EXPECT_EQ(vm.alertOutcome(), QStringLiteral("The rest (%1) was permanently deleted.\n"
                                                "1 item was kept because it is in the exclusion list.\n"
                                                "%2: Operation blocked: '%2' is in the exclusion list.")
                                     .arg(formatBytes(200), cache));
}

// A leftover that resisted an uninstall does not fail it: the report after it says where the rest
// went in the chosen mode, not that it was freed, and words the item left behind the same way.
TEST_F(HeldViewModelTest, AReportAfterAnUninstallSaysTheRestWentToTheTrashOrWasDeletedForGood)
{
    struct Case {
        const char *what;
        bool toTrash;
        const char *title;
        QString message;
    };
    const QString rest = formatBytes(5310);
    const QList<Case> cases{
        {"to the Trash", true, "1 Item Could Not Be Moved to the Trash",
         rest + QStringLiteral(" was moved to the Trash. 1 item could not be moved to the Trash and is still where it was.")},
        {"for good", false, "1 Item Could Not Be Removed",
         rest + QStringLiteral(" was permanently deleted. 1 item could not be removed and is still on disk.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Preferences::shared().setValue(QStringLiteral("moveToTrash"), c.toTrash);
        vm.cleanupReport()->dismiss();
        load(sample());
        const InstalledApp alpha = vm.apps().at(0);
        vm.uninstallApp(alpha.id);
        AppRemovalResult result = freed(5310);
        result.failures.append({alpha.associatedPaths.at(1), RemovalError::fileSystem(QStringLiteral("Permission denied"))});
        held.finishRemoval(int(held.removals.size()) - 1, result);
        endRescan(sample());

        EXPECT_FALSE(vm.showErrorAlert());
        EXPECT_EQ(vm.cleanupReport()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(vm.cleanupReport()->message(), c.message);
    }
}

TEST_F(HeldViewModelTest, ARemovalRunsAloneUntilItsRescanEnds)
{
    load(sample());
    vm.toggleSelection(vm.apps().at(0).id);
    QSignalSpy ended(&vm, &VM::removalEnded);
    vm.uninstallSelected();
    ASSERT_EQ(held.removals.size(), 1);
    vm.uninstallSelected();
    vm.cleanLeftovers();
    vm.removeSelectedPaths(vm.apps().at(1).id);
    vm.uninstallApp(vm.apps().at(1).id);
    EXPECT_EQ(held.removals.size(), 1) << "a second press while a removal runs does nothing";

    held.finishRemoval(0, freed(5310));
    ASSERT_TRUE(waitUntil([&] { return vm.isScanning(); }));
    EXPECT_TRUE(vm.isUninstalling()) << "busy until the rescan has ended";
    EXPECT_EQ(vm.contentState(), VM::ContentState::Scanning);
    held.finishScan(sample());
    ASSERT_TRUE(waitUntil([&] { return !vm.isUninstalling(); }));
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.first().first().toLongLong(), 5310);
}

TEST_F(HeldViewModelTest, CleaningLeftoversTakesEveryOrphanWithoutBundleAndReportsOnlyRefusals)
{
    load(sample());
    const QVariantMap sheet = vm.leftoversSheet();
    EXPECT_EQ(sheet.value("fileCount").toInt(), 3) << "the locations that go";
    EXPECT_EQ(sheet.value("totalSize").toLongLong(), 2030);
    EXPECT_TRUE(sheet.value("subtitle").toString().endsWith("moved to the Trash."));
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    EXPECT_TRUE(vm.leftoversSheet().value("subtitle").toString().endsWith("permanently deleted. This cannot be undone."));

    vm.toggleSelection(vm.apps().at(3).id); // one orphan ticked, the other not: both go
    vm.cleanLeftovers();
    ASSERT_EQ(held.uninstalled.size(), 2);
    EXPECT_EQ(held.uninstalled[0].first.name, QStringLiteral("Old Editor"));
    EXPECT_EQ(held.uninstalled[1].first.name, QStringLiteral("Gone Tool"));
    EXPECT_FALSE(held.uninstalled[0].second);
    EXPECT_FALSE(held.uninstalled[1].second);

    AppRemovalResult refused = freed(0);
    refused.refusal = AppUninstallerError::cannotUninstallSystemApp(QStringLiteral("Gone Tool"));
    held.finishRemoval(1, refused);
    EXPECT_TRUE(recorded.isEmpty()) << "recorded once, when the whole batch is over";
    held.finishRemoval(0, freed(800));
    endRescan({});
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].second, 800);
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Could not clean some leftovers:\nGone Tool: ") + refused.errorDescription());
    EXPECT_TRUE(vm.showErrorAlert());
    EXPECT_EQ(vm.contentState(), VM::ContentState::Empty);

    // Nothing left: no engine call, a rescan, nothing recorded, no alert.
    vm.setShowErrorAlert(false);
    vm.setErrorMessage(QString());
    EXPECT_TRUE(vm.leftoversSheet().isEmpty());
    vm.cleanLeftovers();
    endRescan({});
    EXPECT_EQ(held.uninstalled.size(), 2);
    EXPECT_EQ(recorded.size(), 1);
    EXPECT_FALSE(vm.showErrorAlert());
    EXPECT_EQ(vm.alertMessage(), QStringLiteral("An unexpected error occurred."));
}

TEST_F(HeldViewModelTest, UninstallingTheSelectionTakesBundlesWhereTheyExistAndListsFailures)
{
    load(sample());
    vm.toggleSelection(vm.apps().at(1).id); // Beta
    vm.toggleSelection(vm.apps().at(3).id); // Old Editor, an orphan
    EXPECT_EQ(vm.selectedSize(), 2700 + 800);
    vm.uninstallSelected();
    ASSERT_EQ(held.uninstalled.size(), 2);
    EXPECT_TRUE(held.uninstalled[0].second);
    EXPECT_FALSE(held.uninstalled[1].second) << "an orphan is cleaned without a bundle";
    AppRemovalResult failed = freed(700);
    failed.error = RemovalError::fileSystem(QStringLiteral("Device busy"));
    failed.failures.append({held.uninstalled[0].first.associatedPaths[0], *failed.error});
    held.finishRemoval(0, failed);
    held.finishRemoval(1, freed(800));
    ASSERT_TRUE(waitUntil([&] { return vm.isScanning(); }));
    EXPECT_EQ(vm.selectedAppIDs(), QSet<QUuid>{vm.apps().at(1).id}) << "the failed application stays ticked";
    held.finishScan(sample());
    ASSERT_TRUE(waitUntil([&] { return !vm.isUninstalling(); }));
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Could not uninstall some applications:\nBeta: Device busy"));
    ASSERT_EQ(recorded.size(), 1);
    EXPECT_EQ(recorded[0].second, 1500);
    EXPECT_EQ(vm.selectedCount(), 0);

    // An empty selection asks the engine nothing.
    vm.setShowErrorAlert(false);
    vm.uninstallSelected();
    endRescan(sample());
    EXPECT_EQ(held.uninstalled.size(), 2);
    EXPECT_EQ(recorded.size(), 1);
}

TEST_F(HeldViewModelTest, DeletingSelectedDataPassesTheChoiceAndStartsTheListAfresh)
{
    load(sample());
    const InstalledApp alpha = vm.apps().at(0);
    const QString id = alpha.id.toString();
    vm.applyPathPreset(id, VM::PathPreset::SafeCachesOnly);
    const QVariantMap sheet = vm.selectedPathsSheet(id);
    EXPECT_EQ(sheet.value("fileCount").toInt(), 1);
    EXPECT_EQ(sheet.value("totalSize").toLongLong(), 300);
    vm.removeSelectedPaths(id);
    ASSERT_EQ(held.leftoverCalls.size(), 1);
    ASSERT_EQ(held.leftoverCalls[0].size(), 1);
    EXPECT_EQ(held.leftoverCalls[0][0].kind, Kind::caches);

    AppRemovalResult failed = freed(0);
    failed.error = RemovalError::fileSystem(QStringLiteral("Read-only file system"));
    failed.failures.append({held.leftoverCalls[0][0], *failed.error});
    held.finishRemoval(0, failed);
    endRescan(sample());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Failed to remove selected paths: Read-only file system"));
    EXPECT_TRUE(recorded.isEmpty());

    vm.applyPathPreset(vm.apps().at(0).id.toString(), VM::PathPreset::Nothing);
    EXPECT_TRUE(vm.selectedPathsSheet(vm.apps().at(0).id.toString()).isEmpty()) << "nothing chosen, nothing to confirm";
}

TEST_F(HeldViewModelTest, TheSingleSheetFollowsTheBundleWhenItOpens)
{
    load(sample());
    const QString alpha = vm.apps().at(0).id.toString();
    QVariantMap sheet = vm.uninstallSheet(alpha);
    EXPECT_EQ(sheet.value("title").toString(), QStringLiteral("Uninstall Alpha?"));
    EXPECT_EQ(sheet.value("subtitle").toString(),
              QStringLiteral("This will terminate Alpha if running, delete the application bundle, and remove all 3 associated "
                             "support, cache, and container folders (5.19 KB)."));
    EXPECT_EQ(sheet.value("fileCount").toInt(), 3);
    ASSERT_TRUE(QDir(vm.apps().at(0).bundlePath()).removeRecursively());
    sheet = vm.uninstallSheet(alpha);
    EXPECT_EQ(sheet.value("title").toString(), QStringLiteral("Clean Leftovers for Alpha?"));
    EXPECT_EQ(sheet.value("colorName").toString(), QStringLiteral("orange"));
    EXPECT_TRUE(vm.uninstallSheet(QUuid::createUuid().toString()).isEmpty());
}

TEST_F(HeldViewModelTest, OnlyTheLatestScanApplies)
{
    vm.scanApps();
    vm.scanApps();
    held.scans[1]->addResult(ApplicationScan{sample()});
    held.scans[1]->finish();
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    held.scans[0]->addResult(ApplicationScan{});
    held.scans[0]->finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(vm.appCount(), 5);
}

// A scan that could not tell which Flatpak applications are installed offers none of their data
// folders; the orphans' banner says so on the tabs that show orphans, also when it offers
// nothing else, and the next scan that could tell says nothing.
TEST_F(HeldViewModelTest, LeftoversTheScanCouldNotJudgeAreNamedWhereTheOrphansAreShown)
{
    const QString a = home.makeDir("Applications/Alpha.app");
    const QList<InstalledApp> installedOnly{record("Alpha", a, {pathOf(Kind::appBundle, 5000, a)})};
    vm.setTab(Tab::leftovers);
    load(installedOnly);
    EXPECT_EQ(vm.orphanNote(), QString());
    EXPECT_EQ(vm.contentState(), VM::ContentState::FilteredEmpty);

    vm.scanApps();
    held.finishScan(installedOnly, true);
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(vm.orphanNote(), QStringLiteral("Data of Flatpak applications is not listed: a Flatpak installation could not "
                                              "be read, so which applications are still installed is unknown."));
    EXPECT_EQ(vm.contentState(), VM::ContentState::List) << "the banner stays on show";
    // Under it, the list says what the Large tab says in its place: nothing matches the tab.
    EXPECT_EQ(vm.listEmptyState(), VM::ContentState::FilteredEmpty);
    EXPECT_EQ(vm.filteredEmptyDescription(), QStringLiteral("No items match the Leftovers tab."));
    vm.setTab(Tab::large);
    EXPECT_EQ(vm.contentState(), VM::ContentState::FilteredEmpty);
    vm.setTab(Tab::all);
    EXPECT_EQ(vm.contentState(), VM::ContentState::List);
    EXPECT_EQ(vm.listEmptyState(), VM::ContentState::List) << "Alpha is listed";

    vm.scanApps();
    held.finishScan({}, true);
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(vm.contentState(), VM::ContentState::List) << "nothing found, but not nothing there";
    EXPECT_EQ(vm.listEmptyState(), VM::ContentState::Empty);
    vm.setTab(Tab::leftovers);
    EXPECT_EQ(vm.listEmptyState(), VM::ContentState::Empty);

    vm.scanApps();
    held.finishScan(installedOnly);
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(vm.orphanNote(), QString());
    EXPECT_EQ(vm.contentState(), VM::ContentState::FilteredEmpty);
    EXPECT_EQ(vm.listEmptyState(), VM::ContentState::List) << "the whole screen says it now";
}

// ---- The view model over a real engine in a fixture home

namespace {

class EngineViewModelTest : public TempHomeTest
{
protected:
    EngineViewModelTest()
        : recorder([this](CleanCategory, qint64 bytes) { recorded += bytes; })
    {
        machineApps = home.makeDir(QStringLiteral("Machine/Applications"));
        userApps = home.makeDir(QStringLiteral("Applications"));
        AppUninstallerOptions options;
        options.systemLaunchAgentsFolder = home.makeDir(QStringLiteral("Machine/Library/LaunchAgents"));
        options.flatpakSystemInstallation = home.filePath(QStringLiteral("Machine/flatpak"));
        options.runner = [](const QString &, const QStringList &, int) {
            ProcessResult result;
            result.started = true;
            return result;
        };
        options.running.find = [](const QString &) { return QList<RunningApplication>(); };
        engine = std::make_shared<AppUninstaller>(home.path(), QStringList{machineApps, userApps}, options);
        vm.setOperations(VM::engineOperations(engine, [](const QString &id) {
            return id == QLatin1String("com.example.tool") ? QList<RunningApplication>{{4242, QStringLiteral("/x")}}
                                                          : QList<RunningApplication>();
        }));
        vm.setReclaimRecorder(&recorder);

        tool = AppBundleWriter::writeBundle(machineApps, QStringLiteral("Tool.app"),
                                            {{"CFBundleIdentifier", "com.example.tool"}, {"CFBundleName", "Tool"},
                                             {"CFBundleShortVersionString", "2.1"}},
                                            40'000, QColor(Qt::red));
        AppBundleWriter::writeBundle(userApps, QStringLiteral("Notes.app"), {{"CFBundleIdentifier", "org.notes"}}, 8'000,
                                     QColor(Qt::blue));
        home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/db"), 7000);
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/blob"), 12'000);
        // A lookalike that is not the tool's: matched by whole identifier components only.
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.toolbox/blob"), 5'000);
        // An orphan: a large support folder that belongs to no application.
        home.writeSizedFile(QStringLiteral("Library/Application Support/Vanished Editor/state.db"), 600'000);
    }

    void scan()
    {
        vm.scanApps();
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    }
    std::optional<InstalledApp> named(const QString &name) const
    {
        for (const InstalledApp &app : vm.apps()) {
            if (app.name == name)
                return app;
        }
        return std::nullopt;
    }
    static QStringList pathsOf(const InstalledApp &app)
    {
        QStringList paths;
        for (const auto &path : app.associatedPaths)
            paths.append(path.path());
        return paths;
    }
    // The tool with its bundle and cache written afresh, scanned with the removal mode set.
    std::optional<InstalledApp> scanTool(bool toTrash)
    {
        Preferences::shared().setValue(QStringLiteral("moveToTrash"), toTrash);
        AppBundleWriter::writeBundle(machineApps, QStringLiteral("Tool.app"), {{"CFBundleIdentifier", "com.example.tool"}}, 40'000);
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/blob"), 12'000);
        recorded = 0;
        vm.scanApps();
        if (!waitUntil([&] { return !vm.isScanning(); }))
            return std::nullopt;
        return named(QStringLiteral("Tool"));
    }

    QString machineApps, userApps, tool;
    std::shared_ptr<AppUninstaller> engine;
    qint64 recorded = 0;
    ReclaimRecorder recorder;
    VM vm;
};

} // namespace

TEST_F(EngineViewModelTest, ScansBundlesWithTheirOwnIconsLeftoversOrphansAndRunningState)
{
    scan();
    EXPECT_EQ(vm.installedAppCount(), 2);
    ASSERT_EQ(vm.orphanCount(), 1);
    EXPECT_EQ(vm.orphanedApps().first().name, QStringLiteral("Vanished Editor"));
    const std::optional<InstalledApp> found = named(QStringLiteral("Tool"));
    ASSERT_TRUE(found);
    QStringList leftovers;
    for (const auto &path : found->associatedPaths)
        leftovers.append(path.path().mid(home.path().size() + 1));
    EXPECT_EQ(leftovers, (QStringList{"Machine/Applications/Tool.app", "Library/Application Support/com.example.tool",
                                      "Library/Caches/com.example.tool"}));
    ASSERT_TRUE(waitUntil([&] { return vm.isRunning(found->id); }));

    // The card's icon is the bundle's own picture, served from what the scan read.
    const QString key = found->id.toString(QUuid::WithoutBraces);
    ASSERT_TRUE(IconImageProvider::holdsIcon(key));
    const QImage icon = IconImageProvider().requestImage(QStringLiteral("held/") + key + QStringLiteral("/36"), nullptr, {});
    ASSERT_FALSE(icon.isNull());
    const QColor centre = icon.pixelColor(icon.width() / 2, icon.height() / 5);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.blue(), 60);
    int row = -1;
    for (int i = 0; i < vm.rows()->count(); ++i) {
        if (vm.rows()->rows().at(i).app.id == found->id)
            row = i;
    }
    ASSERT_GE(row, 0);
    const QModelIndex index = vm.rows()->index(row);
    EXPECT_EQ(vm.rows()->data(index, AppUninstallerListModel::VersionTextRole).toString(), QStringLiteral("v2.1"));
    EXPECT_EQ(vm.rows()->data(index, AppUninstallerListModel::ItemCountTextRole).toString(), QStringLiteral("3 items"));
    EXPECT_TRUE(vm.rows()->data(index, AppUninstallerListModel::IsRunningRole).toBool());
    EXPECT_TRUE(vm.rows()->data(index, AppUninstallerListModel::IconSourceRole).toUrl().toString().startsWith("image://icon/held/"));
}

TEST_F(EngineViewModelTest, UninstallGoesToTheTrashOrForGoodAsThePreferenceSays)
{
    for (const bool toTrash : {true, false}) {
        SCOPED_TRACE(toTrash ? "to the Trash" : "permanently");
        const std::optional<InstalledApp> found = scanTool(toTrash);
        ASSERT_TRUE(found);
        const qint64 existed = bytesOnDisk(pathsOf(*found));
        QSignalSpy ended(&vm, &VM::removalEnded);
        vm.uninstallApp(found->id);
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        EXPECT_FALSE(FileOps::exists(tool));
        EXPECT_FALSE(FileOps::exists(home.filePath(QStringLiteral("Library/Caches/com.example.tool"))));
        EXPECT_TRUE(FileOps::exists(home.filePath(QStringLiteral("Library/Caches/com.example.toolbox"))));
        EXPECT_EQ(FileOps::exists(home.filePath(QStringLiteral(".local/share/Trash/files/Tool.app"))), toTrash);
        EXPECT_EQ(recorded, existed) << "what left the disk";
        EXPECT_FALSE(named(QStringLiteral("Tool"))) << "the rescan no longer lists it";
        EXPECT_FALSE(vm.showErrorAlert());
        QDir(home.filePath(QStringLiteral(".local/share/Trash"))).removeRecursively();
    }
}

// A leftover another program removed after the scan is neither recorded nor shown as removed:
// the report says it was already gone, in the words of every screen, in both modes.
TEST_F(EngineViewModelTest, ALeftoverRemovedByAnotherProgramAfterTheScanIsAlreadyGoneAndNotRecorded)
{
    for (const bool toTrash : {true, false}) {
        SCOPED_TRACE(toTrash ? "to the Trash" : "permanently");
        vm.cleanupReport()->dismiss();
        const std::optional<InstalledApp> found = scanTool(toTrash);
        ASSERT_TRUE(found);
        const QString caches = home.filePath(QStringLiteral("Library/Caches/com.example.tool"));
        ASSERT_TRUE(pathsOf(*found).contains(caches));
        ASSERT_TRUE(QDir(caches).removeRecursively());
        QStringList rest = pathsOf(*found);
        rest.removeAll(caches);
        const qint64 went = bytesOnDisk(rest);

        QSignalSpy ended(&vm, &VM::removalEnded);
        vm.uninstallApp(found->id);
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        EXPECT_EQ(recorded, went);
        EXPECT_EQ(ended.first().first().toLongLong(), went);
        EXPECT_FALSE(vm.showErrorAlert());
        EXPECT_EQ(vm.cleanupReport()->title(), QStringLiteral("1 Item Was Already Gone"));
        EXPECT_EQ(vm.cleanupReport()->message(),
                  formatBytes(went)
                      + (toTrash ? QStringLiteral(" was moved to the Trash.") : QStringLiteral(" was permanently deleted."))
                      + QStringLiteral(" 1 item was already gone."));
        QDir(home.filePath(QStringLiteral(".local/share/Trash"))).removeRecursively();
    }
}

TEST_F(EngineViewModelTest, LeftoversOnlyRemovalKeepsTheBundle)
{
    scan();
    const std::optional<InstalledApp> found = named(QStringLiteral("Tool"));
    ASSERT_TRUE(found);
    vm.applyPathPreset(found->id.toString(), VM::PathPreset::AllDataKeepApp);
    QStringList leftovers = pathsOf(*found);
    leftovers.removeAll(found->bundlePath());
    const qint64 went = bytesOnDisk(leftovers);
    QSignalSpy ended(&vm, &VM::removalEnded);
    vm.removeSelectedPaths(found->id);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    EXPECT_TRUE(FileOps::exists(tool));
    EXPECT_FALSE(FileOps::exists(home.filePath(QStringLiteral("Library/Application Support/com.example.tool"))));
    EXPECT_EQ(recorded, went);
    const std::optional<InstalledApp> after = named(QStringLiteral("Tool"));
    ASSERT_TRUE(after);
    EXPECT_EQ(after->associatedPaths.size(), 1) << "only the bundle is left";
}

// A folder excluded (or no longer excluded) inside a listed leftover after the scan, in another
// window or by another instance, is measured again: the leftover, its application's total and the
// screen's figures follow, as a rescan would list them.
TEST_F(EngineViewModelTest, ALeftoverIsMeasuredAgainWhenTheExclusionsInsideItChange)
{
    const QString caches = home.filePath(QStringLiteral("Library/Caches/com.example.tool"));
    const QString keep = caches + QStringLiteral("/keep");
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/keep/k.bin"), 8'000);
    scan();
    const auto listedCaches = [&] {
        const std::optional<InstalledApp> tool = named(QStringLiteral("Tool"));
        for (const auto &path : tool ? tool->associatedPaths : QList<InstalledApp::AssociatedPath>{}) {
            if (path.path() == caches)
                return path.size;
        }
        return qint64(-1);
    };
    // Listed at what its removal frees; with the folder inside excluded, that folder stays, and so
    // does the one that holds it.
    const qint64 whole = listedCaches();
    ASSERT_EQ(whole, bytesOnDisk({caches}));
    const qint64 total = vm.totalBytes();
    const qint64 kept = bytesOnDisk({keep}) + FileMeasurement::allocatedSizeOfEntry(caches);

    QSignalSpy changed(&vm, &VM::appsChanged);
    setExclusions({keep});
    ASSERT_TRUE(waitUntil([&] { return listedCaches() == whole - kept; })) << listedCaches();
    EXPECT_EQ(vm.totalBytes(), total - kept);
    EXPECT_GE(changed.count(), 1);

    setExclusions({});
    ASSERT_TRUE(waitUntil([&] { return listedCaches() == whole; })) << listedCaches();
    EXPECT_EQ(vm.totalBytes(), total);
}

// Measured again after an exclusion changed inside a leftover, the rows follow as the header does:
// each card's total and place in the list, its expanded list's location and the figure on its
// button, which is what the confirmation then promises.
TEST_F(EngineViewModelTest, TheRowsShowWhatALeftoverMeasuresAfterTheExclusionsInsideItChange)
{
    QAbstractItemModelTester tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QString caches = home.filePath(QStringLiteral("Library/Caches/com.example.tool"));
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/keep/small.bin"), 8'000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/more/large.bin"), 700'000);
    home.writeSizedFile(QStringLiteral("Library/Application Support/org.notes/notes.db"), 300'000);
    vm.setSortOrder(VM::SortOrder::TotalSizeDescending);
    scan();
    const auto rowOf = [&](const QString &name) {
        for (int i = 0; i < vm.rows()->count(); ++i) {
            if (vm.rows()->data(vm.rows()->index(i), AppUninstallerListModel::NameRole).toString() == name)
                return i;
        }
        return -1;
    };
    const auto role = [&](const QString &name, int r) { return vm.rows()->data(vm.rows()->index(rowOf(name)), r); };
    // What the card of the tool shows against what its record now holds.
    const auto shownAsMeasured = [&] {
        const std::optional<InstalledApp> tool = named(QStringLiteral("Tool"));
        if (!tool || rowOf(QStringLiteral("Tool")) < 0)
            return false;
        QString cachesText;
        for (const QVariant &path : role(QStringLiteral("Tool"), AppUninstallerListModel::PathsRole).toList()) {
            if (path.toMap().value(QStringLiteral("path")).toString() == caches)
                cachesText = path.toMap().value(QStringLiteral("sizeText")).toString();
        }
        qint64 listedCaches = -1;
        for (const auto &path : tool->associatedPaths)
            listedCaches = path.path() == caches ? path.size : listedCaches;
        const QVariantMap sheet = vm.selectedPathsSheet(tool->id.toString(QUuid::WithoutBraces));
        return role(QStringLiteral("Tool"), AppUninstallerListModel::TotalSizeRole).toLongLong() == tool->totalSize()
               && role(QStringLiteral("Tool"), AppUninstallerListModel::TotalTextRole).toString() == formatBytes(tool->totalSize())
               && cachesText == formatBytes(listedCaches)
               && role(QStringLiteral("Tool"), AppUninstallerListModel::ChosenSizeTextRole).toString()
                      == formatBytes(sheet.value(QStringLiteral("totalSize")).toLongLong());
    };
    ASSERT_TRUE(shownAsMeasured());
    ASSERT_GE(rowOf(QStringLiteral("Notes")), 0);
    ASSERT_LT(rowOf(QStringLiteral("Tool")), rowOf(QStringLiteral("Notes")));
    const qint64 total = vm.totalBytes();

    // Smaller, the tool keeps its place above the notes.
    setExclusions({caches + QStringLiteral("/keep")});
    ASSERT_TRUE(waitUntil([&] { return vm.totalBytes() < total; }));
    EXPECT_TRUE(shownAsMeasured()) << role(QStringLiteral("Tool"), AppUninstallerListModel::TotalTextRole).toString().toStdString();
    EXPECT_LT(rowOf(QStringLiteral("Tool")), rowOf(QStringLiteral("Notes")));

    // Smaller than the notes, it moves below them.
    const qint64 smaller = vm.totalBytes();
    setExclusions({caches + QStringLiteral("/keep"), caches + QStringLiteral("/more")});
    ASSERT_TRUE(waitUntil([&] { return vm.totalBytes() < smaller; }));
    EXPECT_TRUE(shownAsMeasured());
    EXPECT_GT(rowOf(QStringLiteral("Tool")), rowOf(QStringLiteral("Notes")));

    setExclusions({});
    ASSERT_TRUE(waitUntil([&] { return vm.totalBytes() == total; }));
    EXPECT_TRUE(shownAsMeasured());
    EXPECT_LT(rowOf(QStringLiteral("Tool")), rowOf(QStringLiteral("Notes")));
}

namespace {

enum class Action { deleteEntireApp, uninstallSelected, cleanAllLeftovers, deleteSelectedData };

// Each of the screen's four removals as its button runs it: "Delete Entire App", "Uninstall
// Selected", "Clean All Leftovers" (of an application whose bundle is gone) and "Delete Selected
// Data" (the leftovers chosen by default: all but the bundle).
const std::pair<const char *, Action> allActions[] = {{"DeleteEntireApp", Action::deleteEntireApp},
                                                      {"UninstallSelected", Action::uninstallSelected},
                                                      {"CleanAllLeftovers", Action::cleanAllLeftovers},
                                                      {"DeleteSelectedData", Action::deleteSelectedData}};

// The screen over a real engine whose removals reach each item from the home folder, as the
// engine's own do, and one application, Trashy: its bundle (but for "Clean All Leftovers"), a
// support folder large enough to be offered as an orphan's, and a cache folder that holds a
// blob, a folder `sub` and whatever a test puts beside them. What the removals free goes to a
// reclaim recorder.
class EngineRemovalTest : public TempHomeTest
{
protected:
    EngineRemovalTest()
        : recorder([this](CleanCategory, qint64 bytes) { recorded += bytes; })
    {
        machineApps = home.makeDir(QStringLiteral("Machine/Applications"));
        support = home.filePath(QStringLiteral("Library/Application Support/com.example.trashy"));
        caches = home.filePath(QStringLiteral("Library/Caches/com.example.trashy"));
    }

    void writeTrashy(Action action)
    {
        if (action != Action::cleanAllLeftovers)
            AppBundleWriter::writeBundle(machineApps, QStringLiteral("Trashy.app"), {{"CFBundleIdentifier", "com.example.trashy"}}, 40'000);
        home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.trashy/state.db"), 600'000);
        blob = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/blob"), 12'000);
        beside = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/sub/x"), 3'000);
    }

    // Scans with `removal`.
    void scanAll(const FileRemover::Backend &removal)
    {
        AppUninstallerOptions options;
        options.systemLaunchAgentsFolder = home.makeDir(QStringLiteral("Machine/Library/LaunchAgents"));
        options.flatpakSystemInstallation = home.filePath(QStringLiteral("Machine/flatpak"));
        options.running.find = [](const QString &) { return QList<RunningApplication>(); };
        options.removal = removal;
        engine = std::make_shared<AppUninstaller>(home.path(), QStringList{machineApps}, options);
        vm.setOperations(VM::engineOperations(engine, [](const QString &) { return QList<RunningApplication>(); }));
        vm.setReclaimRecorder(&recorder);
        vm.scanApps();
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    }

    // Scans with `removal` and takes the one application listed, with its locations.
    void scanWith(const FileRemover::Backend &removal)
    {
        scanAll(removal);
        ASSERT_EQ(vm.apps().size(), 1);
        app = vm.apps().first();
        locations.clear();
        for (const auto &path : app.associatedPaths)
            locations.append(path.path());
        ASSERT_TRUE(locations.contains(caches));
        ASSERT_TRUE(locations.contains(support));
    }

    // Runs `action` on the application, as its button does, and waits for its end.
    void run(Action action)
    {
        ran = action;
        ASSERT_EQ(app.bundleExists(), action != Action::cleanAllLeftovers);
        QSignalSpy ended(&vm, &VM::removalEnded);
        testing::internal::CaptureStdout();
        switch (action) {
        case Action::deleteEntireApp: vm.uninstallApp(app.id); break;
        case Action::uninstallSelected:
            vm.toggleSelection(app.id);
            vm.uninstallSelected();
            break;
        case Action::cleanAllLeftovers: vm.cleanLeftovers(); break;
        case Action::deleteSelectedData: vm.removeSelectedPaths(app.id); break;
        }
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
        testing::internal::GetCapturedStdout();
        endedWith = ended.first().first().toLongLong();
    }

    // The locations still there: those the removal left, and the bundle that "Delete Selected
    // Data" does not take.
    QStringList standing() const
    {
        QStringList left;
        for (const QString &location : locations) {
            if (FileOps::exists(location))
                left.append(location);
        }
        return left;
    }

    // Checks that of the locations only `stays` is left (and the bundle, which "Delete Selected
    // Data" does not take), and that the figure recorded and the one the removal ended with are
    // what left the disk since `before` (bytesOnDisk of every location): that figure.
    qint64 expectWentAllBut(const QString &stays, qint64 before)
    {
        const QStringList left = standing();
        EXPECT_EQ(left, ran == Action::deleteSelectedData ? (QStringList{app.bundlePath(), stays}) : QStringList{stays});
        const qint64 went = before - bytesOnDisk(left);
        EXPECT_EQ(recorded, went) << "what left the disk, and no more";
        EXPECT_EQ(endedWith, went);
        return went;
    }

    // What went to the Trash went piece by piece, each to go back to its own place; nothing went
    // there in permanent mode.
    void expectInTheTrash(const QStringList &pieces, bool toTrash)
    {
        const QString trash = home.filePath(QStringLiteral(".local/share/Trash"));
        for (const QString &piece : pieces) {
            const QString name = QFileInfo(piece).fileName();
            EXPECT_FALSE(FileOps::exists(piece)) << name.toStdString();
            EXPECT_EQ(FileOps::exists(trash + QStringLiteral("/files/") + name), toTrash) << name.toStdString();
            QFile record(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
            if (toTrash) {
                ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << name.toStdString();
                EXPECT_EQ(FreedesktopTrash::parseOriginalPath(record.readAll(), {}), piece);
            }
        }
    }

    // The report's items as the sheet lists them: path and words, in order.
    QList<QPair<QString, QString>> reported() const
    {
        QList<QPair<QString, QString>> items;
        for (const QVariant &value : vm.cleanupReport()->failureValues()) {
            const QVariantMap item = value.toMap();
            items.append({item.value(QStringLiteral("path")).toString(), item.value(QStringLiteral("message")).toString()});
        }
        return items;
    }

    static QString excludedWords(const QString &path)
    {
        return QStringLiteral("Operation blocked: '") + path + QStringLiteral("' is in the exclusion list.");
    }
    static QString wentWords(qint64 bytes, bool toTrash)
    {
        return formatBytes(bytes) + (toTrash ? QStringLiteral(" was moved to the Trash.") : QStringLiteral(" was permanently deleted."));
    }

    QString machineApps, support, caches, blob, beside;
    std::shared_ptr<AppUninstaller> engine;
    InstalledApp app;
    QStringList locations;
    Action ran = Action::deleteEntireApp;
    qint64 recorded = 0;
    qint64 endedWith = -1;
    ReclaimRecorder recorder;
    VM vm;
};

// An excluded folder inside an application's leftover never leaves its place, in either mode and
// by each of the four removals: stored before the scan, or by another instance while the removal
// runs (as its first location goes). It stays with its contents and the folder that holds it; the
// rest of that leftover goes, to the Trash each piece an entry of its own that goes back to its
// own place; the report names each folder kept and counts them, in the words of every screen, and
// the figure recorded is what left the disk. Kept so, a folder fails nothing: "Delete Selected
// Data", which fails on a leftover that resists, raises no alert.
struct KeptInside {
    std::string name;
    Action action;
    bool toTrash;
    bool storedDuringTheMove;
    bool twoKept; // beside keepW0 directly in the cache, sub/xtra0 deeper
};

void PrintTo(const KeptInside &c, std::ostream *os) { *os << c.name; }

class KeptInsideTest : public EngineRemovalTest, public ::testing::WithParamInterface<KeptInside> {};

TEST_P(KeptInsideTest, TheExcludedFolderStaysAndOnlyWhatLeftIsCounted)
{
    const KeptInside &c = GetParam();
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), c.toTrash);
    writeTrashy(c.action);
    const QString kept = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/keepW0/kept.bin"), 5'000);
    const QString keptDeep = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/keepW0/inner/more"), 2'000);
    QStringList excluded{caches + QStringLiteral("/keepW0")};
    QString keptSecond;
    if (c.twoKept) {
        keptSecond = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/sub/xtra0/x2.bin"), 4'000);
        excluded.append(caches + QStringLiteral("/sub/xtra0"));
    }
    MidWalkExclusion exclusion(excluded, c.storedDuringTheMove ? MidWalkExclusion::Writer::anotherInstance
                                                               : MidWalkExclusion::Writer::thisProcess);
    if (!c.storedDuringTheMove)
        exclusion.store();
    scanWith(exclusion.backend(home.path()));

    qint64 listedCaches = -1;
    for (const auto &path : app.associatedPaths) {
        if (path.path() == caches)
            listedCaches = path.size;
    }
    // Listed at what its removal frees, without what the exclusions keep and the folders that hold
    // them (which stay), once they are stored.
    qint64 keptSize = 0;
    for (const QString &folder : excluded)
        keptSize += bytesOnDisk({folder});
    keptSize += FileMeasurement::allocatedSizeOfEntry(caches);
    if (c.twoKept)
        keptSize += FileMeasurement::allocatedSizeOfEntry(caches + QStringLiteral("/sub"));
    EXPECT_EQ(listedCaches, bytesOnDisk({caches}) - (c.storedDuringTheMove ? 0 : keptSize));
    const qint64 before = bytesOnDisk(locations);
    ASSERT_GT(before, 0) << "du cannot be run here";

    run(c.action);

    ASSERT_TRUE(exclusion.stored());
    EXPECT_EQ(QFileInfo(kept).size(), 5'000);
    EXPECT_EQ(QFileInfo(keptDeep).size(), 2'000);
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
    if (c.twoKept) {
        EXPECT_EQ(QFileInfo(keptSecond).size(), 4'000);
        EXPECT_EQ(QDir(caches).entryList(all, QDir::Name), (QStringList{"keepW0", "sub"})) << "the folders that hold them stay";
        EXPECT_EQ(QDir(caches + QStringLiteral("/sub")).entryList(all), QStringList{"xtra0"}) << "with nothing else";
        expectInTheTrash({blob, beside}, c.toTrash);
    } else {
        EXPECT_EQ(QDir(caches).entryList(all), QStringList{"keepW0"}) << "the folder that holds it stays, with nothing else";
        expectInTheTrash({blob, QFileInfo(beside).path()}, c.toTrash);
    }
    const qint64 went = expectWentAllBut(caches, before);
    EXPECT_FALSE(vm.showErrorAlert()) << vm.errorMessage().toStdString();
    const int count = int(excluded.size());
    EXPECT_EQ(vm.cleanupReport()->title(),
              count == 1 ? QStringLiteral("1 Excluded Item Was Kept") : QStringLiteral("2 Excluded Items Were Kept"));
    EXPECT_EQ(vm.cleanupReport()->message(),
              wentWords(went, c.toTrash)
                  + (count == 1 ? QStringLiteral(" 1 item was kept because it is in the exclusion list.")
                                : QStringLiteral(" 2 items were kept because they are in the exclusion list.")));
    QList<QPair<QString, QString>> expected;
    for (const QString &folder : excluded)
        expected.append({folder, excludedWords(folder)});
    QList<QPair<QString, QString>> items = reported();
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, expected) << "each folder kept is named, once";
}

std::vector<KeptInside> keptInsideCases()
{
    std::vector<KeptInside> cases;
    for (const auto &[action, value] : allActions) {
        for (const bool toTrash : {true, false}) {
            for (const bool during : {false, true}) {
                for (const bool two : {false, true}) {
                    cases.push_back({std::string(action) + (toTrash ? "_ToTheTrash" : "_Permanently")
                                         + (during ? "_StoredByAnotherInstanceDuringTheMove" : "_StoredBeforeTheScan")
                                         + (two ? "_TwoFolders" : ""),
                                     value, toTrash, during, two});
                }
            }
        }
    }
    return cases;
}

struct ActionCase {
    std::string name;
    Action action;
    bool toTrash;
};

void PrintTo(const ActionCase &c, std::ostream *os) { *os << c.name; }

// Every action in both modes.
std::vector<ActionCase> actionsInBothModes()
{
    std::vector<ActionCase> cases;
    for (const auto &[action, value] : allActions) {
        for (const bool toTrash : {true, false})
            cases.push_back({std::string(action) + (toTrash ? "_ToTheTrash" : "_Permanently"), value, toTrash});
    }
    return cases;
}

// The four actions, each in both modes.
class ActionTest : public EngineRemovalTest, public ::testing::WithParamInterface<ActionCase> {};

// A leftover that keeps an excluded folder and holds something that cannot go (an item its owner
// may not touch), in either mode and by each of the four removals: the excluded folder stays as
// asked, the item that resisted stays, the rest goes, and both are said: the folder kept for the
// exclusion, and the item that could not be removed or moved with its reason, counted as a
// failure. "Delete Selected Data" fails on it and says so in its alert; the others report it. The
// figure recorded is what left the disk.
class ResistingPieceTest : public ActionTest {};

TEST_P(ResistingPieceTest, TheKeptFolderAndTheFailureAreBothSaid)
{
    const ActionCase &c = GetParam();
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), c.toTrash);
    writeTrashy(c.action);
    const QString excluded = caches + QStringLiteral("/keep");
    const QString kept = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/keep/kept.bin"), 5'000);
    const QString locked = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/locked.bin"), 7'000);
    setExclusions({excluded});
    scanWith(resistingBackend(home.path(), locked));
    const qint64 before = bytesOnDisk(locations);
    ASSERT_GT(before, 0) << "du cannot be run here";

    run(c.action);

    EXPECT_EQ(QFileInfo(kept).size(), 5'000);
    EXPECT_EQ(QFileInfo(locked).size(), 7'000);
    EXPECT_EQ(QDir(caches).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
              (QStringList{"keep", "locked.bin"}));
    expectInTheTrash({blob, QFileInfo(beside).path()}, c.toTrash);
    const qint64 went = expectWentAllBut(caches, before);

    const QString failure = resistingError(locked);
    if (c.action == Action::deleteSelectedData) {
        ASSERT_TRUE(vm.showErrorAlert());
        EXPECT_EQ(vm.errorMessage(), QStringLiteral("Failed to remove selected paths: ") + failure);
        EXPECT_EQ(vm.alertOutcome(), QStringLiteral("The rest (%1) was %2.\n"
                                                    "1 item was kept because it is in the exclusion list.\n"
                                                    "%3: %4")
                                         .arg(formatBytes(went), c.toTrash ? QStringLiteral("moved to the Trash")
                                                                           : QStringLiteral("permanently deleted"),
                                              excluded, excludedWords(excluded)));
        return;
    }
    EXPECT_FALSE(vm.showErrorAlert()) << "a leftover that resists an uninstall fails nothing: " << vm.errorMessage().toStdString();
    EXPECT_EQ(vm.cleanupReport()->title(), c.toTrash ? QStringLiteral("1 Item Could Not Be Moved to the Trash, 1 Excluded Item Was Kept")
                                                     : QStringLiteral("1 Item Could Not Be Removed, 1 Excluded Item Was Kept"));
    EXPECT_EQ(vm.cleanupReport()->message(),
              wentWords(went, c.toTrash)
                  + (c.toTrash ? QStringLiteral(" 1 item could not be moved to the Trash and is still where it was.")
                               : QStringLiteral(" 1 item could not be removed and is still on disk."))
                  + QStringLiteral(" 1 item was kept because it is in the exclusion list."));
    EXPECT_EQ(reported(), (QList<QPair<QString, QString>>{{caches, failure}, {excluded, excludedWords(excluded)}}));
}

// A leftover swapped for a link after the scan (its target elsewhere), in either mode and by each
// of the four removals: the link is neither followed nor removed, what it leads to stays whole,
// the rest of the application goes, and the report says the item was left as a link, as Caches
// and Developer say it; it fails nothing. The figure recorded is what left the disk.
class LeftAsALinkTest : public ActionTest {};

TEST_P(LeftAsALinkTest, ALeftoverSwappedForALinkIsLeftAndSaid)
{
    const ActionCase &c = GetParam();
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), c.toTrash);
    writeTrashy(c.action);
    const QString elsewhere = home.filePath(QStringLiteral("Elsewhere/com.example.trashy"));
    const QString target = home.writeSizedFile(QStringLiteral("Elsewhere/com.example.trashy/state.db"), 600'000);
    scanWith({});
    ASSERT_TRUE(QDir(support).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, support));
    const qint64 before = bytesOnDisk(locations);
    ASSERT_GT(before, 0) << "du cannot be run here";

    run(c.action);

    EXPECT_TRUE(QFileInfo(support).isSymLink()) << "the link stays";
    EXPECT_EQ(QFileInfo(support).symLinkTarget(), elsewhere);
    EXPECT_EQ(QFileInfo(target).size(), 600'000) << "what it leads to stays whole";
    const QDir records(home.filePath(QStringLiteral(".local/share/Trash/info")));
    for (const QString &name : records.entryList(QDir::Files)) {
        QFile record(records.filePath(name));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        EXPECT_NE(FreedesktopTrash::parseOriginalPath(record.readAll(), {}), support) << "the link went to the Trash";
    }
    const qint64 went = expectWentAllBut(support, before);
    EXPECT_FALSE(vm.showErrorAlert()) << vm.errorMessage().toStdString();
    EXPECT_EQ(vm.cleanupReport()->title(), QStringLiteral("1 Item Was Left as a Link"));
    EXPECT_EQ(vm.cleanupReport()->message(),
              wentWords(went, c.toTrash) + QStringLiteral(" 1 chosen folder is a link now and was left as it is: a link is not followed."));
    EXPECT_EQ(reported(), (QList<QPair<QString, QString>>{{support, RemovalResult::linkedMessage()}}));
}

// Files that a leftover holds in a shape of their own: in the support folder, which goes whole,
// and in the cache folder, which goes around a folder kept there, piece by piece.
struct FileShape {
    const char *name;
    std::function<void(const TempHome &home, const QString &folder, const QString &tag)> make;
};

const FileShape fileShapes[] = {
    // Fifteen files and a second name of a file in Documents, which stays there whole.
    {"ANameInDocuments",
     [](const TempHome &home, const QString &folder, const QString &tag) {
         for (int i = 0; i < 15; ++i)
             home.writeSizedFile(folder + QStringLiteral("/part%1.bin").arg(i), 80'000);
         const QString kept = home.writeSizedFile(QStringLiteral("Documents/hl-") + tag + QStringLiteral(".bin"), 1'500'000);
         ASSERT_TRUE(addHardLink(kept, home.filePath(folder + QStringLiteral("/linked3.bin"))));
     }},
    // A file whose two names both go, one in a folder of its own.
    {"TwoNamesInside",
     [](const TempHome &home, const QString &folder, const QString &) {
         const QString first = home.writeSizedFile(folder + QStringLiteral("/pair/a.bin"), 300'000);
         ASSERT_TRUE(addHardLink(first, home.filePath(folder + QStringLiteral("/b.bin"))));
     }},
    // A file of 1 GiB that holds 4 KiB.
    {"ASparseFile",
     [](const TempHome &home, const QString &folder, const QString &) {
         QFile file(home.writeSizedFile(folder + QStringLiteral("/disk.img"), 4096));
         ASSERT_TRUE(file.resize(qint64(1) << 30));
     }},
};

struct FreedCase {
    std::string name;
    Action action;
    bool toTrash;
    const FileShape *shape;
};

void PrintTo(const FreedCase &c, std::ostream *os) { *os << c.name; }

class FreedFigureTest : public EngineRemovalTest, public ::testing::WithParamInterface<FreedCase>
{
protected:
    // What the action's sheet promises, read as the screen reads it.
    qint64 promised(Action action)
    {
        switch (action) {
        case Action::deleteEntireApp: return vm.uninstallSheet(app.id.toString(QUuid::WithoutBraces)).value("totalSize").toLongLong();
        case Action::uninstallSelected: {
            vm.toggleSelection(app.id);
            const qint64 selected = vm.selectedSize();
            vm.toggleSelection(app.id);
            return selected;
        }
        case Action::cleanAllLeftovers: return vm.leftoversSheet().value("totalSize").toLongLong();
        case Action::deleteSelectedData:
            return vm.selectedPathsSheet(app.id.toString(QUuid::WithoutBraces)).value("totalSize").toLongLong();
        }
        return -1;
    }
};

// The figure the screen says went, ends with and records for the lifetime total is what left the
// disk, and what the action's sheet promised, in either mode and by each of the four removals: a
// file with another name in Documents goes from the leftover but frees nothing (that name stays
// whole), a file whose two names both go counts once, and a sparse file counts the blocks it holds.
// The support folder goes whole, the cache folder around a folder kept inside it, piece by piece;
// the report's words say the same figure.
TEST_P(FreedFigureTest, WhatIsSaidToHaveGoneIsWhatLeftTheDisk)
{
    const FreedCase &c = GetParam();
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), c.toTrash);
    writeTrashy(c.action);
    const QString keep = caches + QStringLiteral("/keep");
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/keep/kept.bin"), 5'000);
    setExclusions({keep});
    c.shape->make(home, QStringLiteral("Library/Application Support/com.example.trashy"), QStringLiteral("support"));
    c.shape->make(home, QStringLiteral("Library/Caches/com.example.trashy"), QStringLiteral("caches"));
    if (QFile::exists(caches + QStringLiteral("/disk.img")) && allocatedSize(caches + QStringLiteral("/disk.img")) >= qint64(1) << 20)
        GTEST_SKIP() << "this file system does not keep sparse files";
    scanWith({});
    const qint64 promise = promised(c.action);
    const qint64 before = homeOnDisk(home);
    ASSERT_GT(before, 0) << "du cannot be run here";

    run(c.action);

    const qint64 went = before - homeOnDisk(home);
    EXPECT_GT(went, 0);
    EXPECT_EQ(recorded, went) << "the lifetime total counts what left the disk";
    EXPECT_EQ(endedWith, went);
    EXPECT_EQ(promise, went) << "the sheet promised what the removal frees";
    EXPECT_FALSE(vm.showErrorAlert()) << vm.errorMessage().toStdString();
    EXPECT_EQ(vm.cleanupReport()->message(),
              wentWords(went, c.toTrash) + QStringLiteral(" 1 item was kept because it is in the exclusion list."));
    EXPECT_EQ(QDir(caches).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"keep"});
    EXPECT_FALSE(FileOps::exists(support));
    for (const char *tag : {"support", "caches"}) {
        const QString documents = home.filePath(QStringLiteral("Documents/hl-") + QLatin1String(tag) + QStringLiteral(".bin"));
        if (QFile::exists(documents)) {
            EXPECT_EQ(QFileInfo(documents).size(), 1'500'000) << "the other name stays whole";
        }
    }
}

// Removals in the mode the parameter names (true: to the Trash), with a file of 1.5 MB in
// Documents whose second name a leftover holds.
class EitherModeTest : public EngineRemovalTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override { Preferences::shared().setValue(QStringLiteral("moveToTrash"), toTrash()); }
    bool toTrash() const { return GetParam(); }

    // Writes Documents/hl3.bin and gives it the second name `leftoverName` (below the home);
    // returns the first.
    QString nameInDocuments(const QString &leftoverName)
    {
        const QString documents = home.writeSizedFile(QStringLiteral("Documents/hl3.bin"), 1'500'000);
        EXPECT_TRUE(addHardLink(documents, home.filePath(leftoverName)));
        return documents;
    }
};

std::string modeName(const ::testing::TestParamInfo<bool> &info) { return info.param ? "ToTheTrash" : "Permanently"; }

// Uninstalling several applications at once, in either mode: a file whose two names lie in the
// leftovers of two of them counts once, as the second of them goes (in the Trash, once both its
// names are there), one with a name in Documents counts nothing, and what is said, ended with and
// recorded is what left the disk.
class SeveralApplicationsTest : public EitherModeTest {};

TEST_P(SeveralApplicationsTest, AFileWithANameInEachCountsOnce)
{
    writeTrashy(Action::uninstallSelected);
    AppBundleWriter::writeBundle(machineApps, QStringLiteral("Other.app"), {{"CFBundleIdentifier", "com.example.other"}}, 30'000);
    const QString pair = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/pair.bin"), 400'000);
    ASSERT_TRUE(addHardLink(pair, home.filePath(QStringLiteral("Library/Caches/com.example.other/pair.bin"))));
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.other/own.bin"), 8'000);
    const QString elsewhere = nameInDocuments(QStringLiteral("Library/Caches/com.example.other/linked3.bin"));
    scanAll({});
    ASSERT_EQ(vm.apps().size(), 2);
    for (const InstalledApp &listed : vm.apps())
        vm.toggleSelection(listed.id);
    const qint64 before = homeOnDisk(home);
    ASSERT_GT(before, 0) << "du cannot be run here";

    QSignalSpy ended(&vm, &VM::removalEnded);
    testing::internal::CaptureStdout();
    vm.uninstallSelected();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    testing::internal::GetCapturedStdout();

    const qint64 went = before - homeOnDisk(home);
    EXPECT_GT(went, 400'000);
    EXPECT_EQ(recorded, went);
    EXPECT_EQ(ended.first().first().toLongLong(), went);
    EXPECT_FALSE(vm.showErrorAlert()) << vm.errorMessage().toStdString();
    EXPECT_TRUE(vm.apps().isEmpty());
    EXPECT_EQ(QFileInfo(elsewhere).size(), 1'500'000) << "the other name stays whole";
}

// A removal that fails on one piece says in its alert what the rest freed: a file in the leftover
// with another name in Documents goes from there but frees nothing, in either mode (the cache
// folder keeps an excluded folder, so that it goes piece by piece also to the Trash).
class SharedBesideAFailureTest : public EitherModeTest {};

TEST_P(SharedBesideAFailureTest, TheAlertSaysWhatLeftTheDisk)
{
    writeTrashy(Action::deleteSelectedData);
    const QString excluded = caches + QStringLiteral("/keep");
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/keep/kept.bin"), 5'000);
    setExclusions({excluded});
    const QString locked = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.trashy/locked.bin"), 7'000);
    const QString elsewhere = nameInDocuments(QStringLiteral("Library/Caches/com.example.trashy/linked3.bin"));
    scanWith(resistingBackend(home.path(), locked));
    const qint64 before = homeOnDisk(home);
    ASSERT_GT(before, 0) << "du cannot be run here";

    run(Action::deleteSelectedData);

    const qint64 went = before - homeOnDisk(home);
    EXPECT_GT(went, 600'000);
    EXPECT_EQ(recorded, went);
    EXPECT_FALSE(FileOps::exists(home.filePath(QStringLiteral("Library/Caches/com.example.trashy/linked3.bin"))));
    EXPECT_EQ(QFileInfo(elsewhere).size(), 1'500'000) << "the other name stays whole";
    ASSERT_TRUE(vm.showErrorAlert());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Failed to remove selected paths: ") + resistingError(locked));
    EXPECT_EQ(vm.alertOutcome(), QStringLiteral("The rest (%1) was %2.\n"
                                                "1 item was kept because it is in the exclusion list.\n"
                                                "%3: %4")
                                     .arg(formatBytes(went),
                                          toTrash() ? QStringLiteral("moved to the Trash") : QStringLiteral("permanently deleted"),
                                          excluded, excludedWords(excluded)));
}

std::vector<FreedCase> freedCases()
{
    std::vector<FreedCase> cases;
    for (const FileShape &shape : fileShapes) {
        for (const ActionCase &action : actionsInBothModes())
            cases.push_back({std::string(shape.name) + '_' + action.name, action.action, action.toTrash, &shape});
    }
    return cases;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Uninstalls, KeptInsideTest, ::testing::ValuesIn(keptInsideCases()),
                         [](const ::testing::TestParamInfo<KeptInside> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(Uninstalls, ResistingPieceTest, ::testing::ValuesIn(actionsInBothModes()),
                         [](const ::testing::TestParamInfo<ActionCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(AfterTheScan, LeftAsALinkTest, ::testing::ValuesIn(actionsInBothModes()),
                         [](const ::testing::TestParamInfo<ActionCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(SharedAndSparse, FreedFigureTest, ::testing::ValuesIn(freedCases()),
                         [](const ::testing::TestParamInfo<FreedCase> &info) { return info.param.name; });
INSTANTIATE_TEST_SUITE_P(BothModes, SeveralApplicationsTest, ::testing::Bool(), modeName);
INSTANTIATE_TEST_SUITE_P(BothModes, SharedBesideAFailureTest, ::testing::Bool(), modeName);

TEST_F(HeldViewModelTest, ARemovalThatEndsWithoutAResultIsReportedAndRecordsNothing)
{
    load(sample());
    const InstalledApp alpha = vm.apps().at(0);
    vm.applyPathPreset(alpha.id.toString(), VM::PathPreset::AllDataKeepApp);
    vm.removeSelectedPaths(alpha.id);
    held.removals[0]->finish(); // no result
    endRescan(sample());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Failed to remove selected paths: The removal ended without a result."));
    vm.uninstallApp(vm.apps().at(0).id);
    held.removals[1]->finish();
    endRescan(sample());
    EXPECT_EQ(vm.errorMessage(), QStringLiteral("Failed to uninstall Alpha: The removal ended without a result."));
    EXPECT_TRUE(recorded.isEmpty());
    EXPECT_EQ(vm.alertOutcome(), QStringLiteral("Nothing else was removed."));
    vm.setShowErrorAlert(false);
    EXPECT_FALSE(vm.cleanupReport()->hasFailures()) << "the alert said it all";
}
