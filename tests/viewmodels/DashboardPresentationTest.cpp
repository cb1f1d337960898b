/*
 * Checks the pure functions that turn dashboard scan state into what the dashboard shows. They
 * decide which section each scanned category falls in, which hero and category area go with a scan
 * state, and the elapsed time, percent, ring and bar figures of a running scan. They also produce
 * the stage and status lines, the card share and the lifetime sentence. Each test feeds literal
 * inputs, including NaN, infinities, negatives and empty maps, and compares them against fixed
 * expected values. A change in rounding, clamping or ordering in the presentation code therefore
 * shows up as one mismatched case.
 */
#include "viewmodels/dashboard/DashboardPresentation.h"

#include "core/services/ViewMath.h"
#include "tests/core/QtPrinters.h"

#include <gtest/gtest.h>
#include <limits>

using namespace DashboardPresentation;

namespace {

// Short aliases for the four scanned categories keep each table row on one line; nan and inf probe
// how the formatting functions handle values that are not finite.
constexpr auto caches = CleanCategory::caches;
constexpr auto developer = CleanCategory::developer;
constexpr auto trash = CleanCategory::trash;
constexpr auto apps = CleanCategory::appUninstaller;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// --- Which section each scanned category stands in --------------------------------------------

struct SectionCase {
    // One row of the section table: the measured bytes per category, whether access is granted,
    // and the expected contents of the three lists in scan order. In every row here each category
    // appears in exactly one of them.
    const char *name;
    CategoryBytes bytes;
    bool access;
    QList<CleanCategory> action;
    QList<CleanCategory> permission;
    QList<CleanCategory> clean;
};

// Prints only the case name, so a failing parameter is reported by its description instead of
// GoogleTest's raw byte dump.
void PrintTo(const SectionCase &c, std::ostream *os) { *os << c.name; }

class DashboardSections : public ::testing::TestWithParam<SectionCase> {};

TEST_P(DashboardSections, SortsEveryCategoryIntoOneSectionInScanOrder)
{
    const SectionCase &c = GetParam();
    // The same bytes feed all three queries, but only the permission and clean lists take the
    // access flag. In the two all-zero rows, trash moves from the clean list to the permission
    // list when access is false.
    EXPECT_EQ(actionRecommended(c.bytes), c.action);
    EXPECT_EQ(permissionNeeded(c.bytes, c.access), c.permission);
    EXPECT_EQ(greatShape(c.bytes, c.access), c.clean);
}

// A category missing from the map counts as zero, and an empty map without access gives the same
// lists as four zeros. Any bytes found put a category in the action list whatever the access flag,
// so trash at 7 without access needs no permission.
INSTANTIATE_TEST_SUITE_P(
    Table, DashboardSections,
    ::testing::Values(
        SectionCase{"all zero with access", {{caches, 0}, {developer, 0}, {trash, 0}, {apps, 0}}, true, {}, {},
                    {caches, developer, trash, apps}},
        SectionCase{"all zero without access", {{caches, 0}, {developer, 0}, {trash, 0}, {apps, 0}}, false, {},
                    {trash}, {caches, developer, apps}},
        SectionCase{"trash found without access", {{caches, 0}, {developer, 5}, {trash, 7}, {apps, 0}}, false,
                    {developer, trash}, {}, {caches, apps}},
        SectionCase{"absent figures count as zero", {{apps, 3}}, true, {apps}, {}, {caches, developer, trash}},
        SectionCase{"nothing measured yet, no access", {}, false, {}, {trash}, {caches, developer, apps}},
        SectionCase{"everything found", {{caches, 1}, {developer, 2}, {trash, 3}, {apps, 4}}, false,
                    {caches, developer, trash, apps}, {}, {}}),
    [](const auto &info) {
        // GoogleTest names accept only letters, digits and underscores, so every other character
        // becomes an underscore: "all zero with access" becomes "all_zero_with_access".
        std::string name = info.param.name;
        for (char &ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

// --- Hero and category area ----------------------------------------------------------------------

TEST(DashboardHero, ScanGoesFirstThenCompletionThenTotalThenAccess)
{
    // One row pairs the scan flags, total and permission with the hero and category area expected
    // from them.
    struct Case {
        bool scanning, completed;
        qint64 total;
        bool permission;
        Hero hero;
        CategoryArea area;
    };
    // Scanning outranks completion, so a rescan after a finished scan still shows Scanning. A
    // total of 500 without a completed scan still shows Ready. After completion a nonzero total
    // gives Results, and a zero total gives ScannedAreasClean with permission and CompletelyClean
    // without it.
    const Case cases[] = {
        {false, false, 0, true, Hero::Ready, CategoryArea::NoScanResults},
        {false, false, 500, false, Hero::Ready, CategoryArea::NoScanResults}, // figures from Smart Clean
        {true, false, 0, false, Hero::Scanning, CategoryArea::Scanning},
        {true, true, 99, false, Hero::Scanning, CategoryArea::Scanning}, // a rescan
        {false, true, 1, true, Hero::Results, CategoryArea::Sections},
        {false, true, 0, true, Hero::ScannedAreasClean, CategoryArea::Sections},
        {false, true, 0, false, Hero::CompletelyClean, CategoryArea::Sections},
    };
    for (const Case &c : cases) {
        // The bools print as 0 or 1 run together, so the first scanning row traces as "10 total 0
        // perm 0".
        SCOPED_TRACE(testing::Message() << c.scanning << c.completed << " total " << c.total << " perm " << c.permission);
        EXPECT_EQ(heroFor(c.scanning, c.completed, c.total, c.permission), c.hero);
        // The category area depends only on the two flags; total and permission do not reach it.
        EXPECT_EQ(categoryAreaFor(c.scanning, c.completed), c.area);
    }
}

// --- Figures of the scanning state ---------------------------------------------------------------

TEST(DashboardScanFigures, ElapsedTimeIsMinutesAndSecondsAndNeverFailsOnBadInput)
{
    // Seconds are truncated, not rounded: 59.9 gives 00:59 and 3599.99 gives 59:59. Minutes have
    // no cap, so 6000 seconds shows 100 minutes. Negative, NaN and infinite inputs fall back to
    // 00:00, and 1e300 still yields a minute count instead of failing.
    const std::pair<double, QString> cases[] = {
        {0, "00:00"},       {59.9, "00:59"},    {61, "01:01"},
        {6000, "100:00"},   {3599.99, "59:59"}, {0.5, "00:00"},
        {-3, "00:00"},      {nan, "00:00"},     {inf, "00:00"},
        {-inf, "00:00"},    {1e300, "153722867280912930:07"},
    };
    for (const auto &[seconds, text] : cases)
        EXPECT_EQ(formatElapsed(seconds), text) << seconds;
}

TEST(DashboardScanFigures, PercentTruncatesAndStaysWithinZeroToHundred)
{
    // The fraction times 100 is truncated, so 0.999 gives 99. Results stay within 0 to 100, with
    // 1.7 giving 100, but positive infinity gives 0 like NaN rather than 100.
    const std::pair<double, int> cases[] = {{0, 0},   {0.65, 65}, {0.999, 99}, {1, 100}, {0.05, 5},
                                            {nan, 0}, {inf, 0},   {-inf, 0},   {-0.2, 0}, {1.7, 100}};
    for (const auto &[fraction, percent] : cases)
        EXPECT_EQ(Percent::wholePercent(fraction), percent) << fraction;
}

TEST(DashboardScanFigures, RingShowsAtLeastATwentiethAndBarNeverLeavesItsTrack)
{
    // The ring never draws less than 0.05, while the bar shows the progress clamped to 0..1. A
    // progress of 0.03 gives 0.05 and 0.03, NaN and -1 give 0.05 and 0, and 1.4 gives 1 for both.
    const std::tuple<double, double, double> cases[] = {
        {0, 0.05, 0}, {0.03, 0.05, 0.03}, {0.65, 0.65, 0.65}, {1, 1, 1}, {1.4, 1, 1}, {-1, 0.05, 0}, {nan, 0.05, 0}};
    for (const auto &[progress, ring, bar] : cases) {
        EXPECT_DOUBLE_EQ(ringFraction(progress), ring) << progress;
        EXPECT_DOUBLE_EQ(barFraction(progress), bar) << progress;
    }
}

TEST(DashboardScanFigures, StageLinePrintsPlainDigits)
{
    // The stage number is printed as given, even past the stage count and without a thousands
    // separator, and an empty name still leaves the bullet and its trailing space.
    EXPECT_EQ(stageLine(0, 4, {}), QStringLiteral("Stage 0 of 4 \u2022 "));
    EXPECT_EQ(stageLine(12345, 4, QStringLiteral("Trash & Deleted Items")),
              QStringLiteral("Stage 12345 of 4 \u2022 Trash & Deleted Items"));
}

TEST(DashboardScanFigures, CurrentCategoryFollowsTheStatusesInStageOrder)
{
    // An empty map, or one in which no status is scanning, has no current category; a single
    // scanning entry yields its own category.
    EXPECT_EQ(currentScanCategory({}), std::nullopt);
    EXPECT_EQ(currentScanCategory({{caches, CategoryScanStatus::completed(4)}, {developer, CategoryScanStatus::pending()}}),
              std::nullopt);
    EXPECT_EQ(currentScanCategory({{caches, CategoryScanStatus::completed(4)}, {trash, CategoryScanStatus::scanning()}}),
              trash);
    // Two at once: the first in stage order wins, whatever the hash order.
    EXPECT_EQ(currentScanCategory({{apps, CategoryScanStatus::scanning()}, {developer, CategoryScanStatus::scanning()}}),
              developer);
}

TEST(DashboardScanFigures, StatusLineByStatus)
{
    // A completed status with zero or negative bytes reads as nothing found. 1536 bytes read as
    // 1.50 KB, so sizes use 1024-byte units with two decimals.
    EXPECT_EQ(scanStatusLine(CategoryScanStatus::pending()), QStringLiteral("Queued\u2026"));
    EXPECT_EQ(scanStatusLine(CategoryScanStatus::scanning()), QStringLiteral("Inspecting storage trees\u2026"));
    EXPECT_EQ(scanStatusLine(CategoryScanStatus::completed(0)), QStringLiteral("No clutter found"));
    EXPECT_EQ(scanStatusLine(CategoryScanStatus::completed(-5)), QStringLiteral("No clutter found"));
    EXPECT_EQ(scanStatusLine(CategoryScanStatus::completed(1536)), QStringLiteral("1.50 KB recoverable"));
}

// --- Cards and heroes ----------------------------------------------------------------------------

TEST(DashboardCards, ShareOfTheTotalFillsTheBar)
{
    // The share is bytes over total. A zero or negative total, or negative bytes, gives 0 instead
    // of a division.
    const std::tuple<qint64, qint64, double> cases[] = {
        {50, 100, 0.5}, {100, 100, 1}, {0, 100, 0}, {100, 0, 0}, {100, -4, 0}, {-5, 100, 0}, {1, 1, 1}};
    for (const auto &[bytes, total, share] : cases)
        EXPECT_DOUBLE_EQ(cardShare(bytes, total), share) << bytes << " of " << total;
}

TEST(DashboardCards, LifetimeSentenceNamesTheTotalFromOneByte)
{
    // Zero reclaimed bytes give the condition sentence alone; from one byte up the amount is
    // named, with no singular form for 1 byte.
    EXPECT_EQ(lifetimeSentence(0), QStringLiteral("All cleanable storage categories are running in optimal condition."));
    EXPECT_EQ(lifetimeSentence(1),
              QStringLiteral("You've reclaimed 1 bytes to date with Tallowbracken. Storage is running in optimal condition."));
}

TEST(DashboardCards, ScannedOrderIsTheStagesOrder)
{
    // The scanned categories follow the stage order that the tie case in currentScanCategory
    // expects. The tools form a separate list that is not part of the scan.
    EXPECT_EQ(scannedCategories(), (QList<CleanCategory>{caches, developer, trash, apps}));
    EXPECT_EQ(tools(), (QList<CleanCategory>{CleanCategory::spaceLens, CleanCategory::duplicates,
                                             CleanCategory::largeFiles, CleanCategory::maintenance}));
}

} // namespace
