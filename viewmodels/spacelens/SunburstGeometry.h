#pragma once

#include "core/models/SpaceLensNode.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <optional>
#include <utility>

// The disk explorer's two-ring chart as plain arithmetic: where each child (inner ring) and
// grandchild (outer ring) of a folder lies, which slices are drawn and how, and which node a
// point falls on. Pure and thread-safe; the chart item and its painter only read it.
//
// Angles are degrees measured clockwise on screen from twelve o'clock; the painter turns them
// into screen angles by subtracting 90.
namespace Sunburst {

// The rings for a drawing area: centre, the centre label's radius r0, the border between the
// rings r1 and the outer edge r2.
struct Radii {
    QPointF centre;
    double r0 = 0;
    double r1 = 0;
    double r2 = 0;

    static Radii forSize(QSizeF size);
};

// Slices narrower than their inset gap plus this many degrees are not drawn (they still hit).
inline constexpr double minimumDrawnSweep = 0.6;
inline constexpr double innerInset = 0.4; // each side of an inner slice
inline constexpr double outerInset = 0.3; // each side of an outer slice

// One slice: a child of the folder (grandchild < 0) or one of its children.
struct Slice {
    double start = 0;
    double end = 0;
    int child = -1;
    int grandchild = -1;

    bool isInner() const { return grandchild < 0; }
    double sweep() const { return end - start; }
};

// What a point falls on: a child, a grandchild, or nothing (child < 0).
struct Hit {
    int child = -1;
    int grandchild = -1;

    bool isNone() const { return child < 0; }
    friend bool operator==(const Hit &, const Hit &) = default;
};

// The slices of one folder: built once per folder in one pass over its children and their
// children (sizes below zero count as zero), then read by drawing and hit testing.
class Layout
{
public:
    Layout() = default;
    explicit Layout(const SpaceLensNode &node);

    const SpaceLensNode &node() const { return m_node; }
    const QList<Slice> &innerSlices() const { return m_inner; }
    // Every outer slice, child by child in stored order.
    const QList<Slice> &outerSlices() const { return m_outer; }
    // Child k's outer slices are outerSlices()[first, last).
    std::pair<qsizetype, qsizetype> outerRangeOf(int child) const;
    // Where the inner ring ends; short of 360 when the children add up to less than the folder.
    double coveredSweep() const { return m_inner.isEmpty() ? 0 : m_inner.constLast().end; }

    // The slice under a point, in time logarithmic in the slices of a ring. The angular gap
    // between drawn slices belongs to the slices on either side (at an exact shared border the
    // earlier one wins); from r0 to r1 is the inner ring, from r1 up to r2 + 4 the outer ring;
    // past the last slice of the inner ring there is nothing. In the outer ring, the part of
    // a child's sweep that its children do not cover is the child itself.
    Hit hitTest(QPointF point, const Radii &radii) const;

    // The node a hit names; nullptr for none.
    const SpaceLensNode *nodeAt(const Hit &hit) const;

private:
    SpaceLensNode m_node;
    QList<Slice> m_inner;
    QList<Slice> m_outer;          // all outer slices, child by child
    QList<qsizetype> m_outerBegin; // child k's outer slices are [m_outerBegin[k], m_outerBegin[k + 1])
};

// How one slice is drawn for a given focus (the hovered node, else the selected one).
struct SliceStyle {
    bool drawn = false;
    QString colorName;
    double opacity = 1;
    double startAngle = 0; // inset, in the slice's own frame (twelve o'clock is 0)
    double endAngle = 0;
    double innerRadius = 0;
    double outerRadius = 0;
    bool focused = false; // white 1.5 outline; otherwise black at 0.12, 0.5 wide

    friend bool operator==(const SliceStyle &, const SliceStyle &) = default;
};

SliceStyle styleOf(const Layout &layout, const Slice &slice, const std::optional<QUuid> &focus, const Radii &radii);

} // namespace Sunburst
