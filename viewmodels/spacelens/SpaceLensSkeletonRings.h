#pragma once

#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The rings of the Disk Explorer's scanning placeholder: six inner and twelve outer segments of
// a fixed pattern on the chart's radii, in the accent colour at an opacity that follows
// `phase` (0 at rest, 1 at the top of the pulse). They show no data. Main thread.
class SpaceLensSkeletonRings : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double phase READ phase WRITE setPhase NOTIFY phaseChanged)

public:
    // A drawn segment: angles in degrees from the positive x axis, clockwise on screen.
    struct Segment {
        double from = 0;
        double to = 0;
        bool inner = true;
    };

    explicit SpaceLensSkeletonRings(QQuickItem *parent = nullptr);

    // Inner segments first, then outer, each inset from its nominal span.
    static const QList<Segment> &segments();
    // The segment's opacity at a pulse phase.
    static double opacity(bool inner, double phase);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    double phase() const { return m_phase; }
    void setPhase(double phase);

    void paint(QPainter *painter) override;

signals:
    void colorChanged();
    void phaseChanged();

private:
    QColor m_color = Qt::blue;
    double m_phase = 0;
};
