/*
 * Tests the Trash screen's view model in two ways. HeldTrash supplies operations whose listing and
 * removal futures stay open until a test finishes them by index, so sorting, filtering, kind
 * slices, volume names, selection and the order of deletion, re-listing and announcement can be
 * checked step by step with exact figures. The on-disk fixture runs the model over a real
 * TrashManager in a temporary home, with a home Trash and a per-user Trash on a folder posing as a
 * volume. Those tests check that records leave with their entries, that refused, changed or
 * vanished entries are reported as such, and that each figure the model announces or promises
 * matches what du measures.
 */
#include "viewmodels/trash/TrashFilters.h"
#include "viewmodels/trash/TrashItemListModel.h"
#include "viewmodels/trash/TrashViewModel.h"
#include "core/engines/TrashManager.h"
#include "core/platform/FileNames.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/ByteFormatter.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileRemover.h"
#include "core/services/Preferences.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/DuTotal.h"
#include "tests/support/HardLinks.h"
#include "tests/support/LoopMount.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPromise>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using TrashFilters::AgeFilter;
using TrashFilters::KindFilter;
using TrashFilters::SortOrder;
using Kind = FileItem::Kind;

namespace {

// A fixed clock, handed to the model through the operations' now callback, so that day counts and
// age badges do not depend on when the tests run; every in-memory entry is dated by subtracting
// days from it.
const QDateTime kNow(QDate(2026, 12, 14), QTime(12, 0));

// An entry of an in-memory listing, trashed `daysAgo` days before kNow.
FileItem entry(const QString &path, qint64 size, int daysAgo = 1, bool isDirectory = false)
{
    // Both dates take the same moment, so the age the model derives is exactly `daysAgo` whichever
    // date it reads.
    const QDateTime trashed = kNow.addDays(-daysAgo);
    // The same size fills both size arguments, so the offer finishListing builds from
    // allocatedSize promises exactly the listed size.
    return FileItem::make(path, size, size, trashed, trashed, isDirectory, false);
}

// Keeps the entries' order, so comparisons against expected lists also check sorting.
QStringList names(const QList<TrashFilters::Entry> &entries)
{
    QStringList result;
    for (const TrashFilters::Entry &e : entries)
        result.append(e.item.name());
    return result;
}

// The system as the model sees it, with listings and deletions that run until the test ends them.
struct HeldTrash {
    // One promise per loadTrash call, in call order; tests address them by index, so after an
    // initial load, index 1 is the next listing, such as the one a deletion that left something
    // starts.
    QList<std::shared_ptr<QPromise<QList<TrashOffer>>>> listings;
    // One promise per deletion started; `removed` holds, at the same index, the items that
    // deletion was handed.
    QList<std::shared_ptr<QPromise<RemovalResult>>> removals;
    // Records what each deletion was asked to delete, so tests can check which entries were sent
    // and in what order.
    QList<QList<FileItem>> removed;
    // A volume mounted at /media/u/Backup besides the unlabelled root.
    std::shared_ptr<const Volumes::VolumeNames> volumes = std::make_shared<const Volumes::VolumeNames>(
        QList<Volumes::MountedVolume>{{QStringLiteral("/"), {}}, {QStringLiteral("/media/u/Backup"), {}}});

    // Returns the four callbacks the model uses: list, remove, volume names and now. List and
    // remove start a promise, store it and return its future unfinished, so the model waits until
    // the test calls a finish method. The volume callback reads `volumes` at call time, so
    // replacing it changes what later listings are named by.
    TrashViewModel::Operations operations()
    {
        return {[this] {
                    auto promise = std::make_shared<QPromise<QList<TrashOffer>>>();
                    promise->start();
                    listings.append(promise);
                    return promise->future();
                },
                [this](const QList<FileItem> &items) {
                    auto promise = std::make_shared<QPromise<RemovalResult>>();
                    promise->start();
                    removals.append(promise);
                    removed.append(items);
                    return promise->future();
                },
                [this] { return volumes; }, [] { return kNow; }};
    }
    // Entries whose deletion frees their allocated size.
    void finishListing(int index, const QList<FileItem> &items)
    {
        QList<TrashOffer> offers;
        for (const FileItem &item : items)
            offers.append({item, item.allocatedSize, {}});
        // Each offer frees the item's allocated size; the third field keeps its default.
        finishListing(index, offers);
    }
    void finishListing(int index, const QList<TrashOffer> &offers)
    {
        // Result first, then finish: finishing a promise with no result, as one test does
        // directly, is how a deletion that yields nothing is simulated.
        listings[index]->addResult(offers);
        listings[index]->finish();
    }
    void finishRemoval(int index, RemovalResult result)
    {
        removals[index]->addResult(result);
        removals[index]->finish();
    }
};

// Every test here also runs QAbstractItemModelTester over the row model in fatal mode, so any
// inconsistent insert, remove or dataChanged signal the rows emit aborts the test.
class TrashViewModelTest : public TempHomeTest
{
protected:
    // The tester is built from vm.rows(), which works only because `vm` is declared before
    // `tester` and members are constructed in declaration order.
    TrashViewModelTest()
        : tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        // The held operations are installed before any test calls loadTrash, so every listing goes
        // through `held`.
        vm.setOperations(held.operations());
    }

    // Shows `items` as the result of a finished listing.
    void load(const QList<FileItem> &items)
    {
        // Starts a new listing, then finishes the newest promise, the one just started, even if
        // older listings are still open; the wait lets the queued result reach the model.
        vm.loadTrash();
        held.finishListing(int(held.listings.size()) - 1, items);
        ASSERT_TRUE(waitUntil([&] { return !vm.isLoading(); }));
    }
    // The filtered, sorted rows as the list shows them, by name.
    QStringList rowNames() const { return names(vm.filteredItems()); }

    HeldTrash held;
    TrashViewModel vm;
    QAbstractItemModelTester tester;
};

} // namespace

// A fresh model lists nothing, sorts largest first and filters nothing, and its content state is
// Empty rather than Scanning or List.
TEST_F(TrashViewModelTest, ANewModelIsEmptyAndIdle)
{
    EXPECT_FALSE(vm.isLoading());
    EXPECT_FALSE(vm.isCleaning());
    EXPECT_EQ(vm.itemCount(), 0);
    EXPECT_TRUE(vm.kindSlices().isEmpty());
    EXPECT_TRUE(vm.availableVolumes().isEmpty());
    EXPECT_EQ(vm.selectedSize(), 0);
    EXPECT_EQ(vm.sortOrder(), SortOrder::LargestFirst);
    EXPECT_EQ(vm.ageFilter(), AgeFilter::AllItems);
    EXPECT_EQ(vm.kindFilter(), KindFilter::AllKinds);
    EXPECT_EQ(vm.contentState(), TrashViewModel::ContentState::Empty);
    // The titles come in the order the sort menu shows them.
    EXPECT_EQ(TrashViewModel::sortOrderTitles(), (QStringList{"Largest First", "Smallest First", "Recently Trashed",
                                                              "Oldest in Trash", "Name A-Z", "Name Z-A"}));
}

// ---- Sorting, filtering and the derived values, on in-memory listings

struct TrashSortCase {
    SortOrder order;
    QStringList expected;
};
// Names each parameterised case by its sort order's raw value, so a failure says which order
// broke.
void PrintTo(const TrashSortCase &c, std::ostream *os) { *os << TrashFilters::rawValue(c.order).toStdString(); }

class TrashSortTest : public TrashViewModelTest, public ::testing::WithParamInterface<TrashSortCase>
{
};

// Ties keep listing order: first and second share size 10 and three days, and stay
// first-then-second in every order. Names compare without case, so alpha stays before Alpha in
// both NameAZ and NameZA; the descending order reverses the keys, not the ties.
TEST_P(TrashSortTest, SortsStablyInTheListingOrderForEqualKeys)
{
    // first and second share a size and a date; alpha and Alpha differ only by case.
    load({entry("/t/first", 10, 3), entry("/t/alpha", 30, 1), entry("/t/second", 10, 3), entry("/t/Alpha", 20, 9),
          entry("/t/beta", 5, 0)});
    // Chooses the order by its raw title, as a menu would, which also checks that the title maps
    // back to the same SortOrder.
    vm.setSortOrderTitle(TrashFilters::rawValue(GetParam().order));
    EXPECT_EQ(vm.sortOrder(), GetParam().order);
    EXPECT_EQ(rowNames(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, TrashSortTest,
    ::testing::Values(TrashSortCase{SortOrder::LargestFirst, {"alpha", "Alpha", "first", "second", "beta"}},
                      TrashSortCase{SortOrder::SmallestFirst, {"beta", "first", "second", "Alpha", "alpha"}},
                      TrashSortCase{SortOrder::RecentlyTrashed, {"beta", "alpha", "first", "second", "Alpha"}},
                      TrashSortCase{SortOrder::OldestInTrash, {"Alpha", "first", "second", "alpha", "beta"}},
                      TrashSortCase{SortOrder::NameAZ, {"alpha", "Alpha", "beta", "first", "second"}},
                      TrashSortCase{SortOrder::NameZA, {"second", "first", "beta", "alpha", "Alpha"}}));

// With d days old, PastWeek admits 0 to 6, Between7And30Days admits 7 to 29 and OlderThan30Days
// admits 30 and more; a future date counts as 0 days. The ">30d" suffix appears exactly where
// ageIsOld is true, from 30 days on.
TEST(TrashFilters, AgeBucketsMeetAtSevenAndThirtyDays)
{
    const struct {
        int daysAgo;
        bool older, between, week;
        const char *badge;
    } cases[] = {
        {-2, false, false, true, "Today"}, // dated in the future: 0 days old
        {0, false, false, true, "Today"},
        {1, false, false, true, "Yesterday"},
        {6, false, false, true, "6d ago"},
        {7, false, true, false, "7d ago"},
        {29, false, true, false, "29d ago"},
        {30, true, false, false, "30d ago • >30d"},
        {400, true, false, false, "400d ago • >30d"},
    };
    for (const auto &c : cases) {
        const FileItem item = entry("/t/x", 1, c.daysAgo);
        // Days are measured against the fixed clock, not the current time.
        const int days = item.daysSinceModified(kNow);
        EXPECT_TRUE(TrashFilters::admits(AgeFilter::AllItems, days));
        EXPECT_EQ(TrashFilters::admits(AgeFilter::OlderThan30Days, days), c.older) << c.daysAgo;
        EXPECT_EQ(TrashFilters::admits(AgeFilter::Between7And30Days, days), c.between) << c.daysAgo;
        EXPECT_EQ(TrashFilters::admits(AgeFilter::PastWeek, days), c.week) << c.daysAgo;
        EXPECT_EQ(TrashFilters::ageBadge(days), QString::fromUtf8(c.badge)) << c.daysAgo;
        EXPECT_EQ(TrashFilters::ageIsOld(days), c.older) << c.daysAgo;
    }
    QStringList titles;
    // Each chip is a map with at least a title and a symbol.
    for (const QVariant &chip : TrashViewModel::ageFilterChips())
        titles.append(chip.toMap().value("title").toString() + "/" + chip.toMap().value("symbol").toString());
    EXPECT_EQ(titles, (QStringList{"All Items/clock", "> 30 Days/clock.badge.exclamationmark", "7–30 Days/clock",
                                   "< 7 Days/clock"}));
}

// Search matches names without case and never the folder path; kind, age and volume filters
// combine with it, and an entry must pass all of them. Rows keep the default largest-first order,
// so holiday.mov (700) leads Holiday.JPG (500).
TEST_F(TrashViewModelTest, SearchKindAgeAndVolumeFiltersNarrowTogetherAndResetClearsThemAll)
{
    load({entry("/home/u/.local/share/Trash/files/Holiday.JPG", 500, 40),
          entry("/home/u/.local/share/Trash/files/holiday-notes.txt", 100, 2),
          entry("/home/u/.local/share/Trash/files/photos", 900, 10, true),
          entry("/media/u/Backup/.Trash-1000/files/holiday.mov", 700, 3),
          entry("/media/u/Backup/.Trash-1000/files/other.png", 50, 35)});

    const struct {
        QString search;
        KindFilter kind;
        AgeFilter age;
        QString volume;
        QStringList expected;
    } cases[] = {
        {"HOLIDAY", KindFilter::AllKinds, AgeFilter::AllItems, "", {"holiday.mov", "Holiday.JPG", "holiday-notes.txt"}},
        {"Trash", KindFilter::AllKinds, AgeFilter::AllItems, "", {}}, // the path is never searched
        {"", KindFilter::Images, AgeFilter::AllItems, "", {"Holiday.JPG", "other.png"}},
        {"", KindFilter::AllKinds, AgeFilter::OlderThan30Days, "", {"Holiday.JPG", "other.png"}},
        {"", KindFilter::AllKinds, AgeFilter::Between7And30Days, "", {"photos"}},
        {"", KindFilter::AllKinds, AgeFilter::PastWeek, "", {"holiday.mov", "holiday-notes.txt"}},
        {"", KindFilter::AllKinds, AgeFilter::AllItems, "Backup", {"holiday.mov", "other.png"}},
        {"", KindFilter::Images, AgeFilter::AllItems, "System Disk", {"Holiday.JPG"}},
        {"o", KindFilter::Folders, AgeFilter::PastWeek, "", {}},
    };
    // Each case sets all four filters, so none carries over from the previous case.
    for (const auto &c : cases) {
        vm.setSearchText(c.search);
        vm.setKindFilter(c.kind);
        vm.setAgeFilter(c.age);
        vm.setVolumeFilter(c.volume);
        EXPECT_EQ(rowNames(), c.expected) << c.search.toStdString() << " " << int(c.kind) << " " << int(c.age) << " "
                                          << c.volume.toStdString();
        // A filtered-empty list is still the List state, unlike a Trash with nothing in it.
        EXPECT_EQ(vm.isFilteredEmpty(), c.expected.isEmpty());
        // The filtered-empty message sits in the list, under the chips that can undo it.
        EXPECT_EQ(vm.contentState(), TrashViewModel::ContentState::List);
    }
    // The search term is quoted when search text is set; without it the message names the other
    // filters instead.
    EXPECT_EQ(vm.filteredEmptyDescription(), "No items match 'o'. Check your spelling or reset active filters.");
    vm.setSearchText({});
    EXPECT_EQ(vm.filteredEmptyDescription(), "No items match the active age, kind, or volume filters.");

    // A sort order is set first to show that resetFilters leaves sorting alone.
    vm.setSortOrder(SortOrder::NameAZ);
    QSignalSpy volumeChanges(&vm, &TrashViewModel::volumeFilterChanged);
    // The volume filter was already empty from the last case, so resetting it emits no
    // volumeFilterChanged.
    vm.resetFilters();
    EXPECT_EQ(volumeChanges.count(), 0); // already every volume
    EXPECT_EQ(vm.kindFilter(), KindFilter::AllKinds);
    EXPECT_EQ(vm.ageFilter(), AgeFilter::AllItems);
    EXPECT_EQ(vm.sortOrder(), SortOrder::NameAZ);
    // NameAZ compares without case: holiday-notes.txt sorts before Holiday.JPG because '-' comes
    // before '.'.
    EXPECT_EQ(rowNames(), (QStringList{"holiday-notes.txt", "Holiday.JPG", "holiday.mov", "other.png", "photos"}));
    QSignalSpy anyChange(&vm, &TrashViewModel::filteredChanged);
    // A second reset changes nothing, so filteredChanged is not emitted at all.
    vm.resetFilters();
    EXPECT_EQ(anyChange.count(), 0);
}

// Slices are computed over the whole listing, ignoring the search and kind filters set below; each
// kind's bytes are summed and kinds with zero bytes get no slice.
TEST_F(TrashViewModelTest, KindSlicesCoverTheWholeListLargestFirstAndSkipEmptyKinds)
{
    load({entry("/t/a.zip", 300), entry("/t/b.png", 100), entry("/t/c.zip", 200), entry("/t/empty.mp3", 0),
          entry("/t/d.dmg", 500), entry("/t/e.png", 400)});
    // Both filters would hide everything but the archives; the slices below still count every
    // kind.
    vm.setSearchText("zip");
    vm.setKindFilter(KindFilter::Archives);
    const QList<TrashFilters::KindSlice> slices = vm.kindSlices();
    ASSERT_EQ(slices.size(), 3); // no slice for the zero-byte audio
    // Disk Images, Archives and Images each total 500 bytes, out of 300+100+200+0+500+400 = 1500.
    EXPECT_EQ(slices[0].title, "Disk Images"); // 500 ties with the images; the kind table's order decides
    EXPECT_EQ(slices[0].colorName, "orange");
    EXPECT_EQ(slices[1].title, "Archives");
    EXPECT_EQ(slices[1].bytes, 500);
    EXPECT_EQ(slices[1].itemCount, 2);
    EXPECT_EQ(slices[2].title, "Images");
    EXPECT_EQ(slices[2].colorName, "purple");
    EXPECT_EQ(vm.totalSize(), 1500);

    const QVariantMap first = vm.kindSliceValues().first().toMap();
    EXPECT_EQ(first.value("kind").value<KindFilter>(), KindFilter::DiskImages);
    // 500 of 1500 bytes gives 33.3%, with the item count after it.
    EXPECT_EQ(first.value("detail").toString(), "(33.3% • 1 items)");
    EXPECT_EQ(first.value("help").toString(), "Disk Images: 500 bytes (1 items) • Click to filter");
    // The proportion is the raw fraction 500/1500, unrounded.
    EXPECT_DOUBLE_EQ(first.value("proportion").toDouble(), 1.0 / 3.0);

    // A kind filter whose kind has left the list stays in force, and keeps its title and colour.
    load({entry("/t/only.txt", 1)});
    // The Archives filter survives a reload in which no archive is listed.
    EXPECT_EQ(vm.kindFilter(), KindFilter::Archives);
    EXPECT_EQ(vm.kindFilterTitle(), "Archives");
    EXPECT_EQ(vm.kindFilterColorName(), "red");
    ASSERT_EQ(vm.kindSlices().size(), 1);
    // A 1-byte Trash divides by 1.
    EXPECT_EQ(vm.kindSliceValues().first().toMap().value("detail").toString(), "(100.0% • 1 items)");

    // Two zero-byte entries make a total of 0, and no kind gets a slice.
    load({entry("/t/z1", 0), entry("/t/z2", 0)});
    EXPECT_TRUE(vm.kindSlices().isEmpty());

    // Toggling a kind sets it when another is in force and clears it back to AllKinds when it is
    // already set.
    vm.toggleKindFilter(KindFilter::Videos);
    EXPECT_EQ(vm.kindFilter(), KindFilter::Videos);
    vm.toggleKindFilter(KindFilter::Videos);
    EXPECT_EQ(vm.kindFilter(), KindFilter::AllKinds);
}

// Entries are grouped by the volume their path lies on: the unlabelled root is called System Disk
// and the mount at /media/u/Backup is called Backup. The chips use an external-drive symbol for
// Backup and an internal-drive symbol for the root.
TEST_F(TrashViewModelTest, VolumesAreNamedAsTheApplicationNamesThem)
{
    load({entry("/home/u/.local/share/Trash/files/a", 1), entry("/media/u/Backup/.Trash-1000/files/b", 1),
          entry("/home/u/.local/share/Trash/files/c", 1), entry("/media/u/Backup/.Trash-1000/files/d", 1)});
    EXPECT_EQ(vm.availableVolumes(), (QStringList{"Backup", "System Disk"}));
    EXPECT_TRUE(vm.showsVolumeChips());
    const QVariantList chips = vm.availableVolumeValues();
    EXPECT_EQ(chips[0].toMap().value("symbol").toString(), "externaldrive");
    EXPECT_EQ(chips[1].toMap().value("symbol").toString(), "internaldrive");

    // The root badge is left out wherever the root is named; a labelled root is no exception.
    held.volumes = std::make_shared<const Volumes::VolumeNames>(
        QList<Volumes::MountedVolume>{{QStringLiteral("/"), QStringLiteral("Fedora")}});
    load({entry("/home/u/.local/share/Trash/files/a", 1), entry("/media/u/Backup/.Trash-1000/files/b", 1)});
    EXPECT_EQ(vm.availableVolumes(), (QStringList{"Fedora"}));
    // One volume leaves nothing to choose between, so no volume chips are shown.
    EXPECT_FALSE(vm.showsVolumeChips());
    const QModelIndex row = vm.rows()->index(0);
    EXPECT_EQ(row.data(TrashItemListModel::VolumeNameRole).toString(), "Fedora");
    // The volume badge marks entries off the root, and a labelled root gets none either.
    EXPECT_FALSE(row.data(TrashItemListModel::ShowsVolumeBadgeRole).toBool());
}

// Each row role is derived from the FileItem and the volume names: the parent folder is the path
// minus the name, and 2048 bytes format as 2.00 KB. A 31-day-old video gets the old badge and its
// volume badge; a 29-day-old folder on the root gets neither.
TEST_F(TrashViewModelTest, RowsCarryWhatTheRowShows)
{
    load({entry("/media/u/Backup/.Trash-1000/files/Old Film.mkv", 2048, 31),
          entry("/home/u/.local/share/Trash/files/Drafts", 10, 29, true)});
    const QModelIndex film = vm.rows()->index(0);
    EXPECT_EQ(film.data(TrashItemListModel::NameRole).toString(), "Old Film.mkv");
    EXPECT_EQ(film.data(TrashItemListModel::ParentFolderRole).toString(), "/media/u/Backup/.Trash-1000/files");
    EXPECT_EQ(film.data(TrashItemListModel::SizeTextRole).toString(), "2.00 KB");
    EXPECT_EQ(film.data(TrashItemListModel::KindTitleRole).toString(), "Videos");
    EXPECT_EQ(film.data(TrashItemListModel::KindColorRole).toString(), "blue");
    EXPECT_TRUE(film.data(TrashItemListModel::ShowsVolumeBadgeRole).toBool());
    EXPECT_EQ(film.data(TrashItemListModel::AgeBadgeRole).toString(), "31d ago • >30d");
    EXPECT_TRUE(film.data(TrashItemListModel::AgeIsOldRole).toBool());
    // The icon comes from an image-provider URL, not a file path.
    EXPECT_EQ(film.data(TrashItemListModel::IconSourceRole).toUrl().scheme(), "image");
    const QModelIndex drafts = vm.rows()->index(1);
    EXPECT_EQ(drafts.data(TrashItemListModel::KindTitleRole).toString(), "Folders");
    EXPECT_FALSE(drafts.data(TrashItemListModel::ShowsVolumeBadgeRole).toBool());
    EXPECT_EQ(drafts.data(TrashItemListModel::AgeBadgeRole).toString(), "29d ago");
    EXPECT_FALSE(drafts.data(TrashItemListModel::AgeIsOldRole).toBool());
}

// A name that is not UTF-8 (a Latin-1 "café" from an old disk) is shown with its byte written
// out, in the row and in the sheet that deletes it, never as "�".
TEST_F(TrashViewModelTest, NamesThatAreNotUtf8AreShownWithTheirBytesWrittenOut)
{
    // The path is built from raw bytes, so its name holds bytes that are not valid UTF-8.
    load({entry(FileNames::decode("/home/u/.local/share/Trash/files/d\xE9j\xE0/caf\xE9.txt"), 10)});
    const QModelIndex row = vm.rows()->index(0);
    // Invalid bytes are shown as backslash-x escapes in both the name and the parent folder.
    EXPECT_EQ(row.data(TrashItemListModel::NameRole).toString(), "caf\\xE9.txt");
    EXPECT_EQ(row.data(TrashItemListModel::ParentFolderRole).toString(), "/home/u/.local/share/Trash/files/d\\xE9j\\xE0");
    // The confirmation sheet is looked up by the row's id and shows the same escaped name in its
    // title.
    const QVariantMap sheet = vm.item(row.data(TrashItemListModel::IdRole).toString());
    EXPECT_EQ(sheet.value("title").toString(), QStringLiteral("Permanently Delete “caf\\xE9.txt”?"));
    // The path the row acts on keeps its bytes.
    EXPECT_EQ(FileNames::encode(row.data(TrashItemListModel::PathRole).toString()),
              QByteArray("/home/u/.local/share/Trash/files/d\xE9j\xE0/caf\xE9.txt"));
}

// Selection is a set of ids kept apart from the filters: hidden entries stay selected and count in
// sizes and summaries. Select-all adds only what is shown, while deselect-all clears everything.
TEST_F(TrashViewModelTest, SelectionCountsHiddenEntriesAndEachButtonDoesItsOwnPart)
{
    const FileItem a = entry("/t/a.png", 100);
    const FileItem b = entry("/t/b.zip", 200);
    const FileItem c = entry("/t/c.png", 400);
    load({a, b, c});
    QSignalSpy changed(vm.rows(), &QAbstractItemModel::dataChanged);
    vm.toggleSelection(b.id.toString());
    // Toggling one row emits a single dataChanged, for that row only.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(vm.rows()->index(1).data(TrashItemListModel::IsSelectedRole).toBool());

    vm.setKindFilter(KindFilter::Images); // b is hidden now and still counts
    EXPECT_EQ(vm.selectedSize(), 200);
    // With images shown, a and c join b, which stays selected though hidden: 100+200+400 = 700.
    vm.selectAllFiltered();
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{a.id, b.id, c.id}));
    EXPECT_EQ(vm.selectedSize(), 700);
    EXPECT_EQ(vm.selectionSummary(), "Selected: 3 items (700 bytes)");
    EXPECT_EQ(vm.deleteSelectedSubtitle(),
              "This will permanently erase 3 selected items (700 bytes) without placing them in the Trash. This action "
              "cannot be undone.");
    // Two toggles of the same id cancel out.
    vm.toggleSelection(a.id);
    vm.toggleSelection(a.id);
    EXPECT_EQ(vm.selectedCount(), 3);

    vm.setSearchText("nothing");
    // The search matches nothing, so nothing is added.
    vm.selectAllFiltered(); // adds nothing
    EXPECT_EQ(vm.selectedCount(), 3);
    vm.deselectAll(); // also what the filters hide
    EXPECT_TRUE(vm.selectedIDs().isEmpty());
    EXPECT_EQ(vm.selectionSummary(), "Selected: 0 items (0 bytes)");
}

// A reload keeps only the selected ids that appear in the new listing; `b` keeps its id because
// the same FileItem is listed again.
TEST_F(TrashViewModelTest, AReloadKeepsOnlyTheSelectedIdsItStillLists)
{
    const FileItem a = entry("/t/a", 1);
    const FileItem b = entry("/t/b", 2);
    load({a, b});
    vm.toggleSelection(a.id);
    vm.toggleSelection(b.id);
    QSignalSpy selection(&vm, &TrashViewModel::selectionChanged);
    load({b, entry("/t/new", 3)});
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{b.id}));
    EXPECT_EQ(vm.selectedSize(), 2);
    // Dropping `a` from the selection is announced once.
    EXPECT_EQ(selection.count(), 1);
    // A real listing gives every entry a new id: nothing stays selected.
    load({entry("/t/b", 2)});
    EXPECT_TRUE(vm.selectedIDs().isEmpty());
}

// Listings 1 and 2 are open together. Finishing the later one ends loading, and the earlier one's
// result, delivered afterwards, is ignored.
TEST_F(TrashViewModelTest, TheLatestListingWinsAndTheModelLoadsUntilItEnds)
{
    load({entry("/t/shown", 1)});
    vm.loadTrash();
    // A reload of a Trash that already shows rows goes back to Scanning until a listing ends.
    EXPECT_EQ(vm.contentState(), TrashViewModel::ContentState::Scanning);
    vm.loadTrash();
    held.finishListing(2, {entry("/t/latest", 1)});
    ASSERT_TRUE(waitUntil([&] { return !vm.isLoading(); }));
    held.finishListing(1, {entry("/t/stale", 1)});
    // Waits until the stale result has reached the model, so the row check below really tests that
    // it was ignored.
    ASSERT_TRUE(waitUntilDelivered(held.listings[1]->future()));
    EXPECT_EQ(rowNames(), (QStringList{"latest"}));
    EXPECT_EQ(vm.contentState(), TrashViewModel::ContentState::List);
}

// ---- Deleting, with held results

TEST_F(TrashViewModelTest, EmptyingDeletesTheCountedEntriesAndKeepsWhatCouldNotBeDeleted)
{
    // Emptying sends every listed entry, ignoring search and selection. While it runs, further
    // deletions are ignored. An entry that fails stays on disk, so the Trash is listed again, and
    // the end is announced only after that listing.
    const FileItem a = entry("/t/a", 100);
    const FileItem stuck = entry("/t/stuck", 200);
    const FileItem c = entry("/t/c", 300);
    load({a, stuck, c});
    vm.setSearchText("a"); // the filters play no part
    vm.toggleSelection(stuck.id);
    EXPECT_EQ(vm.emptyTrashSubtitle(), "This will permanently erase all 3 items in Trash (600 bytes). This action cannot be undone.");

    QSignalSpy emptied(&vm, &TrashViewModel::trashEmptied);
    // The search text and the selection play no part: all three entries go out.
    vm.emptyTrash();
    EXPECT_TRUE(vm.isCleaning());
    vm.emptyTrash(); // a second press while it runs does nothing
    vm.deleteSelected();
    // A second empty and a delete-selected during the first are both ignored, so only one removal
    // started.
    ASSERT_EQ(held.removals.size(), 1);
    EXPECT_EQ(held.removed[0].size(), 3);

    // 100 and 300 bytes were freed; the stuck entry's 200 stayed.
    RemovalResult result{400, {{stuck.path(), "Operation not permitted"}}};
    held.finishRemoval(0, result);
    // What stayed is listed again; the emptying counts until that listing has ended.
    ASSERT_TRUE(waitUntil([&] { return held.listings.size() == 2; }));
    EXPECT_TRUE(vm.isCleaning());
    EXPECT_EQ(emptied.count(), 0);
    // The relisting passes the same FileItem, so the stuck row keeps its id.
    held.finishListing(1, {stuck});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    ASSERT_EQ(emptied.count(), 1);
    // The announced figure is the removal's 400 bytes.
    EXPECT_EQ(emptied.at(0).at(0).toLongLong(), 400);
    EXPECT_EQ(vm.lastFreedBytes(), 400);
    ASSERT_EQ(vm.itemCount(), 1);
    EXPECT_EQ(vm.trashItems()[0].item.id, stuck.id); // still on disk, so still listed
    // The entry it failed to delete is no longer selected.
    EXPECT_TRUE(vm.selectedIDs().isEmpty());          // and not selected
    EXPECT_EQ(vm.cleanupReport()->failureCount(), 1);
    EXPECT_EQ(vm.cleanupReport()->title(), "1 Item Could Not Be Removed");
}

// An entry that keeps a volume mounted inside it is still on disk, though the report names the
// mount point rather than the entry: its row stays while the Trash is listed again.
TEST_F(TrashViewModelTest, AnEntryThatKeptAMountPointStaysListed)
{
    // Two mount points inside `box` were kept, so `box` is still on disk and stays listed while
    // `other` leaves at once.
    const FileItem box = entry("/t/box", 100, 1, true);
    const FileItem other = entry("/t/other", 200);
    load({box, other});
    vm.emptyTrash();
    RemovalResult result{250};
    result.addKept(KeptItem::mountPoint("/t/box/sub/tm"));
    result.addKept(KeptItem::mountPoint("/t/box/sub/bm"));
    held.finishRemoval(0, result);
    ASSERT_TRUE(waitUntil([&] { return held.listings.size() == 2; }));
    // Before the relisting ends, rows already show only what stayed.
    EXPECT_EQ(names(vm.trashItems()), QStringList{"box"});
    held.finishListing(1, {box});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    EXPECT_EQ(vm.cleanupReport()->title(), "2 Mount Points Were Kept");
}

// An entry another program deleted first is not on disk: its row leaves with the deleted ones,
// and the Trash is not listed again for it (nothing that stayed could look different).
TEST_F(TrashViewModelTest, AnEntryAlreadyGoneLeavesWithTheRestWithoutAnotherListing)
{
    // An entry reported gone is treated like a deleted one: nothing stayed, so no relisting is
    // started and cleaning ends at once.
    const FileItem a = entry("/t/a", 100);
    const FileItem gone = entry("/t/gone", 200);
    load({a, gone});
    QSignalSpy emptied(&vm, &TrashViewModel::trashEmptied);
    vm.emptyTrash();
    RemovalResult result{100};
    result.addGone(gone.path());
    held.finishRemoval(0, result);
    // Waits for either outcome, so a wrongly started listing is caught at once rather than by a
    // timeout.
    ASSERT_TRUE(waitUntil([&] { return emptied.count() == 1 || held.listings.size() > 1; }));
    EXPECT_EQ(held.listings.size(), 1);
    EXPECT_FALSE(vm.isCleaning());
    EXPECT_EQ(vm.itemCount(), 0);
    EXPECT_EQ(emptied.at(0).at(0).toLongLong(), 100);
    EXPECT_EQ(vm.cleanupReport()->title(), "1 Item Was Already Gone");
}

// The selection goes out in listing order whatever the filters hide; rows leave only for entries
// that went, and the selection is cleared.
TEST_F(TrashViewModelTest, DeletingTheSelectionTakesHiddenEntriesAndDropsOnlyWhatWent)
{
    const FileItem shown = entry("/t/shown.png", 10);
    const FileItem hidden = entry("/t/hidden.zip", 20);
    const FileItem stuck = entry("/t/stuck.png", 40);
    const FileItem kept = entry("/t/kept.png", 80);
    load({shown, hidden, stuck, kept});
    vm.toggleSelection(shown.id);
    vm.toggleSelection(hidden.id);
    vm.toggleSelection(stuck.id);
    vm.setKindFilter(KindFilter::Images);

    QSignalSpy deleted(&vm, &TrashViewModel::selectedDeleted);
    vm.deleteSelected();
    ASSERT_EQ(held.removals.size(), 1);
    QStringList sent;
    for (const FileItem &item : held.removed[0])
        sent.append(item.name());
    // `kept` was never selected, so it is not sent; `hidden` is sent though the Images filter
    // hides it.
    EXPECT_EQ(sent, (QStringList{"shown.png", "hidden.zip", "stuck.png"})); // list order, filters ignored
    // shown (10) and hidden (20) went, freeing 30; stuck stayed.
    held.finishRemoval(0, {30, {{stuck.path(), "busy"}}});
    ASSERT_TRUE(waitUntil([&] { return held.listings.size() == 2; }));
    held.finishListing(1, {stuck, kept});
    ASSERT_TRUE(waitUntil([&] { return deleted.count() == 1; }));
    EXPECT_EQ(deleted.at(0).at(0).toLongLong(), 30);
    // Under the Images filter, largest first: kept.png (80), then stuck.png (40).
    EXPECT_EQ(rowNames(), (QStringList{"kept.png", "stuck.png"}));
    EXPECT_TRUE(vm.selectedIDs().isEmpty());

    // Nothing selected: nothing goes, and the freed figure is 0.
    vm.deleteSelected();
    ASSERT_EQ(held.removals.size(), 2);
    EXPECT_TRUE(held.removed[1].isEmpty());
    held.finishRemoval(1, {});
    ASSERT_TRUE(waitUntil([&] { return deleted.count() == 2; }));
    EXPECT_EQ(vm.lastFreedBytes(), 0);
    EXPECT_EQ(vm.itemCount(), 2);
}

// A single deletion announces the bytes the removal reports rather than the listed size. It leaves
// other selected entries selected, and it announces only once cleaning has ended.
TEST_F(TrashViewModelTest, ASingleDeletionReportsTheManagersBytesNotTheListedSize)
{
    const FileItem a = entry("/t/a", 1000);
    const FileItem b = entry("/t/b", 5000);
    load({a, b});
    vm.toggleSelection(a.id);
    vm.toggleSelection(b.id);
    QSignalSpy deleted(&vm, &TrashViewModel::itemDeleted);
    QSignalSpy lastFreed(&vm, &TrashViewModel::lastFreedBytesChanged);
    bool cleaningWhenTold = true;
    // Captures isCleaning at the moment the signal fires, to check the order of state change and
    // announcement.
    QObject::connect(&vm, &TrashViewModel::itemDeleted, &vm, [&] { cleaningWhenTold = vm.isCleaning(); });

    vm.deleteItem(a.id.toString());
    // 640 freed against a listed 1000.
    held.finishRemoval(0, {640, {}}); // the entry had shrunk since it was listed
    ASSERT_TRUE(waitUntil([&] { return deleted.count() == 1; }));
    EXPECT_EQ(deleted.at(0).at(0).toLongLong(), 640);
    EXPECT_FALSE(cleaningWhenTold) << "the end is announced once the deletion no longer counts";
    // Only the deleted entry leaves the selection; b stays selected.
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{b.id}));
    EXPECT_EQ(rowNames(), (QStringList{"b"}));

    vm.deleteItem(b.id.toString());
    // A refusal frees 0 bytes and leaves b on disk, so a relisting follows.
    held.finishRemoval(1, {0, {{b.path(), "Permission denied"}}});
    ASSERT_TRUE(waitUntil([&] { return held.listings.size() == 2; }));
    held.finishListing(1, {b});
    ASSERT_TRUE(waitUntil([&] { return deleted.count() == 2; }));
    EXPECT_EQ(deleted.at(1).at(0).toLongLong(), 0);
    EXPECT_EQ(rowNames(), (QStringList{"b"})); // still on disk
    EXPECT_TRUE(vm.selectedIDs().isEmpty());
    EXPECT_EQ(vm.cleanupReport()->message(), "Nothing was freed. 1 item could not be removed and is still on disk.");
    // Neither single deletion moved lastFreedBytes, even the one that freed 640.
    EXPECT_EQ(lastFreed.count(), 0);
    EXPECT_EQ(vm.item(b.id.toString()).value("title").toString(), "Permanently Delete “b”?");
}

TEST_F(TrashViewModelTest, AnEntryThatLostPartOfItsContentsShowsWhatIsLeft)
{
    // Of 124000 listed bytes, 72000 were freed and 52000 remain; the row takes the remaining size
    // from remainingSizes as soon as the removal ends.
    const FileItem folder = entry("/t/locked-stuff", 124000, 1, true);
    const FileItem other = entry("/t/other", 1000);
    load({folder, other});
    vm.emptyTrash();
    RemovalResult partial{72000, {{folder.path(), "Operation not permitted"}}};
    partial.remainingSizes.insert(folder.path(), 52000);
    held.finishRemoval(0, partial);
    // Before the listing that follows has ended.
    ASSERT_TRUE(waitUntil([&] { return held.listings.size() == 2; }));
    EXPECT_EQ(rowNames(), (QStringList{"locked-stuff"}));
    // Checked before the relisting ends: the row shows the reported 52000.
    EXPECT_EQ(vm.trashItems().value(0).item.size, 52000) << "the row shows what is left, not its listed size";
    // `other` was deleted, so the total is the folder's 52000 alone.
    EXPECT_EQ(vm.totalSize(), 52000);
    held.finishListing(1, {entry("/t/locked-stuff", 52000, 1, true)});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
}

// An entry kept as changed since it was listed is another file now: once the deletion ends, its
// row shows it as the listing that follows the deletion found it, whichever way it was deleted.
class KeptEntryTest : public TrashViewModelTest, public ::testing::WithParamInterface<const char *> {};

// An entry refused as changed is shown as the relisting found it, not as first listed: 13 bytes,
// dated today. A single deletion frees 0 because only the changed entry was sent; the other two
// also free `other`'s 1000.
TEST_P(KeptEntryTest, ShowsTheEntryAsItIsNow)
{
    const FileItem other = entry("/t/other", 1000);
    const FileItem changed = entry("/t/draft.txt", 4000, 3);
    load({other, changed});
    const QString how = GetParam();
    if (how == QLatin1String("single"))
        vm.deleteItem(changed.id.toString());
    else if (how == QLatin1String("all"))
        vm.emptyTrash();
    else {
        vm.toggleSelection(changed.id);
        vm.deleteSelected();
    }
    ASSERT_EQ(held.removals.size(), 1);
    // The single deletion sends only the changed entry, so it frees nothing; emptying and the
    // selection both also remove `other`, freeing 1000.
    held.finishRemoval(0, {how == QLatin1String("single") ? 0 : 1000, {{changed.path(), "changed since it was listed"}}});

    ASSERT_TRUE(waitUntil([&] { return held.listings.size() == 2; }));
    EXPECT_TRUE(vm.isCleaning()) << "a second deletion waits for the rows to be right";
    const FileItem now = entry("/t/draft.txt", 13, 0);
    // After a single deletion `other` is still there, so the relisting includes it.
    held.finishListing(1, how == QLatin1String("single") ? QList<FileItem>{other, now} : QList<FileItem>{now});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    const QList<TrashFilters::Entry> rows = vm.filteredItems();
    const auto draft = std::find_if(rows.cbegin(), rows.cend(), [](const TrashFilters::Entry &e) { return e.item.name() == "draft.txt"; });
    ASSERT_NE(draft, rows.cend());
    EXPECT_EQ(draft->item.size, 13);
    EXPECT_EQ(draft->item.dateModified, now.dateModified) << "trashed today, not three days ago";
    // With `other` kept: 1000 + 13 = 1013; otherwise only the 13-byte draft.
    EXPECT_EQ(vm.totalSize(), how == QLatin1String("single") ? 1013 : 13);
}

INSTANTIATE_TEST_SUITE_P(Deletions, KeptEntryTest, ::testing::Values("single", "all", "selected"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// A removal future that finishes with no result emits cleanupFailed, ends cleaning and leaves rows
// and selection as they were.
TEST_F(TrashViewModelTest, ADeletionWithoutAResultChangesNothing)
{
    const FileItem a = entry("/t/a", 10);
    load({a});
    vm.toggleSelection(a.id);
    QSignalSpy failed(&vm, &TrashViewModel::cleanupFailed);
    vm.deleteSelected();
    held.removals[0]->finish();
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    EXPECT_FALSE(vm.isCleaning());
    EXPECT_EQ(vm.itemCount(), 1);
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{a.id}));
}

// A relisting that ends mid-deletion gives the same files new ids, so removed entries are matched
// by path: a and b leave, and the newcomer stays.
TEST_F(TrashViewModelTest, EntriesListedAgainDuringADeletionAreMatchedByLocation)
{
    load({entry("/t/a", 10), entry("/t/b", 20)});
    vm.emptyTrash();
    // A reload ends while the deletion runs: the same files under new ids, and one newcomer.
    load({entry("/t/a", 10), entry("/t/b", 20), entry("/t/late", 5)});
    held.finishRemoval(0, {30, {}});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    EXPECT_EQ(rowNames(), (QStringList{"late"}));
}

// ---- A real freedesktop Trash in a temporary home

namespace {

// Writes the entry under files/ and its record under info/, whose DeletionDate is what the model
// dates the entry by.
void trashFile(const QString &trash, const QString &name, const QByteArray &contents, const QDateTime &deleted)
{
    QDir().mkpath(trash + "/files");
    QDir().mkpath(trash + "/info");
    QFile file(trash + "/files/" + name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
    file.close();
    QFile info(FreedesktopTrash::infoFile(trash, name));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("[Trash Info]\nPath=/somewhere/" + QFile::encodeName(name) + "\nDeletionDate="
               + deleted.toString(Qt::ISODate).toUtf8() + "\n");
}

// Stores a one-path JSON array under the exclusion preference, which makes the removal layer
// refuse that path.
void exclude(const QString &path)
{
    Preferences::shared().setValue(ExclusionManager::preferenceKey(),
                                   QString::fromUtf8(QJsonDocument(QJsonArray{path}).toJson()));
}

class TrashViewModelOnDiskTest : public TempHomeTest
{
protected:
    // `volume` is a folder in the temporary home that the manager treats as the only extra mount,
    // and the names callback names it. The recorder appends each reclaimed figure to `recorded`.
    // Members are built in declaration order, so `volume` and `recorded` exist before the lambdas
    // that read them run; `vm` is declared last and destroyed first, before the recorder and
    // manager it uses.
    TrashViewModelOnDiskTest()
        : volume(home.filePath("Volumes/Backup"))
        , manager([this] { return QStringList{volume}; })
        , recorder([this](CleanCategory category, qint64 bytes) { recorded.append({category, bytes}); })
    {
        vm.setOperations(TrashViewModel::operationsOn(&manager, [this] {
            return std::make_shared<const Volumes::VolumeNames>(
                QList<Volumes::MountedVolume>{{QStringLiteral("/"), {}}, {volume, {}}});
        }));
        vm.setReclaimRecorder(&recorder);
    }

    QString homeTrash() const { return FreedesktopTrash::homeTrashPath(); }
    // The per-user Trash at the top of a volume, named after the current user id.
    QString volumeTrash() const { return volume + QStringLiteral("/.Trash-%1").arg(::getuid()); }
    void loadNow()
    {
        vm.loadTrash();
        ASSERT_TRUE(waitUntil([&] { return !vm.isLoading(); }));
    }
    // Returns the first listed entry with that name, or null when none has it.
    const TrashFilters::Entry *find(const QString &name) const
    {
        for (const TrashFilters::Entry &e : vm.trashItems()) {
            if (e.item.name() == name)
                return &e;
        }
        return nullptr;
    }

    QString volume;
    TrashManager manager;
    QList<std::pair<CleanCategory, qint64>> recorded;
    ReclaimRecorder recorder;
    TrashViewModel vm;
};

} // namespace

// Entries from both Trash folders are listed together, each dated by its record, with the volume
// folder named after its last path component and the home on the root named System Disk.
TEST_F(TrashViewModelOnDiskTest, ListsBothTrashFoldersDatedByTheirRecordsAndNamedByVolume)
{
    const QDateTime now = QDateTime::currentDateTime();
    trashFile(homeTrash(), "report.pdf", "pdf", now.addDays(-45));
    trashFile(homeTrash(), "song.mp3", QByteArray(9000, 's'), now.addDays(-3));
    trashFile(volumeTrash(), "film.mkv", QByteArray(20000, 'f'), now.addDays(-10));
    loadNow();

    ASSERT_EQ(vm.itemCount(), 3);
    EXPECT_EQ(vm.availableVolumes(), (QStringList{"Backup", "System Disk"}));
    EXPECT_EQ(find("film.mkv")->volumeName, "Backup");
    // The record's DeletionDate, 45 days back, gives the age, not the file's own times.
    EXPECT_EQ(find("report.pdf")->item.daysSinceModified(), 45);
    EXPECT_EQ(find("song.mp3")->item.kind(), Kind::audio);

    vm.setAgeFilter(AgeFilter::OlderThan30Days);
    EXPECT_EQ(names(vm.filteredItems()), (QStringList{"report.pdf"}));
    vm.setAgeFilter(AgeFilter::AllItems);
    vm.setVolumeFilter("Backup");
    EXPECT_EQ(names(vm.filteredItems()), (QStringList{"film.mkv"}));
    vm.setVolumeFilter({});
    vm.setSortOrder(SortOrder::RecentlyTrashed);
    // Most recently trashed first: 3, 10 and 45 days.
    EXPECT_EQ(names(vm.filteredItems()), (QStringList{"song.mp3", "film.mkv", "report.pdf"}));
}

// Every deletion path removes the record with the entry, and an entry the removal layer refuses
// stays with its record. Only the entries listed before a deletion go. Each reclaim is recorded
// asynchronously, so the test waits for it. A deletion that frees nothing records nothing: the
// stuck entry's refusal leaves the count at one.
TEST_F(TrashViewModelOnDiskTest, EveryDeletionPathTakesTheRecordAlongAndKeepsAnUndeletableEntry)
{
    const QDateTime now = QDateTime::currentDateTime();
    trashFile(homeTrash(), "one.txt", QByteArray(5000, '1'), now.addDays(-1));
    trashFile(homeTrash(), "two.txt", QByteArray(6000, '2'), now.addDays(-1));
    trashFile(homeTrash(), "stuck.txt", QByteArray(7000, 's'), now.addDays(-1));
    trashFile(volumeTrash(), "three.txt", QByteArray(8000, '3'), now.addDays(-1));
    exclude(FreedesktopTrash::filesFolder(homeTrash()) + "/stuck.txt"); // the removal layer refuses it
    loadNow();
    ASSERT_EQ(vm.itemCount(), 4);
    // The listed size is read before deletion and is the figure expected back.
    const qint64 oneSize = find("one.txt")->item.size;

    // One entry.
    QSignalSpy single(&vm, &TrashViewModel::itemDeleted);
    vm.deleteItem(find("one.txt")->item.id.toString());
    ASSERT_TRUE(waitUntil([&] { return single.count() == 1; }));
    EXPECT_EQ(single.at(0).at(0).toLongLong(), oneSize);
    EXPECT_FALSE(QFileInfo::exists(FreedesktopTrash::filesFolder(homeTrash()) + "/one.txt"));
    EXPECT_FALSE(QFileInfo::exists(FreedesktopTrash::infoFile(homeTrash(), "one.txt")));
    ASSERT_TRUE(waitUntil([&] { return recorded.size() == 1; }));
    EXPECT_EQ(recorded[0], std::make_pair(CleanCategory::trash, oneSize));

    vm.deleteItem(find("stuck.txt")->item.id.toString());
    ASSERT_TRUE(waitUntil([&] { return single.count() == 2; }));
    // The refused entry frees 0 and stays listed.
    EXPECT_EQ(single.at(1).at(0).toLongLong(), 0);
    EXPECT_TRUE(find("stuck.txt"));
    EXPECT_TRUE(QFileInfo::exists(FreedesktopTrash::infoFile(homeTrash(), "stuck.txt")));
    EXPECT_EQ(vm.cleanupReport()->failureCount(), 1);

    // The selection, with the undeletable entry in it.
    vm.toggleSelection(find("two.txt")->item.id);
    vm.toggleSelection(find("stuck.txt")->item.id);
    const qint64 twoSize = find("two.txt")->item.size;
    QSignalSpy selected(&vm, &TrashViewModel::selectedDeleted);
    vm.deleteSelected();
    ASSERT_TRUE(waitUntil([&] { return selected.count() == 1; }));
    // The selection holds `two` and `stuck`, and only `two`'s bytes are freed.
    EXPECT_EQ(vm.lastFreedBytes(), twoSize);
    EXPECT_FALSE(QFileInfo::exists(FreedesktopTrash::infoFile(homeTrash(), "two.txt")));
    EXPECT_FALSE(find("two.txt"));
    EXPECT_TRUE(find("stuck.txt"));
    EXPECT_TRUE(vm.selectedIDs().isEmpty());

    // The whole Trash, with an entry that arrived after the listing: it was never shown or
    // counted, so it stays.
    trashFile(volumeTrash(), "late.txt", "late", now);
    const qint64 threeSize = find("three.txt")->item.size;
    QSignalSpy emptied(&vm, &TrashViewModel::trashEmptied);
    vm.emptyTrash();
    ASSERT_TRUE(waitUntil([&] { return emptied.count() == 1; }));
    // Only `three` is freed; `stuck` is refused again and `late` was never listed.
    EXPECT_EQ(emptied.at(0).at(0).toLongLong(), threeSize);
    EXPECT_FALSE(QFileInfo::exists(volumeTrash() + "/files/three.txt"));
    EXPECT_FALSE(QFileInfo::exists(FreedesktopTrash::infoFile(volumeTrash(), "three.txt")));
    EXPECT_TRUE(QFileInfo::exists(volumeTrash() + "/files/late.txt"));
    // An entry stayed, so the Trash was listed again: the late one shows now too.
    EXPECT_EQ(vm.itemCount(), 2);
    EXPECT_TRUE(find("stuck.txt"));
    EXPECT_TRUE(find("late.txt"));
    EXPECT_EQ(vm.cleanupReport()->failureCount(), 1);
    // Records for `one`, `two` and `three` in that order; the refusals added none.
    ASSERT_TRUE(waitUntil([&] { return recorded.size() == 3; }));
    EXPECT_EQ(recorded[1].second, twoSize);
    EXPECT_EQ(recorded[2].second, threeSize);

    // A fresh listing confirms what is on disk: the refused and the late entries.
    loadNow();
    QStringList listed = names(vm.trashItems());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"late.txt", "stuck.txt"}));
}

// Another program restores the listed draft and trashes a different file under the same name.
// Emptying refuses the new file as changed since it was listed, keeps it with its record and frees
// only `other`.
TEST_F(TrashViewModelOnDiskTest, AnEntryReplacedSinceTheListingStaysAndIsReportedAsChanged)
{
    const QDateTime now = QDateTime::currentDateTime();
    trashFile(homeTrash(), "draft.txt", QByteArray(4000, 'o'), now.addDays(-2));
    trashFile(homeTrash(), "other.txt", QByteArray(3000, 'x'), now.addDays(-2));
    loadNow();
    ASSERT_EQ(vm.itemCount(), 2);
    const qint64 otherSize = find("other.txt")->item.size;

    // Another program restores the listed draft, and a different file is trashed under its name.
    const QString draft = FreedesktopTrash::filesFolder(homeTrash()) + "/draft.txt";
    ASSERT_TRUE(QFile::rename(draft, home.filePath("draft.txt")));
    trashFile(homeTrash(), "draft.txt", "a newer draft", now);

    QSignalSpy emptied(&vm, &TrashViewModel::trashEmptied);
    vm.emptyTrash();
    ASSERT_TRUE(waitUntil([&] { return emptied.count() == 1; }));
    // Only `other` is freed.
    EXPECT_EQ(emptied.at(0).at(0).toLongLong(), otherSize);
    QFile newer(draft);
    ASSERT_TRUE(newer.open(QIODevice::ReadOnly));
    // The newer file's contents are untouched.
    EXPECT_EQ(newer.readAll(), "a newer draft");
    EXPECT_TRUE(QFileInfo::exists(FreedesktopTrash::infoFile(homeTrash(), "draft.txt")));
    EXPECT_EQ(names(vm.trashItems()), QStringList{"draft.txt"});
    ASSERT_EQ(vm.cleanupReport()->failureCount(), 1);
    const QVariantMap failure = vm.cleanupReport()->failureValues().value(0).toMap();
    EXPECT_EQ(failure.value("path").toString(), draft);
    EXPECT_EQ(failure.value("message").toString(), QStringLiteral("changed since it was listed"));
}

// An entry that another program deleted after the listing frees nothing here, whichever way it
// is deleted: the figure and the application's lifetime total count only what this deletion
// removed, the row leaves, and the report says it was already gone.
class GoneEntryTest : public TrashViewModelOnDiskTest, public ::testing::WithParamInterface<const char *> {};

// An entry removed by another program after the listing frees nothing here. Its row and record go,
// the announced and recorded bytes equal only what this deletion removed, and the report says it
// was already gone.
TEST_P(GoneEntryTest, FreesNothingAndIsReportedAsAlreadyGone)
{
    const QDateTime now = QDateTime::currentDateTime();
    trashFile(homeTrash(), "gone.iso", QByteArray(900000, 'g'), now.addDays(-2));
    trashFile(volumeTrash(), "other.txt", QByteArray(30000, 'o'), now.addDays(-2));
    loadNow();
    ASSERT_EQ(vm.itemCount(), 2);
    const QString how = GetParam();
    const bool single = how == QLatin1String("single");
    // A single deletion touches only the gone entry, so nothing is expected; the other paths also
    // delete `other`, whose size is read now, while it is still listed.
    const qint64 otherSize = single ? 0 : find("other.txt")->item.size;
    const QString gone = FreedesktopTrash::filesFolder(homeTrash()) + "/gone.iso";
    ASSERT_TRUE(QFile::remove(gone)); // another program empties it after the listing

    QSignalSpy deleted(&vm, &TrashViewModel::itemDeleted);
    QSignalSpy emptied(&vm, &TrashViewModel::trashEmptied);
    QSignalSpy selected(&vm, &TrashViewModel::selectedDeleted);
    if (single) {
        vm.deleteItem(find("gone.iso")->item.id.toString());
    } else if (how == QLatin1String("all")) {
        vm.emptyTrash();
    } else {
        vm.toggleSelection(find("gone.iso")->item.id);
        vm.toggleSelection(find("other.txt")->item.id);
        vm.deleteSelected();
    }
    ASSERT_TRUE(waitUntil([&] { return deleted.count() + emptied.count() + selected.count() == 1 && !vm.isCleaning(); }));
    const QSignalSpy &ended = single ? deleted : how == QLatin1String("all") ? emptied : selected;
    ASSERT_EQ(ended.count(), 1);
    EXPECT_EQ(ended.at(0).at(0).toLongLong(), otherSize);
    // Records arrive asynchronously; summing before none are pending could miss one.
    ASSERT_TRUE(waitUntil([&] { return recorder.pendingCount() == 0; }));
    qint64 recordedBytes = 0;
    for (const auto &[category, bytes] : recorded)
        recordedBytes += bytes;
    EXPECT_EQ(recordedBytes, otherSize) << "the lifetime total counts only what this deletion removed";
    EXPECT_FALSE(find("gone.iso"));
    // The gone entry's leftover record is removed as well.
    EXPECT_FALSE(QFileInfo::exists(FreedesktopTrash::infoFile(homeTrash(), "gone.iso")));
    EXPECT_EQ(vm.cleanupReport()->title(), QStringLiteral("1 Item Was Already Gone"));
    EXPECT_EQ(vm.cleanupReport()->message(), single ? QStringLiteral("Nothing was freed. 1 item was already gone.")
                                                    : formatBytes(otherSize) + QStringLiteral(" was freed. 1 item was already gone."));
}

INSTANTIATE_TEST_SUITE_P(Deletions, GoneEntryTest, ::testing::Values("single", "all", "selected"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

// Destroying the model right after emptyTrash does not stop the deletion: the file still goes and
// its reclaim is still recorded.
TEST_F(TrashViewModelOnDiskTest, ADeletionOutlivesItsModel)
{
    trashFile(homeTrash(), "big.bin", QByteArray(100000, 'b'), QDateTime::currentDateTime());
    auto model = std::make_unique<TrashViewModel>();
    model->setOperations(TrashViewModel::operationsOn(&manager));
    model->setReclaimRecorder(&recorder);
    model->loadTrash();
    ASSERT_TRUE(waitUntil([&] { return !model->isLoading(); }));
    ASSERT_EQ(model->itemCount(), 1);
    model->emptyTrash();
    model.reset(); // the screen went away
    ASSERT_TRUE(waitUntil([&] { return recorded.size() == 1; }));
    // At least the file's 100000 bytes, since the recorded figure counts allocated blocks.
    EXPECT_GE(recorded[0].second, 100000);
    EXPECT_FALSE(QFileInfo::exists(FreedesktopTrash::filesFolder(homeTrash()) + "/big.bin"));
}

// A real ext4 loop mount, skipped where it cannot be mounted. Its entries are named after the
// mount and not marked as on the root; a volume filter plus select-all sends only them, and their
// records go too.
TEST(TrashViewModelOnAMountedVolume, ItsEntriesGoByTheVolumesNameAndLeaveWithTheirRecords)
{
    TempHome home;
    LoopMount volume(LoopMount::Kind::ext4, home.filePath("Backup"));
    if (volume.skipReason())
        GTEST_SKIP() << volume.skipReason();
    const QString mountPoint = volume.mountPoint();
    const QString trash = mountPoint + QStringLiteral("/.Trash-%1").arg(::getuid());
    trashFile(trash, "clip.mov", QByteArray(30000, 'c'), QDateTime::currentDateTime().addDays(-8));
    trashFile(FreedesktopTrash::homeTrashPath(), "note.txt", "n", QDateTime::currentDateTime());

    // The model's own volume naming; only the listing is kept to this volume.
    TrashManager manager([mountPoint] { return QStringList{mountPoint}; });
    TrashViewModel vm;
    vm.setOperations(TrashViewModel::operationsOn(&manager));
    vm.loadTrash();
    ASSERT_TRUE(waitUntil([&] { return !vm.isLoading(); }));
    ASSERT_EQ(vm.itemCount(), 2);
    const auto clip = std::find_if(vm.trashItems().cbegin(), vm.trashItems().cend(),
                                   [](const TrashFilters::Entry &e) { return e.item.name() == "clip.mov"; });
    ASSERT_NE(clip, vm.trashItems().cend());
    EXPECT_EQ(clip->volumeName, "Backup");
    EXPECT_FALSE(clip->onRootVolume);
    EXPECT_TRUE(vm.availableVolumes().contains("Backup"));
    // Two volumes: the mount and the home's root.
    EXPECT_EQ(vm.availableVolumes().size(), 2);

    vm.setVolumeFilter("Backup");
    vm.selectAllFiltered();
    QSignalSpy deleted(&vm, &TrashViewModel::selectedDeleted);
    vm.deleteSelected();
    ASSERT_TRUE(waitUntil([&] { return deleted.count() == 1; }));
    // At least the file's 30000 bytes, rounded up to whole blocks.
    EXPECT_GE(deleted.at(0).at(0).toLongLong(), 30000);
    EXPECT_FALSE(QFileInfo::exists(trash + "/files/clip.mov"));
    EXPECT_FALSE(QFileInfo::exists(FreedesktopTrash::infoFile(trash, "clip.mov")));
    EXPECT_EQ(names(vm.trashItems()), (QStringList{"note.txt"}));
}

// What each confirmation promises: the bytes its deletion frees, not the listed sizes, which the
// list, its sorts and the sheets' subtitles keep. A sparse gigabyte holding 4 KiB frees its
// blocks; a file whose other name is in the Documents frees nothing and is shown as shared with
// files elsewhere; a folder frees its own blocks with everything inside. The promise is what the
// real deletion then frees, within a block, as du measures the home before and after.
struct SheetCase {
    // Names the parameterised case in test output.
    const char *name;
    // "all", "selected" or "single"; the entries it deletes (all of them for "all").
    const char *sheet;
    // The names given to the selection or to a single deletion; ignored for "all", which takes
    // every entry.
    QStringList chosen;
};

// Prints the case by its name instead of its bytes.
void PrintTo(const SheetCase &c, std::ostream *os) { *os << c.name; }

class ConfirmationFigureTest : public TrashViewModelOnDiskTest, public ::testing::WithParamInterface<SheetCase> {};

// The promised figure is checked against du over the home before and after, less the records'
// allocated sizes, which leave with the entries but are not promised. The announced figure must
// equal that drop exactly and the promise must come within one block of it. The shared figure is
// the other name's allocated size when the hard-linked file is chosen, and 0 otherwise.
TEST_P(ConfirmationFigureTest, PromisesWhatTheDeletionFrees)
{
    const SheetCase &c = GetParam();
    const QDateTime now = QDateTime::currentDateTime();
    const QString files = FreedesktopTrash::filesFolder(homeTrash());
    const QString relativeFiles = QDir(home.path()).relativeFilePath(files);
    QFile sparse(home.writeSizedFile(relativeFiles + "/disk.img", 4096));
    // Grows the 4096-byte file to a gigabyte, so its listed size far exceeds its blocks.
    ASSERT_TRUE(sparse.resize(qint64(1) << 30));
    // An allocation of a mebibyte or more means the grown file was not kept sparse, so its figures
    // would not mean what the test expects.
    if (allocatedSize(sparse.fileName()) >= qint64(1) << 20)
        GTEST_SKIP() << "this file system does not keep sparse files";
    const QString linked = home.writeSizedFile(relativeFiles + "/hl3.bin", 1'500'000);
    // The second name keeps the blocks alive, so deleting the Trash name frees none of them.
    ASSERT_TRUE(addHardLink(linked, home.filePath("Documents/hl3.bin")));
    home.writeSizedFile(relativeFiles + "/Photos/a.bin", 300'000);
    home.writeSizedFile(relativeFiles + "/Photos/sub/b.bin", 100'000);
    home.writeSizedFile(relativeFiles + "/notes.txt", 9000);
    QDir().mkpath(homeTrash() + "/info");
    for (const char *name : {"disk.img", "hl3.bin", "Photos", "notes.txt"}) {
        QFile info(FreedesktopTrash::infoFile(homeTrash(), name));
        ASSERT_TRUE(info.open(QIODevice::WriteOnly));
        info.write(QByteArray("[Trash Info]\nPath=/somewhere/") + name + "\nDeletionDate="
                   + now.addDays(-3).toString(Qt::ISODate).toUtf8() + "\n");
    }
    loadNow();
    ASSERT_EQ(vm.itemCount(), 4);
    // For "all" the chosen entries are the four written here.
    const QStringList chosen = QLatin1String(c.sheet) == QLatin1String("all")
                                   ? QStringList{"disk.img", "hl3.bin", "Photos", "notes.txt"}
                                   : c.chosen;
    // Only the hard-linked entry makes a shared figure expected.
    const bool shares = chosen.contains("hl3.bin");

    qint64 promised = -1;
    qint64 shared = -1;
    qint64 listed = 0;
    // The listed sizes, with the sparse file counting its full gigabyte, kept apart from the
    // promise.
    for (const QString &name : chosen)
        listed += find(name)->item.size;
    // Spies on the announcement the chosen sheet's deletion makes.
    QSignalSpy ended(&vm, QLatin1String(c.sheet) == QLatin1String("all")        ? &TrashViewModel::trashEmptied
                          : QLatin1String(c.sheet) == QLatin1String("selected") ? &TrashViewModel::selectedDeleted
                                                                                  : &TrashViewModel::itemDeleted);
    qint64 records = 0;
    // Record sizes are measured before deletion, since the records go with the entries.
    for (const QString &name : chosen)
        records += allocatedSize(FreedesktopTrash::infoFile(homeTrash(), name));
    // du in one-byte blocks measures the home's allocated bytes.
    const qint64 before = duTotal(home.path(), {"-sB1"});
    ASSERT_GE(before, 0) << "du cannot be run here";
    if (QLatin1String(c.sheet) == QLatin1String("all")) {
        promised = vm.emptyTrashBytes();
        shared = vm.emptyTrashSharedBytes();
        // The sheet's subtitle names the same total as its box.
        EXPECT_EQ(vm.emptyTrashSubtitle(), TrashFilters::emptyTrashSubtitle(4, promised));
        vm.emptyTrash();
    } else if (QLatin1String(c.sheet) == QLatin1String("selected")) {
        for (const QString &name : chosen)
            vm.toggleSelection(find(name)->item.id);
        promised = vm.deleteSelectedBytes();
        shared = vm.deleteSelectedSharedBytes();
        // The selection shows listed sizes while the promise counts blocks freed.
        EXPECT_EQ(vm.selectedSize(), listed);
        EXPECT_EQ(vm.deleteSelectedSubtitle(), TrashFilters::deleteSelectedSubtitle(int(chosen.size()), promised));
        vm.deleteSelected();
    } else {
        const QVariantMap item = vm.item(find(chosen.first())->item.id.toString());
        // The single-entry sheet carries the promise as "freed" and the other-name share as
        // "sharedSize".
        promised = item.value("freed").toLongLong();
        shared = item.value("sharedSize").toLongLong();
        EXPECT_EQ(item.value("size").toLongLong(), listed);
        vm.deleteItem(item.value("id").toString());
    }
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1 && !vm.isCleaning(); }));
    // No refusal, kept or gone entry: every chosen entry went.
    EXPECT_TRUE(vm.cleanupReport()->result().removedAll());

    const qint64 left = before - duTotal(home.path(), {"-sB1"}) - records;
    const qint64 block = fileSystemBlockSize(home.path());
    EXPECT_EQ(ended.at(0).at(0).toLongLong(), left);
    // The promise is computed before deletion, so up to one block of difference is allowed.
    EXPECT_LE(std::abs(promised - left), block) << "promised " << promised << ", left " << left << ", listed " << listed;
    EXPECT_EQ(shared, shares ? allocatedSize(home.filePath("Documents/hl3.bin")) : 0);
    // Every case either frees something or reports a share, so neither figure may be silently 0 in
    // both.
    EXPECT_GT(shared + promised, 0);
}

// The five cases cover emptying all, a selection mixing the sparse, linked and folder entries, and
// each of those three deleted alone.
INSTANTIATE_TEST_SUITE_P(
    Sheets, ConfirmationFigureTest,
    ::testing::Values(SheetCase{"EmptyAllTrash", "all", {}},
                      SheetCase{"DeleteSelectedSparseLinkedAndAFolder", "selected", {"disk.img", "hl3.bin", "Photos"}},
                      SheetCase{"DeleteOneSparseFile", "single", {"disk.img"}},
                      SheetCase{"DeleteOneFileWithANameElsewhere", "single", {"hl3.bin"}},
                      SheetCase{"DeleteOneFolder", "single", {"Photos"}}),
    [](const ::testing::TestParamInfo<SheetCase> &info) { return std::string(info.param.name); });
