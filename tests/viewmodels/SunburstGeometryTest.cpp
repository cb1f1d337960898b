/*
 * Tests the sunburst layout, hit test, slice styling, painter and presentation texts, mostly
 * against one sample folder in a 400 × 400 chart. Layout turns a SpaceLensNode into inner slices
 * for its children and outer slices for their children, Radii::forSize gives the centre and ring
 * radii for a frame, and hitTest followed by nodeAt maps a point back to a node. styleOf decides
 * colour, opacity and radii of a slice for an optional focus id, and SunburstPainter renders whole
 * layers or one focused overlay while counting the outlines it builds. The polar and nameAt
 * helpers let each case be written as an angle and a distance.
 */
#include "viewmodels/spacelens/SpaceLensPresentation.h"
#include "viewmodels/spacelens/SunburstGeometry.h"
#include "viewmodels/spacelens/SunburstPainter.h"
#include "tests/support/SpaceLensTrees.h"

#include <QImage>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace Sunburst;
using SpaceLensTrees::file;
using SpaceLensTrees::folder;

namespace {

// A 400 × 400 chart (centre (200, 200), r0 ≈ 68.4, r1 ≈ 129.2, r2 = 186.2) of a folder of 1000
// bytes: Apps, a folder of 500 (inner ring 0° to 180°) holding Big (250, outer ring 0° to 90°)
// and Small (150, 90° to 144°; 144° to 180° is Apps' own); Movie, a file of 250 (180° to 270°);
// Notes, a file of 150 (270° to 324°); 324° to 360° is the remainder of bytes no child holds.
SpaceLensNode sampleFolder()
{
    // Every test that names Apps, Big, Small, Movie or Notes by index relies on this child order,
    // since slices are laid out clockwise in stored order.
    return folder(QStringLiteral("Home"), 1000,
                  {folder(QStringLiteral("Apps"), 500, {file(QStringLiteral("Big"), 250), file(QStringLiteral("Small"), 150)}),
                   file(QStringLiteral("Movie"), 250), file(QStringLiteral("Notes"), 150)});
}

// Shared by polar, nameAt and samplePainter so that points, hit tests and rendered pixels all use
// the same radii.
const QSizeF chartSize(400, 400);

// The point at `angle` degrees clockwise from twelve o'clock, `distance` from the centre.
QPointF polar(double angle, double distance)
{
    // The centre comes from Radii rather than being hard-coded, so the points stay right if the
    // chart size changes.
    const QPointF c = Radii::forSize(chartSize).centre;
    // Sine gives x and minus cosine gives y, so 0° is straight up and angles grow clockwise;
    // polar(90, 100) is (300, 200) and polar(180, 100) is (200, 300).
    const double radians = qDegreesToRadians(angle);
    return {c.x() + distance * std::sin(radians), c.y() - distance * std::cos(radians)};
}

QString nameAt(const Layout &layout, QPointF point)
{
    // A point on no slice (the centre label, the remainder, outside the rings) yields a null node,
    // reported as "-".
    const SpaceLensNode *node = layout.nodeAt(layout.hitTest(point, Radii::forSize(chartSize)));
    return node ? node->name : QStringLiteral("-");
}

// A painter of the sample folder in a 400 × 400 chart, its children in these colours.
SunburstPainter samplePainter(const SpaceLensNode &home, const QList<QColor> &childColors)
{
    // The painter is returned by value, so each test gets its own with its own outline count.
    SunburstPainter painter;
    painter.setLayout(Layout(home));
    painter.setSize(chartSize);
    QHash<QString, QColor> colors;
    // Colours are keyed by each child's colour name; grandchildren reuse their parent's name, so
    // one entry per child colours the whole chart. childColors must not be longer than
    // home.children, since at(k) is called on both.
    for (qsizetype k = 0; k < childColors.size(); ++k)
        colors.insert(home.children.at(k).color, childColors.at(k));
    painter.setColors(colors);
    return painter;
}

struct HitCase {
    const char *label;
    QPointF point;
    const char *expected; // "-" for nothing
};

} // namespace

// For an 800 × 400 frame the radii scale from 190, set by the 400 side, and the centre is the
// middle of the frame, so a wide frame adds no width to the rings.
TEST(SunburstGeometry, RadiiFollowTheSmallerSide)
{
    const Radii wide = Radii::forSize(QSizeF(800, 400));
    EXPECT_EQ(wide.centre, QPointF(400, 200));
    EXPECT_DOUBLE_EQ(wide.r0, 0.36 * 190);
    EXPECT_DOUBLE_EQ(wide.r1, 0.68 * 190);
    EXPECT_DOUBLE_EQ(wide.r2, 0.98 * 190);
}

// Slice ends are running sums in degrees: Apps 500 of 1000 ends at 180, Movie adds 90 to reach
// 270, Notes adds 54 to reach 324. The remaining 36° is covered by no slice. outerRangeOf gives a
// half-open index range into the outer slices, so a file's range is empty.
TEST(SunburstGeometry, SlicesFollowSizesAndLeaveTheRemainderOpen)
{
    const Layout layout(sampleFolder());
    ASSERT_EQ(layout.innerSlices().size(), 3);
    EXPECT_DOUBLE_EQ(layout.innerSlices().at(0).end, 180);
    EXPECT_DOUBLE_EQ(layout.innerSlices().at(1).end, 270);
    EXPECT_DOUBLE_EQ(layout.innerSlices().at(2).end, 324);
    EXPECT_DOUBLE_EQ(layout.coveredSweep(), 324);
    const auto [first, last] = layout.outerRangeOf(0);
    ASSERT_EQ(last - first, 2);
    EXPECT_DOUBLE_EQ(layout.outerSlices().at(first).end, 90);
    EXPECT_DOUBLE_EQ(layout.outerSlices().at(first + 1).end, 144);
    EXPECT_EQ(layout.outerRangeOf(1).first, layout.outerRangeOf(1).second); // a file has no outer slices
}

TEST(SunburstGeometry, HitTestOfTheSampleFolder)
{
    const Layout layout(sampleFolder());
    const Radii r = Radii::forSize(chartSize);
    const QPointF c = r.centre;
    // Points just inside and just outside each border pin the boundaries. Some points at exact
    // angles are written as offsets along an axis instead of through polar, so that no sine or
    // cosine rounding moves them off the border.
    const HitCase cases[] = {
        {"the centre", c, "-"},
        {"inside the centre label", polar(45, r.r0 - 1e-9), "-"},
        {"just past the centre label", polar(45, r.r0 + 1e-9), "Apps"},
        {"the inner ring", polar(45, 100), "Apps"},
        {"the inner ring, second child", polar(225, 100), "Movie"},
        {"the inner ring, third child", polar(300, 100), "Notes"},
        {"the inner ring's remainder", polar(340, 100), "-"},
        {"just before the remainder", polar(323.9, 100), "Notes"},
        {"just past the last slice", polar(324.1, 100), "-"},
        {"the outer ring, first grandchild", polar(45, 160), "Big"},
        {"the outer ring, second grandchild", polar(120, 160), "Small"},
        {"the outer ring past a folder's children", polar(160, 160), "Apps"},
        {"the outer ring over a file", polar(225, 160), "Movie"},
        {"the outer ring's remainder", polar(340, 160), "-"},
        // Exact borders: the earlier slice in stored order wins.
        {"twelve o'clock, inner ring", QPointF(c.x(), c.y() - 100), "Apps"},
        {"border of the first and second child", QPointF(c.x(), c.y() + 100), "Apps"},
        {"border of the second and third child", QPointF(c.x() - 100, c.y()), "Movie"},
        {"border of two grandchildren", QPointF(c.x() + 160, c.y()), "Big"},
        // The drawing's insets and radius offsets belong to the slices.
        {"in the gap after the first child", polar(180.2, 100), "Movie"},
        {"in the gap before the second child", polar(179.8, 100), "Apps"},
        {"between the rings, inner side", polar(225, r.r1 - 1), "Movie"},
        {"exactly on the ring border", QPointF(c.x(), c.y() - r.r1), "Apps"},
        {"just past the ring border", polar(0, r.r1 + 1e-9), "Big"},
        {"the outer band a hovered slice reaches", QPointF(c.x(), c.y() - (r.r2 + 4)), "Big"},
        {"beyond the outer band", QPointF(c.x(), c.y() - (r.r2 + 4.001)), "-"},
        {"a corner of the frame", QPointF(0, 0), "-"},
    };
    // The label is streamed after each expectation, so a failing case names itself.
    for (const HitCase &hit : cases)
        EXPECT_EQ(nameAt(layout, hit.point), QString::fromUtf8(hit.expected)) << hit.label;
}

// Covers folders with no children, with children too thin to draw, and with a size of zero.
TEST(SunburstGeometry, EdgeFolders)
{
    const QPointF c = Radii::forSize(chartSize).centre;
    struct Case {
        const char *label;
        SpaceLensNode folder;
        QPointF point;
        const char *expected;
    };
    QList<SpaceLensNode> crumbs;
    // Names are padded to three digits, so they run from crumb-000 to crumb-399.
    for (int i = 0; i < 400; ++i)
        crumbs.append(file(QStringLiteral("crumb-%1").arg(i, 3, 10, QChar(u'0')), 1));
    const SpaceLensNode empty = folder(QStringLiteral("Empty"), 4096);
    const SpaceLensNode manyCrumbs = folder(QStringLiteral("Crumbs"), 400, crumbs);
    const SpaceLensNode zero = folder(QStringLiteral("Zero"), 0, {file(QStringLiteral("a"), 0), file(QStringLiteral("b"), 0)});
    // 400 bytes over 360° is 0.9° per crumb: polar(180.45) is the middle of crumb 200, which
    // starts at 200 × 0.9 = 180°. polar(359.55) is the middle of the last crumb, found at the
    // outer radius because a file's slice answers there too, as Movie does.
    const Case cases[] = {
        {"an empty folder, inner ring", empty, polar(45, 100), "-"},
        {"an empty folder, outer ring", empty, polar(45, 160), "-"},
        // Each child spans 0.9°: none is drawn, yet each still hits.
        {"slices below the minimum angle, first", manyCrumbs, polar(0.45, 100), "crumb-000"},
        {"slices below the minimum angle, middle", manyCrumbs, polar(180.45, 100), "crumb-200"},
        {"slices below the minimum angle, outer ring of a file", manyCrumbs, polar(359.55, 160), "crumb-399"},
        // A folder of 0 bytes counts as 1: children of 0 bytes span nothing but twelve o'clock.
        {"a zero-size folder at twelve o'clock", zero, QPointF(c.x(), c.y() - 100), "a"},
        {"a zero-size folder elsewhere", zero, polar(90, 100), "-"},
    };
    for (const Case &edge : cases)
        EXPECT_EQ(nameAt(Layout(edge.folder), edge.point), QString::fromUtf8(edge.expected)) << edge.label;
}

// Checks how each slice is styled relative to the focus: a focused inner slice is opaque and
// pushed out to r1 + 1, while other inner slices drop to 0.35. Outer slices under a focused inner
// slice fade to 0.25. A focused outer slice takes its own colour and reaches r2 + 3, but its
// parent keeps the resting 0.85.
TEST(SunburstGeometry, SliceStylesFollowTheFocus)
{
    const SpaceLensNode home = sampleFolder();
    const Layout layout(home);
    const Radii r = Radii::forSize(chartSize);
    const SpaceLensNode &apps = home.children.at(0);
    const SpaceLensNode &small = apps.children.at(1);
    const Slice &appsSlice = layout.innerSlices().at(0);
    const Slice &movieSlice = layout.innerSlices().at(1);
    const Slice &bigSlice = layout.outerSlices().at(0);
    const Slice &smallSlice = layout.outerSlices().at(1);
    const QString appsColor = apps.color;
    const QString smallColor = small.color;
    // The colours must differ, or the case expecting Small's own colour could not tell it from the
    // parent's.
    ASSERT_NE(appsColor, smallColor);

    struct Case {
        const char *label;
        Slice slice;
        std::optional<QUuid> focus;
        QString colorName;
        double opacity;
        double outerRadius;
        bool focused;
    };
    const Case cases[] = {
        {"no focus, inner", appsSlice, std::nullopt, appsColor, 0.85, r.r1 - 2, false},
        {"no focus, outer in the parent's colour", bigSlice, std::nullopt, appsColor, 0.55, r.r2, false},
        {"focused inner slice", appsSlice, apps.id, appsColor, 1.0, r.r1 + 1, true},
        {"another inner slice beside a focused one", movieSlice, apps.id, home.children.at(1).color, 0.35, r.r1 - 2, false},
        {"a focused child's own children", bigSlice, apps.id, appsColor, 0.25, r.r2, false},
        {"focused outer slice in its own colour", smallSlice, small.id, smallColor, 1.0, r.r2 + 3, true},
        {"the parent of a focused outer slice", appsSlice, small.id, appsColor, 0.85, r.r1 - 2, false},
        {"a sibling of a focused outer slice", bigSlice, small.id, appsColor, 0.25, r.r2, false},
        {"an inner slice away from a focused outer slice", movieSlice, small.id, home.children.at(1).color, 0.35, r.r1 - 2, false},
    };
    for (const Case &c : cases) {
        // Every case here is wide enough to be drawn; MinimumDrawnAngles covers the slices that
        // are not.
        const SliceStyle style = styleOf(layout, c.slice, c.focus, r);
        EXPECT_TRUE(style.drawn) << c.label;
        EXPECT_EQ(style.colorName, c.colorName) << c.label;
        EXPECT_DOUBLE_EQ(style.opacity, c.opacity) << c.label;
        EXPECT_DOUBLE_EQ(style.outerRadius, c.outerRadius) << c.label;
        // Inner radii do not depend on focus: r0 + 4 for the inner ring and r1 + 2 for the outer
        // ring, leaving gaps around the centre label and between the rings.
        EXPECT_DOUBLE_EQ(style.innerRadius, c.slice.isInner() ? r.r0 + 4 : r.r1 + 2) << c.label;
        EXPECT_EQ(style.focused, c.focused) << c.label;
    }
    // The 0.4° inset on each side turns Apps' 0° to 180° into 0.4° to 179.6°, the gap that HitCase
    // still assigns to the slice.
    const SliceStyle inset = styleOf(layout, appsSlice, std::nullopt, r);
    EXPECT_DOUBLE_EQ(inset.startAngle, 0.4);
    EXPECT_DOUBLE_EQ(inset.endAngle, 179.6);
}

// The inner threshold (1.4°) is higher than the outer one (1.2°), so a sweep of 1.39° draws the
// grandchild but not its parent.
TEST(SunburstGeometry, MinimumDrawnAngles)
{
    // Sweeps of the inner slice and of its one outer slice, in degrees, against what is drawn.
    struct Case {
        double childSweep;
        bool innerDrawn;
        bool outerDrawn;
    };
    const Case cases[] = {
        {1.39, false, true}, // an inner slice needs more than 1.4°, an outer one more than 1.2°
        {1.41, true, true},
        {1.19, false, false},
        {1.21, false, true},
        {0.5, false, false},
    };
    const Radii r = Radii::forSize(chartSize);
    for (const Case &c : cases) {
        // 360 000 bytes: one byte is a thousandth of a degree.
        const qint64 childSize = qint64(std::llround(c.childSweep * 1000));
        const SpaceLensNode home = folder(QStringLiteral("Home"), 360000,
                                          {folder(QStringLiteral("Child"), childSize, {file(QStringLiteral("Only"), childSize)})});
        const Layout layout(home);
        // Each drawn flag is checked on its own: an undrawn inner slice does not stop its outer
        // slice from being drawn.
        EXPECT_EQ(styleOf(layout, layout.innerSlices().at(0), std::nullopt, r).drawn, c.innerDrawn) << c.childSweep;
        EXPECT_EQ(styleOf(layout, layout.outerSlices().at(0), std::nullopt, r).drawn, c.outerDrawn) << c.childSweep;
    }
}

TEST(SunburstPainter, DrawsEachSliceWhereTheHitTestFindsIt)
{
    const SpaceLensNode home = sampleFolder();
    SunburstPainter painter = samplePainter(home, {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255)});
    // At a scale of 1.0 the image has the chart's pixel size, so polar points can be read back
    // directly.
    const QImage image = painter.renderLayer(SunburstPainter::Layer::Resting, 1.0);
    // toPoint rounds to the nearest pixel, which stays well inside each slice at these angles and
    // distances.
    auto pixel = [&](double angle, double distance) { return image.pixelColor(polar(angle, distance).toPoint()); };

    // Apps at 0.85 in the inner ring, in its own colour; its children in its colour at 0.55.
    EXPECT_EQ(pixel(45, 100).red(), 255);
    // Alpha carries the slice opacity, so the resting 0.85 and 0.55 are read back with a tolerance
    // of 0.01 for 8-bit rounding.
    EXPECT_NEAR(pixel(45, 100).alphaF(), 0.85, 0.01);
    EXPECT_EQ(pixel(45, 160).red(), 255);
    EXPECT_NEAR(pixel(45, 160).alphaF(), 0.55, 0.01);
    EXPECT_EQ(pixel(225, 100).green(), 255); // Movie, clockwise after Apps
    EXPECT_EQ(pixel(300, 100).blue(), 255);  // Notes
    EXPECT_EQ(pixel(160, 160).alpha(), 0);   // Apps' bytes outside its children
    EXPECT_EQ(pixel(225, 160).alpha(), 0);   // a file has no outer ring
    EXPECT_EQ(pixel(340, 100).alpha(), 0);   // the remainder
    // polar(0, 0) is the centre, inside r0, where the label goes and no ring is painted.
    EXPECT_EQ(pixel(0, 0).alpha(), 0);       // the centre label's place
}

// outlinesBuilt counts the slice outlines built so far for the current size. It shows that the
// resting and dimmed layers share one set, and that an overlay adds only the focused slice's
// outline.
TEST(SunburstPainter, AFocusChangeBuildsOnlyTheFocusedOutlines)
{
    // Ten folders of five files: every inner slice and most outer ones are wide enough to draw.
    const SpaceLensNode home = SpaceLensTrees::wide(QStringLiteral("Wide"), 10, 5);
    SunburstPainter painter;
    painter.setLayout(Layout(home));
    painter.setSize(chartSize);
    painter.renderLayer(SunburstPainter::Layer::Resting, 1.0);
    // The resting layer of ten folders of five files builds more than the ten inner outlines, so
    // some outer slices are drawn too.
    const int resting = painter.outlinesBuilt();
    EXPECT_GT(resting, 10);
    painter.renderLayer(SunburstPainter::Layer::Dimmed, 1.0);
    // The dimmed layer adds nothing, because it reuses the outlines the resting layer built.
    EXPECT_EQ(painter.outlinesBuilt(), resting);

    painter.renderOverlay(home.children.at(0).children.at(0).id, 1.0); // the focused slice only
    EXPECT_EQ(painter.outlinesBuilt(), resting + 1);
    painter.renderOverlay(home.children.at(3).id, 1.0);
    EXPECT_EQ(painter.outlinesBuilt(), resting + 2);
    // With no focus, or with the folder on show as focus, no slice matches, so the overlay image
    // is null and nothing is built.
    EXPECT_TRUE(painter.renderOverlay(std::nullopt, 1.0).image.isNull());
    EXPECT_TRUE(painter.renderOverlay(home.id, 1.0).image.isNull()); // the folder itself is no slice

    // After a size change the count starts again, and one resting layer brings it back to exactly
    // the first count.
    painter.setSize(QSizeF(500, 500)); // a new size builds the rings again
    painter.renderLayer(SunburstPainter::Layer::Resting, 1.0);
    EXPECT_EQ(painter.outlinesBuilt(), resting);
}

// The dimmed layer with a focus's overlay on it looks like the rings painted with that focus.
TEST(SunburstPainter, TheOverlayOnTheDimmedLayerIsTheFocusedChart)
{
    const SpaceLensNode home = sampleFolder();
    SunburstPainter painter = samplePainter(home, {QColor(0, 122, 255), QColor(175, 82, 222), QColor(255, 45, 85)});
    const QImage dimmed = painter.renderLayer(SunburstPainter::Layer::Dimmed, 1.0);
    const SpaceLensNode &apps = home.children.at(0);
    const QUuid focuses[] = {apps.id, apps.children.at(1).id, home.children.at(2).id};
    for (const QUuid &focus : focuses) {
        // QImage is implicitly shared, so painting on this copy leaves dimmed untouched for the
        // next focus and for the final comparison.
        QImage composed = dimmed;
        const SunburstPainter::Overlay overlay = painter.renderOverlay(focus, 1.0);
        ASSERT_FALSE(overlay.image.isNull());
        {
            // The inner scope ends the QPainter before composed is read, so its drawing is
            // finished.
            QPainter p(&composed);
            p.drawImage(overlay.rect.topLeft(), overlay.image);
        }
        // renderWithFocus paints the whole chart in one pass with this focus, the reference that
        // dimmed plus overlay must match.
        const QImage direct = painter.renderWithFocus(focus, 1.0);
        auto delta = [&](QPoint at) {
            const QColor a = direct.pixelColor(at);
            const QColor b = composed.pixelColor(at);
            // The largest difference of any channel, alpha included, so a mismatch in transparency
            // alone also counts.
            return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue()),
                             std::abs(a.alpha() - b.alpha())});
        };
        // Inside every slice, and in the gaps, the two agree.
        const QPointF insides[] = {polar(45, 100), polar(45, 160), polar(120, 160), polar(160, 160),
                                   polar(225, 100), polar(300, 100), polar(340, 100), polar(0, 20)};
        for (const QPointF &inside : insides)
            EXPECT_LE(delta(inside.toPoint()), 2) << focus.toString().toStdString() << " at " << inside.x() << "," << inside.y();
        // Only antialiased edges and the outlines of the two slices may differ.
        int differing = 0;
        for (int y = 0; y < direct.height(); ++y) {
            for (int x = 0; x < direct.width(); ++x)
                differing += delta(QPoint(x, y)) > 6 ? 1 : 0;
        }
        EXPECT_LT(differing, 1200) << focus.toString().toStdString();
        // The overlay must change the dimmed image, or the comparison above could pass for a focus
        // that drew nothing.
        EXPECT_NE(composed, dimmed);
    }
}

TEST(SpaceLensPresentation, SharesAndTexts)
{
    struct Case {
        qint64 size;
        qint64 folderSize;
        const char *share;
    };
    // Shares are shown with one decimal, so 1 of 3 reads 33.3%; a folder size of zero or below
    // gives 0.0% rather than a division by it.
    const Case cases[] = {
        {250, 1000, "25.0%"}, {1, 3, "33.3%"}, {0, 1000, "0.0%"}, {5, 0, "0.0%"}, {5, -1, "0.0%"}, {1000, 1000, "100.0%"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(SpaceLensPresentation::shareText(SpaceLensPresentation::share(c.size, c.folderSize)),
                  QString::fromUtf8(c.share))
            << c.size << " of " << c.folderSize;
    // The count text has no singular form: 1 gives "1 items".
    EXPECT_EQ(SpaceLensPresentation::itemCountText(1), QStringLiteral("1 items"));
}

TEST(SpaceLensPresentation, CentreLabel)
{
    using SpaceLensPresentation::centreLabel;
    const SpaceLensNode home = sampleFolder();
    const SpaceLensNode &apps = home.children.at(0);
    const SpaceLensNode &big = apps.children.at(0);

    // With no focus, the label describes the folder on show, and its count is its number of direct
    // children.
    const auto resting = centreLabel(home, nullptr);
    EXPECT_FALSE(resting.hasFocus);
    EXPECT_EQ(resting.symbol, QStringLiteral("folder.fill"));
    EXPECT_EQ(resting.name, QStringLiteral("Home"));
    EXPECT_EQ(resting.sizeText, QStringLiteral("1000 bytes"));
    EXPECT_EQ(resting.countText, QStringLiteral("3 items"));

    SpaceLensNode root = home;
    // Only the path decides the symbol: the same folder with path "/" shows the drive symbol.
    root.path = QStringLiteral("/");
    EXPECT_EQ(centreLabel(root, nullptr).symbol, QStringLiteral("internaldrive.fill"));

    // A grandchild's share is of the folder on show, not of its parent.
    const auto grandchild = centreLabel(home, &big);
    EXPECT_TRUE(grandchild.hasFocus);
    EXPECT_EQ(grandchild.key, big.idText());
    // Big's 250 bytes are taken of Home's 1000, giving 25.0%, not 50.0% of Apps' 500.
    EXPECT_EQ(grandchild.shareText, QStringLiteral("25.0% of folder"));
    EXPECT_EQ(grandchild.countText, QString()); // a file says "File"
    EXPECT_FALSE(grandchild.isDirectory);
    EXPECT_EQ(grandchild.colorName, big.color);

    const auto child = centreLabel(home, &apps);
    EXPECT_EQ(child.countText, QStringLiteral("2 items"));
    EXPECT_TRUE(child.isDirectory);

    SpaceLensNode zero = home;
    zero.size = 0;
    // With the folder's size set to zero, a focused child's share falls to 0.0%, as in shareText.
    EXPECT_EQ(centreLabel(zero, &apps).shareText, QStringLiteral("0.0% of folder"));
    EXPECT_EQ(centreLabel(folder(QStringLiteral("Empty"), 0), nullptr).countText, QStringLiteral("0 items"));
}
