/*
 * Checks the pure helpers behind three animations and one empty-state button: a count-up that
 * eases a number from zero to a target over a fixed number of steps, the fraction a progress ring
 * draws, a 24-particle celebration burst (particle setup, per-frame easing, position and star
 * outline) and the symbol chosen for an empty state's button. Table-driven cases use gtest
 * parameterised suites. In each of them, PrintTo and the name lambda both show the case's name
 * field, so a failing row is reported by that name rather than by an index.
 */
#include "core/services/ViewMath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <ostream>

// --- Count-up ---------------------------------------------------------------------------------

TEST(CountUp, ThousandFollowsTheEasedSquareAndLandsExactly)
{
    // Step k (counted from 1) shows target × (1 − (1 − k/18)²), truncated. For k = 1 that is 1000
    // × 35/324 ≈ 108.02, so 108. The list holds steps 1 to 18, with no entry for step 0.
    const QList<qint64> values = CountUp::stepValues(1000);
    ASSERT_EQ(values.size(), 18);
    EXPECT_EQ(values[0], 108);
    EXPECT_EQ(values[1], 209);
    EXPECT_EQ(values[2], 305);
    EXPECT_EQ(values[8], 750); // half the steps: three quarters of the way
    EXPECT_EQ(values[17], 1000);
    // The loop recomputes each step from the formula, so values[k − 1] is step k. Step 18 lands on
    // exactly 1000 because 1 − 0² = 1.
    for (int k = 1; k < 18; ++k)
        EXPECT_EQ(values[k - 1], qint64(std::trunc(1000.0 * (1.0 - std::pow(1.0 - k / 18.0, 2)))));
}

// One row of the target table: the expected value of step 1 (first) and step 18 (last), with name
// feeding both PrintTo and the generated test name.
struct CountUpCase {
    const char *name;
    qint64 target;
    qint64 first;
    qint64 last;
};

void PrintTo(const CountUpCase &c, std::ostream *os) { *os << c.name; }

class CountUpTargets : public testing::TestWithParam<CountUpCase> {};

TEST_P(CountUpTargets, RiseMonotonicallyToTheTarget)
{
    const CountUpCase &c = GetParam();
    const QList<qint64> values = CountUp::stepValues(c.target);
    // stepCount is the same 18 the first test asserts, so every target, zero and the int64 maximum
    // included, yields a full list.
    ASSERT_EQ(values.size(), CountUp::stepCount);
    EXPECT_EQ(values.first(), c.first);
    EXPECT_EQ(values.last(), c.last);
    for (int i = 1; i < values.size(); ++i) {
        // A negative target falls step by step, so the direction of the monotonic check follows
        // the target's sign. Equal neighbours pass, as for target 1, whose early steps stay at 0.
        if (c.target >= 0)
            EXPECT_LE(values[i - 1], values[i]) << "step " << i + 1;
        else
            EXPECT_GE(values[i - 1], values[i]) << "step " << i + 1;
    }
}

// "one" starts at 0 because trunc(1 × 35/324) = 0. "negative" starts at −108, the truncation of
// −108.02 toward zero rather than −109. The last two rows expect the final step to equal the
// target exactly, even where the double product cannot represent it.
INSTANTIATE_TEST_SUITE_P(
    Table, CountUpTargets,
    testing::Values(CountUpCase{"zero", 0, 0, 0}, CountUpCase{"one", 1, 0, 1},
                    // Toward zero, like the integer part of a negative product.
                    CountUpCase{"negative", -1000, -108, -1000},
                    // The float product falls short of 2^53 + 1; the last step must not.
                    CountUpCase{"beyond_double_precision", 9007199254740993, 972999919493626, 9007199254740993},
                    CountUpCase{"largest", std::numeric_limits<qint64>::max(), 996351917561473024,
                                std::numeric_limits<qint64>::max()}),
    [](const testing::TestParamInfo<CountUpCase> &info) { return std::string(info.param.name); });

// stepValue takes a 1-based step: 0 and below give the start value 0, and any step past 18, such
// as 19, gives the target itself.
TEST(CountUp, StepsOutsideTheRangeClampToStartAndEnd)
{
    EXPECT_EQ(CountUp::stepValue(500, 0), 0);
    EXPECT_EQ(CountUp::stepValue(500, -3), 0);
    EXPECT_EQ(CountUp::stepValue(500, 19), 500);
    // easedFraction(1) is 1 − (17/18)² = (324 − 289)/324 = 35/324, the fraction behind the 108 of
    // step 1 above.
    EXPECT_NEAR(CountUp::easedFraction(1), 35.0 / 324.0, 1e-15);
}

// --- Progress ring ----------------------------------------------------------------------------

struct ClampCase {
    const char *name;
    double progress;
    double drawn;
};

void PrintTo(const ClampCase &c, std::ostream *os) { *os << c.name; }

class ProgressClamp : public testing::TestWithParam<ClampCase> {};

TEST_P(ProgressClamp, DrawsBetweenSixPercentAndFull)
{
    // clampedFraction keeps progress within [0.06, 1]: 0.42 passes unchanged, 0.059, 0 and −2 are
    // drawn as 0.06, 1.7 and +∞ as 1.0, and NaN as the 0.06 minimum.
    EXPECT_DOUBLE_EQ(ProgressRing::clampedFraction(GetParam().progress), GetParam().drawn);
}

INSTANTIATE_TEST_SUITE_P(Table, ProgressClamp,
                         testing::Values(ClampCase{"zero", 0.0, 0.06}, ClampCase{"negative", -2.0, 0.06},
                                         ClampCase{"just_below_minimum", 0.059, 0.06},
                                         ClampCase{"middle", 0.42, 0.42}, ClampCase{"full", 1.0, 1.0},
                                         ClampCase{"beyond", 1.7, 1.0},
                                         ClampCase{"infinite", std::numeric_limits<double>::infinity(), 1.0},
                                         ClampCase{"nan", std::numeric_limits<double>::quiet_NaN(), 0.06}),
                         [](const testing::TestParamInfo<ClampCase> &info) { return std::string(info.param.name); });

// --- Celebration burst ------------------------------------------------------------------------

TEST(Burst, ParticlesUseTheirRangesColoursAndShapes)
{
    // Lowest and highest draws bound every random field.
    for (const bool high : {false, true}) {
        // makeParticles takes the random draw as a function of (low, high). Returning always the
        // low or always the high bound pins every random field to one end of its range, so one
        // pass checks the minimums and the other the maximums.
        const auto particles =
            Burst::makeParticles([high](double low, double hi) { return high ? hi : low; });
        ASSERT_EQ(particles.size(), 24);
        for (const Burst::Particle &p : particles) {
            // The id spreads the 24 base angles evenly, 2π/24 (15°) apart, and the draw adds a
            // jitter of at most ±0.15 rad.
            const double base = p.id * 2 * std::numbers::pi / 24;
            EXPECT_DOUBLE_EQ(p.angle, base + (high ? 0.15 : -0.15));
            EXPECT_DOUBLE_EQ(p.speed, high ? 240 : 120);
            EXPECT_DOUBLE_EQ(p.size, high ? 8 : 4);
            // colorIndex cycles through 6 colours by id, and every third id (0, 3, …, 21) is a
            // star, both independent of the draw.
            EXPECT_EQ(p.colorIndex, p.id % 6);
            EXPECT_EQ(p.isStar(), p.id % 3 == 0);
        }
    }
    // With the default system random the star count is still 8, because it depends only on the id:
    // 24 / 3 = 8.
    int stars = 0;
    for (const auto &p : Burst::makeParticles())
        stars += p.isStar();
    EXPECT_EQ(stars, 8);
}

TEST(Burst, SystemRandomStaysInsideClosedRanges)
{
    // 200 rounds of real draws. The 1e-12 slack on the angle offset allows for rounding when the
    // base angle is subtracted, while speed and size must lie inside their closed ranges exactly.
    for (int round = 0; round < 200; ++round) {
        for (const auto &p : Burst::makeParticles()) {
            const double offset = p.angle - p.id * 2 * std::numbers::pi / 24;
            EXPECT_GE(offset, -0.15 - 1e-12);
            EXPECT_LE(offset, 0.15 + 1e-12);
            EXPECT_GE(p.speed, 120);
            EXPECT_LE(p.speed, 240);
            EXPECT_GE(p.size, 4);
            EXPECT_LE(p.size, 8);
        }
    }
}

// Expected frame at one elapsed time in seconds. The test compares ease, fall and opacity only for
// visible frames and ignores them otherwise.
struct FrameCase {
    const char *name;
    double elapsed;
    bool visible;
    double ease;
    double fall;
    double opacity;
};

void PrintTo(const FrameCase &c, std::ostream *os) { *os << c.name; }

class BurstFrames : public testing::TestWithParam<FrameCase> {};

TEST_P(BurstFrames, EaseFallAndFade)
{
    const FrameCase &c = GetParam();
    const Burst::Frame frame = Burst::frameAt(c.elapsed);
    EXPECT_EQ(frame.visible, c.visible);
    if (!c.visible)
        return;
    EXPECT_NEAR(frame.ease, c.ease, 1e-12);
    EXPECT_NEAR(frame.fall, c.fall, 1e-12);
    EXPECT_NEAR(frame.opacity, c.opacity, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BurstFrames,
    testing::Values(FrameCase{"start", 0.0, true, 0.0, 0.0, 0.9}, FrameCase{"half", 0.6, true, 0.75, 10.0, 0.7875},
                    FrameCase{"end", 1.2, true, 1.0, 40.0, 0.0}, FrameCase{"before_start", -0.01, false, 0, 0, 0},
                    FrameCase{"after_end", 1.2001, false, 0, 0, 0},
                    FrameCase{"nan", std::numeric_limits<double>::quiet_NaN(), false, 0, 0, 0}),
    [](const testing::TestParamInfo<FrameCase> &info) { return std::string(info.param.name); });

TEST(Burst, ParticleFliesOutFromTheCentreAndSinks)
{
    // Only angle and speed are set: the centre depends on them, on the frame and on the canvas,
    // whose middle (130, 130) is the starting point.
    Burst::Particle p;
    p.angle = 0; // straight right
    p.speed = 200;
    const QSizeF canvas(260, 260);
    EXPECT_EQ(Burst::particleCentre(p, Burst::frameAt(0), canvas), QPointF(130, 130));
    const QPointF end = Burst::particleCentre(p, Burst::frameAt(1.2), canvas);
    EXPECT_DOUBLE_EQ(end.x(), 130 + 150); // 200 × 1 × 0.75
    EXPECT_DOUBLE_EQ(end.y(), 130 + 40);  // the fall, y pointing down

    p.angle = -std::numbers::pi / 2; // straight up
    const QPointF up = Burst::particleCentre(p, Burst::frameAt(0.6), canvas);
    EXPECT_NEAR(up.x(), 130, 1e-9);
    // At 0.6 s straight up, ease is 0.75, so the rise is 200 × 0.75 × 0.75 = 112.5 against a fall
    // of 10, giving y = 27.5. x stays 130 up to the rounding of cos(−π/2).
    EXPECT_NEAR(up.y(), 130 - 200 * 0.75 * 0.75 + 10, 1e-9);
}

TEST(Burst, StarHasEightCornersAroundItsCentre)
{
    // With centre (10, 20) and size 8, the four points lie at distance 8 on the axes, starting at
    // the top and going clockwise on screen (y down). An inner corner sits between each pair, 2.4
    // off the centre on both axes.
    const QPolygonF star = Burst::starOutline({10, 20}, 8);
    const QPolygonF expected({{10, 12}, {12.4, 17.6}, {18, 20}, {12.4, 22.4}, {10, 28}, {7.6, 22.4}, {2, 20}, {7.6, 17.6}});
    ASSERT_EQ(star.size(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(star[i].x(), expected[i].x(), 1e-12) << i;
        EXPECT_NEAR(star[i].y(), expected[i].y(), 1e-12) << i;
    }
}

// --- Empty state default button symbol --------------------------------------------------------

struct IconCase {
    const char *name;
    const char *icon;
    const char *title;
    const char *expected;
};

void PrintTo(const IconCase &c, std::ostream *os) { *os << c.name; }

class DefaultActionIcon : public testing::TestWithParam<IconCase> {};

// An explicit icon is returned unchanged; otherwise the title picks the symbol.
TEST_P(DefaultActionIcon, FirstMatchingWordDecides)
{
    const IconCase &c = GetParam();
    EXPECT_EQ(EmptyState::defaultActionIcon(QString::fromUtf8(c.icon), QString::fromUtf8(c.title)),
              QString::fromUtf8(c.expected));
}

// The rows show the title matched without regard to case and by substring ("RESET", "Rescan").
// Scan beats clear, and filter beats clear, even where clear comes first in the title. Access
// gives the lock, and anything else, an empty title included, falls back to arrow.clockwise.
INSTANTIATE_TEST_SUITE_P(
    Table, DefaultActionIcon,
    testing::Values(IconCase{"given_icon_wins", "trash", "Clear Filters", "trash"},
                    IconCase{"grant_access", "", "Grant Access…", "lock.open.fill"},
                    IconCase{"scan_for_duplicates", "", "Scan for Duplicates", "arrow.clockwise"},
                    IconCase{"rescan", "", "Rescan", "arrow.clockwise"},
                    IconCase{"filter_before_clear", "", "Clear Filters", "arrow.counterclockwise"},
                    IconCase{"scan_before_clear", "", "Clear and Scan", "arrow.clockwise"},
                    IconCase{"reset", "", "RESET", "arrow.counterclockwise"},
                    IconCase{"access_alone", "", "Request access", "lock.open.fill"},
                    IconCase{"clear", "", "Clear Search", "xmark.circle"},
                    IconCase{"no_match", "", "Show All", "arrow.clockwise"},
                    IconCase{"absent_title", "", "", "arrow.clockwise"}),
    [](const testing::TestParamInfo<IconCase> &info) { return std::string(info.param.name); });
