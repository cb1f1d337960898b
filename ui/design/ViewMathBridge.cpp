/*
 * Adapts the ViewMath helpers to QML values. JavaScript numbers become byte counts, variants
 * become progress fractions or categories, and burst particles become maps. Maps from
 * makeParticles are handed back to burstFrame, which reads only their angle and speed to place
 * each particle for a frame.
 */
#include "ui/design/ViewMathBridge.h"

#include "core/models/CleanCategory.h"
#include "core/services/ByteFormatter.h"
#include "core/services/ViewMath.h"

#include <cmath>
#include <limits>

namespace {

// Converts a JavaScript number to a byte count: NaN gives 0, values beyond the range saturate at
// the limits, and fractions truncate toward zero, so 2.9 gives 2 and -2.9 gives -2.
qint64 toBytes(double value)
{
    if (std::isnan(value))
        return 0;
    // The literal rounds to 2^63 as a double, one past the maximum, so the test catches every
    // value whose cast would overflow.
    if (value >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    // -2^63 is exact in a double and equals the minimum, so values at or below it saturate.
    if (value <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(value));
}

} // namespace

ViewMathBridge::ViewMathBridge(QObject *parent)
    : QObject(parent)
{
}

int ViewMathBridge::countUpSteps() const { return CountUp::stepCount; }
int ViewMathBridge::countUpDuration() const { return CountUp::durationMs; }
double ViewMathBridge::burstDuration() const { return Burst::durationSeconds; }

QString ViewMathBridge::formatBytes(double bytes) const { return ::formatBytes(toBytes(bytes)); }

double ViewMathBridge::countUpValue(double target, int step) const
{
    return double(CountUp::stepValue(toBytes(target), step));
}

double ViewMathBridge::clampedProgress(const QVariant &progress) const
{
    bool ok = false;
    // An invalid, null or unconvertible value becomes NaN, and clampedFraction decides what that
    // draws; a string such as "0.4" converts to 0.4.
    const double value = progress.isValid() && !progress.isNull() ? progress.toDouble(&ok) : 0.0;
    return ProgressRing::clampedFraction(ok ? value : std::numeric_limits<double>::quiet_NaN());
}

QString ViewMathBridge::defaultActionIcon(const QString &actionIcon, const QString &actionTitle) const
{
    return EmptyState::defaultActionIcon(actionIcon, actionTitle);
}

QVariantList ViewMathBridge::makeParticles() const
{
    QVariantList list;
    for (const Burst::Particle &p : Burst::makeParticles()) {
        list.append(QVariantMap{{QStringLiteral("id"), p.id},
                                {QStringLiteral("angle"), p.angle},
                                {QStringLiteral("speed"), p.speed},
                                {QStringLiteral("colorIndex"), p.colorIndex},
                                {QStringLiteral("size"), p.size},
                                {QStringLiteral("star"), p.isStar()}});
    }
    return list;
}

QVariantMap ViewMathBridge::burstFrame(const QVariantList &particles, double elapsed, double width,
                                       double height) const
{
    const Burst::Frame frame = Burst::frameAt(elapsed);
    QVariantList points;
    // An invisible frame gives no points and opacity 0, whatever opacity the frame holds.
    if (frame.visible) {
        points.reserve(particles.size());
        for (const QVariant &entry : particles) {
            const QVariantMap map = entry.toMap();
            Burst::Particle p;
            // Keys missing from an entry read as 0.
            p.angle = map.value(QStringLiteral("angle")).toDouble();
            p.speed = map.value(QStringLiteral("speed")).toDouble();
            const QPointF c = Burst::particleCentre(p, frame, QSizeF(width, height));
            points.append(QVariantMap{{QStringLiteral("x"), c.x()}, {QStringLiteral("y"), c.y()}});
        }
    }
    return {{QStringLiteral("visible"), frame.visible},
            {QStringLiteral("opacity"), frame.visible ? frame.opacity : 0.0},
            {QStringLiteral("points"), points}};
}

QString ViewMathBridge::categoryTintName(const QVariant &category) const
{
    std::optional<CleanCategory> found;
    // A string is looked up by raw value, and anything else is tried as an index in declaration
    // order, so 0 is the first category; out-of-range, non-numeric and unknown values all give
    // "gray".
    if (category.typeId() == QMetaType::QString) {
        found = CleanCategories::fromRawValue(category.toString());
    } else {
        bool ok = false;
        const int index = category.toInt(&ok);
        if (ok && index >= 0 && index < CleanCategories::allCases().size())
            found = CleanCategories::allCases().at(index);
    }
    return found ? CleanCategories::tintColorName(*found) : QStringLiteral("gray");
}
