#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The motion tokens for QML: each spring as an eased animation's duration and overshoot, and the
// scales of the transitions. Durations are 0 while motion is reduced, so every animation is off.
// Reduced motion starts from $TALLOWBRACKEN_REDUCE_MOTION (1 or 0) when set, else from the
// preference "reduceMotion" (default off); assigning the property changes it for this run only.
class MotionTokens : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Motion)
    QML_SINGLETON

    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)
    Q_PROPERTY(int quick READ quick NOTIFY reduceMotionChanged)
    Q_PROPERTY(int standard READ standard NOTIFY reduceMotionChanged)
    Q_PROPERTY(int settle READ settle NOTIFY reduceMotionChanged)
    Q_PROPERTY(int gentle READ gentle NOTIFY reduceMotionChanged)
    Q_PROPERTY(double quickOvershoot READ quickOvershoot CONSTANT)
    Q_PROPERTY(double standardOvershoot READ standardOvershoot CONSTANT)
    Q_PROPERTY(double settleOvershoot READ settleOvershoot CONSTANT)
    Q_PROPERTY(double gentleOvershoot READ gentleOvershoot CONSTANT)
    Q_PROPERTY(double fadeOutShrinkScale READ fadeOutShrinkScale CONSTANT)
    Q_PROPERTY(double fadeScaleScale READ fadeScaleScale CONSTANT)

public:
    explicit MotionTokens(QObject *parent = nullptr);

    static QString preferenceKey() { return QStringLiteral("reduceMotion"); }

    bool reduceMotion() const { return m_reduceMotion; }
    void setReduceMotion(bool reduce);

    int quick() const;
    int standard() const;
    int settle() const;
    int gentle() const;
    double quickOvershoot() const;
    double standardOvershoot() const;
    double settleOvershoot() const;
    double gentleOvershoot() const;
    double fadeOutShrinkScale() const;
    double fadeScaleScale() const;

signals:
    void reduceMotionChanged();

private:
    bool m_reduceMotion = false;
};
