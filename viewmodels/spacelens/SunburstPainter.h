#pragma once

#include "viewmodels/spacelens/SunburstGeometry.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <optional>

class QPainter;

// Paints a folder's rings with QPainter, in stored order, each inner slice followed by its
// outer slices. A focus (the hovered, else the selected node) dims every slice but two: the
// focused slice and, for a focused outer slice, its parent. So the chart is drawn as two layers
// made once per folder, size and palette (at rest, and all dimmed) and, per focus, a small
// overlay of those two slices laid over the dimmed layer: a hover change paints at most two
// slices. The outline of each drawn slice at rest is built once and kept.
// Any thread, one painter per thread.
class SunburstPainter
{
public:
    enum class Layer { Resting, Dimmed };

    // What a focus adds over the dimmed layer; a null image when it adds nothing.
    struct Overlay {
        QImage image;
        QRectF rect; // where it goes, in the chart's coordinates
    };

    SunburstPainter();

    void setLayout(const Sunburst::Layout &layout);
    const Sunburst::Layout &layout() const { return m_layout; }
    void setSize(QSizeF size);
    QSizeF size() const { return m_size; }
    // Colours by name; a name missing here is drawn gray.
    void setColors(const QHash<QString, QColor> &colors) { m_colors = colors; }

    // Every slice in order, as it looks with this focus.
    void paint(QPainter &painter, const std::optional<QUuid> &focus);
    // A layer on a transparent image of size × devicePixelRatio pixels.
    QImage renderLayer(Layer layer, qreal devicePixelRatio);
    QImage renderWithFocus(const std::optional<QUuid> &focus, qreal devicePixelRatio);
    // The slices that a focus draws differently from the dimmed layer.
    Overlay renderOverlay(const std::optional<QUuid> &focus, qreal devicePixelRatio);

    // The outline of a ring segment about `centre`, angles in degrees clockwise from twelve o'clock.
    static QPainterPath segmentPath(QPointF centre, double innerRadius, double outerRadius, double startAngle,
                                    double endAngle);

    // Outlines built since the folder or the size last changed (for the benchmark and tests).
    int outlinesBuilt() const { return m_outlinesBuilt; }

private:
    struct Drawn {
        Sunburst::SliceStyle style;
        qsizetype cacheIndex = -1;
    };

    QPainterPath outline(const Sunburst::SliceStyle &style);
    const QPainterPath &outlineOf(const Drawn &drawn, QPainterPath &scratch);
    void paintSlice(QPainter &painter, const QPainterPath &path, const Sunburst::SliceStyle &style, double opacity) const;
    QImage blankImage(QSizeF size, qreal devicePixelRatio) const;

    Sunburst::Layout m_layout;
    QSizeF m_size;
    Sunburst::Radii m_radii;
    QHash<QString, QColor> m_colors;
    const QUuid m_nothing; // a focus that matches no node: the dimmed layer
    // Outlines at rest: inner slices first, then the outer ones; empty until first needed.
    QList<std::optional<QPainterPath>> m_resting;
    int m_outlinesBuilt = 0;
};
