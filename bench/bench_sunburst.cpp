// The disk explorer's chart with 5,000 slices (100 folders of 49 files) in a 700 × 700 chart:
// building the rings' geometry (goal: under 5 ms), the two layers painted once per folder, the
// redraw after a hover change (the overlay of the focused slice and its parent), and hit tests per point, also with
// a hundred times as many slices to show that they grow with the logarithm of a ring's slices.
#include "bench/BenchSupport.h"
#include "viewmodels/spacelens/SunburstGeometry.h"
#include "viewmodels/spacelens/SunburstPainter.h"
#include "tests/support/SpaceLensTrees.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QtMath>
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

double hitTestNs(const Sunburst::Layout &layout, const Sunburst::Radii &radii)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    std::uniform_real_distribution<double> distance(radii.r0, radii.r2);
    constexpr int points = 1000000;
    std::vector<QPointF> samples;
    samples.reserve(points);
    for (int i = 0; i < points; ++i) {
        const double a = angle(random);
        const double d = distance(random);
        samples.emplace_back(radii.centre.x() + d * std::cos(a), radii.centre.y() + d * std::sin(a));
    }
    int found = 0;
    QElapsedTimer timer;
    timer.start();
    for (const QPointF &p : samples)
        found += layout.hitTest(p, radii).isNone() ? 0 : 1;
    const double ns = double(timer.nsecsElapsed()) / points;
    return found > 0 ? ns : -1;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QSizeF size(700, 700);
    const SpaceLensNode folder = SpaceLensTrees::wide(QStringLiteral("Library"), 100, 49);
    const qsizetype slices = folder.children.size() * 50;

    double covered = 0;
    const double buildMs = Bench::medianMs(51, [&] { covered += Sunburst::Layout(folder).coveredSweep(); });
    std::printf("sunburst geometry: %lld slices built in %.3f ms (goal: under 5 ms)\n", static_cast<long long>(slices),
                buildMs);

    SunburstPainter painter;
    painter.setLayout(Sunburst::Layout(folder));
    painter.setSize(size);
    const double restingMs = Bench::medianMs(1, [&] { painter.renderLayer(SunburstPainter::Layer::Resting, 2.0); });
    const double dimmedMs = Bench::medianMs(1, [&] { painter.renderLayer(SunburstPainter::Layer::Dimmed, 2.0); });
    const int resting = painter.outlinesBuilt();
    int flip = 0;
    const double hoverMs = Bench::medianMs(51, [&] {
        const SpaceLensNode &child = folder.children.at(flip++ % 10);
        painter.renderOverlay(flip % 2 ? child.id : child.children.at(0).id, 2.0);
    });
    std::printf("sunburst layers, once per folder: %.2f ms at rest, %.2f ms dimmed, at 2x (%d outlines)\n", restingMs,
                dimmedMs, resting);
    std::printf("sunburst hover redraw: %.2f ms at 2x, %d outlines built for 51 focus changes\n", hoverMs,
                painter.outlinesBuilt() - resting);

    const Sunburst::Radii radii = Sunburst::Radii::forSize(size);
    const double smallNs = hitTestNs(Sunburst::Layout(folder), radii);
    const SpaceLensNode huge = SpaceLensTrees::wide(QStringLiteral("Huge"), 10000, 49);
    const double hugeNs = hitTestNs(Sunburst::Layout(huge), radii);
    std::printf("sunburst hit test: %.0f ns per point with %lld slices, %.0f ns with %lld slices\n", smallNs,
                static_cast<long long>(slices), hugeNs, static_cast<long long>(huge.children.size() * 50));
    return smallNs > 0 && covered > 0 ? 0 : 1;
}
