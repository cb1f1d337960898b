#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The shared components' arithmetic and byte text for QML (see core/services/ViewMath.h).
// Stateless; main thread.
class ViewMathBridge : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ViewMath)
    QML_SINGLETON

    Q_PROPERTY(int countUpSteps READ countUpSteps CONSTANT)
    Q_PROPERTY(int countUpDuration READ countUpDuration CONSTANT)
    Q_PROPERTY(double burstDuration READ burstDuration CONSTANT)

public:
    explicit ViewMathBridge(QObject *parent = nullptr);

    int countUpSteps() const;
    int countUpDuration() const;
    double burstDuration() const;

    // Byte counts arrive from JavaScript as numbers; fractions are dropped.
    Q_INVOKABLE QString formatBytes(double bytes) const;
    Q_INVOKABLE double countUpValue(double target, int step) const;
    // An undefined, null or NaN progress draws the minimum.
    Q_INVOKABLE double clampedProgress(const QVariant &progress) const;
    Q_INVOKABLE QString defaultActionIcon(const QString &actionIcon, const QString &actionTitle) const;

    // A fresh random set of particles: [{id, angle, speed, colorIndex, size, star}].
    Q_INVOKABLE QVariantList makeParticles() const;
    // The burst at `elapsed` seconds in a canvas of width × height:
    // {visible, opacity, points: [{x, y}] in particle order}.
    Q_INVOKABLE QVariantMap burstFrame(const QVariantList &particles, double elapsed, double width,
                                       double height) const;

    // The tint of a destination, by its raw value ("Trash") or declaration index: a colour name.
    Q_INVOKABLE QString categoryTintName(const QVariant &category) const;
};
