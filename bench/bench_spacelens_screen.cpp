// The Disk Explorer screen's own costs on top of its engine, on a generated folder of 200,000
// files (400 folders of 500 files, under the temporary folder, removed afterwards):
//   - choosing the folder: from the view model's scan to its first two levels installed,
//     beside the engine's own scan of the same folder (goal: the engine's figure plus little);
//   - drilling into a folder whose children are loaded (goal: well under a frame, 16 ms);
//   - the ranked list of a folder with 10,000 children: building its rows, a filter, and the
//     reads of one screenful of rows (goal: each under a frame).
// Environment: TALLOWBRACKEN_BENCH_RUNS (default 5), TALLOWBRACKEN_BENCH_DIR (default $TMPDIR).
#include "bench/BenchSupport.h"
#include "core/engines/SpaceLensEngine.h"
#include "tests/support/SpaceLensTrees.h"
#include "viewmodels/spacelens/SpaceLensChildListModel.h"
#include "viewmodels/spacelens/SpaceLensViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool makeTree(const QString &root, int folders, int filesEach)
{
    QByteArray block(4096, 'x');
    for (int f = 0; f < folders; ++f) {
        const QString folder = root + QStringLiteral("/folder-%1").arg(f);
        if (!QDir().mkpath(folder))
            return false;
        for (int i = 0; i < filesEach; ++i) {
            QFile file(folder + QStringLiteral("/file-%1.bin").arg(i));
            if (!file.open(QIODevice::WriteOnly))
                return false;
            // Sizes from 0 to 12 KB so that folders differ.
            file.write(block.constData(), (i * 7 + f) % 4 * 4096);
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int runs = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_RUNS") ? qEnvironmentVariableIntValue("TALLOWBRACKEN_BENCH_RUNS") : 5;
    const QString base = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_DIR") ? qEnvironmentVariable("TALLOWBRACKEN_BENCH_DIR")
                                                                             : QDir::tempPath();
    QTemporaryDir dir(base + QStringLiteral("/tallowbracken-lens-XXXXXX"));
    constexpr int folders = 400;
    constexpr int filesEach = 500;
    std::printf("Disk Explorer screen: a folder of %d files (writing it first)\n", folders * filesEach);
    if (!dir.isValid() || !makeTree(dir.path(), folders, filesEach)) {
        std::printf("could not write the tree under %s\n", qPrintable(base));
        return 1;
    }

    std::vector<double> engineMs;
    std::vector<double> screenMs;
    SpaceLensEngine engine;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        const SpaceLensNode root = engine.scanNow(dir.path(), SpaceLensViewModel::scanDepth);
        engineMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (root.children.size() != folders)
            std::printf("unexpected tree: %lld children\n", qlonglong(root.children.size()));

        SpaceLensViewModel viewModel;
        QEventLoop loop;
        QObject::connect(&viewModel, &SpaceLensViewModel::treeChanged, &loop, [&] {
            if (viewModel.hasTree())
                loop.quit();
        });
        timer.restart();
        viewModel.chooseCustomFolder(dir.path());
        loop.exec();
        screenMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double engineMedian = Bench::median(engineMs);
    const double screenMedian = Bench::median(screenMs);
    std::printf("  choose the folder, first two levels shown: %.1f ms (engine alone %.1f ms, view model adds %.1f ms)\n",
                screenMedian, engineMedian, screenMedian - engineMedian);

    // Drill-down into a loaded folder, and the ranked list of a wide folder.
    SpaceLensViewModel viewModel;
    viewModel.setOperations({[](const QString &, int) {
                                 return QtFuture::makeReadyFuture(SpaceLensTrees::wide(QStringLiteral("wide"), 10000, 3));
                             },
                             {}});
    QEventLoop loop;
    QObject::connect(&viewModel, &SpaceLensViewModel::treeChanged, &loop, [&] {
        if (viewModel.hasTree())
            loop.quit();
    });
    viewModel.scanLocation();
    loop.exec();
    std::vector<double> drillUs;
    for (int run = 0; run < 50; ++run) {
        QElapsedTimer timer;
        timer.start();
        viewModel.drillDown(viewModel.rootNode()->children.at(run));
        viewModel.navigateUp();
        drillUs.push_back(double(timer.nsecsElapsed()) / 1e3);
    }
    std::printf("  drill into a loaded folder and back: %.1f µs (goal under 16 ms: %s)\n", Bench::median(drillUs),
                Bench::median(drillUs) < 16000 ? "met" : "NOT met");

    SpaceLensChildListModel rows;
    std::vector<double> buildMs;
    std::vector<double> filterMs;
    std::vector<double> screenfulUs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        rows.setNode(*viewModel.rootNode());
        buildMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        rows.setFilterText(QStringLiteral("folder-99"));
        rows.setFilterText(QString());
        filterMs.push_back(double(timer.nsecsElapsed()) / 2e6);
        timer.restart();
        qint64 sink = 0;
        for (int row = 5000; row < 5040; ++row) {
            for (int role = SpaceLensChildListModel::NodeRole; role <= SpaceLensChildListModel::SubtitleRole; ++role)
                sink += rows.data(rows.index(row), role).isValid() ? 1 : 0;
        }
        screenfulUs.push_back(double(timer.nsecsElapsed()) / 1e3);
        if (sink == 0)
            std::printf("no rows read\n");
    }
    const double build = Bench::median(buildMs);
    const double filter = Bench::median(filterMs);
    const double screenful = Bench::median(screenfulUs);
    std::printf("  ranked list of 10,000 children: rows built %.2f ms, a filter %.2f ms, a screenful of 40 rows read %.1f µs "
                "(goal under 16 ms each: %s)\n",
                build, filter, screenful, build < 16 && filter < 16 && screenful < 16000 ? "met" : "NOT met");
    return 0;
}
