/*
 * Checks the large-files screen at three depths: the plain filter, sort, age and text functions;
 * the view model driven by a HeldDisk whose scan and Trash promises the test finishes by hand; and
 * real scans and moves inside a temporary home. The fixture points the model at one root, installs
 * the held operations and attaches a fatal QAbstractItemModelTester to the rows model, so every
 * row change in every test is checked for consistency. load() starts a scan, finishes the newest
 * held promise and waits until the model stops scanning. The real-disk tests build sparse or
 * linked files, scan, select and move, then compare the bytes reported by trashFinished, the
 * cleanup report and what reached the Trash folder.
 */
#include "core/services/ByteFormatter.h"
#include "viewmodels/largefiles/LargeFileFilters.h"
#include "viewmodels/largefiles/LargeFileListModel.h"
#include "viewmodels/largefiles/LargeFilePresentation.h"
#include "viewmodels/largefiles/LargeFilesViewModel.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/TrashMove.h"
#include "core/models/ListedItem.h"
#include "core/platform/FileInfo.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/ChangedAfterScan.h"
#include "tests/support/HardLinks.h"
#include "tests/support/ImmutableFlag.h"
#include "tests/support/SwappedNames.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include <sys/stat.h>

using namespace LargeFiles;
using Kind = FileItem::Kind;

namespace {

// Fixed reference time passed as "now" to the filter functions and returned by the held clock, so
// age buckets and month counts never depend on when the tests run.
const QDateTime kNow(QDate(2026, 12, 14), QTime(12, 0));

// The size goes into both size arguments and the date into both date arguments of FileItem::make;
// the default date lets tests that ignore age skip it.
FileItem fileAt(const QString &path, qint64 size, const QDateTime &modified = kNow.addDays(-3))
{
    return FileItem::make(path, size, size, modified, modified, false, false);
}

// Keeps list order, so comparing the result also checks the sort order of the rows.
QStringList names(const QList<LargeFile> &files)
{
    QStringList result;
    for (const LargeFile &file : files)
        result.append(file.name);
    return result;
}

// Scans and moves to the Trash that run until the test finishes them.
struct HeldDisk {
    // One started promise per scanLargeFiles call, in call order, so an index names a scan; the
    // shared_ptr keeps each promise alive until the test finishes it.
    QList<std::shared_ptr<QPromise<QList<LargeFile>>>> scans;
    // Parallel to scans: the roots each scan was asked to walk.
    QList<QStringList> scannedRoots;
    // Trash moves, parallel to moved, which records the items handed to each move.
    QList<std::shared_ptr<QPromise<RemovalResult>>> moves;
    QList<QList<FileItem>> moved;
    // Returned by the clock operation; tests may change it.
    QDateTime now = kNow;

    // The three lambdas capture this, so the HeldDisk must outlive the model that holds them; the
    // fixture declares disk before vm, so it is built first and destroyed last.
    LargeFilesViewModel::Operations operations()
    {
        // Each scan returns the future of a started but unfinished promise, which keeps the model
        // busy until finishScan is called.
        return {[this](const QStringList &roots) {
                    auto promise = std::make_shared<QPromise<QList<LargeFile>>>();
                    promise->start();
                    scans.append(promise);
                    scannedRoots.append(roots);
                    return promise->future();
                },
                [this](const QList<FileItem> &files) {
                    // Same pattern as scans: the move stays in progress until finishMove, or a
                    // bare finish, ends it.
                    auto promise = std::make_shared<QPromise<RemovalResult>>();
                    promise->start();
                    moves.append(promise);
                    moved.append(files);
                    return promise->future();
                },
                [this] { return now; }};
    }
    // prepare turns the FileItems into LargeFile entries, delivered as the single result; any
    // index can be finished, e.g. finishing 1 after 2 started exercises a superseded scan.
    void finishScan(int index, const QList<FileItem> &files)
    {
        scans[index]->addResult(prepare(files));
        scans[index]->finish();
    }
    // A move finished without any result is tested separately by calling finish() on the promise
    // directly.
    void finishMove(int index, qint64 bytes, QList<RemovalFailure> failures = {})
    {
        moves[index]->addResult(RemovalResult{bytes, std::move(failures)});
        moves[index]->finish();
    }
};

// Member order matters: disk, then vm, then tester, so the tester's constructor can take vm.rows()
// of a model that already exists.
class LargeFilesViewModelTest : public TempHomeTest
{
protected:
    // Fatal mode stops the test at the first inconsistency the tester sees in the rows model.
    LargeFilesViewModelTest()
        : tester(vm.rows(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        // The single root checked by the first view-model test; operations are installed before
        // any scan is started.
        vm.setScanRoots({QStringLiteral("/home/u/Downloads")});
        vm.setOperations(disk.operations());
    }

    // Shows `files` as the result of a finished scan.
    void load(const QList<FileItem> &files)
    {
        // The scan receives the newest index (size - 1); the result reaches the model
        // asynchronously, so the wait is needed before rows can be read.
        vm.scanLargeFiles();
        disk.finishScan(int(disk.scans.size()) - 1, files);
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    }
    // Row names in on-screen order after filters, search and sort.
    QStringList rowNames() const { return names(vm.filteredFiles()); }
    // Linear search over every file, hidden or not; returns the first match, or a null QUuid when
    // no file has that name.
    QUuid idOf(const QString &name) const
    {
        for (const LargeFile &file : vm.allFiles()) {
            if (file.name == name)
                return file.item.id;
        }
        return {};
    }

    HeldDisk disk;
    LargeFilesViewModel vm;
    QAbstractItemModelTester tester;
};

// ---- Plain functions

struct SizeCase {
    // Size in bytes and the one bucket it must fall into besides AllSizes.
    qint64 size;
    SizeFilter bucket;
};

class SizeBuckets : public ::testing::TestWithParam<SizeCase>
{
};

// For every filter, AllSizes admits the size, the expected bucket admits it and every other bucket
// refuses it, so the buckets never overlap.
TEST_P(SizeBuckets, EachSizeFallsIntoExactlyItsDecimalBucket)
{
    const SizeCase c = GetParam();
    for (const SizeFilter filter : allSizeFilters()) {
        const bool expected = filter == SizeFilter::AllSizes || filter == c.bucket;
        EXPECT_EQ(sizeAdmits(filter, c.size), expected) << rawValue(filter).toStdString() << " " << c.size;
    }
}

// Bucket edges are decimal: 199,999,999 is Small but 200,000,000 is Medium, so Medium's lower
// bound is inclusive; 1,000,000,000 is still Medium and 1,000,000,001 is Large, so upper bounds
// are inclusive too; likewise at 5,000,000,000.
INSTANTIATE_TEST_SUITE_P(Edges, SizeBuckets,
                         ::testing::Values(SizeCase{50'000'000, SizeFilter::Small}, SizeCase{199'999'999, SizeFilter::Small},
                                           SizeCase{200'000'000, SizeFilter::Medium},
                                           SizeCase{1'000'000'000, SizeFilter::Medium},
                                           SizeCase{1'000'000'001, SizeFilter::Large},
                                           SizeCase{5'000'000'000, SizeFilter::Large},
                                           SizeCase{5'000'000'001, SizeFilter::Huge}));

struct AgeCase {
    // Description printed with a failure.
    const char *what;
    QDateTime modified;
    AgeFilter bucket; // AllAges: in no bucket
};

class AgeBuckets : public ::testing::TestWithParam<AgeCase>
{
};

// Only the three real buckets are looped; AllAges is checked apart because it must admit every
// date, including those in no bucket.
TEST_P(AgeBuckets, AFileFallsIntoTheBucketOfItsWholeCalendarUnits)
{
    const AgeCase c = GetParam();
    for (const AgeFilter filter : {AgeFilter::OverOneYear, AgeFilter::SixToTwelve, AgeFilter::OneToSix})
        EXPECT_EQ(ageAdmits(filter, c.modified, kNow), filter == c.bucket) << c.what << " / " << rawValue(filter).toStdString();
    EXPECT_TRUE(ageAdmits(AgeFilter::AllAges, c.modified, kNow)) << c.what;
}

// Boundaries count whole calendar units down to the minute: exactly a year back is OverOneYear,
// one minute later is SixToTwelve; exactly six months is SixToTwelve, one minute later OneToSix;
// three weeks is under a month and a future date is negative, so both fall in no bucket.
INSTANTIATE_TEST_SUITE_P(
    Calendar, AgeBuckets,
    ::testing::Values(AgeCase{"14 months counts as 14 months, over a year", kNow.addMonths(-14), AgeFilter::OverOneYear},
                      AgeCase{"exactly a year", kNow.addYears(-1), AgeFilter::OverOneYear},
                      AgeCase{"a minute short of a year", kNow.addYears(-1).addSecs(60), AgeFilter::SixToTwelve},
                      AgeCase{"six months", kNow.addMonths(-6), AgeFilter::SixToTwelve},
                      AgeCase{"a minute short of six months", kNow.addMonths(-6).addSecs(60), AgeFilter::OneToSix},
                      AgeCase{"one month", kNow.addMonths(-1), AgeFilter::OneToSix},
                      AgeCase{"three weeks", kNow.addDays(-21), AgeFilter::AllAges},
                      AgeCase{"in the future", kNow.addMonths(20), AgeFilter::AllAges}));

// A month counts once the same day of a later month, or that month's last day, is reached at the
// same time of day; results truncate toward zero.
TEST(LargeFileAges, MonthsAreCountedOnTheCalendarAndNegativeForLaterDates)
{
    const QDateTime endOfJanuary(QDate(2026, 1, 31), QTime(9, 0));
    // February has no 31st: its last day completes the month.
    EXPECT_EQ(wholeMonthsBetween(endOfJanuary, QDateTime(QDate(2026, 2, 27), QTime(9, 0))), 0);
    // Jan 31 to Feb 28 counts 1 because February's last day stands in for the 31st.
    EXPECT_EQ(wholeMonthsBetween(endOfJanuary, QDateTime(QDate(2026, 2, 28), QTime(9, 0))), 1);
    // Jan 31 09:00 to Mar 31 next year at 08:59 is a minute short of 14 months, so 13, and the
    // years drop to 1.
    EXPECT_EQ(wholeMonthsBetween(endOfJanuary, QDateTime(QDate(2027, 3, 31), QTime(8, 59))), 13);
    EXPECT_EQ(wholeYearsBetween(endOfJanuary, QDateTime(QDate(2027, 3, 31), QTime(8, 59))), 1);
    // A start after the end gives a negative count; a minute short of three months back gives -2,
    // not -3.
    EXPECT_EQ(wholeMonthsBetween(kNow.addMonths(3), kNow), -3);
    EXPECT_EQ(wholeMonthsBetween(kNow.addMonths(3).addSecs(-60), kNow), -2);
    EXPECT_EQ(wholeYearsBetween(kNow.addYears(2), kNow), -2);
    // An invalid start date yields 0 rather than a huge count.
    EXPECT_EQ(wholeMonthsBetween(QDateTime(), kNow), 0);
}

// The folder name must follow a slash and match case: MyDocuments and lowercase documents are
// refused, a nested Documents/Desktop path matches both filters, and a subfolder with a space
// still counts as Pictures.
TEST(LargeFileLocations, TheFolderNameIsMatchedAsTextAfterASlashWithItsCase)
{
    const struct {
        const char *path;
        bool downloads, documents, desktop, pictures;
    } cases[] = {
        {"/home/u/Downloads/a.iso", true, false, false, false},
        {"/home/u/Documents/Desktop/b.zip", false, true, true, false},
        {"/home/u/MyDocuments/c.zip", false, false, false, false},
        {"/home/u/documents/d.zip", false, false, false, false},
        {"/home/u/Pictures/Holiday Photos/e.raw", false, false, false, true},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        // AllFolders admits every path.
        EXPECT_TRUE(locationAdmits(LocationFilter::AllFolders, path));
        EXPECT_EQ(locationAdmits(LocationFilter::Downloads, path), c.downloads) << c.path;
        EXPECT_EQ(locationAdmits(LocationFilter::Documents, path), c.documents) << c.path;
        EXPECT_EQ(locationAdmits(LocationFilter::Desktop, path), c.desktop) << c.path;
        EXPECT_EQ(locationAdmits(LocationFilter::Pictures, path), c.pictures) << c.path;
    }
}

// C.zip and a.iso share a size and b.zip and a.iso share a date, so each order exposes whether
// ties keep the listed order.
TEST(LargeFileSorting, EveryOrderIsStableAndNamesIgnoreCase)
{
    const QDateTime day = kNow.addDays(-40);
    const QList<LargeFile> files = prepare({
        fileAt(QStringLiteral("/d/C.zip"), 300'000'000, day.addDays(2)),
        fileAt(QStringLiteral("/d/b.zip"), 100'000'000, day),
        fileAt(QStringLiteral("/d/a.iso"), 300'000'000, day),
        fileAt(QStringLiteral("/d/B.zip"), 900'000'000, day.addDays(1)),
    });
    // Only the order differs from a default Criteria; kNow is passed as the clock.
    const auto sorted = [&](SortOrder order) {
        Criteria criteria;
        criteria.order = order;
        return names(filtered(files, criteria, kNow));
    };
    // Size ties keep the listed order in both directions: C.zip stays before a.iso in descending
    // and in ascending order, so ascending is not simply descending reversed.
    EXPECT_EQ(sorted(SortOrder::SizeDescending), (QStringList{"B.zip", "C.zip", "a.iso", "b.zip"}));
    EXPECT_EQ(sorted(SortOrder::SizeAscending), (QStringList{"b.zip", "C.zip", "a.iso", "B.zip"}));
    // b.zip and a.iso have the same date and stay in listed order whether oldest or newest comes
    // first.
    EXPECT_EQ(sorted(SortOrder::DateOldest), (QStringList{"b.zip", "a.iso", "B.zip", "C.zip"}));
    EXPECT_EQ(sorted(SortOrder::DateNewest), (QStringList{"C.zip", "B.zip", "b.zip", "a.iso"}));
    // b.zip and B.zip are equal without case, so they keep their listed order.
    EXPECT_EQ(sorted(SortOrder::NameAZ), (QStringList{"a.iso", "b.zip", "B.zip", "C.zip"}));
    // Raw values are the camelCase names; a display-like title is not accepted and yields nullopt.
    EXPECT_EQ(sortOrderFromRawValue(QStringLiteral("nameAZ")), SortOrder::NameAZ);
    EXPECT_EQ(sortOrderFromRawValue(QStringLiteral("Name A-Z")), std::nullopt);
}

// Results come back in the default size-descending order, which the expected lists follow.
TEST(LargeFileFiltering, SearchIgnoresCaseKeepsBlanksAndCombinesWithTheFilters)
{
    const QList<LargeFile> files = prepare({
        fileAt(QStringLiteral("/h/Downloads/holiday movie.mp4"), 2'000'000'000),
        fileAt(QStringLiteral("/h/Downloads/movies.zip"), 300'000'000),
        fileAt(QStringLiteral("/h/Documents/Backup.dmg"), 6'000'000'000),
        fileAt(QStringLiteral("/h/Documents/MOVIE-cut.mov"), 60'000'000),
    });
    const auto shown = [&](Criteria criteria) { return names(filtered(files, criteria, kNow)); };
    Criteria search;
    search.searchText = QStringLiteral("MOVIE");
    // Case-insensitive substring match: "MOVIE" finds "movie", "movies" and "MOVIE-cut", but not
    // Backup.dmg.
    EXPECT_EQ(shown(search), (QStringList{"holiday movie.mp4", "movies.zip", "MOVIE-cut.mov"}));
    search.searchText = QStringLiteral(" ");
    // A lone space is not trimmed away: it matches only the name containing a space.
    EXPECT_EQ(shown(search), (QStringList{"holiday movie.mp4"}));
    Criteria kindAndSize;
    kindAndSize.kind = Kind::video;
    // Kind and size combine with AND: of the two videos only the 60,000,000-byte one is Small, the
    // 2,000,000,000-byte one is Large.
    EXPECT_EQ(shown(kindAndSize), (QStringList{"holiday movie.mp4", "MOVIE-cut.mov"}));
    kindAndSize.size = SizeFilter::Small;
    EXPECT_EQ(shown(kindAndSize), (QStringList{"MOVIE-cut.mov"}));
    Criteria location;
    location.location = LocationFilter::Documents;
    EXPECT_EQ(shown(location), (QStringList{"Backup.dmg", "MOVIE-cut.mov"}));
}

// An empty list gives no slices at all, not zero-sized ones.
TEST(LargeFileKindSlices, SlicesSumEveryFileOfAKindLargestFirst)
{
    EXPECT_TRUE(kindSlices({}).isEmpty());
    const QList<LargeFile> files = prepare({
        fileAt(QStringLiteral("/d/a.mp4"), 100'000'000),
        fileAt(QStringLiteral("/d/b.iso"), 700'000'000),
        fileAt(QStringLiteral("/d/c.mkv"), 200'000'000),
        fileAt(QStringLiteral("/d/d"), 60'000'000),
    });
    // The mp4 and mkv sum to 100,000,000 + 200,000,000 = 300,000,000 bytes over 2 files; the name
    // without extension falls into Other; slices come largest total first.
    const QList<KindSlice> slices = kindSlices(files);
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[0], (KindSlice{"Disk Images", Kind::diskImage, "Disk Images", "orange", 700'000'000, 1}));
    EXPECT_EQ(slices[1], (KindSlice{"Videos", Kind::video, "Videos", "blue", 300'000'000, 2}));
    EXPECT_EQ(slices[2], (KindSlice{"Other", Kind::other, "Other", "secondary", 60'000'000, 1}));
}

// Fixed screen texts; the counts are not made singular, so one file still reads "Large Files" and
// "item(s)".
TEST(LargeFilePresentationTexts, TextsOfTheScreen)
{
    EXPECT_EQ(LargeFilePresentation::filteredEmptyDescription(QStringLiteral("zzz")),
              QStringLiteral("No items match 'zzz'. Check your spelling or reset active filters."));
    EXPECT_EQ(LargeFilePresentation::filteredEmptyDescription({}),
              QStringLiteral("No items match the active size or kind filters."));
    EXPECT_EQ(LargeFilePresentation::trashSheetTitle(1), QStringLiteral("Move 1 Large Files to Trash?"));
    EXPECT_EQ(LargeFilePresentation::selectionSummary(0, 0), QStringLiteral("Selected: 0 item(s) (0 bytes)"));
    // 100 of 300 is shown with one decimal, 33.3%.
    EXPECT_EQ(LargeFilePresentation::sliceShareText(100, 300, 2), QStringLiteral("(33.3% • 2 files)"));
    // 1536 bytes is formatted as 1.50 KB, a 1024-byte kilobyte with two decimals.
    EXPECT_EQ(LargeFilePresentation::sliceHelpText(QStringLiteral("Videos"), 1536, 3),
              QStringLiteral("Videos: 1.50 KB (3 files) • Click to filter"));
    // Folder paths are shown as the file system spells them.
    EXPECT_EQ(LargeFilePresentation::folderPath(fileAt(QStringLiteral("/home/u/Downloads/Ünïcode %20 dir/x.iso"), 1)),
              QStringLiteral("/home/u/Downloads/Ünïcode %20 dir"));
}

// When the first flag is set, the second chooses between full opacity and 0.45 whatever the kind
// filter; otherwise a segment dims to 0.35 only when a different kind is filtered.
TEST(LargeFilePresentationTexts, SegmentOpacityFollowsHoverThenTheKindFilter)
{
    using LargeFilePresentation::segmentOpacity;
    EXPECT_EQ(segmentOpacity(true, true, Kind::audio, Kind::video), 1.0);
    EXPECT_EQ(segmentOpacity(true, false, std::nullopt, Kind::video), 0.45);
    EXPECT_EQ(segmentOpacity(true, false, Kind::video, Kind::video), 0.45);
    EXPECT_EQ(segmentOpacity(false, false, std::nullopt, Kind::video), 1.0);
    EXPECT_EQ(segmentOpacity(false, false, Kind::video, Kind::video), 1.0);
    EXPECT_EQ(segmentOpacity(false, false, Kind::audio, Kind::video), 0.35);
}

// ---- The view model with held disk work

TEST_F(LargeFilesViewModelTest, NewModelIsIdleAndEmptyAndScansTheGivenRoots)
{
    // Before any scan the model is idle, empty and sorted by size descending; the sort titles are
    // the raw values, in enum order.
    EXPECT_FALSE(vm.isScanning());
    EXPECT_EQ(vm.contentState(), ScreenContent::State::Empty);
    EXPECT_EQ(vm.sortOrder(), SortOrder::SizeDescending);
    EXPECT_EQ(vm.sortOrderTitles(), (QStringList{"sizeDescending", "sizeAscending", "dateOldest", "dateNewest", "nameAZ"}));
    // The scan is handed the roots set in the fixture and the state turns to Scanning before any
    // result arrives.
    vm.scanLargeFiles();
    EXPECT_EQ(disk.scannedRoots.value(0), QStringList{QStringLiteral("/home/u/Downloads")});
    EXPECT_EQ(vm.contentState(), ScreenContent::State::Scanning);
}

TEST_F(LargeFilesViewModelTest, OverlappingScansLetTheLatestStartedWinAndStayBusyUntilItEnds)
{
    // load uses scan 0, so the two new scans are indexes 1 and 2.
    load({fileAt(QStringLiteral("/d/old.iso"), 60'000'000)});
    vm.scanLargeFiles();
    vm.scanLargeFiles();
    ASSERT_EQ(disk.scans.size(), 3);
    // Starting scan 2 cancels the future of scan 1.
    EXPECT_TRUE(disk.scans[1]->future().isCanceled()) << "the superseded scan is stopped";
    // The earlier scan ends after the later one started: it changes nothing.
    disk.finishScan(1, {fileAt(QStringLiteral("/d/stale.iso"), 70'000'000)});
    // Lets any queued delivery of the stale result run before the state is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(vm.isScanning());
    EXPECT_EQ(rowNames(), QStringList{"old.iso"}) << "the previous results stay while scanning";
    disk.finishScan(2, {fileAt(QStringLiteral("/d/new.iso"), 80'000'000)});
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(rowNames(), QStringList{"new.iso"});
    EXPECT_EQ(vm.contentState(), ScreenContent::State::List);
}

// A name and a folder that are not UTF-8 show their bytes written out on the row.
TEST_F(LargeFilesViewModelTest, NamesThatAreNotUtf8AreShownWithTheirBytesWrittenOut)
{
    // FileNames::decode keeps the invalid bytes, the name and folder roles show them as \x
    // escapes, and the path role still encodes back to exactly the original bytes.
    load({fileAt(FileNames::decode("/home/u/Videos/d\xE9j\xE0/vid\xE9o-2019.mov"), 900'000'000)});
    const QModelIndex row = vm.rows()->index(0);
    EXPECT_EQ(row.data(LargeFileListModel::NameRole).toString(), "vid\\xE9o-2019.mov");
    EXPECT_EQ(row.data(LargeFileListModel::FolderRole).toString(), "/home/u/Videos/d\\xE9j\\xE0");
    EXPECT_EQ(FileNames::encode(row.data(LargeFileListModel::PathRole).toString()),
              QByteArray("/home/u/Videos/d\xE9j\xE0/vid\xE9o-2019.mov"));
}

// kept is passed again with the same id; the second gone.iso is built anew, so its id differs and
// its old selection cannot carry over.
TEST_F(LargeFilesViewModelTest, ARescanKeepsOnlyTheSelectedFilesThatAreStillListed)
{
    const FileItem kept = fileAt(QStringLiteral("/d/kept.iso"), 60'000'000);
    load({kept, fileAt(QStringLiteral("/d/gone.iso"), 70'000'000)});
    vm.selectAllFiltered();
    ASSERT_EQ(vm.selectedCount(), 2);
    QSignalSpy selection(&vm, &LargeFilesViewModel::selectionChanged);
    // The same item again (as a walk that met it under the same identity would give it) and a new one.
    load({kept, fileAt(QStringLiteral("/d/gone.iso"), 70'000'000)});
    // Only the id still listed survives; selectedSize and selectionChanged update once for the
    // whole rescan.
    EXPECT_EQ(vm.selectedIDs(), QSet<QUuid>{kept.id});
    EXPECT_EQ(vm.selectedSize(), 60'000'000);
    EXPECT_EQ(selection.count(), 1);
    // Row 0 is the new gone.iso (70,000,000 bytes sorts first) and is not selected; row 1 is
    // kept.iso.
    EXPECT_EQ(vm.rows()->data(vm.rows()->index(0), LargeFileListModel::IsSelectedRole), QVariant(false));
    EXPECT_EQ(vm.rows()->data(vm.rows()->index(1), LargeFileListModel::IsSelectedRole), QVariant(true));
}

TEST_F(LargeFilesViewModelTest, FiltersRebuildTheRowsAndTheCardCountsEveryFile)
{
    load({fileAt(QStringLiteral("/d/film.mkv"), 2'000'000'000), fileAt(QStringLiteral("/d/disk.iso"), 300'000'000),
          fileAt(QStringLiteral("/d/song.flac"), 60'000'000)});
    // Setting the current order again emits no sortOrderChanged but still rebuilds the filtered
    // rows once.
    QSignalSpy sortChanged(&vm, &LargeFilesViewModel::sortOrderChanged);
    QSignalSpy filteredChanged(&vm, &LargeFilesViewModel::filteredChanged);
    vm.setSortOrder(SortOrder::SizeDescending);
    EXPECT_EQ(sortChanged.count(), 0) << "the same order notifies nobody";
    EXPECT_EQ(filteredChanged.count(), 1) << "but the rows are rebuilt";

    // The kind filter narrows the rows only; slices, file count and total size cover all three
    // files: 2,000,000,000 + 300,000,000 + 60,000,000 = 2,360,000,000.
    vm.setKindFilter(KindFilter::Video);
    EXPECT_EQ(rowNames(), QStringList{"film.mkv"});
    EXPECT_EQ(vm.kindSlices().size(), 3) << "the slices cover every file";
    EXPECT_EQ(vm.fileCount(), 3);
    EXPECT_EQ(vm.totalSize(), 2'360'000'000);
    // Toggling the active kind clears it to AllKinds; toggling a different kind replaces the
    // active one, so Audio then DiskImage leaves DiskImage.
    vm.toggleKindFilter(KindFilter::Video);
    EXPECT_EQ(vm.kindFilter(), KindFilter::AllKinds);
    vm.toggleKindFilter(KindFilter::Audio);
    vm.toggleKindFilter(KindFilter::DiskImage);
    EXPECT_EQ(rowNames(), QStringList{"disk.iso"});

    // No file is above 5,000,000,000 bytes; the state stays List so the card remains above the
    // filtered-empty text.
    vm.setSizeFilter(SizeFilter::Huge);
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(vm.contentState(), ScreenContent::State::List) << "the card stays above the filtered-empty message";
    vm.setSearchText(QStringLiteral("zzz"));
    EXPECT_EQ(vm.filteredEmptyDescription(), QStringLiteral("No items match 'zzz'. Check your spelling or reset active filters."));
    vm.setSortOrder(SortOrder::NameAZ);
    // clearFilters resets search, size and kind but keeps the NameAZ order.
    vm.clearFilters();
    EXPECT_EQ(rowNames(), (QStringList{"disk.iso", "film.mkv", "song.flac"})) << "the sort order stays";
    EXPECT_EQ(vm.sizeFilter(), SizeFilter::AllSizes);
    EXPECT_EQ(vm.kindFilter(), KindFilter::AllKinds);
}

TEST_F(LargeFilesViewModelTest, SelectionByCheckboxesRowsAndButtonsCountsHiddenFilesToo)
{
    load({fileAt(QStringLiteral("/d/a.iso"), 100'000'000), fileAt(QStringLiteral("/d/b.iso"), 90'000'000),
          fileAt(QStringLiteral("/d/c.zip"), 80'000'000), fileAt(QStringLiteral("/d/d.zip"), 70'000'000)});
    // toggleSelection is called here with the id as a string and elsewhere with the QUuid.
    const QString a = idOf("a.iso").toString(), b = idOf("b.iso").toString(), c = idOf("c.zip").toString();
    vm.toggleSelection(a);
    vm.setSearchText(QStringLiteral(".zip"));
    // The search shows only the two zip files; selecting all filtered adds them to a.iso, which
    // stays selected while hidden.
    vm.selectAllFiltered();
    EXPECT_EQ(vm.selectedCount(), 3) << "a.iso stays selected while the search hides it";
    // 100,000,000 + 80,000,000 + 70,000,000 = 250,000,000 bytes, which the summary shows as 238
    // MB.
    EXPECT_EQ(vm.selectedSize(), 250'000'000);
    EXPECT_EQ(vm.selectionSummary(), QStringLiteral("Selected: 3 item(s) (238 MB)"));
    vm.toggleSelection(c);
    vm.toggleSelection(c);
    EXPECT_EQ(vm.selectedCount(), 3);

    // The table's row selection writes the whole set, also over the files the filters hide.
    QSignalSpy currentMoved(&vm, &LargeFilesViewModel::currentRowChanged);
    // A plain row click replaces the whole set, dropping a.iso and c.zip; under the .zip search
    // d.zip is row 1 behind c.zip.
    vm.selectRow(idOf("d.zip").toString());
    EXPECT_EQ(vm.selectedIDs(), QSet<QUuid>{idOf("d.zip")}) << "a click selects the row alone";
    EXPECT_EQ(vm.currentRow(), 1);
    vm.setSearchText(QString());
    // With the search cleared d.zip is the smallest of four, row 3, and the current row moves with
    // it.
    EXPECT_EQ(vm.currentRow(), 3) << "the current row follows its file";
    EXPECT_GE(currentMoved.size(), 2);
    // Shift+Up twice extends from d.zip through c.zip to b.zip.
    vm.moveCurrentRow(-1, true);
    vm.moveCurrentRow(-1, true);
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{idOf("b.iso"), idOf("c.zip"), idOf("d.zip")})) << "Shift+Up takes the range";
    vm.selectRow(a, true, false);
    EXPECT_EQ(vm.selectedCount(), 4) << "Ctrl adds the row";
    // The range runs from a.iso, the last Ctrl+click, to b.iso and replaces the previous set.
    vm.selectRow(b, false, true);
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{idOf("a.iso"), idOf("b.iso")})) << "Shift takes the range from the last Ctrl+click";
    vm.toggleSelection(b);
    EXPECT_EQ(vm.selectedIDs(), QSet<QUuid>{idOf("a.iso")}) << "the checkbox acts on the same set";
    vm.deselectAll();
    EXPECT_EQ(vm.selectedCount(), 0);
}

TEST_F(LargeFilesViewModelTest, AFailedMoveKeepsItsRowAndSaysSoWhileTheOthersGo)
{
    load({fileAt(QStringLiteral("/d/a.iso"), 100'000'000), fileAt(QStringLiteral("/d/b.iso"), 90'000'000),
          fileAt(QStringLiteral("/d/c.iso"), 80'000'000), fileAt(QStringLiteral("/d/d.iso"), 70'000'000)});
    // Three files are selected; the search then hides b.iso and c.iso.
    for (const char *name : {"a.iso", "b.iso", "c.iso"})
        vm.toggleSelection(idOf(name));
    vm.setSearchText(QStringLiteral("a.iso"));
    QSignalSpy finished(&vm, &LargeFilesViewModel::trashFinished);
    // The selection is handed to the move and cleared at once; while cleaning, a second press
    // starts nothing.
    vm.trashSelectedFiles();
    EXPECT_TRUE(vm.isCleaning());
    EXPECT_EQ(vm.selectedCount(), 0) << "the selection went to the move";
    vm.trashSelectedFiles();
    ASSERT_EQ(disk.moved.size(), 1) << "a second press while moving does nothing";
    EXPECT_EQ(disk.moved[0].size(), 3) << "files the search hides are moved too";

    // The move reports 180,000,000 bytes and one failure for b.iso, whose row must stay.
    disk.finishMove(0, 180'000'000, {{QStringLiteral("/d/b.iso"), QStringLiteral("/d/b.iso: Permission denied")}});
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 180'000'000);
    vm.setSearchText(QString());
    // a.iso and c.iso left; b.iso stays after its failure and d.iso was never chosen, ordered by
    // size.
    EXPECT_EQ(rowNames(), (QStringList{"b.iso", "d.iso"}));
    EXPECT_EQ(vm.fileCount(), 2);
    EXPECT_TRUE(vm.cleanupReport()->hasFailures());
    EXPECT_EQ(vm.cleanupReport()->failureValues().value(0).toMap().value("path"), QStringLiteral("/d/b.iso"));
    // A move to the Trash says so: nothing was freed yet.
    EXPECT_EQ(vm.cleanupReport()->message(), QStringLiteral("%1 was moved to the Trash. 1 item could not be moved to the "
                                                            "Trash and is still where it was.").arg(formatBytes(180'000'000)));
    // The title counts the items that stayed.
    EXPECT_EQ(vm.cleanupReport()->title(), QStringLiteral("1 Item Could Not Be Moved to the Trash"));
}

TEST_F(LargeFilesViewModelTest, AMoveWithoutAResultChangesNothingButSaysSo)
{
    load({fileAt(QStringLiteral("/d/a.iso"), 100'000'000)});
    vm.toggleSelection(idOf("a.iso"));
    QSignalSpy failed(&vm, &LargeFilesViewModel::trashFailed);
    vm.trashSelectedFiles();
    // Finishing without a result makes the model report trashFailed and keep every row.
    disk.moves[0]->finish();
    ASSERT_TRUE(waitUntil([&] { return !vm.isCleaning(); }));
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(rowNames(), QStringList{"a.iso"});
    EXPECT_TRUE(vm.cleanupReport()->hasFailures());
}

// ---- Real disk work inside the temporary home

// Lists the temporary home's Downloads folder with the model's own walk.
::testing::AssertionResult scanDownloads(const TempHome &home, LargeFilesViewModel &real)
{
    real.setScanRoots({home.filePath(QStringLiteral("Downloads"))});
    real.scanLargeFiles();
    if (!waitUntil([&] { return !real.isScanning(); }))
        return ::testing::AssertionFailure() << "the scan did not end";
    return ::testing::AssertionSuccess();
}

// A sparse file: its logical size is what the scan measures.
QString sparseFile(const TempHome &home, const QString &relative, qint64 size)
{
    const QString path = home.writeFile(relative);
    QFile file(path);
    if (!file.resize(size))
        throw std::runtime_error("cannot size fixture file");
    return path;
}

// Uses the default roots: over the 50,000,000-byte threshold is listed and exactly 50,000,000 is
// not; a nested Documents file is found; the hidden Pictures file and the Music file are not
// listed; rows come by size.
TEST_F(LargeFilesViewModelTest, ARealScanListsFilesAboveTheThresholdInTheStandardFolders)
{
    sparseFile(home, QStringLiteral("Downloads/over.iso"), 50'000'001);
    sparseFile(home, QStringLiteral("Downloads/exactly.iso"), 50'000'000);
    sparseFile(home, QStringLiteral("Documents/nested/report.pdf"), 120'000'000);
    sparseFile(home, QStringLiteral("Pictures/.hidden.raw"), 90'000'000);
    sparseFile(home, QStringLiteral("Music/song.flac"), 90'000'000);
    LargeFilesViewModel real;
    real.scanLargeFiles();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    EXPECT_EQ(names(real.filteredFiles()), (QStringList{"report.pdf", "over.iso"}));
}

// The desktop entry names the home folder itself and is dropped; downloads is redirected to
// Incoming, and Documents and Pictures keep their default paths.
TEST_F(LargeFilesViewModelTest, AStandardFolderThatIsTheHomeFolderItselfIsNotWalked)
{
    home.writeFile(QStringLiteral(".config/user-dirs.dirs"),
                   "XDG_DESKTOP_DIR=\"$HOME/\"\nXDG_DOWNLOAD_DIR=\"$HOME/Incoming\"\n");
    const QStringList roots = LargeFilesViewModel::standardRoots();
    EXPECT_EQ(roots, (QStringList{home.filePath("Incoming"), home.filePath("Documents"), home.filePath("Pictures")}));
}

// A file another program removes between the confirmation and the move leaves the list and is
// named as already gone, apart from the files that could not be moved; only what reached the
// Trash counts as moved.
TEST_F(LargeFilesViewModelTest, AFileRemovedBeforeItsMoveLeavesTheListAndIsReportedAsGone)
{
    // Both files are listed and selected before one is deleted behind the model's back.
    sparseFile(home, QStringLiteral("Downloads/kept.iso"), 60'000'000);
    const QString vanishing = sparseFile(home, QStringLiteral("Downloads/vanishing.iso"), 70'000'000);
    LargeFilesViewModel real;
    ASSERT_TRUE(scanDownloads(home, real));
    ASSERT_EQ(real.allFiles().size(), 2);
    real.selectAllFiltered();
    ASSERT_EQ(real.selectedCount(), 2);
    ASSERT_TRUE(QFile::remove(vanishing));

    QSignalSpy finished(&real, &LargeFilesViewModel::trashFinished);
    // Captured to keep the move's log out of the test output; the text is not checked here.
    testing::internal::CaptureStdout();
    real.trashSelectedFiles();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    testing::internal::GetCapturedStdout();
    // Only the file that reached the Trash counts; the vanished one still leaves the list, but
    // under the Already Gone wording.
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 60'000'000) << "a file that was gone was not moved";
    EXPECT_TRUE(real.allFiles().isEmpty());
    const CleanupReport &report = *real.cleanupReport();
    ASSERT_TRUE(report.hasFailures()) << "the user is told about the file that was gone";
    EXPECT_EQ(report.title(), QStringLiteral("1 Item Was Already Gone"));
    EXPECT_EQ(report.message(), QStringLiteral("%1 was moved to the Trash. 1 item was already gone.").arg(formatBytes(60'000'000)));
    EXPECT_EQ(report.failureValues().value(0).toMap().value("path").toString(), vanishing);
}

// A name that is not UTF-8 is listed, moved and recorded under its own bytes.
TEST_F(LargeFilesViewModelTest, AFileWhoseNameIsNotUtf8IsListedAndMovedToTheTrashUnderItsOwnBytes)
{
    // The name is made from raw bytes that are not UTF-8.
    const QString path = home.writeFileNamedBytes(QStringLiteral("Downloads"), "caf\xE9.iso", {}, 60'000'000);
    LargeFilesViewModel real;
    ASSERT_TRUE(scanDownloads(home, real));
    ASSERT_EQ(real.allFiles().size(), 1);
    const FileItem listed = real.allFiles().first().item;
    // The listed path encodes back to the same bytes as the file on disk.
    EXPECT_EQ(FileNames::encode(listed.path()), FileNames::encode(path));

    QSignalSpy finished(&real, &LargeFilesViewModel::trashFinished);
    real.toggleSelection(listed.id);
    real.trashSelectedFiles();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 60'000'000);
    EXPECT_TRUE(real.allFiles().isEmpty());
    // The Trash's files folder as raw bytes, so the expected name can be appended byte for byte.
    const QByteArray trashFiles = FileNames::encode(FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath()));
    struct stat st {};
    // lstat must fail at the old path and succeed under the same raw name in the Trash.
    EXPECT_NE(::lstat(FileNames::encode(path).constData(), &st), 0) << "still in its folder";
    EXPECT_EQ(::lstat((trashFiles + "/caf\xE9.iso").constData(), &st), 0) << "not in the Trash under its own name";
}

using ChangedAfterScan::listedFile;

// A move counts what it took, by length as the list counts, and takes only what was listed: a
// file rewritten since the scan, or swapped for a link, stays (what the link leads to as well).
TEST_F(LargeFilesViewModelTest, AMoveCountsWhatItTookNotWhatWasListed)
{
    // listedFile takes each snapshot before the changes below, as a scan would have.
    const QString same = sparseFile(home, QStringLiteral("Downloads/same.iso"), 60'000'000);
    const QString rewritten = sparseFile(home, QStringLiteral("Downloads/rewritten.iso"), 195'000'000);
    const QString linked = sparseFile(home, QStringLiteral("Downloads/linked.iso"), 50'000'000);
    const QList<FileItem> listed{listedFile(same), listedFile(rewritten), listedFile(linked)};

    // The rewritten file changes length; the linked one is replaced by a symbolic link to a file
    // outside Downloads.
    ASSERT_TRUE(QFile(rewritten).resize(153'650'038));
    const QString precious = sparseFile(home, QStringLiteral("Videos/precious.mkv"), 50'000'000);
    ASSERT_TRUE(QFile::remove(linked));
    ASSERT_TRUE(QFile::link(precious, linked));

    // Calls the move directly, without the view model.
    const RemovalResult result = TrashMove::moveFiles(listed);

    // Only same.iso is moved, and both failures use the changed-since-scan message, in listed
    // order; the link's target keeps its size.
    EXPECT_EQ(result.bytesFreed, 60'000'000);
    EXPECT_EQ(result.failures, (QList<RemovalFailure>{{rewritten, ListedItem::changedMessage()},
                                                      {linked, ListedItem::changedMessage()}}));
    EXPECT_EQ(QFileInfo(rewritten).size(), 153'650'038);
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_EQ(QFileInfo(precious).size(), 50'000'000);
    EXPECT_EQ(QDir(FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath())).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("same.iso")});
}

// Parameterized over the ChangeCase values the support header supplies.
class ListedFileMoveTest : public TempHomeTest, public ::testing::WithParamInterface<ChangeCase> {};

// A real scan and a real move: whatever was put in the chosen file's place after the scan stays
// where it is, said in the words Duplicates uses for a copy that changed, and its row stays
// listed; the moved figure counts only the file that moved.
TEST_P(ListedFileMoveTest, OnlyTheFileThatWasListedMoves)
{
    using namespace ChangedAfterScan;
    const QString chosen = home.filePath(QStringLiteral("Downloads/chosen.iso"));
    const QString other = home.filePath(QStringLiteral("Downloads/other.iso"));
    const QString keptAside = home.filePath(QStringLiteral("Videos/kept.iso"));
    writeFile(chosen, 70'000'000, listedDate());
    writeFile(other, 60'000'000, listedDate());
    LargeFilesViewModel real;
    ASSERT_TRUE(scanDownloads(home, real));
    ASSERT_EQ(real.allFiles().size(), 2);
    real.selectAllFiltered();
    // apply makes the chosen change to the chosen file and returns the stat of what stands there
    // afterwards; only the none case leaves the file to move.
    const struct stat standing = apply(chosen, GetParam().change, keptAside);
    const bool moves = GetParam().change == ChangeAfterScan::none;

    QSignalSpy finished(&real, &LargeFilesViewModel::trashFinished);
    testing::internal::CaptureStdout();
    real.trashSelectedFiles();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());

    // 70,000,000 + 60,000,000 = 130,000,000 when both move, otherwise only other.iso's 60,000,000.
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), moves ? 130'000'000 : 60'000'000);
    const QStringList inTrash = QDir(FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath()))
                                    .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_EQ(inTrash, moves ? QStringList({QStringLiteral("chosen.iso"), QStringLiteral("other.iso")})
                             : QStringList{QStringLiteral("other.iso")});
    const CleanupReport &report = *real.cleanupReport();
    if (moves) {
        EXPECT_FALSE(report.hasFailures());
        EXPECT_TRUE(real.allFiles().isEmpty());
        return;
    }
    // Whatever was put at the chosen path must be untouched; for a link, the file it leads to
    // keeps its 70,000,000 bytes.
    EXPECT_TRUE(stillThere(chosen, standing)) << "what was put in the file's place moved";
    if (GetParam().change == ChangeAfterScan::aLink) {
        EXPECT_EQ(QFileInfo(keptAside).size(), 70'000'000);
    }
    EXPECT_EQ(report.title(), QStringLiteral("1 Item Could Not Be Moved to the Trash"));
    ASSERT_EQ(report.failureValues().size(), 1);
    EXPECT_EQ(report.failureValues().at(0).toMap().value(QStringLiteral("path")).toString(), chosen);
    EXPECT_EQ(report.failureValues().at(0).toMap().value(QStringLiteral("message")).toString(),
              QStringLiteral("It changed after the scan compared it, so it was not moved."));
    // The chosen file's row stays listed, and the failure is also logged to stdout.
    EXPECT_EQ(names(real.allFiles()), QStringList{QStringLiteral("chosen.iso")});
    EXPECT_TRUE(output.contains(QStringLiteral("Failed to trash file: It changed after the scan compared it")))
        << output.toStdString();
}

// kChangesAfterScan lists the cases, changeCaseName names each instance.
INSTANTIATE_TEST_SUITE_P(AfterTheScan, ListedFileMoveTest, ::testing::ValuesIn(kChangesAfterScan), changeCaseName);

// Another program exchanges the chosen file's name with a lookalike's (of the same size and date,
// outside the scanned folders) after the move's last look at it and before its rename: the
// lookalike goes back to that name and the chosen file stays where the exchange put it, the
// Trash keeps neither of them nor a record, the user is told in the words of a file changed since
// the scan, and only the other chosen file counts.
TEST_F(LargeFilesViewModelTest, AFileSwappedInJustBeforeItsRenameStaysWhereItWasAndDoesNotCount)
{
    using namespace ChangedAfterScan;
    const QString chosen = home.filePath(QStringLiteral("Downloads/chosen.iso"));
    const QString other = home.filePath(QStringLiteral("Downloads/other.iso"));
    const QString decoy = home.filePath(QStringLiteral("Videos/decoy.iso"));
    // other.iso and the decoy match the chosen file's listed size and date; only chosen is inside
    // the scanned Downloads folder.
    writeFile(other, 60'000'000, listedDate());
    for (const QString &path : {chosen, decoy}) {
        writeFile(path, 70'000'000, listedDate());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // Each file gets its own path written at the start so the two can be told apart by
        // content; the date is reset afterwards because writing changed it.
        ASSERT_EQ(file.write(FileNames::encode(path)), FileNames::encode(path).size());
        file.close();
        setDate(path, listedDate());
    }
    LargeFilesViewModel real;
    ASSERT_TRUE(scanDownloads(home, real));
    ASSERT_EQ(real.allFiles().size(), 2);
    real.selectAllFiltered();
    FileRemover::Backend backend;
    // The seam swaps the two names once, after the move's last check and before its rename.
    backend.trashMoveSeam = SwappedNames::swapOnce(chosen, decoy);
    LargeFilesViewModel::Operations operations;
    // Only the trash member is set, after the scan has finished; the move runs on the thread pool
    // with the seamed backend.
    operations.trash = [backend](const QList<FileItem> &files) {
        return QtConcurrent::run([files, backend] { return TrashMove::moveFiles(files, backend); });
    };
    real.setOperations(operations);
    // Contents recorded before the move to see which file ends up under which name.
    const auto listedContents = SwappedNames::fingerprint(chosen);
    const auto decoyContents = SwappedNames::fingerprint(decoy);

    QSignalSpy finished(&real, &LargeFilesViewModel::trashFinished);
    testing::internal::CaptureStdout();
    real.trashSelectedFiles();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());

    // Only other.iso counts; the lookalike is back at the chosen path and the chosen file sits at
    // the decoy's path.
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 60'000'000);
    EXPECT_EQ(SwappedNames::fingerprint(chosen), decoyContents) << "the lookalike is back where it was taken from";
    EXPECT_EQ(SwappedNames::fingerprint(decoy), listedContents);
    const QString trash = FreedesktopTrash::homeTrashPath();
    EXPECT_EQ(QDir(FreedesktopTrash::filesFolder(trash)).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("other.iso")});
    // Neither the files folder nor info holds anything for the swapped pair.
    EXPECT_EQ(QDir(trash + QStringLiteral("/info")).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("other.iso.trashinfo")});
    const CleanupReport &report = *real.cleanupReport();
    ASSERT_EQ(report.failureValues().size(), 1);
    EXPECT_EQ(report.failureValues().at(0).toMap().value(QStringLiteral("path")).toString(), chosen);
    EXPECT_EQ(report.failureValues().at(0).toMap().value(QStringLiteral("message")).toString(), ListedItem::changedMessage());
    EXPECT_EQ(names(real.allFiles()), QStringList{QStringLiteral("chosen.iso")});
    EXPECT_TRUE(output.contains(QStringLiteral("Failed to trash file: ") + ListedItem::changedMessage())) << output.toStdString();
}

// What the move itself does to a chosen file moves the file's status-change time on: clearing
// its lock, or moving another of its names chosen with it. Neither is a change since the scan:
// every chosen name goes.
struct OwnChangeCase {
    // Printed as the case's name by PrintTo and the name generator.
    const char *name;
    bool anotherName; // a second name of the file is chosen too, and goes first
    bool locked;      // the file is immutable: the move clears that first
};

// Lets gtest print the case by its name.
void PrintTo(const OwnChangeCase &c, std::ostream *out) { *out << c.name; }

class MoversOwnChangeTest : public TempHomeTest, public ::testing::WithParamInterface<OwnChangeCase> {};

// Actions of the move itself change a file's status-change time; these must not be mistaken for a
// change since the scan.
TEST_P(MoversOwnChangeTest, EveryChosenNameOfTheFileGoes)
{
    using namespace ChangedAfterScan;
    const QString first = home.filePath(QStringLiteral("Downloads/a.iso"));
    writeFile(first, 70'000'000, listedDate());
    if (GetParam().anotherName) {
        // A hard link gives the same file a second listed name inside Downloads.
        ASSERT_TRUE(addHardLink(first, home.filePath(QStringLiteral("Downloads/b.iso"))));
    }
    std::optional<ImmutableFlag> lock;
    if (GetParam().locked) {
        lock.emplace(first);
        // The test is skipped when the immutable flag could not be set on this file system or
        // without the capability.
        if (!lock->isSet()) {
            GTEST_SKIP() << "cannot set the immutable flag here (needs the capability and a file system that has it)";
        }
    }
    LargeFilesViewModel real;
    ASSERT_TRUE(scanDownloads(home, real));
    // Both names are listed when the hard link exists.
    ASSERT_EQ(real.allFiles().size(), GetParam().anotherName ? 2 : 1);
    real.selectAllFiltered();

    QSignalSpy finished(&real, &LargeFilesViewModel::trashFinished);
    testing::internal::CaptureStdout();
    real.trashSelectedFiles();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());

    EXPECT_FALSE(real.cleanupReport()->hasFailures()) << output.toStdString();
    EXPECT_TRUE(real.allFiles().isEmpty());
    // Every chosen name ends in the Trash with no failures reported.
    EXPECT_EQ(QDir(FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath()))
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              GetParam().anotherName ? QStringList({QStringLiteral("a.iso"), QStringLiteral("b.iso")})
                                     : QStringList{QStringLiteral("a.iso")});
}

// The name generator turns the name field into the instance name.
INSTANTIATE_TEST_SUITE_P(ByTheMove, MoversOwnChangeTest,
                         ::testing::Values(OwnChangeCase{"AnotherNameMovedFirst", true, false},
                                           OwnChangeCase{"ItsLockCleared", false, true}),
                         [](const ::testing::TestParamInfo<OwnChangeCase> &info) { return std::string(info.param.name); });

// Four items: a normal file, one the backend refuses, a standard folder, and one the backend
// deletes just before failing.
TEST_F(LargeFilesViewModelTest, MovingToTheTrashGoesThroughTheSafetyLayerAndReportsEachFailure)
{
    const QString a = sparseFile(home, QStringLiteral("Downloads/a.iso"), 60'000'000);
    const QString stuck = sparseFile(home, QStringLiteral("Downloads/stuck.iso"), 70'000'000);
    const QString documents = home.makeDir(QStringLiteral("Documents"));
    // Another program deletes this one just as it is being moved.
    const QString vanishing = sparseFile(home, QStringLiteral("Downloads/vanishing.iso"), 80'000'000);
    FileRemover::Backend backend;
    // The stub backend fails for stuck with a permission error, deletes vanishing then reports it
    // missing, and hands every other path to the real FileOps move.
    backend.moveToTrash = [&](const QString &path, QString *error) {
        if (path == stuck) {
            *error = path + QStringLiteral(": Permission denied");
            return false;
        }
        if (path == vanishing) {
            QFile::remove(path);
            *error = path + QStringLiteral(": No such file or directory");
            return false;
        }
        return FileOps::moveToTrash(path, error);
    };
    testing::internal::CaptureStdout();
    const RemovalResult result =
        TrashMove::moveFiles({listedFile(a), listedFile(stuck), listedFile(documents), listedFile(vanishing)}, backend);
    const QString output = QString::fromStdString(testing::internal::GetCapturedStdout());

    // Only a.iso's 60,000,000 bytes count; three failures are recorded, one of them counted as
    // gone.
    EXPECT_EQ(result.bytesFreed, 60'000'000);
    ASSERT_EQ(result.failures.size(), 3);
    EXPECT_TRUE(result.failedAt(stuck));
    EXPECT_TRUE(result.failedAt(documents)) << "a standard folder is refused";
    EXPECT_EQ(result.goneCount(), 1);
    // A file another program took during the move is not reported as left in place.
    EXPECT_FALSE(result.leftAt(vanishing)) << "taken by another program while being moved: already gone";
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_TRUE(QFile::exists(FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath()) + QStringLiteral("/a.iso")));
    EXPECT_TRUE(QFile::exists(stuck));
    EXPECT_TRUE(QDir(documents).exists());
    // The log begins with stuck's own error and holds exactly two "Failed to trash file" lines for
    // the three failures.
    EXPECT_TRUE(output.startsWith(QStringLiteral("Failed to trash file: ") + stuck + QStringLiteral(": Permission denied\n")))
        << output.toStdString();
    EXPECT_EQ(output.count(QStringLiteral("Failed to trash file: ")), 2);
}

} // namespace

// A file whose other name lies outside what the move takes frees nothing when it goes to the
// Trash: the reclaimable space leaves it out and the confirmation shows it as shared. Both names
// of one file chosen together free it once.
TEST_F(LargeFilesViewModelTest, AFileWithAnotherNameTheMoveLeavesIsNotReclaimable)
{
    // vm.img gets a second name in Music, which is not walked; backup.tar gets a second name on
    // the Desktop, which is walked, so four rows are listed.
    sparseFile(home, QStringLiteral("Downloads/plain.iso"), 60'000'000);
    const QString image = sparseFile(home, QStringLiteral("Downloads/vm.img"), 70'000'000);
    ASSERT_TRUE(addHardLink(image, home.filePath("Music/vm.img")));
    const QString backup = sparseFile(home, QStringLiteral("Documents/backup.tar"), 80'000'000);
    ASSERT_TRUE(addHardLink(backup, home.filePath("Desktop/backup.tar")));
    LargeFilesViewModel real;
    real.scanLargeFiles();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.fileCount(), 4);

    // With everything selected, backup.tar's two names free 80,000,000 once, giving 60,000,000 +
    // 80,000,000; vm.img's 70,000,000 is shared because its Music name stays.
    real.selectAllFiltered();
    EXPECT_EQ(real.selectedSize(), 60'000'000 + 80'000'000);
    EXPECT_EQ(real.selectedSharedSize(), 70'000'000);
    // The summary counts all four selected names but only the reclaimable bytes.
    EXPECT_EQ(real.selectionSummary(), LargeFilePresentation::selectionSummary(4, 60'000'000 + 80'000'000));

    // Deselecting the Desktop name leaves backup.tar with a name the move does not take, so its
    // 80,000,000 moves from reclaimable to shared.
    for (const LargeFiles::LargeFile &file : real.filteredFiles()) {
        if (file.item.path() == home.filePath("Desktop/backup.tar"))
            real.toggleSelection(file.item.id.toString());
    }
    EXPECT_EQ(real.selectedSize(), 60'000'000);
    EXPECT_EQ(real.selectedSharedSize(), 70'000'000 + 80'000'000);
}
