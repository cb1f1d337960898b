/*
 * Turns one folder into the chart's geometry: Radii::forSize sizes the rings to the item, the
 * Layout constructor lays children and grandchildren out as contiguous angle ranges, and hitTest
 * finds the slice under a point by its distance from the centre and a binary search on its angle.
 * nodeAt turns that hit back into a node, and styleOf gives each slice, for a given focus, the
 * insets, radii, colour and opacity the painter draws.
 */
#include "viewmodels/spacelens/SunburstGeometry.h"

#include <QtMath>
#include <algorithm>
#include <cmath>

namespace Sunburst {

namespace {

// The hit test's band beyond the outer edge, where a hovered outer slice reaches.
constexpr double outerReach = 4;

// Negative sizes count as zero, so a slice never runs backwards.
double sizeOf(const SpaceLensNode &node) { return double(std::max<qint64>(node.size, 0)); }

// The first slice of [first, last) whose end is at or past `angle`, or last. Slices are in
// angle order, each starting where the one before ends, so the earlier of two slices that
// share a border wins.
QList<Slice>::const_iterator sliceReaching(QList<Slice>::const_iterator first, QList<Slice>::const_iterator last,
                                           double angle)
{
    // lower_bound works because slice ends only rise; an angle exactly on a border stops at the
    // slice that ends there.
    return std::lower_bound(first, last, angle, [](const Slice &slice, double a) { return slice.end < a; });
}

} // namespace

Radii Radii::forSize(QSizeF size)
{
    // For a 200×100 item, outer is 47.5, so r0 ≈ 17.1, r1 ≈ 32.3 and r2 ≈ 46.6, centred at (100,
    // 50).
    const double outer = std::min(size.width(), size.height()) * 0.5 * 0.95;
    Radii radii;
    radii.centre = QPointF(size.width() * 0.5, size.height() * 0.5);
    radii.r0 = 0.36 * outer;
    radii.r1 = 0.68 * outer;
    radii.r2 = 0.98 * outer;
    return radii;
}

Layout::Layout(const SpaceLensNode &node)
    : m_node(node)
{
    // At least 1, so a folder of size zero does not divide by zero.
    const double total = std::max(double(node.size), 1.0);
    m_inner.reserve(node.children.size());
    m_outerBegin.reserve(node.children.size() + 1);
    double a = 0;
    for (int k = 0; k < node.children.size(); ++k) {
        const SpaceLensNode &child = node.children.at(k);
        // A child's share of the full turn: size 25 in a folder of 100 sweeps 90 degrees.
        const double sweep = sizeOf(child) / total * 360;
        // Recorded before this child's grandchildren are appended, so it marks where they begin;
        // the append after the loop closes the last child's range.
        m_outerBegin.append(m_outer.size());
        if (!child.children.isEmpty()) {
            const double childTotal = std::max(double(child.size), 1.0);
            double b = a;
            for (int g = 0; g < child.children.size(); ++g) {
                // Grandchildren split their parent's sweep by the parent's own size, starting
                // where it starts: a grandchild of 10 in that 90-degree child of 25 sweeps 36
                // degrees.
                const double gSweep = sizeOf(child.children.at(g)) / childTotal * sweep;
                m_outer.append(Slice{b, b + gSweep, k, g});
                b += gSweep;
            }
        }
        m_inner.append(Slice{a, a + sweep, k, -1});
        a += sweep;
    }
    m_outerBegin.append(m_outer.size());
}

std::pair<qsizetype, qsizetype> Layout::outerRangeOf(int child) const
{
    if (child < 0 || child >= m_inner.size())
        return {0, 0};
    return {m_outerBegin.at(child), m_outerBegin.at(child + 1)};
}

Hit Layout::hitTest(QPointF point, const Radii &radii) const
{
    const double dx = point.x() - radii.centre.x();
    const double dy = point.y() - radii.centre.y();
    const double d = std::sqrt(dx * dx + dy * dy);
    if (d < radii.r0 || d > radii.r2 + outerReach || m_inner.isEmpty())
        return {};
    // Screen y grows downward, so atan2 already runs clockwise from three o'clock and adding 90
    // puts zero at twelve: straight above gives 0, straight left 270, and upper-left angles below
    // zero wrap into 270 to 360.
    double theta = std::atan2(dy, dx) * 180 / M_PI + 90;
    if (theta < 0)
        theta += 360;

    const auto inner = sliceReaching(m_inner.cbegin(), m_inner.cend(), theta);
    if (inner == m_inner.cend())
        return {};
    const int child = inner->child;
    if (d <= radii.r1)
        return {child, -1};

    const auto first = m_outer.cbegin() + m_outerBegin.at(child);
    const auto last = m_outer.cbegin() + m_outerBegin.at(child + 1);
    const auto outer = sliceReaching(first, last, theta);
    // When a child's size exceeds the sum of its children, no grandchild reaches the end of its
    // sweep, and that leftover arc of the outer ring counts as the child.
    if (outer == last || outer->start > theta)
        return {child, -1};
    return {child, outer->grandchild};
}

const SpaceLensNode *Layout::nodeAt(const Hit &hit) const
{
    if (hit.child < 0 || hit.child >= m_node.children.size())
        return nullptr;
    const SpaceLensNode &child = m_node.children.at(hit.child);
    if (hit.grandchild < 0)
        return &child;
    if (hit.grandchild >= child.children.size())
        return nullptr;
    return &child.children.at(hit.grandchild);
}

SliceStyle styleOf(const Layout &layout, const Slice &slice, const std::optional<QUuid> &focus, const Radii &radii)
{
    const SpaceLensNode &child = layout.node().children.at(slice.child);
    SliceStyle style;
    if (slice.isInner()) {
        const bool isFocused = focus && *focus == child.id;
        const bool containsFocus = focus && std::any_of(child.children.cbegin(), child.children.cend(),
                                                        [&](const SpaceLensNode &g) { return g.id == *focus; });
        style.focused = isFocused;
        style.colorName = child.color;
        // An inner slice stays at 0.85 with no focus or while one of its own children is focused,
        // and drops to 0.35 under any other focus.
        style.opacity = isFocused ? 1.0 : (!focus || containsFocus) ? 0.85 : 0.35;
        style.startAngle = slice.start + innerInset;
        style.endAngle = slice.end - innerInset;
        style.innerRadius = radii.r0 + 4;
        // A focused slice grows outward (to r1 + 1, or to r2 + 3 in the outer ring), which the hit
        // test's reach of 4 beyond r2 still covers.
        style.outerRadius = isFocused ? radii.r1 + 1 : radii.r1 - 2;
    } else {
        const SpaceLensNode &grandchild = child.children.at(slice.grandchild);
        const bool isFocused = focus && *focus == grandchild.id;
        style.focused = isFocused;
        style.colorName = isFocused ? grandchild.color : child.color;
        style.opacity = isFocused ? 1.0 : !focus ? 0.55 : 0.25;
        style.startAngle = slice.start + outerInset;
        style.endAngle = slice.end - outerInset;
        style.innerRadius = radii.r1 + 2;
        style.outerRadius = isFocused ? radii.r2 + 3 : radii.r2;
    }
    // Both insets come off the sweep: an inner slice of 1.5 degrees keeps 0.7 and is drawn, one of
    // 1.3 keeps 0.5 and is not.
    style.drawn = style.endAngle - style.startAngle > minimumDrawnSweep;
    return style;
}

} // namespace Sunburst
