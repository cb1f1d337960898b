// The Smart Clean review of a Trash of 50,000 items (every one of them listed): the analysis up
// to the review (rows built, every item preselected), then the selection's round trips that the
// review's buttons and checkboxes make, each followed by the section figures a redraw reads.
#include "bench/BenchSupport.h"
#include "core/services/FutureResult.h"
#include "viewmodels/smartclean/SmartCleanViewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <cstdio>

int main(int argc, char **argv)
{
    // Made before the application; the bench fails with 1 when the home cannot be set up.
    const Bench::TempHome home;
    if (!home.isValid())
        return 1;
    QCoreApplication app(argc, argv);

    constexpr int itemCount = 50000;
    QList<TrashOffer> items;
    items.reserve(itemCount);
    const QString files = home.path() + QStringLiteral("/.local/share/Trash/files/");
    // Sizes of 4096 + i give every item its own size.
    for (int i = 0; i < itemCount; ++i) {
        items.append({FileItem::make(files + QStringLiteral("photo-%1.jpg").arg(i), 4096 + i, 4096 + i, {}, {}, false, false),
                      4096 + i});
    }

    SmartCleanViewModel model;
    model.setHomePath(home.path());
    // Only the third operation returns data, the listed Trash items; the rest return empty lists,
    // empty removal results or true at once.
    model.setOperations({
        [] { return FutureResult::ready(QList<CacheCategory>{}); },
        [] { return FutureResult::ready(QList<DeveloperTarget>{}); },
        [items] { return FutureResult::ready(items); },
        [](const QList<CacheCategory> &) { return FutureResult::ready(RemovalResult{}); },
        [](const QList<DeveloperTarget> &) { return FutureResult::ready(RemovalResult{}); },
        [](const QList<FileItem> &) { return FutureResult::ready(RemovalResult{}); },
        [] { return FutureResult::ready(true); },
    });

    QElapsedTimer timer;
    timer.start();
    model.startAnalysis();
    // Spins the event loop until the review is reached; it never ends if that state never comes.
    while (model.flowState() != SmartCleanViewModel::FlowState::Review)
        QCoreApplication::processEvents();
    const qint64 analysisMs = timer.elapsed();

    constexpr int rounds = 20;
    timer.restart();
    qint64 figures = 0;
    for (int i = 0; i < rounds; ++i) {
        model.deselectAll();
        // The figures are summed so every read is used; the final check needs a total above zero.
        figures += model.sectionValues().size();
        model.selectAllSafe();
        figures += model.sectionValues().size() + model.breakdownValues().size();
    }
    const qint64 selectAllMs = timer.elapsed();

    timer.restart();
    // Needs at least one Trash row.
    const QString firstId = model.trashRows()->rows().first().id.toString();
    for (int i = 0; i < rounds; ++i) {
        // After the last selectAllSafe, even rounds clear the first item and odd rounds select it
        // again.
        model.setItemSelected(SmartCleanViewModel::Stage::Trash, firstId, i % 2 == 1);
        figures += model.sectionValues().size();
    }
    const qint64 toggleMs = timer.elapsed();

    std::printf("smart clean review: %d Trash items listed and preselected in %lld ms\n", model.trashRows()->count(),
                static_cast<long long>(analysisMs));
    std::printf("smart clean review: deselect all + select all with figures, %.1f ms a round\n",
                double(selectAllMs) / rounds);
    std::printf("smart clean review: one checkbox with figures, %.2f ms a click\n", double(toggleMs) / rounds);
    // Succeeds only when all 50,000 items were listed and some figures were read.
    return model.trashRows()->count() == itemCount && figures > 0 ? 0 : 1;
}
