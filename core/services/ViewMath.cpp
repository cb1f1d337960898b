/*
 * Provides stateless math for UI animations and labels. It covers count-up steps for a number,
 * clamping for a progress ring, whole percentages, geometry and timing for a burst of particles,
 * and a default icon for an empty-state action. Each function depends only on its arguments, its
 * namespace constants and, for particles, the random source passed in.
 */
#include "core/services/ViewMath.h"

#include <QRandomGenerator>
#include <cmath>
#include <limits>
#include <numbers>

namespace CountUp {

double easedFraction(int step)
{
    const double p = double(step) / double(stepCount);
    // This is a quadratic ease-out: halfway through the steps, p = 0.5 gives 0.75 of the target.
    return 1.0 - (1.0 - p) * (1.0 - p);
}

qint64 stepValue(qint64 target, int step)
{
    if (step <= 0)
        return 0;
    if (step >= stepCount)
        return target;
    // Truncation goes toward zero, so a target of 1000 at the halfway step gives 750, and negative
    // targets shrink in magnitude the same way.
    const double product = std::trunc(double(target) * easedFraction(step));
    // The fraction is below 1, so the product stays inside the range; guard the edges anyway
    // because converting an out-of-range double is undefined.
    if (product >= 9223372036854775807.0)
        return std::numeric_limits<qint64>::max();
    if (product <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(product);
}

QList<qint64> stepValues(qint64 target)
{
    QList<qint64> values;
    values.reserve(stepCount);
    // Steps run from 1 to stepCount, so the last value is exactly the target and zero is never
    // included.
    for (int k = 1; k <= stepCount; ++k)
        values.append(stepValue(target, k));
    return values;
}

} // namespace CountUp

namespace ProgressRing {

double clampedFraction(double progress)
{
    // NaN becomes the minimum. Otherwise the value is capped at 1 and raised to minimumFraction,
    // so the ring never draws empty.
    if (std::isnan(progress))
        return minimumFraction;
    return std::max(std::min(progress, 1.0), minimumFraction);
}

} // namespace ProgressRing

namespace Percent {

int wholePercent(double fraction)
{
    // NaN, infinities and values at or below zero give 0. The result truncates, so 0.999 gives 99
    // and only a fraction of 1 or more reaches 100.
    if (!std::isfinite(fraction) || fraction <= 0)
        return 0;
    if (fraction >= 1)
        return 100;
    return static_cast<int>(fraction * 100);
}

} // namespace Percent

namespace Burst {

double systemUniform(double low, double high)
{
    if (high <= low)
        return low;
    // bounded() is half-open; the closed range differs by one value out of 2^53.
    return low + QRandomGenerator::system()->bounded(high - low);
}

Particle makeParticle(int index, const UniformRandom &random)
{
    Particle particle;
    particle.id = index;
    // Particles are spaced evenly around the circle, each angle jittered by up to 0.15 radians
    // either way.
    particle.angle = double(index) * 2.0 * std::numbers::pi / double(particleCount) + random(-0.15, 0.15);
    particle.speed = random(120.0, 240.0);
    // The double modulo keeps the colour index in range even for a negative index.
    particle.colorIndex = ((index % paletteSize) + paletteSize) % paletteSize;
    particle.size = random(4.0, 8.0);
    return particle;
}

QList<Particle> makeParticles(const UniformRandom &random)
{
    QList<Particle> particles;
    particles.reserve(particleCount);
    for (int i = 0; i < particleCount; ++i)
        particles.append(makeParticle(i, random));
    return particles;
}

Frame frameAt(double elapsedSeconds)
{
    Frame frame;
    // Times before the start, past the duration, or NaN return the default Frame.
    if (std::isnan(elapsedSeconds) || elapsedSeconds < 0 || elapsedSeconds > durationSeconds)
        return frame;
    const double t = elapsedSeconds / durationSeconds;
    frame.visible = true;
    // At t = 0.5 this gives ease 0.75, fall 10 and opacity 0.7875: the burst slows, drops faster
    // as it goes, and fades late.
    frame.ease = 1.0 - (1.0 - t) * (1.0 - t);
    frame.fall = 40.0 * t * t;
    frame.opacity = (1.0 - t * t * t) * 0.9;
    return frame;
}

QPointF particleCentre(const Particle &particle, const Frame &frame, QSizeF canvas)
{
    // At full ease a particle travels three quarters of its speed. For example, speed 200 ends 150
    // units from the centre, plus the fall.
    const double distance = particle.speed * frame.ease * 0.75;
    return {canvas.width() / 2.0 + std::cos(particle.angle) * distance,
            canvas.height() / 2.0 + std::sin(particle.angle) * distance + frame.fall};
}

QPolygonF starOutline(QPointF c, double s)
{
    const double r = 0.3 * s;
    // The eight points alternate between tips at distance s on the axes and inner corners at 0.3·s
    // on the diagonals, forming a four-pointed star.
    return QPolygonF({{c.x(), c.y() - s},
                      {c.x() + r, c.y() - r},
                      {c.x() + s, c.y()},
                      {c.x() + r, c.y() + r},
                      {c.x(), c.y() + s},
                      {c.x() - r, c.y() + r},
                      {c.x() - s, c.y()},
                      {c.x() - r, c.y() - r}});
}

} // namespace Burst

namespace EmptyState {

QString defaultActionIcon(const QString &actionIcon, const QString &actionTitle)
{
    if (!actionIcon.isEmpty())
        return actionIcon;
    struct Rule {
        const char *word;
        const char *symbol;
    };
    // The first matching word wins. "Clear scan results" gives arrow.clockwise because "scan" is
    // checked before "clear", and "rescan" is matched through "scan" anyway.
    static constexpr Rule rules[] = {
        {"filter", "arrow.counterclockwise"}, {"reset", "arrow.counterclockwise"},
        {"grant", "lock.open.fill"},          {"access", "lock.open.fill"},
        {"rescan", "arrow.clockwise"},        {"scan", "arrow.clockwise"},
        {"clear", "xmark.circle"},
    };
    const QString lowered = actionTitle.toLower();
    for (const Rule &rule : rules) {
        if (lowered.contains(QLatin1String(rule.word)))
            return QString::fromLatin1(rule.symbol);
    }
    // Titles that match no word fall back to the refresh arrow.
    return QStringLiteral("arrow.clockwise");
}

} // namespace EmptyState
