#include "viewmodels/shell/WindowFit.h"

#include <QScreen>
#include <QWindow>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct FitCase {
    const char *name;
    QSize room;
    WindowSizes expected;
};

void PrintTo(const FitCase &c, std::ostream *out) { *out << c.name; }

// The main window's design: 1100 by 720, never smaller than 900 by 600.
const QSize design(1100, 720);
const QSize designMinimum(900, 600);

class WindowFitRule : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(WindowFitRule, OpensWithinTheRoomAndNeverNeedsMoreThanIt)
{
    const FitCase &c = GetParam();
    const WindowSizes sizes = fitWindowToRoom(design, designMinimum, c.room);
    EXPECT_EQ(sizes.opening, c.expected.opening);
    EXPECT_EQ(sizes.minimum, c.expected.minimum);
    if (!c.room.isEmpty()) {
        EXPECT_TRUE(c.room.expandedTo(sizes.opening) == c.room) << "the window opens within the room";
        EXPECT_TRUE(c.room.expandedTo(sizes.minimum) == c.room) << "its smallest size fits the room";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, WindowFitRule,
    ::testing::Values(
        FitCase{"RoomForTheDesign", {1920, 1050}, {design, designMinimum}},
        FitCase{"TheDesignExactly", {1100, 720}, {design, designMinimum}},
        FitCase{"BetweenTheSmallestAndTheDesign", {1000, 650}, {{1000, 650}, designMinimum}},
        FitCase{"NarrowOnly", {850, 1000}, {{850, 720}, {850, 600}}},
        FitCase{"LowOnly", {1600, 560}, {{1100, 560}, {900, 560}}},
        // 1400 by 900 pixels at twice the scale, less a panel: the window opened at 1800 by 1200.
        FitCase{"SmallerThanTheSmallest", {695, 435}, {{695, 435}, {695, 435}}},
        FitCase{"TheSmallestExactly", {900, 600}, {designMinimum, designMinimum}},
        FitCase{"NoScreenKnown", {}, {design, designMinimum}}),
    [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

// The element the windows declare takes its room from the screen the window is on, in
// device-independent pixels, and sizes a window that has not shown yet.
TEST(WindowFit, TakesTheRoomOfTheWindowsScreen)
{
    QWindow window;
    ASSERT_NE(window.screen(), nullptr);
    const QSize room = window.screen()->availableGeometry().size();
    ASSERT_FALSE(room.isEmpty());

    WindowFit fit;
    fit.setDesignSize(room + QSize(300, 200));
    fit.setDesignMinimum(room + QSize(100, 100));
    EXPECT_EQ(fit.opening(), room + QSize(300, 200)) << "no window, no room known";
    fit.setWindow(&window);
    EXPECT_EQ(fit.opening(), room);
    EXPECT_EQ(fit.minimum(), room);

    fit.setDesignSize(room - QSize(10, 10));
    fit.setDesignMinimum(room - QSize(20, 20));
    EXPECT_EQ(fit.opening(), room - QSize(10, 10));
    EXPECT_EQ(fit.minimum(), room - QSize(20, 20));
}

} // namespace
