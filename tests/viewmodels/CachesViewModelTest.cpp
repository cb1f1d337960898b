/*
 * Checks CachesViewModel, the list model behind it, and the grouping and presentation helpers it
 * uses. Most cases swap the engine for HeldEngine, whose scans and clean-ups stay open until the
 * case finishes them by index, so the order in which results reach the view model is chosen step
 * by step. Other cases point a real CachesViewModel at a temporary home folder and check the files
 * left on disk, the exclusion list read mid-session, and files reachable under several hard-linked
 * names. The fixture builds engine, then vm, then the item model tester, and every row change is
 * checked by that tester.
 */
#include "core/platform/FileNames.h"
#include "viewmodels/caches/CacheCategoryListModel.h"
#include "viewmodels/caches/CacheGrouping.h"
#include "viewmodels/caches/CachePresentation.h"
#include "viewmodels/caches/CachesViewModel.h"
#include "viewmodels/shared/ExclusionListWatch.h"
#include "tests/core/QtPrinters.h"
#include "core/engines/CacheEngine.h"
#include "tests/support/Exclusions.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/HardLinks.h"
#include "tests/support/PreferencesClient.h"
#include "tests/support/TempHome.h"
#include "tests/support/ViewBindings.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QVariantMap>
#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using Group = CacheCategory::Group;
using Level = CacheCategory::SafetyLevel;
using SortOrder = CachesViewModel::SortOrder;

namespace {

// Builds a record with a fresh UUID, so records with equal names stay distinct. The bundle ID is
// "com.example." plus the lowercased name with spaces removed, so "Big Cache" becomes
// "com.example.bigcache". Unless a path is given, the path is that bundle ID under
// /home/u/Library/Caches, so a search for a space can only match the display name.
CacheCategory record(const QString &name, qint64 size, Group group = Group::userCache, Level level = Level::safe,
                     const QString &path = {})
{
    CacheCategory c;
    c.id = QUuid::createUuid();
    c.bundleID = QStringLiteral("com.example.") + name.toLower().remove(u' ');
    c.displayName = name;
    c.path = path.isEmpty() ? QStringLiteral("/home/u/Library/Caches/") + c.bundleID : path;
    c.size = size;
    c.group = group;
    c.safetyLevel = level;
    return c;
}

// Keeps the list's order, so comparing its result checks order as well as membership.
QStringList names(const QList<CacheCategory> &list)
{
    QStringList result;
    for (const CacheCategory &c : list)
        result.append(c.displayName);
    return result;
}

// An engine whose scans and clean-ups run until the test finishes them.
struct HeldEngine {
    // One promise per scanCaches call, in call order; finishScan's index is that order. The shared
    // pointer keeps each promise alive after the lambda returns, so the case can finish it later.
    QList<std::shared_ptr<QPromise<QList<CacheCategory>>>> scans;
    // One promise per clean-up request, in request order, matching cleaned by index.
    QList<std::shared_ptr<QPromise<RemovalResult>>> cleans;
    // The records handed to each clean-up request, kept so a case can check which rows a clean-up
    // was asked to empty and in what order.
    QList<QList<CacheCategory>> cleaned;

    // Both lambdas capture this, so the HeldEngine must outlive every call the view model makes
    // through them. The fixture declares engine before vm, so vm is destroyed first.
    CachesViewModel::Operations operations()
    {
        return {[this] {
                    auto promise = std::make_shared<QPromise<QList<CacheCategory>>>();
                    // start() puts the future in the started state, so the view model sees the
                    // work running until the case calls finish.
                    promise->start();
                    scans.append(promise);
                    return promise->future();
                },
                [this](const QList<CacheCategory> &categories) {
                    auto promise = std::make_shared<QPromise<RemovalResult>>();
                    promise->start();
                    cleans.append(promise);
                    cleaned.append(categories);
                    return promise->future();
                }};
    }
    // Finishes the scan requested index-th with one result list; a scan finished without addResult
    // is used elsewhere to model an engine that gave nothing.
    void finishScan(int index, const QList<CacheCategory> &result)
    {
        scans[index]->addResult(result);
        scans[index]->finish();
    }
    // Delivers freed bytes and per-path failures as one RemovalResult, then finishes the future.
    void finishClean(int index, qint64 bytes, QList<RemovalFailure> failures = {})
    {
        cleans[index]->addResult(RemovalResult{bytes, std::move(failures)});
        cleans[index]->finish();
    }
    // A clean-up whose engine gave no result.
    void failClean(int index) { cleans[index]->finish(); }
};

// Shared fixture: a temporary home folder from TempHomeTest, a held engine and a view model wired
// to it.
class CachesViewModelTest : public TempHomeTest
{
protected:
    // The tester takes vm.rows() here, which works because vm is declared before tester and so is
    // already built. Fatal mode makes any inconsistent signal from the list model stop the case.
    // setOperations routes every scan and clean-up into engine, so no case using the fixture
    // touches the disk through the view model.
    CachesViewModelTest()
        : tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        vm.setOperations(engine.operations());
    }

    // Shows `records` as the result of a finished scan.
    void load(const QList<CacheCategory> &records)
    {
        // Starts a new scan and finishes that same one, the last requested, so earlier unfinished
        // scans do not take the result.
        vm.scanCaches();
        engine.finishScan(int(engine.scans.size()) - 1, records);
        // The result arrives through the future, so the helper waits for scanning to end before
        // callers read the list.
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    }

    // The names as the list model shows them, after search, filters, sectioning and sort.
    QStringList rowNames() const { return names(vm.rows()->rows()); }

    HeldEngine engine;
    CachesViewModel vm;
    QAbstractItemModelTester tester;
};

} // namespace

// A model with no scan yet reports maxSize 1, not 0, and the Empty content state.
TEST_F(CachesViewModelTest, NewModelIsEmptyIdleAndCleanWithMaxSizeOne)
{
    EXPECT_FALSE(vm.isScanning());
    EXPECT_FALSE(vm.isCleaning());
    EXPECT_TRUE(vm.categories().isEmpty());
    EXPECT_EQ(vm.maxSize(), 1);
    EXPECT_TRUE(vm.groupSlices().isEmpty());
    EXPECT_EQ(vm.sortOrder(), SortOrder::SizeDescending);
    EXPECT_EQ(vm.contentState(), CachesViewModel::ContentState::Empty);
    EXPECT_EQ(CachesViewModel::sortOrderTitles(),
              (QStringList{"Largest First", "Smallest First", "Name A-Z", "Name Z-A"}));
}

TEST_F(CachesViewModelTest, ScanOfAFixtureHomePreselectsExactlyTheSafeCaches)
{
    // A real model on the fixture home: four folders under Library/Caches or a container's caches
    // plus one log file give five records.
    CachesViewModel real;
    real.setHomePath(home.path());
    home.writeSizedFile(QStringLiteral("Library/Caches/com.google.Chrome/data"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.apple.nsurlsessiond/data"), 3000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.Notes/blob"), 2000);
    home.writeSizedFile(QStringLiteral("Library/Containers/com.example.Paint/Data/Library/Caches/x"), 1000);
    home.writeSizedFile(QStringLiteral("Library/Logs/app.log"), 500);

    // isScanningChanged fires once on start and once on end, hence the count of 2 after waiting.
    QSignalSpy scanning(&real, &CachesViewModel::isScanningChanged);
    real.scanCaches();
    EXPECT_TRUE(real.isScanning());
    EXPECT_EQ(real.contentState(), CachesViewModel::ContentState::Scanning);
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    EXPECT_EQ(scanning.count(), 2);

    ASSERT_EQ(real.categories().size(), 5);
    QSet<QUuid> safe;
    // All records but the one checked by bundle ID are safe, and the preselection after a scan is
    // exactly the safe set, no more and no less.
    for (const CacheCategory &c : real.categories()) {
        if (c.safetyLevel == Level::safe)
            safe.insert(c.id);
        else
            EXPECT_EQ(c.bundleID, "com.apple.nsurlsessiond");
    }
    EXPECT_EQ(safe.size(), 4);
    EXPECT_EQ(real.selectedIDs(), safe);
    EXPECT_EQ(real.contentState(), CachesViewModel::ContentState::List);
    // Sections in group order: application caches, sandbox caches, browser data, logs.
    QStringList groups;
    for (const QVariant &section : real.sectionValues())
        groups.append(section.toMap().value("title").toString());
    EXPECT_EQ(groups, (QStringList{"Application Caches", "Sandbox Caches", "Browser Data", "Logs & Reports"}));
}

TEST_F(CachesViewModelTest, SearchIsCaseInsensitiveContainmentOverNameBundleAndPath)
{
    // Sections run in group order and rows by size within a section, so the unfiltered order is
    // Big Cache (40, userCache), Notes (30) and Paint (20) in the sandbox section, then Chrome
    // (10, browser).
    const CacheCategory chrome = record("Chrome", 10, Group::browserCache);
    const CacheCategory paint = record("Paint", 20, Group::sandboxCache, Level::safe,
                                       "/home/u/Library/Containers/com.example.Paint/Data/Library/Caches");
    const CacheCategory notes = record("Notes", 30, Group::sandboxCache, Level::safe,
                                       "/home/u/Library/Containers/com.example.Notes/Data/Library/Caches");
    const CacheCategory spaced = record("Big Cache", 40);
    load({chrome, paint, notes, spaced});

    // "containers" matches only the two paths under Library/Containers, case-insensitively;
    // "com.example.notes" matches the bundle ID; the last case, "zzz", leaves no rows and sets the
    // state checked after the loop.
    const struct {
        QString search;
        QStringList expected;
    } cases[] = {
        {"CHROME", {"Chrome"}},
        {"containers", {"Notes", "Paint"}}, // size order inside one section
        {"com.example.notes", {"Notes"}},
        {" ", {"Big Cache"}},                // spaces are searched as typed
        {"", {"Big Cache", "Notes", "Paint", "Chrome"}},
        {"zzz", {}},
    };
    for (const auto &c : cases) {
        vm.setSearchText(c.search);
        // filteredCategories is checked by count only; rowNames checks the displayed order.
        EXPECT_EQ(names(vm.filteredCategories()).size(), c.expected.size()) << c.search.toStdString();
        QStringList rows = rowNames();
        EXPECT_EQ(rows, c.expected) << c.search.toStdString();
    }
    // With a search present the empty message quotes the search text; with only a safety filter
    // left, the next message speaks of filters instead.
    EXPECT_EQ(vm.contentState(), CachesViewModel::ContentState::FilteredEmpty);
    EXPECT_EQ(vm.filteredEmptyDescription(), "No items match 'zzz'. Check your spelling or reset active filters.");
    vm.setSearchText({});
    // No record is dangerous, so this filter alone empties the view.
    vm.setSafetyLevelFilter(Level::dangerous);
    EXPECT_EQ(vm.contentState(), CachesViewModel::ContentState::FilteredEmpty);
    EXPECT_EQ(vm.filteredEmptyDescription(), "No items match the selected cache filters.");
}

// A cache folder whose name is not UTF-8 shows its byte written out on the row's path line and
// in the sheet that cleans it; the row still acts on the folder's own bytes.
TEST_F(CachesViewModelTest, PathsThatAreNotUtf8AreShownWithTheirBytesWrittenOut)
{
    // FileNames::decode turns the raw path bytes into a QString that FileNames::encode turns back
    // into the same bytes, which the path role check relies on.
    const QString path = FileNames::decode("/home/u/.cache/caf\xE9");
    CacheCategory cafe = record(QStringLiteral("caf\\xE9"), 100, Group::userCache, Level::safe, path);
    load({cafe});
    const QModelIndex row = vm.rows()->index(0);
    // The text role shows the byte written out as an escape, while PathRole keeps the decodable
    // form, so acting on the row reaches the real folder.
    EXPECT_EQ(row.data(CacheCategoryListModel::PathTextRole).toString(), "/home/u/.cache/caf\\xE9");
    EXPECT_EQ(FileNames::encode(row.data(CacheCategoryListModel::PathRole).toString()), QByteArray("/home/u/.cache/caf\xE9"));
    // The single clean confirmation's subtitle begins with the same escaped path line.
    EXPECT_TRUE(vm.singleCleanSubtitle(cafe.id.toString()).startsWith("Path: /home/u/.cache/caf\\xE9\n"))
        << vm.singleCleanSubtitle(cafe.id.toString()).toStdString();
}

TEST_F(CachesViewModelTest, SafetyAndGroupFiltersBothApplyAndClearFiltersKeepsTheSort)
{
    // Caution records in userCache are A (50) and D (20); with ascending size they show as D then
    // A.
    load({record("A", 50, Group::userCache, Level::caution), record("B", 40, Group::userCache, Level::safe),
          record("C", 30, Group::logs, Level::caution), record("D", 20, Group::userCache, Level::caution)});
    vm.setSortOrder(SortOrder::SizeAscending);
    vm.setSafetyLevelFilter(Level::caution);
    vm.setGroupFilterValue(Group::userCache);
    EXPECT_TRUE(vm.hasViewFilters());
    EXPECT_EQ(rowNames(), (QStringList{"D", "A"}));
    EXPECT_EQ(vm.hintText(), "Filtered to Application Caches • Click bar again to show all");

    // The search matches only A's bundle ID; resetView drops the safety and group filters but
    // keeps the search, so A alone remains.
    vm.setSearchText("COM.EXAMPLE.A");
    vm.resetView(); // the search stays
    EXPECT_FALSE(vm.hasViewFilters());
    EXPECT_EQ(rowNames(), (QStringList{"A"}));
    vm.setGroupFilterValue(Group::logs);
    // clearFilters drops search and group filter but not the sort, so ascending order gives D 20,
    // B 40, A 50 in the userCache section, then C in logs.
    vm.clearFilters();
    EXPECT_EQ(vm.searchText(), "");
    EXPECT_EQ(vm.groupFilterValue(), std::nullopt);
    EXPECT_EQ(vm.sortOrder(), SortOrder::SizeAscending);
    EXPECT_EQ(rowNames(), (QStringList{"D", "B", "A", "C"}));
}

TEST_F(CachesViewModelTest, GroupAndSafetyTogglesSwitchAndClear)
{
    load({record("A", 5), record("B", 5, Group::logs)});
    // Toggling a different group switches to it; toggling the current one clears it.
    vm.toggleGroupFilter(CachesViewModel::groupFilterFor(Group::logs));
    EXPECT_EQ(vm.groupFilterValue(), Group::logs);
    vm.toggleGroupFilter(CachesViewModel::groupFilterFor(Group::userCache));
    EXPECT_EQ(vm.groupFilterValue(), Group::userCache);
    vm.toggleGroupFilter(CachesViewModel::groupFilterFor(Group::userCache));
    EXPECT_EQ(vm.groupFilterValue(), std::nullopt);

    // Safety toggles follow the same rule, and AllLevels clears whatever level was set.
    vm.toggleSafetyFilter(CachesViewModel::safetyFilterFor(Level::safe));
    EXPECT_EQ(vm.safetyLevelFilter(), Level::safe);
    vm.toggleSafetyFilter(CachesViewModel::safetyFilterFor(Level::caution));
    EXPECT_EQ(vm.safetyLevelFilter(), Level::caution);
    vm.toggleSafetyFilter(CachesViewModel::safetyFilterFor(Level::caution));
    EXPECT_EQ(vm.safetyLevelFilter(), std::nullopt);
    vm.toggleSafetyFilter(CachesViewModel::safetyFilterFor(Level::safe));
    vm.toggleSafetyFilter(CachesViewModel::SafetyFilter::AllLevels); // "All Safety"
    EXPECT_EQ(vm.safetyLevelFilter(), std::nullopt);
}

struct SortCase {
    SortOrder order;
    QStringList expected;
};
// Names each parameter by the sort order's raw value in test output.
void PrintTo(const SortCase &c, std::ostream *os) { *os << CachesViewModel::sortOrderRawValue(c.order).toStdString(); }

class CachesSortTest : public CachesViewModelTest, public ::testing::WithParamInterface<SortCase>
{
};

// All five records share the userCache group, so one section holds them and sort order alone
// decides the rows.
TEST_P(CachesSortTest, SortsStablyWithinEachSection)
{
    // Equal sizes (first, second) and names equal but for case (alpha, Alpha) keep their order.
    load({record("first", 10), record("alpha", 30), record("second", 10), record("Alpha", 20), record("beta", 5)});
    // Traced for each order: descending gives alpha 30, Alpha 20, then first and second (both 10,
    // input order), then beta 5. Ascending keeps first before second too. Name A-Z compares
    // without case, so alpha and Alpha tie and keep input order. Name Z-A also keeps that order
    // for the tie, giving alpha before Alpha.
    vm.setSortOrder(GetParam().order);
    EXPECT_EQ(rowNames(), GetParam().expected);
    EXPECT_EQ(names(vm.filteredCategories()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, CachesSortTest,
    ::testing::Values(SortCase{SortOrder::SizeDescending, {"alpha", "Alpha", "first", "second", "beta"}},
                      SortCase{SortOrder::SizeAscending, {"beta", "first", "second", "Alpha", "alpha"}},
                      SortCase{SortOrder::NameAZ, {"alpha", "Alpha", "beta", "first", "second"}},
                      SortCase{SortOrder::NameZA, {"second", "first", "beta", "alpha", "Alpha"}}));

TEST_F(CachesViewModelTest, SectionsFollowGroupOrderAndAGroupFilterShowsOneSection)
{
    // userCache rows (App2 20, App 10) come first by group order, then browser Web, then logs Log,
    // whatever the sizes across groups.
    load({record("Log", 90, Group::logs), record("App", 10), record("Web", 50, Group::browserCache), record("App2", 20)});
    EXPECT_EQ(rowNames(), (QStringList{"App2", "App", "Web", "Log"}));
    const QVariantList sections = vm.sectionValues();
    ASSERT_EQ(sections.size(), 3);
    // The first section sums App2 and App: 20 + 10 = 30 over two rows.
    EXPECT_EQ(sections[0].toMap().value("size").toLongLong(), 30);
    EXPECT_EQ(sections[0].toMap().value("count").toInt(), 2);
    EXPECT_EQ(sections[0].toMap().value("symbol").toString(), "folder.badge.gearshape");
    // A group filter leaves only that group's section.
    vm.setGroupFilterValue(Group::browserCache);
    EXPECT_EQ(rowNames(), (QStringList{"Web"}));
    EXPECT_EQ(vm.sectionValues().size(), 1);
}

TEST_F(CachesViewModelTest, GroupSlicesCoverAllRecordsInGroupOrderWhateverTheFilters)
{
    // Slices total userCache 100 + 200 = 300, sandbox 400, logs 300, so the first slice's
    // proportion is 300 / 1000 = 0.3. The search and group filter set next must not change any of
    // this.
    load({record("L", 300, Group::logs), record("U", 100), record("S", 400, Group::sandboxCache), record("U2", 200)});
    vm.setSearchText("U2");
    vm.setGroupFilterValue(Group::userCache);
    const QList<CacheGroupSlice> slices = vm.groupSlices();
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[0].id, "Application Caches");
    EXPECT_EQ(slices[0].size, 300);
    EXPECT_EQ(slices[0].count, 2);
    EXPECT_DOUBLE_EQ(slices[0].proportion, 0.3);
    EXPECT_EQ(slices[0].colorName, "blue");
    EXPECT_EQ(slices[1].id, "Sandbox Caches");
    EXPECT_EQ(slices[1].colorName, "purple");
    EXPECT_EQ(slices[2].id, "Logs & Reports");
    EXPECT_EQ(slices[2].colorName, "teal");
    EXPECT_EQ(vm.totalSize(), 1000);
    // maxSize is the largest single record, S at 400, not the largest group.
    EXPECT_EQ(vm.maxSize(), 400);

    // With one record its slice takes the whole proportion, 1.0.
    load({record("Only", 7, Group::browserCache)});
    ASSERT_EQ(vm.groupSlices().size(), 1);
    EXPECT_DOUBLE_EQ(vm.groupSlices()[0].proportion, 1.0);
    EXPECT_EQ(vm.groupSlices()[0].count, 1);
    EXPECT_EQ(vm.groupSlices()[0].colorName, "orange");

    // An empty scan drops every slice and sets maxSize back to 1.
    load({});
    EXPECT_TRUE(vm.groupSlices().isEmpty());
    EXPECT_EQ(vm.maxSize(), 1);
    EXPECT_EQ(vm.contentState(), CachesViewModel::ContentState::Empty);
}

TEST_F(CachesViewModelTest, SelectionsHiddenBySearchOrFiltersStillCount)
{
    // Alpha (100) and Gamma (400) are safe and preselected, giving 500; Beta (200) is caution and
    // starts unselected.
    const CacheCategory safeA = record("Alpha", 100);
    const CacheCategory caution = record("Beta", 200, Group::userCache, Level::caution);
    const CacheCategory safeLog = record("Gamma", 400, Group::logs);
    load({safeA, caution, safeLog});
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{safeA.id, safeLog.id}));
    EXPECT_EQ(vm.selectedSize(), 500);
    EXPECT_EQ(vm.batchCleanTitle(), "Clean 2 Cache Targets?");

    // deselectAll and selectAllFiltered act only on rows the search shows; selecting all with only
    // Beta shown adds its 200 for 700 over three records.
    vm.setSearchText("beta");
    vm.deselectAll(); // Beta was not selected; the hidden ones stay
    EXPECT_EQ(vm.selectedSize(), 500);
    vm.selectAllFiltered();
    EXPECT_EQ(vm.selectedCount(), 3);
    EXPECT_EQ(vm.selectedSize(), 700);

    vm.setSearchText("a"); // Alpha, Beta, Gamma
    // Every name and bundle ID holds an "a", so the search keeps all three and the logs filter
    // alone leaves only Gamma shown; deselectAll removes only Gamma.
    vm.setGroupFilterValue(Group::logs);
    vm.deselectAll();
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{safeA.id, caution.id}));
    // selectAllSafe adds every safe record, shown or not, and leaves caution selections in place.
    vm.selectAllSafe(); // hidden safe records too, and Beta stays
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{safeA.id, caution.id, safeLog.id}));

    // The string overload takes the UUID's text form; two toggles return the selection to where it
    // was.
    vm.toggleSelection(caution.id.toString());
    EXPECT_FALSE(vm.selectedIDs().contains(caution.id));
    vm.toggleSelection(caution.id.toString());
    EXPECT_TRUE(vm.selectedIDs().contains(caution.id));

    // A section's buttons act on the rows it shows.
    vm.clearFilters();
    // After clearFilters the userCache section shows Alpha and Beta, so deselecting it removes
    // both; with the search "alpha" only Alpha shows, so selecting the section adds Alpha but not
    // Beta.
    vm.deselectGroup(CachesViewModel::groupFilterFor(Group::userCache));
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{safeLog.id}));
    vm.setSearchText("alpha");
    vm.selectGroup(CachesViewModel::groupFilterFor(Group::userCache));
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{safeLog.id, safeA.id}));
}

TEST_F(CachesViewModelTest, RowsFollowFiltersByInsertAndRemoveAndCarryTheirSelectionAndScale)
{
    // B is the one caution record, so the safe filter hides only B.
    const CacheCategory a = record("A", 100);
    const CacheCategory b = record("B", 50, Group::userCache, Level::caution);
    const CacheCategory c = record("C", 1, Group::logs);
    load({a, b, c});
    CacheCategoryListModel *rows = vm.rows();
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);

    // Hiding and showing B moves one row each way through rowsRemoved and rowsInserted, with no
    // model reset.
    vm.setSafetyLevelFilter(Level::safe);
    EXPECT_EQ(rowNames(), (QStringList{"A", "C"}));
    vm.setSafetyLevelFilter(std::nullopt);
    EXPECT_EQ(rowNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(resets.count(), 0);
    // A sort change resets the model; Z-A puts B before A in userCache, and C stays last in its
    // own logs section.
    vm.setSortOrder(SortOrder::NameZA); // a new order starts over
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(rowNames(), (QStringList{"B", "A", "C"}));

    const QModelIndex first = rows->index(0);
    EXPECT_EQ(first.data(CacheCategoryListModel::IsSelectedRole).toBool(), false);
    // B is caution: "Review" text in orange, unselected, and its size 50 over maxSize 100 gives
    // the 0.5 fraction.
    EXPECT_EQ(first.data(CacheCategoryListModel::SafetyTextRole).toString(), "Review");
    EXPECT_EQ(first.data(CacheCategoryListModel::SafetyColorRole).toString(), "orange");
    EXPECT_DOUBLE_EQ(first.data(CacheCategoryListModel::SizeFractionRole).toDouble(), 0.5);
    EXPECT_EQ(first.data(CacheCategoryListModel::IconSourceRole).toUrl().scheme(), "image");
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    // Toggling B's selection changes that one row's selected role with a single dataChanged.
    vm.toggleSelection(b.id);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_TRUE(first.data(CacheCategoryListModel::IsSelectedRole).toBool());
}

TEST(CacheGrouping, KeepsInputOrderPerGroup)
{
    // An empty input gives an empty map, not a map of empty lists.
    EXPECT_TRUE(groupCacheCategoriesByGroup({}).isEmpty());

    // Groups keep input order rather than sorting, so x, y, z come back as given.
    const QList<CacheCategory> logs{record("x", 3, Group::logs), record("y", 3, Group::logs), record("z", 1, Group::logs)};
    const auto onlyLogs = groupCacheCategoriesByGroup(logs);
    ASSERT_EQ(onlyLogs.size(), 1);
    EXPECT_EQ(names(onlyLogs.value(Group::logs)), (QStringList{"x", "y", "z"}));

    QList<CacheCategory> all;
    // One "a" and one "b" record per group across all five groups gives five keys; the total count
    // matching the input shows no record is lost or duplicated.
    for (const Group g : CacheGroups::allCases()) {
        all.append(record("a", 9, g));
        all.append(record("b", 2, g));
    }
    const auto grouped = groupCacheCategoriesByGroup(all);
    EXPECT_EQ(grouped.size(), 5);
    qsizetype total = 0;
    for (const auto &list : grouped) {
        EXPECT_EQ(names(list), (QStringList{"a", "b"}));
        total += list.size();
    }
    EXPECT_EQ(total, all.size());
}

TEST(CachePresentation, AgeBadges)
{
    const struct {
        std::optional<int> days;
        QString badge;
    } cases[] = {{std::nullopt, ""}, {0, "Active today"}, {1, ""},  {30, ""},
                 {31, "Stale (1mo ago)"}, {59, "Stale (1mo ago)"}, {60, "Stale (2mo ago)"},
                 {400, "Stale (13mo ago)"}, {-1, ""}};
    for (const auto &c : cases) {
        // -999 appears only in the failure message, to mark the case with no day count.
        EXPECT_EQ(CachePresentation::ageBadge(c.days), c.badge) << (c.days ? *c.days : -999);
        // A record counts as stale exactly when its badge begins with "Stale".
        EXPECT_EQ(CachePresentation::ageIsStale(c.days), c.badge.startsWith("Stale"));
    }
    EXPECT_EQ(CachePresentation::safetyBadgeText(Level::dangerous), "Caution");
    EXPECT_EQ(CachePresentation::safetyColorName(Level::dangerous), "red");
}

// ---- Scans and clean-ups

TEST_F(CachesViewModelTest, TheLatestScanStartedWinsAndTheModelScansUntilItEnds)
{
    // Two scans are requested; the second is finished first and its list is shown.
    vm.scanCaches();
    vm.scanCaches();
    ASSERT_EQ(engine.scans.size(), 2);
    engine.finishScan(1, {record("New", 10)});
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(names(vm.categories()), (QStringList{"New"}));
    // The first scan ends after the second has been applied; waiting for its delivery makes sure
    // the old result was handed over and ignored, not merely still pending.
    engine.finishScan(0, {record("Old", 99)});
    ASSERT_TRUE(waitUntilDelivered(engine.scans[0]->future()));
    EXPECT_EQ(names(vm.categories()), (QStringList{"New"}));

    // An older scan that ends first changes nothing and leaves the model scanning.
    vm.scanCaches();
    // Scan 2 ends before scan 3, the latest; its result is dropped and scanning stays on until
    // scan 3 ends.
    vm.scanCaches();
    engine.finishScan(2, {record("Stale", 5)});
    ASSERT_TRUE(waitUntilDelivered(engine.scans[2]->future()));
    EXPECT_TRUE(vm.isScanning());
    EXPECT_EQ(names(vm.categories()), (QStringList{"New"}));
    engine.finishScan(3, {record("Latest", 5)});
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(names(vm.categories()), (QStringList{"Latest"}));
}

TEST_F(CachesViewModelTest, AScanThatEndsWithoutAResultLeavesScanningAndKeepsTheList)
{
    // A first scan lists Kept; a second scan is then started and left open.
    load({record("Kept", 10)});
    vm.scanCaches();
    ASSERT_EQ(engine.scans.size(), 2);
    EXPECT_EQ(vm.contentState(), CachesViewModel::ContentState::Scanning);
    engine.scans[1]->finish(); // the engine gave nothing
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_NE(vm.contentState(), CachesViewModel::ContentState::Scanning);
    EXPECT_EQ(names(vm.categories()), (QStringList{"Kept"}));

    // Also a cancelled one.
    vm.scanCaches();
    // A cancelled future, once finished, is treated like one with no result: scanning ends and the
    // old list stays.
    engine.scans[2]->future().cancel();
    engine.scans[2]->finish();
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(names(vm.categories()), (QStringList{"Kept"}));
}

TEST_F(CachesViewModelTest, ASingleCleanOfAnIdNoLongerListedDoesNothing)
{
    // Gone's id comes from the first scan; the second scan replaces the list, so that id is no
    // longer listed when its clean-up is asked for.
    const CacheCategory gone = record("Gone", 10);
    load({gone});
    load({record("Other", 20)});
    QSignalSpy cleaned(&vm, &CachesViewModel::categoryCleaned);
    QSignalSpy failed(&vm, &CachesViewModel::cleanupFailed);
    vm.cleanCache(gone.id.toString());
    // Text that is not a UUID is ignored the same way, with no signal and no engine call.
    vm.cleanCache(QStringLiteral("not an id"));
    EXPECT_FALSE(vm.isCleaning());
    EXPECT_TRUE(engine.cleans.isEmpty()) << "nothing reaches the engine";
    EXPECT_TRUE(cleaned.isEmpty());
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(names(vm.categories()), (QStringList{"Other"}));
}

TEST_F(CachesViewModelTest, BatchCleanEmptiesTheWholeSelectionThenRescans)
{
    // Hidden is safe and selected but outside the group filter set below; Review is caution and
    // unselected.
    const CacheCategory hidden = record("Hidden", 100, Group::logs);
    const CacheCategory shown = record("Shown", 200);
    const CacheCategory unselected = record("Review", 300, Group::userCache, Level::caution);
    load({shown, unselected, hidden});
    vm.setGroupFilterValue(Group::userCache);

    QSignalSpy cleaned(&vm, &CachesViewModel::selectedCleaned);
    // The batch hands the engine every selected record in list order, here Shown then Hidden,
    // whatever the filters show.
    vm.cleanSelected();
    EXPECT_TRUE(vm.isCleaning());
    ASSERT_EQ(engine.cleans.size(), 1);
    EXPECT_EQ(names(engine.cleaned[0]), (QStringList{"Shown", "Hidden"})); // list order, filters ignored
    // After the clean-up the view model starts a rescan and stays cleaning through it;
    // selectedCleaned is held until that rescan ends.
    engine.finishClean(0, 250);
    ASSERT_TRUE(waitUntil([&] { return engine.scans.size() == 2; }));
    EXPECT_TRUE(vm.isScanning());
    EXPECT_TRUE(vm.isCleaning());
    EXPECT_EQ(vm.lastCleanedBytes(), 250);
    EXPECT_EQ(cleaned.count(), 0);
    const CacheCategory fresh = record("Fresh", 7);
    // The rescan's list gets a fresh preselection: safe Fresh is selected, caution Careful is not.
    engine.finishScan(1, {fresh, record("Careful", 9, Group::userCache, Level::caution)});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    EXPECT_FALSE(vm.isScanning());
    ASSERT_EQ(cleaned.count(), 1);
    EXPECT_EQ(cleaned.at(0).at(0).toLongLong(), 250);
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{fresh.id}));
}

TEST_F(CachesViewModelTest, BatchCleanOfNothingStillRescansAndReportsZero)
{
    // The one record is caution, so nothing is selected; the engine still gets a clean-up request
    // with an empty list.
    load({record("Careful", 9, Group::userCache, Level::caution)});
    ASSERT_TRUE(vm.selectedIDs().isEmpty());
    QSignalSpy cleaned(&vm, &CachesViewModel::selectedCleaned);
    vm.cleanSelected();
    ASSERT_EQ(engine.cleans.size(), 1);
    EXPECT_TRUE(engine.cleaned[0].isEmpty());
    // Zero bytes freed still leads to a rescan, and the signal reports 0 once that rescan ends.
    engine.finishClean(0, 0);
    ASSERT_TRUE(waitUntil([&] { return engine.scans.size() == 2; }));
    engine.finishScan(1, {});
    ASSERT_TRUE(waitUntil([&] { return cleaned.count() == 1; }));
    EXPECT_EQ(cleaned.at(0).at(0).toLongLong(), 0);
    EXPECT_EQ(vm.lastCleanedBytes(), 0);
}

TEST_F(CachesViewModelTest, SingleCleanDropsTheRowAndReportsTheEngineBytesNotTheListedSize)
{
    // Reports lies inside the Logs folder, and both are safe and preselected.
    const CacheCategory logs = record("Logs", 8000, Group::logs, Level::safe, "/h/Library/Logs");
    const CacheCategory reports = record("Reports", 5000, Group::logs, Level::safe, "/h/Library/Logs/DiagnosticReports");
    const CacheCategory other = record("Other", 100, Group::userCache, Level::caution);
    const CacheCategory kept = record("Kept", 100);
    load({logs, reports, other, kept});
    // Kept starts selected as a safe record; this toggle unselects it.
    vm.toggleSelection(kept.id); // unselect

    QSignalSpy cleaned(&vm, &CachesViewModel::categoryCleaned);
    // Other is caution and unselected, so removing its row leaves the selection as it was.
    vm.cleanCache(other.id.toString());
    EXPECT_TRUE(vm.isCleaning());
    // The signal carries the engine's 40 bytes, not the 100 the row listed.
    engine.finishClean(0, 40); // less than listed: the folder had shrunk
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    ASSERT_EQ(cleaned.count(), 1);
    EXPECT_EQ(cleaned.at(0).at(0).toLongLong(), 40);
    EXPECT_EQ(names(vm.categories()), (QStringList{"Logs", "Reports", "Kept"}));
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{logs.id, reports.id})); // unchanged
    EXPECT_EQ(engine.scans.size(), 1);                               // no rescan

    // Emptying the logs leaves the reports folder inside them to its own row, which stays.
    vm.cleanCache(logs.id.toString());
    // The engine freed nothing, yet the cleaned row leaves the list and the selection.
    engine.finishClean(1, 0);
    ASSERT_TRUE(waitUntil([&] { return cleaned.count() == 2; }));
    EXPECT_EQ(cleaned.at(1).at(0).toLongLong(), 0);
    EXPECT_EQ(names(vm.categories()), (QStringList{"Reports", "Kept"}));
    EXPECT_EQ(vm.selectedIDs(), QSet<QUuid>{reports.id});
    EXPECT_EQ(vm.lastCleanedBytes(), 0);
}

TEST_F(CachesViewModelTest, ARowLeftAfterAPartialCleanShowsWhatIsLeft)
{
    // Stuck-app is safe and starts selected alongside Other.
    const CacheCategory stuck = record("Stuck-app", 492'000, Group::userCache, Level::safe, "/h/.cache/Stuck-app");
    const CacheCategory other = record("Other", 100);
    load({stuck, other});
    // What the selection bar, the list header and the next confirmation show.
    const ViewBindings view(&vm, {"selectedSize", "totalSize", "maxSize", "selectedCount", "batchCleanTitle"});
    ASSERT_TRUE(view.isValid());
    QSignalSpy cleaned(&vm, &CachesViewModel::categoryCleaned);
    vm.cleanCache(stuck.id.toString());
    // The engine freed 195,000 of the listed 492,000 bytes, reported one path it could not remove,
    // and says 297,000 bytes remain at the row's path.
    RemovalResult partial{195'000, {{"/h/.cache/Stuck-app/locked", "Permission denied"}}};
    partial.remainingSizes.insert(stuck.path, 297'000);
    engine.cleans[0]->addResult(partial);
    engine.cleans[0]->finish();
    ASSERT_TRUE(waitUntil([&] { return cleaned.count() == 1; }));
    ASSERT_EQ(names(vm.categories()), (QStringList{"Stuck-app", "Other"}));
    // The row stays, its size set to the remaining 297,000, and it stays selected.
    EXPECT_EQ(vm.categories().at(0).size, 297'000);
    EXPECT_EQ(vm.categories().at(1).size, 100);
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{stuck.id, other.id}));
    // Totals follow the rows, not the sizes they had before the clean-up.
    EXPECT_EQ(view.stale(), QStringList{});
    // The selected total adds the remaining 297,000 to Other's 100, giving 297,100.
    EXPECT_EQ(view.bound("selectedSize").toLongLong(), 297'100);
}

TEST_F(CachesViewModelTest, CleaningLastsWhileAnyCleanUpRuns)
{
    const CacheCategory a = record("A", 10);
    const CacheCategory b = record("B", 20);
    load({a, b});
    QSignalSpy cleaningChanges(&vm, &CachesViewModel::isCleaningChanged);
    // A batch and a single clean-up overlap; the single one is finished first.
    vm.cleanSelected();
    vm.cleanCache(b.id.toString());
    ASSERT_EQ(engine.cleans.size(), 2);
    engine.finishClean(1, 20); // the single clean-up ends mid-batch
    // Dropping B's row shows the single clean-up has been applied, while the batch keeps the model
    // cleaning.
    ASSERT_TRUE(waitUntil([&] { return vm.categories().size() == 1; }));
    EXPECT_TRUE(vm.isCleaning());
    engine.finishClean(0, 30);
    ASSERT_TRUE(waitUntil([&] { return engine.scans.size() == 2; }));
    EXPECT_TRUE(vm.isCleaning());
    engine.finishScan(1, {});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    // isCleaningChanged fires only on the first start and the final end, not between overlapping
    // clean-ups or during the rescan.
    EXPECT_EQ(cleaningChanges.count(), 2);
}

TEST_F(CachesViewModelTest, AFailedCleanUpChangesNothingAndDoesNotRescan)
{
    const CacheCategory a = record("A", 10);
    load({a});
    QSignalSpy failed(&vm, &CachesViewModel::cleanupFailed);
    QSignalSpy batch(&vm, &CachesViewModel::selectedCleaned);
    QSignalSpy single(&vm, &CachesViewModel::categoryCleaned);
    // A batch with no result, then a single clean-up with no result, each emit cleanupFailed and
    // no success signal.
    vm.cleanSelected();
    engine.failClean(0);
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    vm.cleanCache(a.id.toString());
    engine.failClean(1);
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
    EXPECT_FALSE(vm.isCleaning());
    EXPECT_EQ(batch.count() + single.count(), 0);
    // No rescan follows a failure, and the list and selection stay as they were.
    EXPECT_EQ(engine.scans.size(), 1);
    EXPECT_EQ(names(vm.categories()), (QStringList{"A"}));
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{a.id}));
}

TEST_F(CachesViewModelTest, CleanUpsOfARealHomeReportWhatTheEngineFreed)
{
    // A real model over two 10,000 and 20,000 byte cache folders; both are safe and selected after
    // the scan.
    CachesViewModel real;
    real.setHomePath(home.path());
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.One/a"), 10000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.Two/b"), 20000);
    real.scanCaches();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.categories().size(), 2);

    QSignalSpy single(&real, &CachesViewModel::categoryCleaned);
    // Picks the row by bundle ID, since the list's order is not what this case checks.
    const CacheCategory one = *std::find_if(real.categories().cbegin(), real.categories().cend(),
                                            [](const CacheCategory &c) { return c.bundleID == "com.example.One"; });
    real.cleanCache(one.id.toString());
    ASSERT_TRUE(waitUntil([&] { return single.count() == 1; }));
    // Compared with at least the written size rather than equal to it.
    EXPECT_GE(single.at(0).at(0).toLongLong(), 10000);
    EXPECT_TRUE(QDir(home.filePath("Library/Caches/com.example.One")).isEmpty());

    QSignalSpy batch(&real, &CachesViewModel::selectedCleaned);
    // Only Two remains selected, so the batch empties it; after its rescan nothing is listed and
    // the state is Empty.
    real.cleanSelected();
    ASSERT_TRUE(waitUntil([&] { return batch.count() == 1; }));
    EXPECT_GE(batch.at(0).at(0).toLongLong(), 20000);
    EXPECT_EQ(real.lastCleanedBytes(), batch.at(0).at(0).toLongLong());
    EXPECT_TRUE(real.categories().isEmpty());
    EXPECT_EQ(real.contentState(), CachesViewModel::ContentState::Empty);
}

// Another instance of the program excludes a chosen folder once the clean-up has begun: the
// folder is kept, the report says it was kept because it is excluded and names it with the
// exclusion list's words, and its row leaves the list.
TEST_F(CachesViewModelTest, AFolderExcludedByAnotherInstanceDuringTheCleanUpIsReportedAsKept)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.Kept0/a"), 10000);
    // The chosen folder, Kept0, is the one row the real scan will find.
    const QString kept = home.filePath(QStringLiteral("Library/Caches/com.example.Kept0"));
    CacheEngine engine(home.path());
    CachesViewModel real;
    bool stored = false;
    // The real engine scans; the clean-up first adds an exclusion through a separate preferences
    // client process, then hands the chosen rows to the real engine, so the exclusion lands after
    // the clean-up was requested.
    real.setOperations({[&engine] { return engine.scan(); },
                        [&engine, &stored, kept](const QList<CacheCategory> &chosen) {
                            stored = runPreferencesClient({QStringLiteral("add-exclusions"), kept.chopped(1),
                                                           QStringLiteral("1")}) == 0;
                            return engine.clean(chosen);
                        }});
    real.scanCaches();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.categories().size(), 1);
    const CacheCategory row = real.categories().first();

    QSignalSpy cleaned(&real, &CachesViewModel::categoryCleaned);
    real.cleanCache(row.id.toString());
    ASSERT_TRUE(waitUntil([&] { return cleaned.count() == 1; }));

    ASSERT_TRUE(stored);
    // Nothing was freed and the file is still on disk.
    EXPECT_EQ(cleaned.at(0).at(0).toLongLong(), 0);
    EXPECT_TRUE(QFileInfo::exists(kept + QStringLiteral("/a")));
    EXPECT_TRUE(real.categories().isEmpty()) << "excluded now, the folder is no longer offered, as a rescan shows it";
    // The report counts the kept folder as a failure and quotes the exclusion list's wording with
    // the folder's full path.
    const CleanupReport *report = real.cleanupReport();
    ASSERT_TRUE(report->hasFailures());
    EXPECT_EQ(report->title(), QStringLiteral("1 Excluded Item Was Kept"));
    EXPECT_EQ(report->message(), QStringLiteral("Nothing was freed. 1 item was kept because it is in the exclusion list."));
    const QVariantMap failure = report->failureValues().value(0).toMap();
    EXPECT_EQ(failure.value("path").toString(), kept);
    EXPECT_EQ(failure.value("message").toString(),
              QStringLiteral("Operation blocked: '") + kept + QStringLiteral("' is in the exclusion list."));
}

// A row excluded since the scan (its folder, or a folder that holds it; in this program's
// Settings or by another instance) leaves the list, the selection and the promise, as a rescan
// would show it: when the watch sees the list change, and when a confirmation is about to be
// built. The watch looks on its own while the list stands on screen. A folder excluded inside a
// row leaves the row listed, as a rescan lists it.
enum class Look {
    beforeTheConfirmation,
    // Looks at once through the view model's ExclusionListWatch child.
    atTheWatchsLook,    // the look asked for at once
    byTheWatchItself,   // nothing asks: the watch looks when its time comes
};

// One case: which folder is excluded, from where, how the change is noticed, and whether the row
// should leave.
struct ExcludedSinceTheScan {
    const char *name;
    const char *excluded; // below the home folder
    bool byAnotherInstance;
    Look look;
    // True in every case but the one excluding a folder inside the row.
    bool rowLeaves = true;
};

void PrintTo(const ExcludedSinceTheScan &c, std::ostream *os) { *os << c.name; }

class ExcludedSinceTheScanTest : public CachesViewModelTest, public ::testing::WithParamInterface<ExcludedSinceTheScan> {};

TEST_P(ExcludedSinceTheScanTest, LeavesTheSelectionAndThePromise)
{
    const ExcludedSinceTheScan &c = GetParam();
    // Kept (1000) and Box (500) are safe and selected for 1500; Review (70) is caution. Rows read
    // Kept, Review in userCache, then Box in its sandbox section.
    const CacheCategory kept = record("Kept", 1000, Group::userCache, Level::safe, home.filePath("Library/Caches/com.example.kept"));
    const CacheCategory box = record("Box", 500, Group::sandboxCache, Level::safe,
                                     home.filePath("Library/Containers/com.example.box/Data/Library/Caches"));
    const CacheCategory review = record("Review", 70, Group::userCache, Level::caution, home.filePath("Library/Caches/tracker3"));
    load({kept, box, review});
    ASSERT_EQ(vm.selectedCount(), 2);
    ASSERT_EQ(vm.selectedSize(), 1500);

    const QString excluded = home.filePath(QString::fromUtf8(c.excluded));
    // Spies on the view model's watch, so a case that waits for the watch can tell it has looked.
    QSignalSpy seen(vm.findChild<ExclusionListWatch *>(), &ExclusionListWatch::changed);
    // Another instance writes the whole preference through the client process; otherwise the
    // exclusion is set in-process.
    if (c.byAnotherInstance)
        ASSERT_EQ(runPreferencesClient({QStringLiteral("set-text"), ExclusionManager::preferenceKey(),
                                        ExclusionManager::encodeEntries({excluded})}),
                  0);
    else
        setExclusions({excluded});
    switch (c.look) {
    case Look::beforeTheConfirmation:
        // The look the view model takes before a confirmation is built.
        vm.recheckExclusions();
        break;
    case Look::atTheWatchsLook:
        vm.findChild<ExclusionListWatch *>()->check();
        break;
    case Look::byTheWatchItself:
        // A deadline far beyond the watch's interval, only so that a watch that never looks
        // fails rather than hangs.
        ASSERT_TRUE(seen.count() > 0 || seen.wait(60'000)) << "the watch never looked by itself";
        break;
    }

    // An exclusion deep inside Box leaves the row, its size and the selection untouched.
    if (!c.rowLeaves) {
        EXPECT_EQ(rowNames(), (QStringList{"Kept", "Review", "Box"}));
        EXPECT_EQ(vm.selectedSize(), 1500);
        return;
    }
    // Box leaves: two rows, only Kept selected at 1000, and a total of 1000 + 70 = 1070.
    EXPECT_EQ(rowNames(), (QStringList{"Kept", "Review"}));
    EXPECT_EQ(vm.categoryCount(), 2);
    EXPECT_EQ(vm.selectedCount(), 1);
    EXPECT_EQ(vm.selectedSize(), 1000);
    EXPECT_EQ(vm.totalSize(), 1070);
    EXPECT_EQ(vm.batchCleanTitle(), QStringLiteral("Clean 1 Cache Targets?"));
    // The detail map for an id no longer listed is empty.
    EXPECT_TRUE(vm.category(box.id.toString()).isEmpty());

    // What the user chooses then is kept by the next look, which finds nothing new.
    vm.toggleSelection(review.id);
    vm.findChild<ExclusionListWatch *>()->check();
    vm.recheckExclusions();
    EXPECT_EQ(vm.selectedSize(), 1070);
}

INSTANTIATE_TEST_SUITE_P(
    Caches, ExcludedSinceTheScanTest,
    ::testing::Values(
        ExcludedSinceTheScan{"TheRowsFolderHereBeforeTheConfirmation", "Library/Containers/com.example.box/Data/Library/Caches",
                             false, Look::beforeTheConfirmation},
        ExcludedSinceTheScan{"AFolderHoldingTheRowHereAtTheWatchsLook", "Library/Containers/com.example.box", false,
                             Look::atTheWatchsLook},
        ExcludedSinceTheScan{"AFolderHoldingTheRowByAnotherInstanceBeforeTheConfirmation",
                             "Library/Containers/com.example.box", true, Look::beforeTheConfirmation},
        ExcludedSinceTheScan{"TheRowsFolderByAnotherInstanceAtTheWatchsLook",
                             "Library/Containers/com.example.box/Data/Library/Caches", true, Look::atTheWatchsLook},
        ExcludedSinceTheScan{"TheRowsFolderByAnotherInstanceWhileTheListStandsOnScreen",
                             "Library/Containers/com.example.box/Data/Library/Caches", true, Look::byTheWatchItself},
        ExcludedSinceTheScan{"AFolderInsideTheRowIsNoExclusionOfTheRow",
                             "Library/Containers/com.example.box/Data/Library/Caches/deep", false, Look::atTheWatchsLook,
                             false}),
    [](const ::testing::TestParamInfo<ExcludedSinceTheScan> &info) { return std::string(info.param.name); });

// A folder excluded inside a row since the scan (or no longer excluded) is measured again through
// the real engine: the row's size, the selected total and the batch confirmation's promise follow
// what a clean-up will free, and a row left with nothing to free leaves the list and the
// selection, as a rescan would show it; the clean-up then frees at least what was promised.
struct ExclusionInsideARowChanged {
    // Also gives the test its name.
    const char *name;
    QStringList files;         // below the row's folder, 50,000 bytes each
    QStringList offeredAfter;  // the files the row offers once the exclusion changed, and the folders going with them
    bool excludedBeforeTheScan; // and dropped since; else added since
    bool atTheWatchsLook;       // else before the confirmation
};

void PrintTo(const ExclusionInsideARowChanged &c, std::ostream *os) { *os << c.name; }

class ExclusionInsideARowChangedTest : public CachesViewModelTest,
                                       public ::testing::WithParamInterface<ExclusionInsideARowChanged> {};

TEST_P(ExclusionInsideARowChangedTest, TheRowAndThePromiseFollow)
{
    const ExclusionInsideARowChanged &c = GetParam();
    // The row folder holds the case's files; keep is the folder whose exclusion changes after the
    // scan.
    const QString row = home.filePath(QStringLiteral("Library/Caches/com.example.row"));
    const QString excluded = row + QStringLiteral("/keep");
    for (const QString &file : c.files)
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.row/") + file, 50000);
    // A second safe row of one 50,000 byte file, always part of the promise.
    const QString other = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.other/f"), 50000);
    if (c.excludedBeforeTheScan)
        setExclusions({excluded});
    CachesViewModel real;
    real.setHomePath(home.path());
    real.scanCaches();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.categoryCount(), 2);
    ASSERT_EQ(real.selectedCount(), 2);

    // Either drops the exclusion set before the scan or adds one now.
    setExclusions(c.excludedBeforeTheScan ? QStringList{} : QStringList{excluded});
    if (c.atTheWatchsLook)
        real.findChild<ExclusionListWatch *>()->check();
    else
        real.recheckExclusions();
    qint64 offered = 0;
    // Sums allocated sizes of the files and folders the row should offer now, since the promise
    // counts blocks, not written bytes.
    for (const QString &file : c.offeredAfter)
        offered += allocatedSize(row + u'/' + file);
    const qint64 promise = allocatedSize(other) + offered;
    // The new size comes from measuring the row again, so the case waits for the selected total to
    // settle.
    ASSERT_TRUE(waitUntil([&] { return real.selectedSize() == promise; })) << real.selectedSize() << " promised, not " << promise;

    // A row with nothing left to offer leaves the list and the selection, leaving only the other
    // row.
    const int rows = offered > 0 ? 2 : 1;
    EXPECT_EQ(real.categoryCount(), rows);
    EXPECT_EQ(real.selectedCount(), rows);
    EXPECT_EQ(real.totalSize(), promise);
    EXPECT_EQ(real.batchCleanTitle(), QStringLiteral("Clean %1 Cache Targets?").arg(rows));
    const auto listed = std::find_if(real.categories().cbegin(), real.categories().cend(),
                                     [](const CacheCategory &c) { return c.bundleID == "com.example.row"; });
    EXPECT_EQ(listed != real.categories().cend(), offered > 0);
    if (listed != real.categories().cend()) {
        // The single clean confirmation for the row promises the same remeasured size.
        EXPECT_EQ(real.category(listed->id.toString()).value("size").toLongLong(), offered) << "the single confirmation";
    }

    // Nothing changes at the next look; the clean-up frees at least the promise.
    real.recheckExclusions();
    EXPECT_EQ(real.selectedSize(), promise);
    QSignalSpy cleaned(&real, &CachesViewModel::selectedCleaned);
    real.cleanSelected();
    ASSERT_TRUE(waitUntil([&] { return cleaned.count() == 1; }));
    EXPECT_GE(cleaned.at(0).at(0).toLongLong(), promise);
    // The excluded folder survives only when it was added since the scan; a dropped exclusion lets
    // the clean-up remove it.
    EXPECT_EQ(QFileInfo::exists(excluded), !c.excludedBeforeTheScan);
}

INSTANTIATE_TEST_SUITE_P(
    Caches, ExclusionInsideARowChangedTest,
    ::testing::Values(
        ExclusionInsideARowChanged{"ARowHoldingOnlyTheFolderExcludedBeforeTheConfirmation", {"keep/a", "keep/b/c"}, {}, false, false},
        ExclusionInsideARowChanged{"ARowHoldingOnlyTheFolderExcludedAtTheWatchsLook", {"keep/a", "keep/b/c"}, {}, false, true},
        ExclusionInsideARowChanged{"AnExcludedFolderBesideOtherFilesBeforeTheConfirmation",
                                   {"keep/a", "plain", "sub/d"}, {"plain", "sub/d", "sub"}, false, false},
        ExclusionInsideARowChanged{"AnExclusionDroppedSinceTheScanAtTheWatchsLook",
                                   {"keep/a", "plain"}, {"keep/a", "keep", "plain"}, true, true}),
    [](const ::testing::TestParamInfo<ExclusionInsideARowChanged> &info) { return std::string(info.param.name); });

// A row cleaned on its own that keeps only an excluded folder inside has nothing left to free:
// it leaves the list, and the report says what was kept and why.
TEST_F(CachesViewModelTest, ARowThatKeptOnlyAnExcludedFolderLeavesAfterItsCleanUp)
{
    // The row holds keep/a, excluded before the scan, and plain; the other row keeps the list from
    // emptying.
    const QString kept = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.row/keep/a"), 50000);
    const QString plain = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.row/plain"), 50000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.other/f"), 50000);
    setExclusions({home.filePath(QStringLiteral("Library/Caches/com.example.row/keep"))});
    CachesViewModel real;
    real.setHomePath(home.path());
    real.scanCaches();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    const auto row = std::find_if(real.categories().cbegin(), real.categories().cend(),
                                  [](const CacheCategory &c) { return c.bundleID == "com.example.row"; });
    ASSERT_NE(row, real.categories().cend());
    // The row's size counts plain alone, not the excluded folder.
    EXPECT_EQ(row->size, allocatedSize(plain));

    QSignalSpy cleaned(&real, &CachesViewModel::categoryCleaned);
    // Cleaning removes plain and keeps keep/a; with nothing left to free the row leaves, and only
    // Other remains, still selected.
    real.cleanCache(row->id.toString());
    ASSERT_TRUE(waitUntil([&] { return cleaned.count() == 1; }));
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_FALSE(QFileInfo::exists(plain));
    EXPECT_EQ(names(real.categories()), QStringList{QStringLiteral("Other")});
    EXPECT_EQ(real.selectedCount(), 1);
    EXPECT_EQ(real.cleanupReport()->title(), QStringLiteral("1 Excluded Item Was Kept"));
}

TEST_F(CachesViewModelTest, ACleanUpOutlivesItsModel)
{
    // Twenty 50,000 byte files, so the clean-up is still running when the model is destroyed.
    for (int i = 0; i < 20; ++i)
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.Big/f%1").arg(i), 50000);
    auto real = std::make_unique<CachesViewModel>();
    real->setHomePath(home.path());
    real->scanCaches();
    ASSERT_TRUE(waitUntil([&] { return !real->isScanning(); }));
    real->cleanSelected();
    real.reset(); // the screen went away
    // The folder empties after its model is gone, so the clean-up carries on without it.
    EXPECT_TRUE(waitUntil([&] { return QDir(home.filePath("Library/Caches/com.example.Big")).isEmpty(); }));
}

namespace {

// Cache rows holding files with several names (each file's names, relative to the home folder;
// the rows are com.example.One and com.example.Two): the selection promises a file once, and only
// when all its names are selected, and says how much is shared with files elsewhere.
struct SharedNamesCase {
    const char *name;
    QList<QStringList> files;
    int promised;       // files whose blocks the whole selection promises
    int sharedByRows;   // files each row on its own shares with files elsewhere, summed over the rows
    int sharedBySelection;
};
void PrintTo(const SharedNamesCase &c, std::ostream *os) { *os << c.name; }

// Built on the home fixture alone, since every case uses a real view model.
class CachesSharedNamesTest : public TempHomeTest, public ::testing::WithParamInterface<SharedNamesCase> {};

TEST_P(CachesSharedNamesTest, TheSelectionPromisesWhatItsCleanUpFreesAndSaysWhatIsShared)
{
    const SharedNamesCase &c = GetParam();
    const QString one = QStringLiteral("Library/Caches/com.example.One/");
    const QString two = QStringLiteral("Library/Caches/com.example.Two/");
    // Maps the "One/" and "Two/" prefixes to the two row folders; names under "Documents/" stay
    // outside every row.
    const auto at = [&](const QString &name) {
        return QString(name).replace(QStringLiteral("One/"), one).replace(QStringLiteral("Two/"), two);
    };
    qint64 blocks = 0;
    for (const QStringList &names : c.files) {
        // Each file is written once at 64 KiB and its allocated size is taken as blocks for every
        // file.
        const QString first = home.writeSizedFile(at(names.first()), 64 * 1024);
        blocks = allocatedSize(first);
        // Every further name is a hard link to the first, so all names share one file's blocks.
        for (qsizetype i = 1; i < names.size(); ++i)
            ASSERT_TRUE(addHardLink(first, home.filePath(at(names.at(i)))));
    }
    // The folders inside the rows go with the files, and are promised with them.
    qint64 folderBlocks = 0;
    // Folders inside both rows are summed, hidden ones included; a row folder that was never
    // created adds nothing.
    for (const QString &row : {one, two}) {
        QDirIterator folders(home.filePath(row), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (folders.hasNext())
            folderBlocks += allocatedSize(folders.next());
    }
    CachesViewModel real;
    real.setHomePath(home.path());
    real.scanCaches();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.selectedCount(), real.categoryCount()) << "every row is safe";

    // TwoNamesInOneRow: both names selected, so the file is promised once with nothing shared.
    // TwoNamesInTwoRows: each row alone shares the file with the other, but together they hold all
    // its names, so it is promised once with nothing shared by the selection. A name under
    // Documents leaves the file unpromised and shared.
    EXPECT_EQ(real.selectedSize(), c.promised * blocks + folderBlocks);
    EXPECT_EQ(real.selectedSharedSize(), c.sharedBySelection * blocks);
    qint64 sharedByRows = 0;
    for (const CacheCategory &row : real.categories()) {
        const QVariantMap sheet = real.category(row.id.toString());
        EXPECT_EQ(sheet.value("size").toLongLong(), row.size);
        sharedByRows += sheet.value("sharedSize").toLongLong();
    }
    EXPECT_EQ(sharedByRows, c.sharedByRows * blocks);

    // What the clean-up frees is the promise.
    const qint64 promised = real.selectedSize();
    QSignalSpy cleaned(&real, &CachesViewModel::selectedCleaned);
    real.cleanSelected();
    ASSERT_TRUE(waitUntil([&] { return cleaned.count() == 1; }));
    // The freed bytes equal the promise exactly, folders included.
    EXPECT_EQ(cleaned.at(0).at(0).toLongLong(), promised);
    for (const QStringList &names : c.files) {
        for (const QString &name : names) {
            // Files still named under Documents keep their blocks after the clean-up.
            if (name.startsWith(QStringLiteral("Documents/"))) {
                EXPECT_EQ(allocatedSize(home.filePath(name)), blocks) << name.toStdString();
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, CachesSharedNamesTest,
    ::testing::Values(SharedNamesCase{"TwoNamesInOneRow", {{"One/a.bin", "One/deeper/b.bin"}}, 1, 0, 0},
                      SharedNamesCase{"TwoNamesInTwoRows", {{"One/a.bin", "Two/a.bin"}}, 1, 2, 0},
                      SharedNamesCase{"ANameInTheDocuments", {{"One/a.bin", "Documents/report.bin"}}, 0, 1, 1},
                      SharedNamesCase{"FourOfFiveFilesNamedElsewhere",
                                      {{"One/f1", "Documents/f1"},
                                       {"One/f2", "Documents/f2"},
                                       {"One/f3", "Documents/f3"},
                                       {"One/f4", "Documents/f4"},
                                       {"One/f5"}},
                                      1, 4, 4}),
    [](const ::testing::TestParamInfo<SharedNamesCase> &info) { return std::string(info.param.name); });

} // namespace
