/*
 * Serves QML the durations, overshoots and scales held by Motion. Reduced motion is decided once
 * at construction and afterwards changes only through setReduceMotion. Each duration getter
 * returns 0 while motion is reduced. Overshoots and scales ignore the flag, which is why only the
 * durations notify on reduceMotionChanged.
 */
#include "ui/design/MotionTokens.h"

#include "core/services/Motion.h"
#include "core/services/Preferences.h"

namespace {

// The platform has no reduce-motion setting: the environment decides when it names one,
// otherwise the stored preference (off when absent).
bool initialReduceMotion()
{
    // Any value set in the environment wins over the preference; a value that is not a nonzero
    // integer turns reduced motion off.
    if (qEnvironmentVariableIsSet("TALLOWBRACKEN_REDUCE_MOTION"))
        return qEnvironmentVariableIntValue("TALLOWBRACKEN_REDUCE_MOTION") != 0;
    return Preferences::shared().boolValue(MotionTokens::preferenceKey(), false);
}

} // namespace

MotionTokens::MotionTokens(QObject *parent)
    : QObject(parent)
    , m_reduceMotion(initialReduceMotion())
{
}

void MotionTokens::setReduceMotion(bool reduce)
{
    if (m_reduceMotion == reduce)
        return;
    // Nothing is stored, so the change lasts only for this run.
    m_reduceMotion = reduce;
    emit reduceMotionChanged();
}

int MotionTokens::quick() const { return m_reduceMotion ? 0 : Motion::quick().durationMs(); }
int MotionTokens::standard() const { return m_reduceMotion ? 0 : Motion::standard().durationMs(); }
int MotionTokens::settle() const { return m_reduceMotion ? 0 : Motion::settle().durationMs(); }
int MotionTokens::gentle() const { return m_reduceMotion ? 0 : Motion::gentle().durationMs(); }
double MotionTokens::quickOvershoot() const { return Motion::quick().overshoot(); }
double MotionTokens::standardOvershoot() const { return Motion::standard().overshoot(); }
double MotionTokens::settleOvershoot() const { return Motion::settle().overshoot(); }
double MotionTokens::gentleOvershoot() const { return Motion::gentle().overshoot(); }
// The removal half's end scale and the insertion half's start scale of the two transitions.
double MotionTokens::fadeOutShrinkScale() const { return Motion::fadeOutShrink().removal.scaleTo; }
double MotionTokens::fadeScaleScale() const { return Motion::fadeScale().insertion.scaleFrom; }
