#include "viewmodels/shell/WindowFit.h"

#include <QMargins>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct FitCase {
    const char *name;
    QSize room;
    QMargins frame;
    WindowSizes expected;
};

void PrintTo(const FitCase &c, std::ostream *out) { *out << c.name; }

// The main window's design: 1100 by 720, never smaller than 900 by 600.
const QSize design(1100, 720);
const QSize designMinimum(900, 600);
// A title bar of 24 and a border of 1 around.
const QMargins titleBar(1, 24, 1, 1);

class WindowFitRule : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(WindowFitRule, OpensWithinTheRoomAndNeverNeedsMoreThanIt)
{
    const FitCase &c = GetParam();
    const WindowSizes sizes = fitWindowToRoom(design, designMinimum, c.room, c.frame);
    EXPECT_EQ(sizes.opening, c.expected.opening);
    EXPECT_EQ(sizes.minimum, c.expected.minimum);
    EXPECT_EQ(sizes.maximized, c.expected.maximized);
    if (!c.room.isEmpty()) {
        const QSize inside = c.room.shrunkBy(c.frame);
        EXPECT_TRUE(inside.expandedTo(sizes.opening) == inside) << "the window opens within the room";
        EXPECT_TRUE(inside.expandedTo(sizes.minimum) == inside) << "its smallest size fits the room";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, WindowFitRule,
    ::testing::Values(
        FitCase{"RoomForTheDesign", {1920, 1050}, {}, {design, designMinimum, false}},
        FitCase{"TheDesignExactly", {1100, 720}, {}, {design, designMinimum, false}},
        FitCase{"TheDesignExactlyButForTheFrame", {1100, 720}, titleBar, {{1098, 695}, designMinimum, true}},
        FitCase{"RoomForTheDesignAndItsFrame", {1102, 745}, titleBar, {design, designMinimum, false}},
        FitCase{"BetweenTheSmallestAndTheDesign", {1000, 650}, {}, {{1000, 650}, designMinimum, true}},
        FitCase{"NarrowOnly", {850, 1000}, {}, {{850, 720}, {850, 600}, true}},
        FitCase{"LowOnly", {1600, 560}, {}, {{1100, 560}, {900, 560}, true}},
        // 1400 by 900 pixels at twice the scale, less a panel: the window opened at 1800 by 1200.
        FitCase{"SmallerThanTheSmallest", {695, 435}, {}, {{695, 435}, {695, 435}, true}},
        FitCase{"SmallerThanTheSmallestWithAFrame", {695, 435}, titleBar, {{693, 410}, {693, 410}, true}},
        FitCase{"TheSmallestExactly", {900, 600}, {}, {designMinimum, designMinimum, true}},
        FitCase{"NoScreenKnown", {}, titleBar, {design, designMinimum, false}}),
    [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.name); });

// The element the windows declare takes its room from the screen the window is on, in
// device-independent pixels, less room for a frame that no window of the program has shown yet,
// and sizes a window that has not shown yet.
TEST(WindowFit, TakesTheRoomOfTheWindowsScreen)
{
    QWindow window;
    ASSERT_NE(window.screen(), nullptr);
    const QSize room = window.screen()->availableGeometry().size().shrunkBy(WindowFit::frameAllowance);
    ASSERT_FALSE(room.isEmpty());

    WindowFit fit;
    fit.setDesignSize(room + QSize(300, 200));
    fit.setDesignMinimum(room + QSize(100, 100));
    EXPECT_EQ(fit.opening(), room + QSize(300, 200)) << "no window, no room known";
    fit.setWindow(&window);
    EXPECT_EQ(fit.opening(), room);
    EXPECT_EQ(fit.minimum(), room);
    EXPECT_TRUE(fit.maximized());

    // Wider than the room, another height: the opening size changes, the window stays maximized,
    // and its state is not set again (which would show a closed window).
    fit.setDesignMinimum(room - QSize(100, 100));
    QSignalSpy opening(&fit, &WindowFit::openingChanged);
    QSignalSpy maximized(&fit, &WindowFit::maximizedChanged);
    fit.setDesignSize(QSize(room.width() + 300, room.height() - 50));
    EXPECT_EQ(fit.opening(), QSize(room.width(), room.height() - 50));
    EXPECT_TRUE(fit.maximized());
    EXPECT_EQ(opening.count(), 1);
    EXPECT_EQ(maximized.count(), 0);

    fit.setDesignSize(room - QSize(10, 10));
    fit.setDesignMinimum(room - QSize(20, 20));
    EXPECT_EQ(maximized.count(), 1);
    EXPECT_EQ(fit.opening(), room - QSize(10, 10));
    EXPECT_EQ(fit.minimum(), room - QSize(20, 20));
    EXPECT_FALSE(fit.maximized());
}

} // namespace
