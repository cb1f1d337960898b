#pragma once

#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <QtGlobal>
#include <functional>

// The arithmetic behind the shared animated components, kept out of QML so that it can be
// tested as plain functions. Pure and thread-safe; nothing here touches a view.

// The rolling byte counter: a count-up from 0 to the target in 18 eased steps over 0.8 s.
namespace CountUp {

inline constexpr int stepCount = 18;
inline constexpr int durationMs = 800;

// The eased fraction after step k (1 … stepCount): 1 − (1 − k/18)².
double easedFraction(int step);

// The value shown after step k: the integer part (toward zero) of target × easedFraction(k),
// and exactly the target after the last step. Steps outside 1 … stepCount give 0 and the target.
qint64 stepValue(qint64 target, int step);

// The values of steps 1 … stepCount, in order.
QList<qint64> stepValues(qint64 target);

} // namespace CountUp

// The determinate ring of the busy state.
namespace ProgressRing {

inline constexpr double minimumFraction = 0.06;

// The drawn fraction: at most 1, at least 0.06 (a missing or NaN progress draws the minimum).
double clampedFraction(double progress);

} // namespace ProgressRing

// A fraction shown as a whole percentage.
namespace Percent {

// Truncated toward zero (0.999 gives 99, only 1 gives 100); a fraction above 1 gives 100, and
// one that is negative, infinite or not a number gives 0.
int wholePercent(double fraction);

} // namespace Percent

// The celebration burst: 24 particles that fly out, sink and fade over 1.2 s.
namespace Burst {

inline constexpr int particleCount = 24;
inline constexpr double durationSeconds = 1.2;
inline constexpr int paletteSize = 6; // yellow, green, mint, cyan, orange, purple

struct Particle {
    int id = 0;
    double angle = 0; // radians
    double speed = 0; // points flown at the end of the ease, before the 0.75 scale
    int colorIndex = 0;
    double size = 0; // diameter of a dot, outer radius of a star

    bool isStar() const { return id % 3 == 0; }
};

// A uniform random number over the closed range [low, high].
using UniformRandom = std::function<double(double low, double high)>;

// Draws from the system's random source.
double systemUniform(double low, double high);

Particle makeParticle(int index, const UniformRandom &random = systemUniform);
QList<Particle> makeParticles(const UniformRandom &random = systemUniform);

struct Frame {
    bool visible = false;
    double ease = 0;
    double fall = 0;
    double opacity = 0;
};

// The state of the burst `elapsed` seconds after it started; invisible before 0, after
// 1.2 s and for a NaN.
Frame frameAt(double elapsedSeconds);

// Where a particle's centre is drawn in a canvas of the given size (y points down).
QPointF particleCentre(const Particle &particle, const Frame &frame, QSizeF canvas);

// The eight corners of a four-pointed star of outer radius `size` around `centre`.
QPolygonF starOutline(QPointF centre, double size);

} // namespace Burst

// The empty state's first button symbol when the screen gives none.
namespace EmptyState {

// `actionIcon` when it is not empty; otherwise chosen by words in the lower-cased title.
QString defaultActionIcon(const QString &actionIcon, const QString &actionTitle);

} // namespace EmptyState
