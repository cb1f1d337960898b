#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The outline of a glass surface: LiquidGlassShape.Rounded (with the surface's corner radius),
// LiquidGlassShape.Capsule or LiquidGlassShape.Circle. Holds only the enumeration.
class LiquidGlassShape : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("LiquidGlassShape only names the outlines of a glass surface")

public:
    enum Kind { Rounded, Capsule, Circle };
    Q_ENUM(Kind)
};
