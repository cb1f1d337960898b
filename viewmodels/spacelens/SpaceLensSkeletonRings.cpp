/*
 * Paints a fixed pattern of ring segments as a scanning placeholder. segments() builds the inset
 * angle list once, opacity() maps the pulse phase to an alpha, and paint() fills each segment on
 * the sunburst's radii in the current colour. setColor and setPhase repaint only when the value
 * actually changes.
 */
#include "viewmodels/spacelens/SpaceLensSkeletonRings.h"

#include "viewmodels/spacelens/SunburstGeometry.h"
#include "viewmodels/spacelens/SunburstPainter.h"

#include <QPainter>

#include <algorithm>

namespace {

struct Span {
    double start;
    double sweep;
};

// Each span is a start angle and a sweep in degrees, and every inner start also appears among the
// outer starts.
constexpr Span kInner[] = {{-90, 93}, {5, 75}, {82, 56}, {140, 66}, {208, 38}, {248, 20}};
constexpr Span kOuter[] = {{-90, 45}, {-43, 46}, {5, 36},   {43, 37},  {82, 27},  {111, 27},
                           {140, 32}, {174, 32}, {208, 18}, {228, 18}, {248, 9}, {259, 9}};
// The inset trims both ends of each span, which leaves a gap between neighbours: {-90, 93} becomes
// -89.6 to 2.6.
constexpr double kInnerInset = 0.4;
constexpr double kOuterInset = 0.3;

} // namespace

SpaceLensSkeletonRings::SpaceLensSkeletonRings(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

const QList<SpaceLensSkeletonRings::Segment> &SpaceLensSkeletonRings::segments()
{
    // The list is built on the first call and shared afterwards; a static local is initialised
    // only once, even across threads.
    static const QList<Segment> all = [] {
        QList<Segment> list;
        for (const Span &span : kInner)
            list.append({span.start + kInnerInset, span.start + span.sweep - kInnerInset, true});
        for (const Span &span : kOuter)
            list.append({span.start + kOuterInset, span.start + span.sweep - kOuterInset, false});
        return list;
    }();
    return all;
}

double SpaceLensSkeletonRings::opacity(bool inner, double phase)
{
    const double rest = inner ? 0.05 : 0.03;
    const double peak = inner ? 0.14 : 0.10;
    // The phase is clamped to 0..1 and interpolated linearly: an inner segment at phase 0.5 gets
    // 0.05 + 0.09 × 0.5 = 0.095.
    return rest + (peak - rest) * std::clamp(phase, 0.0, 1.0);
}

void SpaceLensSkeletonRings::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void SpaceLensSkeletonRings::setPhase(double phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    emit phaseChanged();
    update();
}

void SpaceLensSkeletonRings::paint(QPainter *painter)
{
    const Sunburst::Radii radii = Sunburst::Radii::forSize(size());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    for (const Segment &segment : segments()) {
        QColor fill = m_color;
        fill.setAlphaF(float(opacity(segment.inner, m_phase)));
        // Inner segments lie between r0 and r1 with small margins, and outer segments run from
        // just past r1 out to r2.
        const double innerRadius = segment.inner ? radii.r0 + 4 : radii.r1 + 2;
        const double outerRadius = segment.inner ? radii.r1 - 2 : radii.r2;
        // Twelve o'clock lies at -90 here.
        painter->fillPath(SunburstPainter::segmentPath(radii.centre, innerRadius, outerRadius, segment.from + 90,
                                                       segment.to + 90),
                          fill);
    }
}
