#pragma once

#include <QColor>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// The design layer's drawn outlines, painted with QPainter (Qt 6.4's Qt Quick Shapes can crash
// while a popup that holds one opens and closes). Each draws inside its own bounds, in one
// colour, antialiased. Main thread.
class PaintedShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit PaintedShape(QQuickItem *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

signals:
    void colorChanged();

protected:
    // Sets `field` and repaints when the value changes; true when it did.
    template <typename T>
    bool change(T &field, const T &value)
    {
        if (field == value)
            return false;
        field = value;
        update();
        return true;
    }

private:
    QColor m_color = Qt::black;
};

// A stroked arc of the largest circle that fits inside the item with its stroke and a point of
// room for the smoothed edge: from `from` to `to` (fractions of the circle, starting at the top
// and running clockwise), `lineWidth` wide, with round or flat ends.
class PaintedArc : public PaintedShape
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double from READ from WRITE setFrom NOTIFY shapeChanged)
    Q_PROPERTY(double to READ to WRITE setTo NOTIFY shapeChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY shapeChanged)
    Q_PROPERTY(bool roundCap READ roundCap WRITE setRoundCap NOTIFY shapeChanged)

public:
    using PaintedShape::PaintedShape;

    double from() const { return m_from; }
    void setFrom(double from) { if (change(m_from, from)) emit shapeChanged(); }
    double to() const { return m_to; }
    void setTo(double to) { if (change(m_to, to)) emit shapeChanged(); }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { if (change(m_lineWidth, width)) emit shapeChanged(); }
    bool roundCap() const { return m_roundCap; }
    void setRoundCap(bool round) { if (change(m_roundCap, round)) emit shapeChanged(); }

    void paint(QPainter *painter) override;

signals:
    void shapeChanged();

private:
    double m_from = 0;
    double m_to = 1;
    double m_lineWidth = 5;
    bool m_roundCap = true;
};

// A dashed outline of a rounded rectangle drawn inside the item: `dash` and `gap` lengths in
// points, flat dash ends and mitred joins, starting where the top edge leaves the top-left
// corner.
class PaintedDashedFrame : public PaintedShape
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(double lineWidth READ lineWidth WRITE setLineWidth NOTIFY shapeChanged)
    Q_PROPERTY(double dash READ dash WRITE setDash NOTIFY shapeChanged)
    Q_PROPERTY(double gap READ gap WRITE setGap NOTIFY shapeChanged)

public:
    using PaintedShape::PaintedShape;

    double radius() const { return m_radius; }
    void setRadius(double radius) { if (change(m_radius, radius)) emit shapeChanged(); }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { if (change(m_lineWidth, width)) emit shapeChanged(); }
    double dash() const { return m_dash; }
    void setDash(double dash) { if (change(m_dash, dash)) emit shapeChanged(); }
    double gap() const { return m_gap; }
    void setGap(double gap) { if (change(m_gap, gap)) emit shapeChanged(); }

    void paint(QPainter *painter) override;

signals:
    void shapeChanged();

private:
    double m_radius = 8;
    double m_lineWidth = 1.5;
    double m_dash = 6;
    double m_gap = 4;
};

// A filled four-pointed star centred in the item: its points touch the middle of each edge and
// its waist lies at 0.3 of the half width.
class PaintedStar : public PaintedShape
{
    Q_OBJECT
    QML_ELEMENT

public:
    using PaintedShape::PaintedShape;

    void paint(QPainter *painter) override;
};
