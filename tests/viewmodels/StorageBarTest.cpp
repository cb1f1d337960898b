/*
 * Tests the storage bar model: the segments built from a volume's capacity and the scan's figures,
 * the choice of the home volume and whether the scan splits it, the card's texts, shares and pixel
 * widths, and the dashboard presenter over a real application state. The pure functions of
 * StorageBar are checked through tables, with the segment cases run as a parameterised suite. The
 * presenter tests wire an AppState to stubbed scan engines and volume sources, attach the
 * presenter and refresh the volume readings in SetUp, then scan and wait before checking what the
 * presenter shows and which signals it sends.
 */
#include "viewmodels/dashboard/DashboardPresenter.h"
#include "viewmodels/dashboard/StorageBar.h"

#include "core/services/ViewMath.h"

#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Binary gigabyte, so 100 * GB stays well inside qint64.
constexpr qint64 GB = 1024LL * 1024 * 1024;
// The largest byte count, used to drive sums and differences past the 64-bit range.
constexpr qint64 maxBytes = std::numeric_limits<qint64>::max();

// Builds a reading where the space for important data defaults to the plain available space. The
// cases show the rule: with total 100, available 30 and important 40, used_system is 100 - 40 = 60
// and purgeable is 40 - 30 = 10; with important 20 there is no purgeable segment and used_system
// is 70.
VolumeCapacity capacity(qint64 total, qint64 available, std::optional<qint64> important = std::nullopt)
{
    VolumeCapacity c;
    c.totalCapacity = total;
    c.availableCapacity = available;
    c.availableForImportant = important.value_or(available);
    // Opportunistic space always equals the plain available space here, so only the important
    // figure varies between cases.
    c.availableForOpportunistic = available;
    return c;
}

using Parts = QList<std::pair<QString, qint64>>;

// Reduces segments to id and byte pairs, so comparisons ignore labels, colours and categories.
Parts parts(const QList<StorageBarSegment> &segments)
{
    Parts result;
    for (const StorageBarSegment &s : segments)
        result.append({s.id, s.bytes});
    return result;
}

// --- The segments --------------------------------------------------------------------------------

struct SegmentCase {
    // Used both as the printed case name and as the generated test name, so it must stay a valid
    // identifier.
    const char *name;
    std::optional<VolumeCapacity> capacity;
    // Whether the scan's figures split the used space; without it no category segments appear even
    // when bytes are given.
    bool split;
    QHash<CleanCategory, qint64> bytes;
    Parts expected;
};

// Lets gtest print a failing case by its name instead of dumping its bytes.
void PrintTo(const SegmentCase &c, std::ostream *os) { *os << c.name; }

class StorageSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(StorageSegments, FollowTheVolumeAndTheScan)
{
    const SegmentCase &c = GetParam();
    EXPECT_EQ(parts(StorageBar::segments(c.capacity, c.split, c.bytes)), c.expected);
}

// The zero-byte appUninstaller figure yields no leftovers segment in the split cases below.
const QHash<CleanCategory, qint64> scanFigures = {{CleanCategory::caches, 3 * GB},
                                                  {CleanCategory::developer, 5 * GB},
                                                  {CleanCategory::trash, 1 * GB},
                                                  {CleanCategory::appUninstaller, 0}};

// In after_scan_split, purgeable is 32 - 30 = 2 GB and system_other is 100 - 30 - 2 - 9 = 59 GB.
// In figures_exceed_used_space the 9 GB of figures exceed the 5 GB used, so the figures are kept
// whole and system_other is dropped instead of going negative. A zero total and an absent reading
// both give no segments.
INSTANTIATE_TEST_SUITE_P(
    Table, StorageSegments,
    ::testing::Values(
        SegmentCase{"no_reading", std::nullopt, true, scanFigures, {}},
        SegmentCase{"before_scan_with_purgeable", capacity(100 * GB, 30 * GB, 40 * GB), false, {},
                    {{"used_system", 60 * GB}, {"purgeable", 10 * GB}, {"free", 30 * GB}}},
        SegmentCase{"before_scan_no_purgeable", capacity(100 * GB, 30 * GB, 20 * GB), false, {},
                    {{"used_system", 70 * GB}, {"free", 30 * GB}}},
        SegmentCase{"after_scan_split", capacity(100 * GB, 30 * GB, 32 * GB), true, scanFigures,
                    {{"developer", 5 * GB},
                     {"caches", 3 * GB},
                     {"trash", 1 * GB},
                     {"purgeable", 2 * GB},
                     {"system_other", 59 * GB},
                     {"free", 30 * GB}}},
        SegmentCase{"after_scan_nothing_found", capacity(100 * GB, 30 * GB), true, {},
                    {{"system_other", 70 * GB}, {"free", 30 * GB}}},
        SegmentCase{"figures_exceed_used_space", capacity(10 * GB, 5 * GB), true, scanFigures,
                    {{"developer", 5 * GB}, {"caches", 3 * GB}, {"trash", 1 * GB}, {"free", 5 * GB}}},
        SegmentCase{"nothing_available", capacity(10 * GB, 0), false, {}, {{"used_system", 10 * GB}}},
        SegmentCase{"zero_total", capacity(0, 0), true, {}, {}},
        // Sums and differences beyond the 64-bit range saturate instead of wrapping.
        SegmentCase{"huge_figures_saturate", capacity(maxBytes, 1, maxBytes), true,
                    {{CleanCategory::caches, maxBytes}, {CleanCategory::developer, maxBytes}},
                    {{"developer", maxBytes}, {"caches", maxBytes}, {"purgeable", maxBytes - 1}, {"free", 1}}},
        SegmentCase{"negative_available_saturates", capacity(maxBytes, -10, -10), false, {},
                    {{"used_system", maxBytes}}}),
    [](const auto &info) { return std::string(info.param.name); });

// Every segment with a category opens that category's screen and counts as reclaimable; leftovers
// opens the app uninstaller and purgeable opens maintenance.
TEST(StorageSegmentsKinds, ReclaimableSegmentsOpenTheirScreens)
{
    const QList<StorageBarSegment> split = StorageBar::segments(
        capacity(100 * GB, 10 * GB, 12 * GB), true,
        {{CleanCategory::caches, GB}, {CleanCategory::developer, GB}, {CleanCategory::trash, GB},
         {CleanCategory::appUninstaller, GB}});
    // Keyed by id, so each id is expected once; a repeated id would overwrite the earlier entry.
    QHash<QString, std::optional<CleanCategory>> opens;
    for (const StorageBarSegment &s : split) {
        opens.insert(s.id, s.category);
        EXPECT_EQ(s.isReclaimable, s.category.has_value()) << s.id.toStdString();
    }
    EXPECT_EQ(opens.value("developer"), CleanCategory::developer);
    EXPECT_EQ(opens.value("caches"), CleanCategory::caches);
    EXPECT_EQ(opens.value("trash"), CleanCategory::trash);
    EXPECT_EQ(opens.value("leftovers"), CleanCategory::appUninstaller);
    EXPECT_EQ(opens.value("purgeable"), CleanCategory::maintenance);
    EXPECT_EQ(opens.value("system_other"), std::nullopt);
    EXPECT_EQ(opens.value("free"), std::nullopt);
    // Without a split the first segment is used_system, which has no screen to open.
    EXPECT_EQ(StorageBar::segments(capacity(10, 5), false, {}).first().category, std::nullopt); // Used Space
}

// --- Which volume the scan's figures split -------------------------------------------------------

MountedDisk disk(const QString &path)
{
    // The name simply repeats the path; only the URL matters to homeVolumePath.
    MountedDisk d;
    d.url = QUrl::fromLocalFile(path);
    d.name = path;
    return d;
}

TEST(StorageHomeVolume, TheInnermostOfferedVolumeHoldingTheHomeFolder)
{
    // The innermost volume wins, so the vault beats "/home" for paths inside it. A match needs a
    // whole path component, which is why "/homework" falls back to "/".
    const QList<MountedDisk> disks = {disk("/"), disk("/home"), disk("/media/usb"), disk("/home/ann/vault")};
    const std::tuple<QString, QString> cases[] = {
        {"/home/bob", "/home"},
        {"/home/ann/vault/x", "/home/ann/vault"},
        {"/homework/bob", "/"},  // a name that only starts like a mount point
        {"/tmp/test-home", "/"}, // held by no other volume
        {"/media/usb", "/media/usb"},
    };
    for (const auto &[home, volume] : cases)
        EXPECT_EQ(StorageBar::homeVolumePath(disks, home), volume) << home.toStdString();
    // With no volumes at all the root is assumed.
    EXPECT_EQ(StorageBar::homeVolumePath({}, "/home/bob"), QStringLiteral("/"));
}

TEST(StorageHomeVolume, SplitsOnlyTheHomeVolumeAndOnlyAfterAScan)
{
    const QList<MountedDisk> disks = {disk("/"), disk("/media/usb")};
    // Only after a scan, and only for the volume that holds the home folder, does the bar split.
    EXPECT_TRUE(StorageBar::splitsByScan(true, "/", disks, "/home/bob"));
    EXPECT_FALSE(StorageBar::splitsByScan(false, "/", disks, "/home/bob"));
    EXPECT_FALSE(StorageBar::splitsByScan(true, "/media/usb", disks, "/home/bob"));
    // A trailing slash on the selected path still matches the mount point "/media/usb".
    EXPECT_TRUE(StorageBar::splitsByScan(true, "/media/usb/", disks, "/media/usb/home"));
}

// --- The card's texts and sizes ------------------------------------------------------------------

TEST(StorageCardFigures, FreeShareHealthAndPercent)
{
    struct Case {
        std::optional<VolumeCapacity> capacity;
        bool low;
        int percent;
    };
    // An absent reading shows a 40% placeholder and is not low. A zero total counts as 0% and low.
    // 1500 of 10000 is not low while 1499 is, so low means below 15%; 1499 gives 14, so the
    // percent is rounded down.
    const Case cases[] = {
        {std::nullopt, false, 40},         {capacity(0, 0), true, 0},       {capacity(100, 0), true, 0},
        {capacity(10000, 1500), false, 15}, {capacity(10000, 1499), true, 14}, {capacity(100, 100), false, 100},
    };
    for (const Case &c : cases) {
        const double share = StorageBar::freeShare(c.capacity);
        EXPECT_EQ(StorageBar::isLowStorage(share), c.low) << share;
        EXPECT_EQ(Percent::wholePercent(share), c.percent) << share;
    }
}

TEST(StorageCardFigures, SharesAreOfTheTotalOrOfOne)
{
    // The divisor is the total but never below 1, so shares never divide by zero.
    EXPECT_DOUBLE_EQ(StorageBar::divisor(std::nullopt), 1);
    EXPECT_DOUBLE_EQ(StorageBar::divisor(capacity(0, 0)), 1);
    EXPECT_DOUBLE_EQ(StorageBar::divisor(capacity(1, 0)), 1);
    EXPECT_DOUBLE_EQ(StorageBar::divisor(capacity(2, 0)), 2);

    // Fields in order: id, label, category, bytes, colour, reclaimable.
    const StorageBarSegment caches{"caches", "Caches", CleanCategory::caches, 3 * GB, "teal", true};
    const StorageBarSegment free{"free", "Available Free", std::nullopt, 25 * GB, "secondary", false};
    // Reclaimable segments add the click hint. The expected texts show 3 GB with two decimals and
    // 25 GB with one.
    EXPECT_EQ(StorageBar::segmentHelpText(caches, 100.0 * GB), QStringLiteral("Caches: 3.00 GB (3.0%) \u2022 Click to open"));
    EXPECT_EQ(StorageBar::segmentHelpText(free, 100.0 * GB), QStringLiteral("Available Free: 25.0 GB (25.0%)"));
    // With a divisor of 1 the share is taken of the raw byte count: 25 GB is 26843545600 bytes,
    // times 100 percent.
    EXPECT_EQ(StorageBar::shareOfDiskText(free, 1), QStringLiteral("(2684354560000.0% of disk)"));
    // The volume's own file system names it; without one it is just a volume.
    EXPECT_EQ(StorageBar::capacitySubtitle(std::nullopt), QStringLiteral("Volume"));
    EXPECT_EQ(StorageBar::capacitySubtitle(capacity(500 * GB, 0)), QStringLiteral("Volume \u2022 500 GB Total"));
    VolumeCapacity btrfs = capacity(500 * GB, 0);
    btrfs.fileSystemType = QStringLiteral("btrfs");
    EXPECT_EQ(StorageBar::capacitySubtitle(btrfs), QStringLiteral("btrfs Volume \u2022 500 GB Total"));
}

TEST(StorageCardFigures, SegmentsAreTheirShareOfTheBarButAtLeastFourWide)
{
    // Width is bytes / total * barWidth: 50 of 100 on 600 gives 300, and 1 of 1000 would give 0.6,
    // which is raised to the minimum of 4.
    EXPECT_DOUBLE_EQ(StorageBar::segmentWidth(50, 100, 600), 300);
    EXPECT_DOUBLE_EQ(StorageBar::segmentWidth(1, 1000, 600), 4);
    EXPECT_DOUBLE_EQ(StorageBar::segmentWidth(100, 100, 600), 600);
}

TEST(StorageCardFigures, TheSegmentsTogetherEndWhereTheBarDoes)
{
    struct Row {
        const char *name;
        QList<qint64> bytes;
        double barWidth;
        QList<double> widths;
    };
    // With 1, 1, 1 and 997 on 600, each tiny segment grows from 0.6 to 4, and the 10.2 added is
    // taken from the widest, 598.2, leaving 588. For 333, 333, 334 on 100, the expected 33, 34, 33
    // matches rounding the running end points 33.3, 66.6 and 100 to 33, 67 and 100. A bar too
    // short for the minimums keeps them, overrunning its width.
    const Row rows[] = {
        {"shares that fill the bar", {250, 750}, 600, {150, 450}},
        {"tiny segments take their minimum from the widest", {1, 1, 1, 997}, 600, {4, 4, 4, 588}},
        {"the widest is not the last", {990, 5, 5}, 600, {592, 4, 4}},
        {"a bar too short for the minimums keeps them", {1, 1, 1}, 6, {4, 4, 4}},
        {"no segments", {}, 600, {}},
        {"whole pixels that still add up", {333, 333, 334}, 100, {33, 34, 33}},
    };
    for (const Row &row : rows) {
        // Every row uses a total of 1000 bytes, so the bytes read as thousandths of the bar.
        const QList<double> widths = StorageBar::segmentWidths(row.bytes, 1000, row.barWidth);
        ASSERT_EQ(widths.size(), row.widths.size()) << row.name;
        for (qsizetype i = 0; i < widths.size(); ++i)
            EXPECT_NEAR(widths.at(i), row.widths.at(i), 1e-9) << row.name << " segment " << i;
    }
}

// --- The presenter over a real application state -------------------------------------------------

// An application state whose scan finds fixed figures at once, on two volumes: "/" (which holds
// the test's home folder) and an external disk.
struct PresenterTest : TempHomeTest {
    // The permission probe is stubbed, so building the state needs no real file system checks.
    AppState state{engines(), volumes(), PermissionMonitor::Probe{[](const QString &) { return true; },
                                                                  [](const QString &) {},
                                                                  [] { return QStringList{"/probe"}; },
                                                                  [] { return QStringList{}; }}};
    DashboardPresenter presenter;

    static FullScanEngines engines()
    {
        FullScanEngines e;
        // Ready futures let the scan end at once, with 2 GB of caches, 3 GB of developer targets
        // and an empty trash.
        e.scanCaches = [] { return QtFuture::makeReadyFuture(ScanStageTotals{2 * GB, 10}); };
        e.scanDeveloperTargets = [] { return QtFuture::makeReadyFuture(ScanStageTotals{3 * GB, 4}); };
        e.listTrashItems = [] { return QtFuture::makeReadyFuture(ScanStageTotals{0, 0}); };
        e.scanApplications = [] { return QtFuture::makeReadyFuture(QList<ApplicationFootprint>{}); };
        return e;
    }
    static Volumes::Source volumes()
    {
        return {[] {
                    // The root holds 40 GB free of 100 GB and the USB disk 45 GB of 50 GB; the
                    // capacity reader below agrees with these figures.
                    Volumes::MountedVolume root{"/", "", true, true, 100 * GB, 40 * GB};
                    Volumes::MountedVolume usb{"/media/usb", "Backup", true, false, 50 * GB, 45 * GB};
                    return std::optional<QList<Volumes::MountedVolume>>({root, usb});
                },
                [](const QString &path) {
                    // The one path whose reading fails, giving no capacity and an error text.
                    if (path == "/media/gone")
                        return Volumes::CapacityReading{std::nullopt, QStringLiteral("not mounted")};
                    return Volumes::CapacityReading{path == "/media/usb" ? capacity(50 * GB, 45 * GB)
                                                                         : capacity(100 * GB, 40 * GB),
                                                    {}};
                }};
    }

    void SetUp() override
    {
        // The presenter is attached before the first refresh, so it receives the first reading
        // like any later one.
        presenter.setAppState(&state);
        state.volumeInfo()->refresh();
    }
    void scan()
    {
        state.startScan();
        // Polls until the scan has finished; a failed ASSERT here only leaves this helper, so the
        // calling test goes on to its own checks.
        ASSERT_TRUE(waitUntil([&] { return !state.isScanning(); }));
    }
};

TEST_F(PresenterTest, HomeVolumeIsSplitByTheScanAndAnotherVolumeIsNot)
{
    // Before any scan the root is not split: 100 - 40 = 60 GB is shown as used_system.
    EXPECT_EQ(parts(presenter.segmentList()), (Parts{{"used_system", 60 * GB}, {"free", 40 * GB}}));
    scan();
    EXPECT_EQ(presenter.hero(), DashboardPresentation::Hero::Results);
    // After the scan, system_other is 100 - 40 - 3 - 2 = 55 GB; the empty trash adds no segment.
    EXPECT_EQ(parts(presenter.segmentList()),
              (Parts{{"developer", 3 * GB}, {"caches", 2 * GB}, {"system_other", 55 * GB}, {"free", 40 * GB}}));

    // Made after the scan, so it counts only the changes caused by selecting another volume.
    QSignalSpy segmentsChanged(&presenter, &DashboardPresenter::segmentsChanged);
    presenter.selectVolume(QStringLiteral("/media/usb"));
    EXPECT_EQ(presenter.volumeName(), QStringLiteral("Backup"));
    EXPECT_FALSE(presenter.splitsByScan());
    EXPECT_EQ(parts(presenter.segmentList()), (Parts{{"used_system", 5 * GB}, {"free", 45 * GB}}));
    EXPECT_GE(segmentsChanged.count(), 1);

    presenter.selectVolume(QStringLiteral("/"));
    EXPECT_TRUE(presenter.splitsByScan());
    EXPECT_EQ(presenter.segmentList().first().id, QStringLiteral("developer"));
}

// A volume whose capacity cannot be read: the placeholder share is shown only while the first
// reading is awaited; once it failed, the card says the capacity is not known and shows no
// figure, also none left from another volume.
TEST_F(PresenterTest, ACapacityThatCannotBeReadIsSaidToBeUnknown)
{
    EXPECT_EQ(presenter.healthText(), QStringLiteral("Healthy \u2022 40% Free"));
    EXPECT_FALSE(presenter.capacityUnknown());

    QSignalSpy storage(&presenter, &DashboardPresenter::storageChanged);
    // Keeps the text printed for the failed reading out of the test output.
    testing::internal::CaptureStdout();
    presenter.selectVolume(QStringLiteral("/media/gone"));
    testing::internal::GetCapturedStdout();
    EXPECT_GE(storage.count(), 1);
    EXPECT_TRUE(presenter.capacityUnknown());
    EXPECT_EQ(presenter.healthText(), QStringLiteral("Capacity Unknown"));
    EXPECT_FALSE(presenter.isLowStorage());
    EXPECT_EQ(presenter.capacitySubtitle(), QStringLiteral("Volume \u2022 Capacity could not be read"));
    // Nothing from the root's earlier figures may remain once the selected volume cannot be read.
    EXPECT_TRUE(presenter.segmentList().isEmpty()) << "no figures of the volume read before";
    EXPECT_TRUE(presenter.segments().isEmpty());
    // The readout hint differs from the usual one when the capacity is unknown.
    EXPECT_NE(presenter.readoutHint(), StorageBar::readoutHint(false));

    presenter.selectVolume(QStringLiteral("/"));
    EXPECT_FALSE(presenter.capacityUnknown());
    EXPECT_EQ(presenter.healthText(), QStringLiteral("Healthy \u2022 40% Free"));
    EXPECT_EQ(parts(presenter.segmentList()), (Parts{{"used_system", 60 * GB}, {"free", 40 * GB}}));
}

TEST_F(PresenterTest, ListsAreAnnouncedOnlyWhenTheyChange)
{
    scan();
    QSignalSpy lists(&presenter, &DashboardPresenter::sectionListsChanged);
    QSignalSpy cards(&presenter, &DashboardPresenter::scanningCardsChanged);
    QSignalSpy segments(&presenter, &DashboardPresenter::segmentsChanged);
    // A capacity reading that did not change, and a figure written again with its old value.
    state.volumeInfo()->refresh();
    // Writes caches again with the 2 GB the scan already found, which must not count as a change.
    state.updateCategoryBytes(CleanCategory::caches, 2 * GB);
    EXPECT_EQ(lists.count(), 0);
    EXPECT_EQ(cards.count(), 0);
    EXPECT_EQ(segments.count(), 0);

    // Freeing all the caches moves them from Action Recommended to Clean & In Great Shape.
    state.updateCategoryBytes(CleanCategory::caches, 0);
    // Exactly one list change, though caches moved out of one section and into another.
    EXPECT_EQ(lists.count(), 1);
    // Only developer still has bytes left to clean; trash and leftovers were already empty.
    EXPECT_EQ(presenter.actionRecommended(), QList<int>{int(CleanCategory::developer)});
    EXPECT_EQ(presenter.greatShape(), (QList<int>{int(CleanCategory::caches), int(CleanCategory::trash),
                                                  int(CleanCategory::appUninstaller)}));
    // The caches segment disappears from the bar, announced once.
    EXPECT_EQ(segments.count(), 1);
}

} // namespace
