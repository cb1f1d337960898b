#include "viewmodels/spacelens/SpaceLensChildListModel.h"
#include "viewmodels/spacelens/SunburstChart.h"
#include "tests/support/SpaceLensTrees.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QHoverEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtMath>
#include <cmath>
#include <gtest/gtest.h>

using SpaceLensTrees::file;
using SpaceLensTrees::folder;

namespace {

// The chart's pointer handlers, called as the window would after mapping to the item.
class PointedChart : public SunburstChart
{
public:
    PointedChart()
    {
        setSize(QSizeF(400, 400));
        // 400 × 400: Apps 0°–180° (Big 0°–90°, Small 90°–144°), Movie 180°–270°, Notes 270°–324°.
        setNode(folder(QStringLiteral("Home"), 1000,
                       {folder(QStringLiteral("Apps"), 500, {file(QStringLiteral("Big"), 250), file(QStringLiteral("Small"), 150)}),
                        file(QStringLiteral("Movie"), 250), file(QStringLiteral("Notes"), 150)}));
    }

    static QPointF at(double angle, double distance)
    {
        return {200 + distance * std::sin(qDegreesToRadians(angle)), 200 - distance * std::cos(qDegreesToRadians(angle))};
    }

    void hover(QPointF p)
    {
        QHoverEvent event(QEvent::HoverMove, p, p, p);
        hoverMoveEvent(&event);
    }
    void leave()
    {
        QHoverEvent event(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), QPointF(-1, -1));
        hoverLeaveEvent(&event);
    }
    void mouse(QEvent::Type type, QPointF p)
    {
        QMouseEvent event(type, p, p, p, Qt::LeftButton, type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        switch (type) {
        case QEvent::MouseButtonPress:
            mousePressEvent(&event);
            break;
        case QEvent::MouseButtonRelease:
            mouseReleaseEvent(&event);
            break;
        default:
            mouseDoubleClickEvent(&event);
        }
    }
    void click(QPointF p)
    {
        mouse(QEvent::MouseButtonPress, p);
        mouse(QEvent::MouseButtonRelease, p);
    }
    void doubleClick(QPointF p)
    {
        click(p);
        mouse(QEvent::MouseButtonPress, p);
        mouse(QEvent::MouseButtonDblClick, p);
        mouse(QEvent::MouseButtonRelease, p);
    }
    // What the host does with a hover request.
    void followHover() { connect(this, &SunburstChart::hoverRequested, this, &SunburstChart::setHoveredNode); }
};

QString nameOf(const QVariant &node) { return node.value<SpaceLensNode>().name; }

QString lastName(const QSignalSpy &spy)
{
    return spy.isEmpty() ? QStringLiteral("<none>") : nameOf(spy.constLast().constFirst());
}

} // namespace

TEST(SunburstChart, AClickSelectsWhatIsUnderThePressNotUnderTheLastHover)
{
    PointedChart chart;
    chart.followHover();
    QSignalSpy selects(&chart, &SunburstChart::selectRequested);
    chart.hover(PointedChart::at(225, 100));
    ASSERT_EQ(nameOf(chart.hoveredNode()), QStringLiteral("Movie"));

    // A tap elsewhere without a move in between (a touch screen, a click after a scroll).
    chart.click(PointedChart::at(300, 100));
    ASSERT_TRUE(waitUntil([&] { return !selects.isEmpty(); }));
    EXPECT_EQ(lastName(selects), QStringLiteral("Notes"));

    // A chart that was never hovered: not the point (0, 0), which lies outside the rings.
    PointedChart fresh;
    QSignalSpy freshSelects(&fresh, &SunburstChart::selectRequested);
    fresh.click(PointedChart::at(45, 160));
    ASSERT_TRUE(waitUntil([&] { return !freshSelects.isEmpty(); }));
    EXPECT_EQ(lastName(freshSelects), QStringLiteral("Big"));

    // A click in the remainder asks to clear the selection.
    fresh.click(PointedChart::at(340, 100));
    ASSERT_TRUE(waitUntil([&] { return freshSelects.size() == 2; }));
    EXPECT_TRUE(freshSelects.constLast().constFirst().isNull());
}

TEST(SunburstChart, ADoubleClickOpensTheFocusedFolderAndRunsAlone)
{
    PointedChart chart;
    chart.followHover();
    QSignalSpy selects(&chart, &SunburstChart::selectRequested);
    QSignalSpy drills(&chart, &SunburstChart::drillDownRequested);

    chart.hover(PointedChart::at(45, 160)); // Big, a file
    chart.doubleClick(PointedChart::at(45, 160));
    EXPECT_TRUE(drills.isEmpty());

    chart.hover(PointedChart::at(45, 100)); // Apps, a folder with children
    chart.doubleClick(PointedChart::at(45, 100));
    ASSERT_EQ(drills.size(), 1);
    EXPECT_EQ(lastName(drills), QStringLiteral("Apps"));

    // A later single click is the only selection: the double clicks left none behind them.
    chart.click(PointedChart::at(300, 100));
    ASSERT_TRUE(waitUntil([&] { return !selects.isEmpty(); }));
    ASSERT_EQ(selects.size(), 1);
    EXPECT_EQ(lastName(selects), QStringLiteral("Notes"));

    // With nothing hovered the selected folder opens, wherever the double click lands.
    chart.leave();
    chart.setSelectedNode(chart.nodeAt(PointedChart::at(45, 100).x(), PointedChart::at(45, 100).y()));
    chart.doubleClick(QPointF(200, 200));
    ASSERT_EQ(drills.size(), 2);
    EXPECT_EQ(lastName(drills), QStringLiteral("Apps"));

    // A folder whose children were never listed opens too: the host measures it.
    chart.setNode(folder(QStringLiteral("Home"), 1000, {folder(QStringLiteral("Projects"), 600), file(QStringLiteral("Notes"), 400)}));
    chart.setSelectedNode(QVariant::fromValue(nullptr));
    chart.hover(PointedChart::at(45, 100));
    chart.doubleClick(PointedChart::at(45, 100));
    ASSERT_EQ(drills.size(), 3);
    EXPECT_EQ(lastName(drills), QStringLiteral("Projects"));
}

TEST(SunburstChart, HoverRequestsOnlyChanges)
{
    PointedChart chart;
    chart.followHover();
    QSignalSpy hovers(&chart, &SunburstChart::hoverRequested);
    chart.hover(PointedChart::at(30, 100));
    chart.hover(PointedChart::at(40, 110));
    ASSERT_EQ(hovers.size(), 1);
    chart.hover(PointedChart::at(40, 160));
    ASSERT_EQ(hovers.size(), 2);
    EXPECT_EQ(lastName(hovers), QStringLiteral("Big"));
    chart.hover(QPointF(200, 200)); // the centre label holds no node
    ASSERT_EQ(hovers.size(), 3);
    EXPECT_TRUE(chart.hoveredNode().isNull());
    chart.leave(); // nothing hovered: nothing to clear
    EXPECT_EQ(hovers.size(), 3);
    chart.hover(PointedChart::at(300, 100));
    chart.leave();
    ASSERT_EQ(hovers.size(), 5);
    EXPECT_TRUE(hovers.constLast().constFirst().isNull());
}

// The chart tells what it points at, whatever node the host hovers: pointing at the node a row
// of the list hovers is told (the host learns that the chart has it now), and leaving after
// pointing at a node is told as none (the host decides whether a row keeps its own).
TEST(SunburstChart, TellsWhatItPointsAtWhateverTheHostHovers)
{
    PointedChart chart;
    const QVariant notes = chart.nodeAt(PointedChart::at(300, 100).x(), PointedChart::at(300, 100).y());
    chart.setHoveredNode(notes); // a row hovers Notes
    QSignalSpy hovers(&chart, &SunburstChart::hoverRequested);

    chart.hover(PointedChart::at(300, 100));
    ASSERT_EQ(hovers.size(), 1);
    EXPECT_EQ(lastName(hovers), QStringLiteral("Notes"));
    chart.leave();
    ASSERT_EQ(hovers.size(), 2);
    EXPECT_TRUE(hovers.constLast().constFirst().isNull());

    // Pointing at nothing, the chart has nothing to take back on leaving, whatever is hovered.
    chart.hover(QPointF(200, 200));
    chart.leave();
    EXPECT_EQ(hovers.size(), 2);
}

TEST(SunburstChart, TheFocusIsTheHoveredNodeElseTheSelectedOne)
{
    PointedChart chart;
    QSignalSpy focus(&chart, &SunburstChart::focusChanged);
    const QVariant movie = chart.nodeAt(PointedChart::at(225, 100).x(), PointedChart::at(225, 100).y());
    const QVariant big = chart.nodeAt(PointedChart::at(45, 160).x(), PointedChart::at(45, 160).y());
    EXPECT_FALSE(chart.centre().value(QStringLiteral("hasFocus")).toBool());
    EXPECT_EQ(chart.centre().value(QStringLiteral("name")).toString(), QStringLiteral("Home"));

    chart.setSelectedNode(movie);
    EXPECT_EQ(nameOf(chart.focusNode()), QStringLiteral("Movie"));
    chart.setHoveredNode(big);
    EXPECT_EQ(nameOf(chart.focusNode()), QStringLiteral("Big"));
    EXPECT_EQ(chart.centre().value(QStringLiteral("shareText")).toString(), QStringLiteral("25.0% of folder"));
    chart.setHoveredNode(big); // unchanged: no signal
    chart.setHoveredNode(QVariant::fromValue(nullptr));
    EXPECT_EQ(nameOf(chart.focusNode()), QStringLiteral("Movie"));
    EXPECT_EQ(focus.size(), 3);
    EXPECT_EQ(chart.colorNames().size(), 3); // Apps, Movie and Notes; Apps' children share two of them
}

TEST(SpaceLensChildListModel, ListsChildrenInStoredOrderUnderTheFilter)
{
    SpaceLensChildListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Warning);
    model.setNode(folder(QStringLiteral("Home"), 0,
                         {folder(QStringLiteral("Videos"), 300, {file(QStringLiteral("a.mov"), 300)}),
                          folder(QStringLiteral("Later"), 200), file(QStringLiteral("vid.txt"), 100)}));
    struct Case {
        const char *filter;
        QStringList names;
    };
    const Case cases[] = {
        {"", {QStringLiteral("Videos"), QStringLiteral("Later"), QStringLiteral("vid.txt")}},
        {"VID", {QStringLiteral("Videos"), QStringLiteral("vid.txt")}},
        {" vid", {}}, // not trimmed
        {"nothing", {}},
    };
    for (const Case &c : cases) {
        model.setFilterText(QString::fromUtf8(c.filter));
        QStringList names;
        for (int row = 0; row < model.rowCount(); ++row)
            names.append(model.data(model.index(row), SpaceLensChildListModel::NameRole).toString());
        EXPECT_EQ(names, c.names) << c.filter;
        EXPECT_EQ(model.totalCount(), 3) << c.filter;
    }
    model.setFilterText({});
    auto role = [&](int row, int role) { return model.data(model.index(row), role); };
    // A folder of 0 bytes gives every child a share of 0.
    EXPECT_EQ(role(0, SpaceLensChildListModel::ShareTextRole).toString(), QStringLiteral("0.0%"));
    EXPECT_TRUE(role(0, SpaceLensChildListModel::IsOpenableRole).toBool());
    EXPECT_TRUE(role(1, SpaceLensChildListModel::IsOpenableRole).toBool()); // children not loaded yet
    EXPECT_FALSE(role(2, SpaceLensChildListModel::IsOpenableRole).toBool()); // a file
    EXPECT_EQ(role(2, SpaceLensChildListModel::SizeTextRole).toString(), QStringLiteral("100 bytes"));
    // The ranked list's subtitles: a folder counts what it holds (no singular), a file says so.
    EXPECT_EQ(role(0, SpaceLensChildListModel::SubtitleRole).toString(), QStringLiteral("1 items"));
    EXPECT_EQ(role(1, SpaceLensChildListModel::SubtitleRole).toString(), QStringLiteral("0 items"));
    EXPECT_EQ(role(2, SpaceLensChildListModel::SubtitleRole).toString(), QStringLiteral("File"));
}
