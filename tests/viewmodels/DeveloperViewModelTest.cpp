/*
 * Drives the developer clean-up view model against a held fake engine and, in a few tests, against
 * the real engine on a temporary home. HeldEngine hands the model futures from promises it keeps,
 * so each test decides when scans, clean-ups and tool checks finish and in which order. The
 * fixture wires that engine in and fixes the model's clock at kNow, so ages in days come out
 * exact. The tests cover preselection, filters, sorting, sections and slices, row roles,
 * superseded answers, batch and single clean-ups, exclusions added after a scan, and the bytes
 * reported to ReclaimRecorder. A QAbstractItemModelTester watches the fixture's row model and
 * fails the test at once on any inconsistent model signal.
 */
#include "core/engines/DeveloperCleanEngine.h"
#include "core/platform/FileNames.h"
#include "viewmodels/developer/DeveloperFiltering.h"
#include "viewmodels/developer/DeveloperPresentation.h"
#include "viewmodels/developer/DeveloperTargetListModel.h"
#include "viewmodels/developer/DeveloperViewModel.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/Exclusions.h"
#include "tests/support/TempHome.h"
#include "tests/support/ViewBindings.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <memory>

using Category = DeveloperCategory;
using VM = DeveloperViewModel;

namespace {

// A fixed "now", so that ages are exact: 14 days back is exactly 14 days.
const QDateTime kNow = QDateTime(QDate(2026, 6, 15), QTime(12, 0));

// Each call makes a fresh id, so two targets with the same name are still distinct rows. Without a
// path, one is built under a fixed DerivedData folder from the name. Without a date the target
// stays undated, and its age is then nullopt.
DeveloperTarget target(const QString &name, qint64 size, Category category = Category::xcodeDerivedData,
                       std::optional<QDateTime> modified = std::nullopt, const QString &path = {})
{
    DeveloperTarget t;
    t.id = QUuid::createUuid();
    t.name = name;
    t.path = path.isEmpty() ? QStringLiteral("/home/u/Library/Developer/Xcode/DerivedData/") + name : path;
    t.description = QStringLiteral("Xcode DerivedData project build cache");
    t.systemImage = QStringLiteral("hammer");
    t.size = size;
    t.category = category;
    t.lastModified = modified;
    return t;
}

// Returns a future that has already finished with the given tool names, for models whose tool
// check should answer at once.
QFuture<QStringList> readyTools(const QStringList &tools)
{
    QPromise<QStringList> found;
    found.start();
    found.addResult(tools);
    found.finish();
    return found.future();
}

// Fractional days become whole seconds before kNow, truncated: 1.25 days is 108000 seconds back.
QDateTime daysAgo(double days) { return kNow.addSecs(qint64(-days * 86400)); }

QStringList names(const QList<DeveloperTarget> &list)
{
    QStringList result;
    for (const DeveloperTarget &t : list)
        result.append(t.name);
    return result;
}

void setModified(const QString &path, const QDateTime &when)
{
    // Sets the access time and the modification time of the path itself, not of a symlink's
    // target, to the given whole second.
    struct timespec times[2];
    times[0].tv_sec = when.toSecsSinceEpoch();
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// An engine whose scans, clean-ups and tool checks run until the test finishes them.
struct HeldEngine {
    // One list per kind of operation, in call order. The finish helpers take an index into these
    // lists, so a test can complete the second scan before the first.
    QList<std::shared_ptr<QPromise<QList<DeveloperTarget>>>> scans;
    QList<std::shared_ptr<QPromise<RemovalResult>>> cleans;
    // The targets each clean-up was asked to remove, at the same index as its promise in cleans.
    QList<QList<DeveloperTarget>> cleaned;
    QList<std::shared_ptr<QPromise<QStringList>>> toolChecks;
    int quits = 0;

    template <typename T>
    static QFuture<T> held(QList<std::shared_ptr<QPromise<T>>> &list)
    {
        // The shared pointer in the list keeps the promise alive; a QPromise destroyed unfinished
        // would cancel the future the model is waiting on.
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        list.append(promise);
        return promise->future();
    }
    template <typename T>
    static void finish(const std::shared_ptr<QPromise<T>> &promise, T value)
    {
        // One result is added before finish, so the model receives a value; finishing without one,
        // as a later test does, gives no result.
        promise->addResult(std::move(value));
        promise->finish();
    }

    VM::Operations operations()
    {
        // Returns the scan, clean, tool-check and quit callbacks in that order. The clean callback
        // stores its argument before handing back a held future, and quit only counts.
        return {[this] { return held(scans); },
                [this](const QList<DeveloperTarget> &targets) {
                    cleaned.append(targets);
                    return held(cleans);
                },
                [this] { return held(toolChecks); },
                [this] { ++quits; }};
    }
    void finishScan(int index, QList<DeveloperTarget> result) { finish(scans[index], std::move(result)); }
    // Builds the RemovalResult from the freed bytes and any failures; the overload below takes a
    // result with remaining sizes or exclusions already added.
    void finishClean(int index, qint64 bytes, QList<RemovalFailure> failures = {})
    {
        finish(cleans[index], RemovalResult{bytes, std::move(failures)});
    }
    void finishClean(int index, RemovalResult result) { finish(cleans[index], std::move(result)); }
    void finishTools(int index, QStringList tools) { finish(toolChecks[index], std::move(tools)); }
};

struct Recorded {
    // One call to the reclaim recorder. Defaulted equality lets a whole list of calls be compared
    // in one expectation.
    CleanCategory category;
    qint64 bytes;
    friend bool operator==(const Recorded &, const Recorded &) = default;
};

class DeveloperViewModelTest : public TempHomeTest
{
protected:
    // Members are built in declaration order: engine, recorded and recorder before vm, and the
    // tester last, so it watches vm's rows from their first change. The recorder's callback
    // appends to recorded.
    DeveloperViewModelTest()
        : recorder([this](CleanCategory category, qint64 bytes) { recorded.append({category, bytes}); })
        , tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        vm.setOperations(engine.operations());
        vm.setReclaimRecorder(&recorder);
        // The clock is fixed before any scan, so preselection and age badges are measured from
        // kNow.
        vm.setNow(kNow);
    }

    // Shows `targets` as the result of a finished scan (no tools running).
    void load(const QList<DeveloperTarget> &targets)
    {
        // Each call starts a new scan and tool check and finishes only the newest of each, leaving
        // older held scans unfinished. The tool check answers empty, so no build-tool warning
        // appears.
        vm.scanTargets();
        engine.finishTools(int(engine.toolChecks.size()) - 1, {});
        engine.finishScan(int(engine.scans.size()) - 1, targets);
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    }
    QStringList rowNames() const { return names(vm.rows()->rows()); }
    QSet<QUuid> ids(std::initializer_list<DeveloperTarget> list) const
    {
        QSet<QUuid> result;
        for (const DeveloperTarget &t : list)
            result.insert(t.id);
        return result;
    }
    // Waits until the recorder has nothing pending and no clean-up runs; tests call it before
    // reading recorded so that late recordings are counted.
    bool settled() { return waitUntil([&] { return recorder.pendingCount() == 0 && !vm.isCleaning(); }); }

    HeldEngine engine;
    QList<Recorded> recorded;
    ReclaimRecorder recorder;
    VM vm;
    QAbstractItemModelTester tester;
};

} // namespace

TEST_F(DeveloperViewModelTest, ANewModelIsEmptyIdleAndUnfiltered)
{
    EXPECT_FALSE(vm.isScanning());
    EXPECT_FALSE(vm.isCleaning());
    // An empty model reports a largest size of 1, not 0.
    EXPECT_EQ(vm.maxSize(), 1);
    EXPECT_EQ(vm.selectedSize(), 0);
    EXPECT_TRUE(vm.categorySlices().isEmpty());
    EXPECT_TRUE(vm.activeBuildTools().isEmpty());
    EXPECT_EQ(vm.sortOrder(), VM::SortOrder::SizeDescending);
    EXPECT_EQ(vm.ageFilter(), VM::AgeFilter::AllAges);
    EXPECT_EQ(vm.categoryFilter(), VM::CategoryFilter::AllCategories);
    EXPECT_EQ(vm.contentState(), VM::ContentState::Empty);
    // The titles are listed in SortOrder order; the sort test looks a title up by the order's
    // integer value.
    EXPECT_EQ(VM::sortOrderTitles(),
              (QStringList{"Largest First", "Smallest First", "Oldest First", "Recently Built", "Name A-Z"}));
    QStringList chips;
    // Each age chip is a map, and only its title is compared.
    for (const QVariant &chip : VM::ageChips())
        chips.append(chip.toMap().value("title").toString());
    EXPECT_EQ(chips, (QStringList{"All Ages", "Stale (> 2w)", "Inactive (> 1mo)", "Active (< 7d)"}));
}

TEST_F(DeveloperViewModelTest, AScanOfAFixtureHomeListsPreselectsAndCleansForReal)
{
    // Real engine on the temporary home; the tool check is held out of it (no real pgrep).
    DeveloperCleanEngine real(home.path());
    VM model;
    model.setReclaimRecorder(&recorder);
    model.setOperations({[&] { return real.scan(); },
                         [&](const QList<DeveloperTarget> &t) { return real.clean(t); },
                         [] { return readyTools({}); },
                         [] {}});
    // The fixture holds an old project folder, a fresh one, an archive and a package cache, each
    // made of one sized file.
    home.writeSizedFile("Library/Developer/Xcode/DerivedData/MyApp-abcdefghijklmnop/Build/a.o", 40000);
    home.writeSizedFile("Library/Developer/Xcode/DerivedData/Fresh-qrstuv/Build/b.o", 30000);
    home.writeSizedFile("Library/Developer/Xcode/Archives/2026/app.xcarchive/x", 20000);
    home.writeSizedFile(".npm/_cacache/index", 10000);
    // The old project's folder is dated 20 days back, past the 14-day line, so it is preselected;
    // the others keep their current times.
    const QDateTime old = QDateTime::currentDateTime().addDays(-20);
    setModified(home.filePath("Library/Developer/Xcode/DerivedData/MyApp-abcdefghijklmnop"), old);

    model.scanTargets();
    EXPECT_EQ(model.contentState(), VM::ContentState::Scanning);
    ASSERT_TRUE(waitUntil([&] { return !model.isScanning(); }));
    // Project folder names lose their suffix after the dash, so the selected names compare as
    // MyApp and npm.
    ASSERT_EQ(model.targetCount(), 4);
    QStringList selected;
    for (const DeveloperTarget &t : model.targets()) {
        if (model.selectedIDs().contains(t.id))
            selected.append(t.name);
    }
    selected.sort();
    // The old project and the package cache; the fresh project and the new archive stay.
    EXPECT_EQ(selected, (QStringList{"MyApp", "npm"}));
    QStringList sections;
    for (const QVariant &section : model.sectionValues())
        sections.append(section.toMap().value("title").toString());
    EXPECT_EQ(sections, (QStringList{"DerivedData Projects", "Xcode System & Simulators", "Package Managers"}));

    QSignalSpy batch(&model, &VM::selectedCleaned);
    model.cleanSelected();
    ASSERT_TRUE(waitUntil([&] { return batch.count() == 1; }));
    const qint64 freed = batch.at(0).at(0).toLongLong();
    // At least the 50000 bytes written to the two selected targets; the figure comes from the
    // engine, not from the files' written sizes.
    EXPECT_GE(freed, 50000);
    EXPECT_FALSE(QDir(home.filePath("Library/Developer/Xcode/DerivedData/MyApp-abcdefghijklmnop")).exists());
    EXPECT_FALSE(QDir(home.filePath(".npm")).exists());
    // The batch clean is followed by a rescan, which finds only the two targets left unselected.
    EXPECT_EQ(model.targetCount(), 2);
    ASSERT_TRUE(waitUntil([&] { return recorder.pendingCount() == 0; }));
    // One record, in the developer category, carrying exactly the freed figure that was emitted.
    EXPECT_EQ(recorded, (QList<Recorded>{{CleanCategory::developer, freed}}));
}

// A folder excluded inside a target since the scan is measured again through the real engine: the
// target's size and the selected total leave it out, and a target left with nothing to free goes.
TEST_F(DeveloperViewModelTest, AFolderExcludedInsideATargetSinceTheScanLeavesThePromise)
{
    DeveloperCleanEngine real(home.path());
    VM model;
    model.setHomePath(home.path());
    // The fifth callback measures targets again, which recheckExclusions needs to resize targets
    // that now hold excluded folders.
    model.setOperations({[&] { return real.scan(); },
                         [&](const QList<DeveloperTarget> &t) { return real.clean(t); },
                         [] { return readyTools({}); },
                         [] {},
                         [&](const QList<DeveloperTarget> &t) { return real.measureAgain(t); }});
    const QString kept = home.writeSizedFile(".npm/_cacache/keep/a", 40000);
    const QString goes = home.writeSizedFile(".npm/_cacache/index", 10000);
    home.writeSizedFile(".cache/pip/keep/b", 30000);
    model.scanTargets();
    ASSERT_TRUE(waitUntil([&] { return !model.isScanning(); }));
    ASSERT_EQ(model.targetCount(), 2);
    model.selectAllFiltered();
    ASSERT_EQ(model.selectedCount(), 2);

    // After the exclusions npm has only its index file to free and pip has nothing. The pip row
    // leaves both the list and the selection, and the selected size becomes the allocated size of
    // that one file.
    setExclusions({home.filePath(".npm/_cacache/keep"), home.filePath(".cache/pip/keep")});
    model.recheckExclusions();
    ASSERT_TRUE(waitUntil([&] { return model.selectedSize() == allocatedSize(goes); })) << model.selectedSize();
    EXPECT_EQ(model.targetCount(), 1) << "pip holds nothing else: it goes";
    EXPECT_EQ(model.selectedCount(), 1);
    EXPECT_EQ(model.targets().value(0).name, QStringLiteral("npm"));
    // Measuring again deletes nothing; the excluded file is still on disk.
    EXPECT_TRUE(QFile::exists(kept));
}

// A row whose name another row shares shows its folder; the others show nothing more.
TEST_F(DeveloperViewModelTest, RowsOfTheSameNameShowTheirFoldersFromHome)
{
    DeveloperCleanEngine real(home.path());
    VM model;
    model.setHomePath(home.path());
    model.setOperations({[&] { return real.scan(); },
                         [&](const QList<DeveloperTarget> &t) { return real.clean(t); },
                         [] { return readyTools({}); },
                         [] {}});
    // This model is not the fixture's, so it gets its own tester.
    QAbstractItemModelTester rowsTester(model.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    home.writeSizedFile(".cache/yarn/v6/npm-left-pad/index.js", 30000);
    home.writeSizedFile("Library/Caches/Yarn/v6/npm-right-pad/index.js", 20000);
    home.writeSizedFile(".config/Code/CachedData/abc/chrome.js", 12000);
    home.writeSizedFile("Library/Caches/com.microsoft.VSCode/update/x", 8000);
    home.writeSizedFile(".npm/_cacache/index", 10000);
    model.scanTargets();
    ASSERT_TRUE(waitUntil([&] { return !model.isScanning(); }));

    DeveloperTargetListModel *rows = model.rows();
    // The role is looked up by name, so the test does not depend on its number; -1 means the role
    // is missing.
    const int role = rows->roleNames().key("distinguishingPath", -1);
    ASSERT_NE(role, -1) << "the rows say what tells them apart";
    // Pairs of display name and distinguishing path, sorted, so the comparison ignores row order.
    const auto shown = [&] {
        QStringList lines;
        for (int i = 0; i < rows->rowCount(); ++i)
            lines.append(rows->index(i).data(DeveloperTargetListModel::DisplayNameRole).toString() + u'|' +
                         rows->index(i).data(role).toString());
        lines.sort();
        return lines;
    };
    // Each pair of rows that share a name shows its folder relative to home with a tilde, and the
    // uniquely named npm row shows an empty path.
    EXPECT_EQ(shown(), (QStringList{"VS Code Cache|~/.config/Code/CachedData",
                                    "VS Code Cache|~/Library/Caches/com.microsoft.VSCode", "Yarn|~/.cache/yarn",
                                    "Yarn|~/Library/Caches/Yarn", "npm|"}));

    // With its twin filtered away a row is alone in the list again, and says so at once.
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    // The search matches paths regardless of case, so only the two Library/Caches rows remain.
    // Each is then unique, and dataChanged must fire for the view to drop their paths.
    model.setSearchText(QStringLiteral("library/caches"));
    EXPECT_EQ(shown(), (QStringList{"VS Code Cache|", "Yarn|"}));
    EXPECT_FALSE(changed.isEmpty());
}

TEST_F(DeveloperViewModelTest, PreselectionTakesOldTargetsAndEveryPackageAndIdeCache)
{
    // Project builds are preselected from exactly 14 days old, but not when undated or dated ahead
    // of now. System targets follow age too, so an undated one stays out. Package and IDE caches
    // are preselected in every case here, whatever their age.
    const struct {
        Category category;
        std::optional<double> ageDays;
        bool selected;
    } cases[] = {
        {Category::xcodeDerivedData, 14.0, true},
        {Category::xcodeDerivedData, 13.99, false},
        {Category::xcodeSystem, 400.0, true},
        {Category::xcodeSystem, std::nullopt, false},
        {Category::xcodeDerivedData, -3.0, false}, // ahead of now
        {Category::packageManagers, 0.0, true},
        {Category::packageManagers, std::nullopt, true},
        {Category::ideCaches, -3.0, true},
    };
    QList<DeveloperTarget> targets;
    QSet<QUuid> expected;
    for (const auto &c : cases) {
        // Each name is the index as text, so rows are easy to tell apart in failure output.
        targets.append(target(QString::number(targets.size()), 10, c.category,
                              c.ageDays ? std::optional(daysAgo(*c.ageDays)) : std::nullopt));
        if (c.selected)
            expected.insert(targets.last().id);
    }
    load(targets);
    EXPECT_EQ(vm.selectedIDs(), expected);

    // "Select Stale" drops a young project even when the filters hide it.
    vm.toggleSelection(targets[1].id);
    EXPECT_TRUE(vm.selectedIDs().contains(targets[1].id));
    // The search hides every row, yet autoSelectTargets recomputes over all targets and restores
    // exactly the preselected set.
    vm.setSearchText("nothing matches");
    vm.autoSelectTargets();
    EXPECT_EQ(vm.selectedIDs(), expected);
}

TEST(DeveloperFiltering, AgeFiltersIncludeTheirBoundaries)
{
    using F = DeveloperFiltering::AgeFilter;
    const struct {
        std::optional<int> age;
        bool stale, inactive, active;
    } cases[] = {
        {std::nullopt, false, false, false}, {-2, false, false, true}, {0, false, false, true},
        {6, false, false, true},             {7, false, false, false}, {13, false, false, false},
        {14, true, false, false},            {29, true, false, false}, {30, true, true, false},
    };
    for (const auto &c : cases) {
        // The -999 only labels the undated case in failure messages.
        const int age = c.age.value_or(-999);
        EXPECT_TRUE(DeveloperFiltering::passesAge(c.age, F::all)) << age;
        EXPECT_EQ(DeveloperFiltering::passesAge(c.age, F::stale), c.stale) << age;
        EXPECT_EQ(DeveloperFiltering::passesAge(c.age, F::inactive), c.inactive) << age;
        EXPECT_EQ(DeveloperFiltering::passesAge(c.age, F::active), c.active) << age;
    }
    // Whole days, truncated: 13 days and 23 hours are 13, 6 days and 23 hours are 6.
    EXPECT_EQ(target("t", 1, Category::xcodeSystem, daysAgo(13.96)).ageInDays(kNow), 13);
    EXPECT_EQ(target("t", 1, Category::xcodeSystem, daysAgo(6.96)).ageInDays(kNow), 6);
    EXPECT_EQ(target("t", 1, Category::xcodeSystem, daysAgo(1.25)).ageInDays(kNow), 1);
    EXPECT_EQ(target("t", 1, Category::xcodeSystem).ageInDays(kNow), std::nullopt);
}

TEST_F(DeveloperViewModelTest, SearchFindsNameDescriptionOrPathIgnoringCase)
{
    // Every target here is one day old, which the age filter below relies on to hide all of them.
    DeveloperTarget npm = target("npm", 10, Category::packageManagers, daysAgo(1), "/home/u/.npm");
    npm.description = "Node Package Manager global cache";
    DeveloperTarget sim = target("CoreSimulator", 20, Category::xcodeSystem, daysAgo(1), "/home/u/Library/Developer/CoreSimulator");
    sim.description = "Simulator devices and runtime caches";
    DeveloperTarget spaced = target("My Tool", 30, Category::xcodeDerivedData, daysAgo(1));
    load({spaced, sim, npm});
    const struct {
        QString search;
        QStringList expected;
    } cases[] = {
        {"NPM", {"npm"}},
        {"runtime", {"CoreSimulator"}},
        {"library/developer", {"My Tool", "CoreSimulator"}}, // the path only, lower case
        {"y T", {"My Tool"}},                                 // spaces are searched as typed
        {"", {"My Tool", "CoreSimulator", "npm"}},
        {"zzz", {}},
    };
    for (const auto &c : cases) {
        vm.setSearchText(c.search);
        EXPECT_EQ(rowNames(), c.expected) << c.search.toStdString();
    }
    // The last search left nothing to show, so the message quotes it.
    EXPECT_EQ(vm.contentState(), VM::ContentState::FilteredEmpty);
    EXPECT_EQ(vm.filteredEmptyDescription(), "No items match 'zzz'. Check your spelling or reset active filters.");
    vm.setSearchText({});
    // With no search, the inactive filter (30 days and over) hides all three one-day-old targets,
    // so the message names the filters instead.
    vm.setAgeFilter(VM::AgeFilter::Inactive);
    EXPECT_EQ(vm.contentState(), VM::ContentState::FilteredEmpty);
    EXPECT_EQ(vm.filteredEmptyDescription(), "No items match the active developer filters.");
    vm.setCategoryFilter(VM::CategoryFilter::IdeCaches);
    vm.setSearchText("npm");
    vm.setSortOrder(VM::SortOrder::NameAZ);
    vm.clearFilters(); // the sort order stays
    EXPECT_EQ(vm.searchText(), "");
    EXPECT_EQ(vm.ageFilter(), VM::AgeFilter::AllAges);
    EXPECT_EQ(vm.categoryFilter(), VM::CategoryFilter::AllCategories);
    EXPECT_EQ(vm.sortOrder(), VM::SortOrder::NameAZ);
    EXPECT_EQ(vm.contentState(), VM::ContentState::List);
}

struct DeveloperSortCase {
    VM::SortOrder order;
    QStringList expected;
};
// Prints the sort order as its integer value for the parameter label.
void PrintTo(const DeveloperSortCase &c, std::ostream *os) { *os << int(c.order); }

class DeveloperSortTest : public DeveloperViewModelTest, public ::testing::WithParamInterface<DeveloperSortCase>
{
};

TEST_P(DeveloperSortTest, SortsStablyAndPlacesUndatedTargetsAtTheFarEnd)
{
    // Equal sizes (first, second), names equal but for case (alpha, Alpha) and two undated
    // targets (nodate1, nodate2) keep their list order.
    const auto at = [](double days) { return std::optional(daysAgo(days)); };
    load({target("first", 10, Category::xcodeDerivedData, at(5)), target("alpha", 30, Category::xcodeDerivedData, at(1)),
          target("nodate1", 7, Category::xcodeDerivedData), target("second", 10, Category::xcodeDerivedData, at(9)),
          target("Alpha", 20, Category::xcodeDerivedData, at(3)), target("nodate2", 7, Category::xcodeDerivedData)});
    vm.setSortOrder(GetParam().order);
    EXPECT_EQ(rowNames(), GetParam().expected);
    // The title lookup assumes the titles list follows the enum's values.
    EXPECT_EQ(vm.sortOrderTitle(), VM::sortOrderTitles().at(int(GetParam().order)));
}

// Ties in size keep list order both ways, so first stays before second even when ascending.
// Undated targets come last when newest first and first when oldest first. Name order ignores case
// and keeps alpha before Alpha by list order.
INSTANTIATE_TEST_SUITE_P(
    Orders, DeveloperSortTest,
    ::testing::Values(
        DeveloperSortCase{VM::SortOrder::SizeDescending, {"alpha", "Alpha", "first", "second", "nodate1", "nodate2"}},
        DeveloperSortCase{VM::SortOrder::SizeAscending, {"nodate1", "nodate2", "first", "second", "Alpha", "alpha"}},
        DeveloperSortCase{VM::SortOrder::DateOldest, {"nodate1", "nodate2", "second", "first", "Alpha", "alpha"}},
        DeveloperSortCase{VM::SortOrder::DateNewest, {"alpha", "Alpha", "first", "second", "nodate1", "nodate2"}},
        DeveloperSortCase{VM::SortOrder::NameAZ, {"alpha", "Alpha", "first", "nodate1", "nodate2", "second"}}));

// A build folder whose name is not UTF-8 shows its byte written out in the row's title and in
// the sheet that cleans it.
TEST(DeveloperPresentationTexts, NamesThatAreNotUtf8AreShownWithTheirBytesWrittenOut)
{
    // FileNames::decode turns raw bytes into a QString. The byte that is not valid UTF-8 appears
    // as a written escape in the display name, the title and the subtitle's path, and the
    // DerivedData prefix is dropped from the name.
    const DeveloperTarget t = target(FileNames::decode("DerivedData: Caf\xE9"), 1, Category::xcodeDerivedData, std::nullopt,
                                     FileNames::decode("/home/u/Caf\xE9"));
    EXPECT_EQ(DeveloperPresentation::displayName(t.name), "Caf\\xE9");
    EXPECT_EQ(DeveloperPresentation::singleCleanTitle(t), "Clean Caf\\xE9?");
    EXPECT_TRUE(DeveloperPresentation::singleCleanSubtitle(t).startsWith("Path: /home/u/Caf\\xE9\n"));
}

TEST_F(DeveloperViewModelTest, SectionsFollowCategoryOrderAndTheBarCoversEveryTarget)
{
    load({target("Pods", 300, Category::packageManagers, daysAgo(1)), target("Proj", 100, Category::xcodeDerivedData, daysAgo(1)),
          target("JetBrains", 50, Category::ideCaches, daysAgo(1)), target("Proj2", 200, Category::xcodeDerivedData, daysAgo(40)),
          target("Sim", 350, Category::xcodeSystem, daysAgo(1))});
    // Rows follow section order (DerivedData, system, packages, IDE) and, within a section, size
    // descending: Proj2 at 200 comes before Proj at 100.
    EXPECT_EQ(rowNames(), (QStringList{"Proj2", "Proj", "Sim", "Pods", "JetBrains"}));
    const QVariantList sections = vm.sectionValues();
    ASSERT_EQ(sections.size(), 4);
    // The first section totals its two projects, 100 + 200 = 300.
    EXPECT_EQ(sections[0].toMap().value("title").toString(), "DerivedData Projects");
    EXPECT_EQ(sections[0].toMap().value("size").toLongLong(), 300);
    EXPECT_EQ(sections[0].toMap().value("count").toInt(), 2);
    EXPECT_EQ(sections[0].toMap().value("symbol").toString(), "hammer.fill");
    EXPECT_EQ(sections[1].toMap().value("symbol").toString(), "applewatch.side.right");

    // Filters narrow the sections (and their totals) but never the bar.
    vm.setAgeFilter(VM::AgeFilter::Stale);
    EXPECT_EQ(rowNames(), (QStringList{"Proj2"}));
    EXPECT_EQ(vm.sectionValues().size(), 1);
    EXPECT_EQ(vm.sectionValues()[0].toMap().value("size").toLongLong(), 200);
    vm.setAgeFilter(VM::AgeFilter::AllAges);
    vm.toggleCategoryFilter(VM::CategoryFilter::PackageManagers);
    EXPECT_EQ(rowNames(), (QStringList{"Pods"}));
    EXPECT_EQ(vm.hintText(), "Filtered to Package Managers • Click bar again to show all");
    EXPECT_TRUE(vm.hasViewFilters());

    // Slices are built from all targets despite the category filter. DerivedData's 300 of 1000
    // bytes gives 0.3, and the system slice's 350 shows as 35 percent.
    const QList<DeveloperFiltering::CategorySlice> slices = vm.categorySlices();
    ASSERT_EQ(slices.size(), 4);
    EXPECT_EQ(slices[0].category, Category::xcodeDerivedData);
    EXPECT_EQ(slices[0].count, 2);
    EXPECT_DOUBLE_EQ(slices[0].proportion, 0.3);
    EXPECT_EQ(slices[3].category, Category::ideCaches);
    EXPECT_EQ(vm.categorySliceValues()[3].toMap().value("colorName").toString(), "blue");
    EXPECT_EQ(vm.categorySliceValues()[1].toMap().value("percent").toLongLong(), 35);
    // The largest size and the total also ignore filters: 350 is Sim, and 1000 is the sum of all
    // five.
    EXPECT_EQ(vm.maxSize(), 350);
    EXPECT_EQ(vm.totalSize(), 1000);

    vm.toggleCategoryFilter(VM::CategoryFilter::XcodeSystem); // another category: switches
    EXPECT_EQ(rowNames(), (QStringList{"Sim"}));
    vm.toggleCategoryFilter(VM::CategoryFilter::XcodeSystem); // the same: shows all
    EXPECT_EQ(vm.categoryFilter(), VM::CategoryFilter::AllCategories);
    EXPECT_EQ(vm.hintText(), "Click any segment to filter • Stale build caches recommended for removal");
    vm.setAgeFilter(VM::AgeFilter::Active);
    vm.setCategoryFilter(VM::CategoryFilter::IdeCaches);
    vm.setSearchText("Jet");
    vm.resetView(); // the search stays
    EXPECT_FALSE(vm.hasViewFilters());
    EXPECT_EQ(vm.searchText(), "Jet");
}

TEST(DeveloperFiltering, SlicesSkipEmptyCategoriesAndAZeroTotal)
{
    EXPECT_TRUE(DeveloperFiltering::categorySlices({}).isEmpty());
    // All-zero targets give no slices instead of a division by a zero total.
    EXPECT_TRUE(DeveloperFiltering::categorySlices({target("a", 0), target("b", 0, Category::ideCaches)}).isEmpty());
    // A zero-sized category is left out, and the only one left takes the whole bar.
    const auto one = DeveloperFiltering::categorySlices({target("a", 0), target("b", 9, Category::ideCaches)});
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(one[0].category, Category::ideCaches);
    EXPECT_DOUBLE_EQ(one[0].proportion, 1.0);
}

TEST_F(DeveloperViewModelTest, SelectionsHiddenByFiltersStayAndStillCount)
{
    const DeveloperTarget proj = target("Proj", 100, Category::xcodeDerivedData, daysAgo(20));
    const DeveloperTarget young = target("Young", 200, Category::xcodeDerivedData, daysAgo(2));
    const DeveloperTarget pods = target("Pods", 400, Category::packageManagers, daysAgo(2));
    load({proj, young, pods});
    // Proj at 20 days and Pods as a package cache are preselected, while Young at 2 days is not:
    // 100 + 400 = 500.
    EXPECT_EQ(vm.selectedIDs(), ids({proj, pods}));
    EXPECT_EQ(vm.selectedSize(), 500);
    EXPECT_EQ(vm.batchCleanTitle(), "Clean 2 Developer Target(s)?");

    vm.setCategoryFilter(VM::CategoryFilter::DerivedData);
    vm.deselectAll(); // Pods is hidden and stays selected
    EXPECT_EQ(vm.selectedIDs(), ids({pods}));
    EXPECT_EQ(vm.selectedSize(), 400);
    // Selects only the rows the filter shows and keeps the hidden Pods selected.
    vm.selectAllFiltered();
    EXPECT_EQ(vm.selectedIDs(), ids({proj, young, pods}));

    vm.setCategoryFilter(VM::CategoryFilter::AllCategories);
    vm.deselectSection(VM::CategoryFilter::DerivedData);
    EXPECT_EQ(vm.selectedIDs(), ids({pods}));
    vm.setSearchText("young");
    vm.selectSection(VM::CategoryFilter::DerivedData); // only what the section shows
    EXPECT_EQ(vm.selectedIDs(), ids({pods, young}));
    // toggleSelection also accepts the id as a string; here it deselects Young.
    vm.toggleSelection(young.id.toString());
    EXPECT_EQ(vm.selectedIDs(), ids({pods}));
    vm.toggleSelection(QUuid::createUuid()); // not listed: nothing to select
    EXPECT_EQ(vm.selectedCount(), 1);
}

TEST_F(DeveloperViewModelTest, RowsCarryTheirSelectionScaleAndAgeBadge)
{
    const DeveloperTarget a = target("DerivedData: App", 100, Category::xcodeDerivedData, daysAgo(20));
    const DeveloperTarget b = target("Cargo", 50, Category::packageManagers, daysAgo(0.5));
    const DeveloperTarget c = target("Undated", 1, Category::xcodeSystem);
    load({a, b, c});
    DeveloperTargetListModel *rows = vm.rows();
    const QModelIndex first = rows->index(0);
    EXPECT_EQ(first.data(DeveloperTargetListModel::DisplayNameRole).toString(), "App");
    EXPECT_EQ(first.data(DeveloperTargetListModel::AgeBadgeRole).toString(), "Stale (2w ago)");
    EXPECT_EQ(first.data(DeveloperTargetListModel::CategoryColorRole).toString(), "indigo");
    // Rows go in section order, so index 1 is the undated system target and index 2 the package
    // cache. That row's fraction is 50 over the largest size of 100, and half a day counts as
    // today.
    EXPECT_DOUBLE_EQ(rows->index(2).data(DeveloperTargetListModel::SizeFractionRole).toDouble(), 0.5);
    EXPECT_EQ(rows->index(2).data(DeveloperTargetListModel::AgeBadgeRole).toString(), "Built Today");
    EXPECT_EQ(rows->index(1).data(DeveloperTargetListModel::AgeBadgeRole).toString(), "");

    // Toggling one selection has to change exactly one row rather than reset the model.
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    EXPECT_TRUE(first.data(DeveloperTargetListModel::IsSelectedRole).toBool());
    vm.toggleSelection(a.id);
    // Exactly one dataChanged signal, for the toggled row.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_FALSE(first.data(DeveloperTargetListModel::IsSelectedRole).toBool());
}

TEST(DeveloperPresentation, AgeBadgesNamesAndBuildToolTexts)
{
    const struct {
        std::optional<int> days;
        QString text;
        QString color;
    } badges[] = {
        {std::nullopt, "", ""},
        {-3, "Built Recently", "green"},
        {0, "Built Today", "green"},
        {2, "Built Recently", "green"},
        {3, "Built 3d ago", "secondary"},
        {13, "Built 13d ago", "secondary"},
        {14, "Stale (2w ago)", "orange"},
        {21, "Stale (3w ago)", "orange"},
        {29, "Stale (4w ago)", "orange"},
        {30, "Inactive (1mo ago)", "red"},
        {89, "Inactive (2mo ago)", "red"},
        {365, "Inactive (12mo ago)", "red"},
    };
    for (const auto &c : badges) {
        const auto badge = DeveloperPresentation::ageBadge(c.days);
        EXPECT_EQ(badge ? badge->text : QString(), c.text) << c.days.value_or(-999);
        EXPECT_EQ(badge ? badge->colorName : QString(), c.color) << c.days.value_or(-999);
    }

    using DeveloperPresentation::displayName;
    // Only an exact, case-sensitive "DerivedData: " prefix at the start is dropped; with nothing
    // after it the name is empty.
    EXPECT_EQ(displayName("DerivedData: MyApp"), "MyApp");
    EXPECT_EQ(displayName("Old DerivedData: MyApp"), "Old DerivedData: MyApp");
    EXPECT_EQ(displayName("deriveddata: MyApp"), "deriveddata: MyApp");
    EXPECT_EQ(displayName("DerivedData: "), "");
    DeveloperTarget t = target("DerivedData: My App", 1, Category::xcodeDerivedData, std::nullopt, "/home/ü/My App");
    EXPECT_EQ(DeveloperPresentation::singleCleanTitle(t), "Clean My App?");
    EXPECT_EQ(DeveloperPresentation::singleCleanSubtitle(t),
              "Path: /home/ü/My App\nThis build target will be deleted. Xcode or toolchain will rebuild it when next run.");

    const struct {
        QStringList tools;
        QString title;
        QString message;
        bool quit;
    } warnings[] = {
        {{}, "", "", false},
        {{"Xcode"},
         "Xcode is Currently Running",
         "Xcode maintains active file handles on DerivedData. Quit Xcode before cleaning to avoid compiler errors.",
         true},
        {{"Xcode", "node"},
         "Active Build in Progress (Xcode, node)",
         "Active processes (Xcode, node) maintain file locks on build caches. Cleaning now may interrupt builds or cause compilation errors.",
         true},
        {{"cargo", "rustc"},
         "Active Build in Progress (cargo, rustc)",
         "Active processes (cargo, rustc) maintain file locks on build caches. Cleaning now may interrupt builds or cause compilation errors.",
         false},
    };
    for (const auto &w : warnings) {
        EXPECT_EQ(DeveloperPresentation::buildToolTitle(w.tools), w.title);
        EXPECT_EQ(DeveloperPresentation::buildToolMessage(w.tools), w.message);
        EXPECT_EQ(DeveloperPresentation::offersQuitXcode(w.tools), w.quit);
    }
}

// ---- Scans

TEST_F(DeveloperViewModelTest, TheLatestScanWinsAndTheModelScansUntilItEnds)
{
    vm.scanTargets();
    vm.scanTargets();
    ASSERT_EQ(engine.scans.size(), 2);
    engine.finishScan(0, {target("Old", 99)}); // superseded: changes nothing
    // waitUntilDelivered lets the superseded result reach the model before the test checks that it
    // was ignored.
    ASSERT_TRUE(waitUntilDelivered(engine.scans[0]->future()));
    EXPECT_TRUE(vm.isScanning());
    EXPECT_EQ(vm.targetCount(), 0);
    engine.finishScan(1, {target("New", 10)});
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(names(vm.targets()), (QStringList{"New"}));
}

TEST_F(DeveloperViewModelTest, ARescanLeavesNoSelectedIdWithoutARow)
{
    const DeveloperTarget old = target("Old", 500, Category::packageManagers, daysAgo(1));
    load({old, target("Proj", 100, Category::xcodeDerivedData, daysAgo(1))});
    vm.selectAllFiltered();
    EXPECT_EQ(vm.selectedCount(), 2);
    const DeveloperTarget fresh = target("Fresh", 70, Category::xcodeDerivedData, daysAgo(1));
    load({fresh}); // nothing the new scan lists is preselected
    // The new scan's targets carry fresh ids, so nothing from the old selection survives and the
    // totals drop to zero.
    EXPECT_EQ(vm.selectedCount(), 0);
    EXPECT_EQ(vm.selectedSize(), 0);
    EXPECT_EQ(vm.batchCleanTitle(), "Clean 0 Developer Target(s)?");
}

TEST_F(DeveloperViewModelTest, TheToolWarningFollowsTheLatestCheck)
{
    // A 1 ms delay makes the recheck that follows quitXcode arrive quickly.
    vm.setToolRecheckDelay(std::chrono::milliseconds(1));
    QSignalSpy toolsChanged(&vm, &VM::activeBuildToolsChanged);
    // The scan starts the tool check at index 0; the scan itself stays held until the end of the
    // test.
    vm.scanTargets();
    ASSERT_EQ(engine.toolChecks.size(), 1);
    engine.finishTools(0, {"Xcode"});
    ASSERT_TRUE(waitUntil([&] { return !vm.activeBuildTools().isEmpty(); }));
    EXPECT_EQ(vm.buildToolTitle(), "Xcode is Currently Running");
    EXPECT_TRUE(vm.offersQuitXcode());

    // Two rechecks: the older answer, arriving last, changes nothing.
    vm.recheckBuildTools();
    vm.recheckBuildTools();
    // Check 2 answers before check 1.
    engine.finishTools(2, {"cargo"});
    ASSERT_TRUE(waitUntil([&] { return vm.activeBuildTools() == QStringList{"cargo"}; }));
    engine.finishTools(1, {"Xcode", "node"});
    ASSERT_TRUE(waitUntilDelivered(engine.toolChecks[1]->future()));
    EXPECT_EQ(vm.activeBuildTools(), QStringList{"cargo"});
    EXPECT_FALSE(vm.offersQuitXcode());

    // "Quit Xcode" asks at once and looks again only after the delay.
    vm.quitXcode();
    EXPECT_EQ(engine.quits, 1);
    // The quit request adds no check at once; the fourth check arrives only after the delay.
    EXPECT_EQ(engine.toolChecks.size(), 3);
    ASSERT_TRUE(waitUntil([&] { return engine.toolChecks.size() == 4; }));
    engine.finishTools(3, {});
    ASSERT_TRUE(waitUntil([&] { return vm.activeBuildTools().isEmpty(); }));
    EXPECT_EQ(vm.buildToolTitle(), "");
    engine.finishScan(0, {});
    // Three changes: Xcode, then cargo, then empty; the superseded answer added none.
    EXPECT_EQ(toolsChanged.count(), 3);
}

// ---- Clean-ups

TEST_F(DeveloperViewModelTest, BatchCleanDeletesTheWholeSelectionRescansAndRecordsTheEngineCount)
{
    const DeveloperTarget hidden = target("Hidden", 100, Category::packageManagers, daysAgo(1));
    const DeveloperTarget shown = target("Shown", 200, Category::xcodeDerivedData, daysAgo(30));
    const DeveloperTarget unselected = target("Young", 300, Category::xcodeDerivedData, daysAgo(1));
    load({unselected, shown, hidden});
    // The filter hides Hidden, yet the clean-up takes the whole selection.
    vm.setCategoryFilter(VM::CategoryFilter::DerivedData);

    QSignalSpy cleaned(&vm, &VM::selectedCleaned);
    vm.cleanSelected();
    EXPECT_TRUE(vm.isCleaning());
    ASSERT_EQ(engine.cleans.size(), 1);
    EXPECT_EQ(names(engine.cleaned[0]), (QStringList{"Shown", "Hidden"})); // list order, filters ignored
    // The engine's 250, not the 300 of the targets sent, is what gets emitted and recorded.
    engine.finishClean(0, 250);
    ASSERT_TRUE(waitUntil([&] { return engine.scans.size() == 2; }));
    EXPECT_TRUE(vm.isScanning());
    EXPECT_TRUE(vm.isCleaning()); // until the rescan ends
    EXPECT_EQ(engine.toolChecks.size(), 2); // the rescan looks for running tools too
    const DeveloperTarget fresh = target("Fresh", 7, Category::ideCaches, daysAgo(1));
    // Fresh, an IDE cache, is preselected by the new scan, and the old ids are gone.
    engine.finishScan(1, {fresh, target("Young", 300, Category::xcodeDerivedData, daysAgo(1))});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    ASSERT_EQ(cleaned.count(), 1);
    EXPECT_EQ(cleaned.at(0).at(0).toLongLong(), 250);
    EXPECT_EQ(vm.selectedIDs(), ids({fresh})); // the new scan's own preselection
    ASSERT_TRUE(settled());
    EXPECT_EQ(recorded, (QList<Recorded>{{CleanCategory::developer, 250}}));
}

TEST_F(DeveloperViewModelTest, BatchCleanOfNothingStillRescansAndRecordsNothing)
{
    load({target("Young", 9, Category::xcodeDerivedData, daysAgo(1))});
    ASSERT_EQ(vm.selectedCount(), 0);
    QSignalSpy cleaned(&vm, &VM::selectedCleaned);
    vm.cleanSelected();
    ASSERT_EQ(engine.cleans.size(), 1);
    EXPECT_TRUE(engine.cleaned[0].isEmpty());
    // A clean-up of nothing still rescans and emits selectedCleaned with 0, but records nothing.
    engine.finishClean(0, 0);
    ASSERT_TRUE(waitUntil([&] { return engine.scans.size() == 2; }));
    engine.finishScan(1, {});
    ASSERT_TRUE(waitUntil([&] { return cleaned.count() == 1; }));
    EXPECT_EQ(cleaned.at(0).at(0).toLongLong(), 0);
    ASSERT_TRUE(settled());
    EXPECT_TRUE(recorded.isEmpty());
}

struct SingleCleanCase {
    // Per case: the bytes the engine reports, whether the result carries a failure, whether the
    // folder exists during the clean-up, and whether the row should stay.
    const char *name;
    qint64 freed;
    bool fails;
    bool folderLeft;
    bool rowStays;
};
void PrintTo(const SingleCleanCase &c, std::ostream *os) { *os << c.name; }

class DeveloperSingleCleanTest : public DeveloperViewModelTest, public ::testing::WithParamInterface<SingleCleanCase>
{
};

TEST_P(DeveloperSingleCleanTest, TheRowGoesOnlyWhenTheTargetIsGoneAndOnlyFreedBytesAreRecorded)
{
    const SingleCleanCase &c = GetParam();
    // The held engine deletes nothing, so removing the folder here is the only thing that decides
    // whether its path still exists after the clean-up.
    const QString path = home.makeDir("Library/Caches/Homebrew");
    if (!c.folderLeft)
        QDir(path).removeRecursively();
    const DeveloperTarget brew = target("Homebrew", 9000, Category::packageManagers, daysAgo(1), path);
    const DeveloperTarget other = target("Other", 100, Category::packageManagers, daysAgo(1));
    load({brew, other});
    ASSERT_EQ(vm.selectedCount(), 2);
    // What the selection bar, the list header and the next confirmation show.
    const ViewBindings view(&vm, {"selectedSize", "totalSize", "maxSize", "selectedCount", "batchCleanTitle"});
    ASSERT_TRUE(view.isValid());

    QSignalSpy cleaned(&vm, &VM::targetCleaned);
    vm.cleanTarget(brew.id.toString());
    EXPECT_TRUE(vm.isCleaning());
    ASSERT_EQ(engine.cleaned.size(), 1);
    EXPECT_EQ(names(engine.cleaned[0]), QStringList{"Homebrew"});
    // A failing result carries the path's remaining size, the 9000 bytes minus those freed, which
    // a row that stays then shows.
    RemovalResult result{c.freed};
    if (c.fails) {
        result.addFailure(path, "Permission denied");
        // The engine measured the target again after the failure.
        result.remainingSizes.insert(path, brew.size - c.freed);
    }
    engine.finishClean(0, result);
    ASSERT_TRUE(settled());
    ASSERT_EQ(cleaned.count(), 1);
    EXPECT_EQ(cleaned.at(0).at(0).toLongLong(), c.freed);
    EXPECT_EQ(vm.targetByID(brew.id).has_value(), c.rowStays);
    if (c.rowStays) {
        EXPECT_EQ(vm.targetByID(brew.id)->size, c.fails ? brew.size - c.freed : brew.size) << "a row that stays shows what is left";
    }
    EXPECT_EQ(vm.selectedIDs().contains(brew.id), c.rowStays);
    EXPECT_EQ(vm.selectedCount(), c.rowStays ? 2 : 1);
    // Totals follow the rows, not the sizes they had before the clean-up.
    EXPECT_EQ(view.stale(), QStringList{});
    EXPECT_EQ(view.bound("selectedSize").toLongLong(), vm.targetByID(other.id)->size + (c.rowStays ? vm.targetByID(brew.id)->size : 0));
    EXPECT_EQ(vm.cleanupReport()->hasFailures(), c.fails);
    EXPECT_EQ(engine.scans.size(), 1); // no rescan
    // Only freed bytes above zero are recorded.
    if (c.freed > 0)
        EXPECT_EQ(recorded, (QList<Recorded>{{CleanCategory::developer, c.freed}}));
    else
        EXPECT_TRUE(recorded.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, DeveloperSingleCleanTest,
    ::testing::Values(SingleCleanCase{"success", 9000, false, false, false},
                      SingleCleanCase{"partial_failure", 4000, true, true, true},
                      SingleCleanCase{"total_failure", 0, true, true, true},
                      SingleCleanCase{"folder_already_gone", 0, false, false, false},
                      SingleCleanCase{"skipped_as_excluded", 0, false, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// A target excluded since the scan leaves the list, the selection and the next confirmation, as
// a rescan would show it; the clean-up that kept it says it was kept because it is excluded.
TEST_F(DeveloperViewModelTest, ATargetExcludedSinceTheScanLeavesTheSelectionAndIsSaidToBeKept)
{
    const DeveloperTarget brew = target("Homebrew", 9000, Category::packageManagers, daysAgo(1), home.filePath("Library/Caches/Homebrew"));
    const DeveloperTarget pip = target("pip", 700, Category::packageManagers, daysAgo(1), home.filePath(".cache/pip"));
    const DeveloperTarget other = target("Other", 100, Category::packageManagers, daysAgo(1));
    load({brew, pip, other});
    ASSERT_EQ(vm.selectedSize(), 9800);
    const ViewBindings view(&vm, {"selectedSize", "totalSize", "selectedCount", "batchCleanTitle"});
    ASSERT_TRUE(view.isValid());

    // Homebrew's path lies under the excluded folder, so it leaves at once without a rescan. The
    // selected size drops from 9800 to 800, pip's 700 plus Other's 100.
    setExclusions({home.filePath("Library/Caches")});
    vm.recheckExclusions();
    EXPECT_FALSE(vm.targetByID(brew.id));
    EXPECT_EQ(rowNames(), (QStringList{"pip", "Other"}));
    EXPECT_EQ(view.stale(), QStringList{});
    EXPECT_EQ(view.bound("selectedSize").toLongLong(), 800);
    EXPECT_EQ(view.bound("selectedCount").toInt(), 2);

    // Excluded between the confirmation and the clean-up: kept, said so, and no longer offered.
    setExclusions({home.filePath("Library/Caches"), pip.path});
    vm.cleanTarget(pip.id.toString());
    // The engine reports pip as kept for exclusion with nothing freed. The model drops the row,
    // and the report title counts one kept item.
    RemovalResult kept{0};
    kept.addExcluded(pip.path);
    engine.finishClean(0, kept);
    ASSERT_TRUE(settled());
    EXPECT_EQ(vm.cleanupReport()->title(), QStringLiteral("1 Excluded Item Was Kept"));
    EXPECT_EQ(rowNames(), QStringList{"Other"});
    EXPECT_EQ(view.bound("selectedSize").toLongLong(), 100);
}

TEST_F(DeveloperViewModelTest, ACleanUpWithoutAResultChangesNothing)
{
    const DeveloperTarget pods = target("Pods", 10, Category::packageManagers, daysAgo(1));
    load({pods});
    QSignalSpy failed(&vm, &VM::cleanupFailed);
    vm.cleanSelected();
    // Finishing without a result makes each clean-up fail. cleanupFailed fires twice, no rescan
    // follows, and the targets, selection and records stay as they were.
    engine.cleans[0]->finish();
    vm.cleanTarget(pods.id.toString());
    engine.cleans[1]->finish();
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(engine.scans.size(), 1);
    EXPECT_EQ(names(vm.targets()), QStringList{"Pods"});
    EXPECT_EQ(vm.selectedIDs(), ids({pods}));
    EXPECT_TRUE(recorded.isEmpty());
}

TEST_F(DeveloperViewModelTest, CleaningLastsWhileAnyCleanUpRuns)
{
    const DeveloperTarget a = target("A", 10, Category::packageManagers, daysAgo(1), home.makeDir("a"));
    const DeveloperTarget b = target("B", 20, Category::packageManagers, daysAgo(1), home.makeDir("b"));
    load({a, b});
    QSignalSpy cleaningChanges(&vm, &VM::isCleaningChanged);
    // The batch clean-up is held at index 0 while the single clean-up of B, at index 1, finishes
    // first.
    vm.cleanSelected();
    vm.cleanTarget(b.id.toString());
    ASSERT_EQ(engine.cleans.size(), 2);
    engine.finishClean(1, 20); // the single clean-up ends mid-batch
    ASSERT_TRUE(waitUntil([&] { return vm.targetCount() == 1; }));
    EXPECT_TRUE(vm.isCleaning());
    engine.finishClean(0, 10);
    ASSERT_TRUE(waitUntil([&] { return engine.scans.size() == 2; }));
    EXPECT_TRUE(vm.isCleaning());
    engine.finishScan(1, {});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    // Despite two overlapping clean-ups, isCleaning changes only twice: on at the first and off
    // after the batch's rescan.
    EXPECT_EQ(cleaningChanges.count(), 2);
}

TEST_F(DeveloperViewModelTest, ACleanUpIsRecordedAfterItsModelHasGone)
{
    auto model = std::make_unique<VM>();
    model->setOperations(engine.operations());
    model->setReclaimRecorder(&recorder);
    model->scanTargets();
    engine.finishTools(0, {});
    engine.finishScan(0, {target("Pods", 10, Category::packageManagers, daysAgo(1))});
    ASSERT_TRUE(waitUntil([&] { return model->targetCount() == 1; }));
    model->cleanSelected();
    model.reset(); // the user left the screen
    // The recorder, owned by the fixture, still records the bytes after the model has been
    // destroyed.
    engine.finishClean(0, 8000);
    ASSERT_TRUE(waitUntil([&] { return recorder.pendingCount() == 0; }));
    EXPECT_EQ(recorded, (QList<Recorded>{{CleanCategory::developer, 8000}}));
}
