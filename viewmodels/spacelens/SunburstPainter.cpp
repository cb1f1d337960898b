/*
 * Rasterises the chart into transparent images for the chart item: a resting layer painted with no
 * focus, a dimmed layer where every slice takes its unfocused style under a focus, and a small
 * overlay holding only the focused slice and, for a focused grandchild, its parent. Unfocused
 * outlines are cached per slice (inner k at index k, outer g at the inner count plus g) and
 * dropped whenever the layout or size changes; focused outlines are built afresh each time.
 */
#include "viewmodels/spacelens/SunburstPainter.h"

#include <QPainter>
#include <QPen>
#include <cmath>

using Sunburst::Slice;
using Sunburst::SliceStyle;

namespace {

// The dimmed layer holds an inner slice at this opacity where the focus draws its parent at
// the resting one: the overlay's opacity that brings the first to the second.
constexpr double dimmedInner = 0.35;
constexpr double restingInner = 0.85;

// Source-over alpha that lifts `below` to `wanted`: (0.85 − 0.35) / (1 − 0.35) ≈ 0.769, and 0.35 +
// 0.769 × 0.65 = 0.85.
double overOpacity(double below, double wanted) { return (wanted - below) / (1 - below); }

} // namespace

SunburstPainter::SunburstPainter()
    : m_nothing(QUuid::createUuid())
{
}

void SunburstPainter::setLayout(const Sunburst::Layout &layout)
{
    m_layout = layout;
    // Cached outlines are indexed by the old layout's slices, so they are dropped and the count of
    // built outlines restarts.
    m_resting.clear();
    m_outlinesBuilt = 0;
}

void SunburstPainter::setSize(QSizeF size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_radii = Sunburst::Radii::forSize(size);
    m_resting.clear();
    m_outlinesBuilt = 0;
}

QPainterPath SunburstPainter::segmentPath(QPointF centre, double innerRadius, double outerRadius, double startAngle,
                                          double endAngle)
{
    // QPainterPath counts angles counter-clockwise from three o'clock; ours run clockwise from
    // twelve o'clock.
    const double start = 90 - startAngle;
    // A negative span runs clockwise in Qt's frame: a slice from 0 to 90 starts at Qt's 90 (twelve
    // o'clock) and ends at 0 (three o'clock).
    const double span = -(endAngle - startAngle);
    const QRectF outer(centre.x() - outerRadius, centre.y() - outerRadius, 2 * outerRadius, 2 * outerRadius);
    const QRectF inner(centre.x() - innerRadius, centre.y() - innerRadius, 2 * innerRadius, 2 * innerRadius);
    QPainterPath path;
    path.arcMoveTo(outer, start);
    path.arcTo(outer, start, span);
    // arcTo first draws a straight line to the inner arc's start, then runs back
    // counter-clockwise, closing the ring segment as one outline.
    path.arcTo(inner, start + span, -span);
    path.closeSubpath();
    return path;
}

QPainterPath SunburstPainter::outline(const SliceStyle &style)
{
    ++m_outlinesBuilt;
    return segmentPath(m_radii.centre, style.innerRadius, style.outerRadius, style.startAngle, style.endAngle);
}

// A slice's outline: kept at rest, built afresh (into `scratch`) when focused, since a focused
// slice reaches further out.
const QPainterPath &SunburstPainter::outlineOf(const Drawn &drawn, QPainterPath &scratch)
{
    if (drawn.style.focused) {
        scratch = outline(drawn.style);
        return scratch;
    }
    // Sized to inner plus outer slices; after setLayout or setSize clears it, the first call
    // reallocates it with every entry empty.
    if (m_resting.size() != m_layout.innerSlices().size() + m_layout.outerSlices().size())
        m_resting = QList<std::optional<QPainterPath>>(m_layout.innerSlices().size() + m_layout.outerSlices().size());
    // Caching across focuses holds because an unfocused slice's outline depends only on the layout
    // and radii, never on which node is focused.
    std::optional<QPainterPath> &resting = m_resting[drawn.cacheIndex];
    if (!resting)
        resting = outline(drawn.style);
    return *resting;
}

void SunburstPainter::paintSlice(QPainter &painter, const QPainterPath &path, const SliceStyle &style, double opacity) const
{
    // Colour names missing from the table fall back to a fixed grey; the opacity multiplies
    // whatever alpha the colour already has.
    QColor fill = m_colors.value(style.colorName, QColor(0x8e, 0x8e, 0x93));
    fill.setAlphaF(float(fill.alphaF() * opacity));
    painter.fillPath(path, fill);
    painter.strokePath(path, style.focused ? QPen(QColor(255, 255, 255), 1.5) : QPen(QColor(0, 0, 0, 31), 0.5));
}

void SunburstPainter::paint(QPainter &painter, const std::optional<QUuid> &focus)
{
    const QList<Slice> &inner = m_layout.innerSlices();
    const QList<Slice> &outer = m_layout.outerSlices();
    painter.setRenderHint(QPainter::Antialiasing);
    auto paintOne = [&](const Slice &slice, qsizetype cacheIndex) {
        const SliceStyle style = Sunburst::styleOf(m_layout, slice, focus, m_radii);
        if (style.drawn) {
            QPainterPath scratch;
            paintSlice(painter, outlineOf(Drawn{style, cacheIndex}, scratch), style, style.opacity);
        }
    };
    for (qsizetype k = 0; k < inner.size(); ++k) {
        paintOne(inner.at(k), k);
        const auto [first, last] = m_layout.outerRangeOf(int(k));
        for (qsizetype g = first; g < last; ++g)
            paintOne(outer.at(g), inner.size() + g);
    }
}

QImage SunburstPainter::blankImage(QSizeF size, qreal devicePixelRatio) const
{
    // Rounded up to whole device pixels and never below 1×1: 100.3 units at ratio 2 give 201
    // pixels. The ratio set on the image lets painters work in item units.
    const QSize pixels(int(std::ceil(size.width() * devicePixelRatio)), int(std::ceil(size.height() * devicePixelRatio)));
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    return image;
}

QImage SunburstPainter::renderLayer(Layer layer, qreal devicePixelRatio)
{
    return renderWithFocus(layer == Layer::Resting ? std::nullopt : std::optional<QUuid>(m_nothing), devicePixelRatio);
}

QImage SunburstPainter::renderWithFocus(const std::optional<QUuid> &focus, qreal devicePixelRatio)
{
    QImage image = blankImage(m_size, devicePixelRatio);
    QPainter painter(&image);
    paint(painter, focus);
    return image;
}

SunburstPainter::Overlay SunburstPainter::renderOverlay(const std::optional<QUuid> &focus, qreal devicePixelRatio)
{
    // No focus, or a focus that names none of the layout's slices, yields an empty Overlay with a
    // null image.
    if (!focus)
        return {};
    // Find the focus among the slices: an inner slice, or an outer one and its parent.
    const QList<Slice> &inner = m_layout.innerSlices();
    const QList<Slice> &outer = m_layout.outerSlices();
    const QList<SpaceLensNode> &children = m_layout.node().children;
    qsizetype child = -1;
    qsizetype focusedOuter = -1;
    // The break inside the grandchild loop ends only that loop; the child < 0 test then ends the
    // outer one.
    for (qsizetype k = 0; k < children.size() && child < 0; ++k) {
        if (children.at(k).id == *focus) {
            child = k;
            break;
        }
        const auto [first, last] = m_layout.outerRangeOf(int(k));
        for (qsizetype g = first; g < last; ++g) {
            if (children.at(k).children.at(outer.at(g).grandchild).id == *focus) {
                child = k;
                focusedOuter = g;
                break;
            }
        }
    }
    if (child < 0)
        return {};

    QList<Drawn> drawn;
    QList<double> opacities;
    const SliceStyle innerStyle = Sunburst::styleOf(m_layout, inner.at(child), focus, m_radii);
    if (innerStyle.drawn) {
        // The cache index is the child's position, as in paint, so an unfocused parent reuses its
        // resting outline.
        drawn.append(Drawn{innerStyle, child});
        // The parent of a focused outer slice lies over its own dimmed self.
        opacities.append(innerStyle.focused ? innerStyle.opacity : overOpacity(dimmedInner, restingInner));
    }
    if (focusedOuter >= 0) {
        const SliceStyle outerStyle = Sunburst::styleOf(m_layout, outer.at(focusedOuter), focus, m_radii);
        if (outerStyle.drawn) {
            drawn.append(Drawn{outerStyle, inner.size() + focusedOuter});
            opacities.append(outerStyle.opacity);
        }
    }
    if (drawn.isEmpty())
        return {};

    QRectF bounds;
    QList<QPainterPath> paths;
    for (const Drawn &slice : drawn) {
        QPainterPath scratch;
        paths.append(outlineOf(slice, scratch));
        bounds |= paths.constLast().boundingRect();
    }
    // Room for the outline's stroke, on whole pixels.
    bounds = bounds.adjusted(-2, -2, 2, 2).toAlignedRect();
    QImage image = blankImage(bounds.size(), devicePixelRatio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The image covers only the padded bounds; translating by their top-left draws the slices at
    // their item positions, and the returned rect places the image back there.
    painter.translate(-bounds.topLeft());
    for (qsizetype i = 0; i < drawn.size(); ++i)
        paintSlice(painter, paths.at(i), drawn.at(i).style, opacities.at(i));
    return {image, bounds};
}
