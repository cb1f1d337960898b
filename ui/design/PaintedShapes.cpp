/*
 * Paints the design layer's arc, dashed frame and star with QPainter, each inside its item's
 * bounds. Setters go through change(), which schedules a repaint only when a value differs.
 * paint() rebuilds the shape from the current fields every time.
 */
#include "ui/design/PaintedShapes.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include <algorithm>

PaintedShape::PaintedShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void PaintedShape::setColor(const QColor &color)
{
    if (change(m_color, color))
        emit colorChanged();
}

void PaintedArc::paint(QPainter *painter)
{
    // The span is clamped to between 0 and 0.99999 of a turn, so a `to` before `from` draws
    // nothing; from 0.25 to 0.75 sweeps 180 degrees.
    const double sweep = std::clamp(m_to - m_from, 0.0, 0.99999) * 360.0;
    // The circle shrinks by the stroke width and 2 more so the stroke and its smoothed edge stay
    // inside; a 40 by 30 item with width 5 gets a side of 23.
    const double side = std::min(width(), height()) - m_lineWidth - 2;
    if (sweep <= 0 || side <= 0 || m_lineWidth <= 0)
        return;
    QPen pen(color(), m_lineWidth);
    pen.setCapStyle(m_roundCap ? Qt::RoundCap : Qt::FlatCap);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    const QRectF circle((width() - side) / 2, (height() - side) / 2, side, side);
    // QPainter counts angles anticlockwise from three o'clock.
    QPainterPath arc;
    // 90 minus the turn fraction puts 0 at twelve o'clock, and the negative sweep runs clockwise.
    arc.arcMoveTo(circle, 90.0 - m_from * 360.0);
    arc.arcTo(circle, 90.0 - m_from * 360.0, -sweep);
    painter->drawPath(arc);
}

void PaintedDashedFrame::paint(QPainter *painter)
{
    if (m_lineWidth <= 0)
        return;
    // Insetting by half the stroke keeps the whole stroke inside the item.
    const double inset = m_lineWidth / 2;
    const double w = width(), h = height();
    // The radius is capped at half the inner width and height so opposite corner arcs meet rather
    // than overlap, and never goes below 0.
    const double r = std::max(0.0, std::min({m_radius, w / 2 - inset, h / 2 - inset}));
    const double d = 2 * r;
    QPainterPath frame;
    frame.moveTo(inset + r, inset);
    frame.lineTo(w - inset - r, inset);
    frame.arcTo(QRectF(w - inset - d, inset, d, d), 90, -90);
    frame.lineTo(w - inset, h - inset - r);
    frame.arcTo(QRectF(w - inset - d, h - inset - d, d, d), 0, -90);
    frame.lineTo(inset + r, h - inset);
    frame.arcTo(QRectF(inset, h - inset - d, d, d), 270, -90);
    frame.lineTo(inset, inset + r);
    frame.arcTo(QRectF(inset, inset, d, d), 180, -90);

    QPen pen(color(), m_lineWidth);
    // QPen dash lengths are in units of the pen width, so lengths in points are divided by it;
    // width 1.5 with dash 6 gives 4. The check above keeps this from dividing by zero.
    pen.setDashPattern({m_dash / m_lineWidth, m_gap / m_lineWidth});
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(pen);
    painter->drawPath(frame);
}

void PaintedStar::paint(QPainter *painter)
{
    const QPointF c(width() / 2, height() / 2);
    const double s = std::min(width(), height()) / 2;
    const double waist = 0.3 * s;
    const QPointF points[] = {c + QPointF(0, -s),         c + QPointF(waist, -waist), c + QPointF(s, 0),
                              c + QPointF(waist, waist),  c + QPointF(0, s),          c + QPointF(-waist, waist),
                              c + QPointF(-s, 0),         c + QPointF(-waist, -waist)};
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(color());
    painter->drawPolygon(points, int(std::size(points)), Qt::WindingFill);
}
