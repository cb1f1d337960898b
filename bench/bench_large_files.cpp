// The Large & Old Files screen with 50,000 large files. First a real scan of a temporary home
// whose Downloads, Documents, Desktop and Pictures hold 50,000 sparse files above 50 MB (and
// 50,000 small ones it leaves out): how long it takes, and the longest stretch the main thread
// was kept from its event loop meanwhile (the window must not stall). Then each change of the
// search, the filters and the sort order over those 50,000 rows, as the main thread does it
// (goal: under 50 ms each), and the table itself: only the rows in view are built, and a
// scroll step through it costs what one frame may.
#include "bench/BenchSupport.h"
#include "viewmodels/largefiles/LargeFilesViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRandomGenerator>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

namespace {

constexpr int kLargeFiles = 50000;

bool makeSparseFile(const QByteArray &path, qint64 size, qint64 ageSeconds)
{
    const int fd = ::open(path.constData(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, size) == 0;
    struct timespec times[2];
    times[0].tv_sec = ::time(nullptr) - ageSeconds;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ::futimens(fd, times);
    ::close(fd);
    return sized;
}

// 50,000 large and 50,000 small files in 400 folders under the four standard folders.
QStringList buildHome(const QString &home)
{
    const char *kinds[] = {"iso", "mov", "zip", "mkv", "wav", "pdf", "cr2", "tar.gz", "dmg", "bin"};
    const char *words[] = {"Holiday", "backup", "Project", "lecture", "raw", "Final", "draft", "export"};
    QRandomGenerator random(24);
    QStringList roots;
    for (const char *folder : {"Downloads", "Documents", "Desktop", "Pictures"})
        roots.append(home + u'/' + QLatin1String(folder));
    for (int i = 0; i < 2 * kLargeFiles; ++i) {
        const QString folder = roots.at(i % 4) + QStringLiteral("/set-%1").arg(i % 100);
        if (i < 400)
            QDir().mkpath(folder);
        const bool large = i % 2 == 0;
        const QString name = QStringLiteral("%1 %2 %3.%4")
                                 .arg(QLatin1String(words[random.bounded(8)]))
                                 .arg(QLatin1String(words[random.bounded(8)]))
                                 .arg(i)
                                 .arg(QLatin1String(kinds[random.bounded(10)]));
        const qint64 size = large ? 50'000'001 + qint64(random.bounded(6000)) * 1'000'000 : qint64(random.bounded(50'000'000));
        if (!makeSparseFile(QFile::encodeName(folder + u'/' + name), size, qint64(random.bounded(3 * 365)) * 86400))
            return {};
    }
    return roots;
}

// Runs the event loop until `done()`, and returns the longest gap between two ticks of a
// 1 ms timer: how long the main thread could not answer the window.
double longestStallMs(const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    ticker.start();
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    QCoreApplication::processEvents();
    longest = std::max(longest, clock.nsecsElapsed() - last);
    return double(longest) / 1e6;
}

void benchTable(LargeFilesViewModel &model)
{
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport Tallowbracken\nLargeFilesTable { width: 1000; height: 600 }", QUrl());
    QQuickWindow window;
    window.resize(1000, 600);
    QVariantMap initial{{QStringLiteral("viewModel"), QVariant::fromValue(&model)}};
    QObject *object = component.createWithInitialProperties(initial);
    auto *table = qobject_cast<QQuickItem *>(object);
    if (!table) {
        std::printf("table: %s\n", qPrintable(component.errorString()));
        return;
    }
    table->setParentItem(window.contentItem());
    window.show();
    QQuickItem *list = table->findChild<QQuickItem *>(QStringLiteral("largeFilesRows"));
    if (!list)
        return;
    QCoreApplication::processEvents();
    const auto builtRows = [&] {
        QQuickItem *content = list->property("contentItem").value<QQuickItem *>();
        return content ? int(content->childItems().size()) : -1;
    };
    const double contentHeight = list->property("contentHeight").toDouble();
    const double viewHeight = list->height();
    // One step of a fast scroll: a third of a page, then the frame drawn.
    const double step = viewHeight / 3;
    double position = 0;
    const double ms = Bench::medianMs(300, [&] {
        position = position + step > contentHeight - viewHeight ? 0 : position + step;
        list->setProperty("contentY", position);
        window.grabWindow();
    });
    std::printf("table of %d rows: %d row items built; a scroll step with its frame %.2f ms (median)\n",
                model.filteredCount(), builtRows(), ms);
    delete object;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const Bench::TempHome home;
    if (!home.isValid())
        return 1;
    QGuiApplication app(argc, argv);

    QElapsedTimer timer;
    timer.start();
    const QStringList roots = buildHome(home.path());
    if (roots.isEmpty())
        return 1;
    std::printf("fixture: %d files written in %lld ms\n", 2 * kLargeFiles, static_cast<long long>(timer.elapsed()));

    LargeFilesViewModel model;
    model.setScanRoots(roots);
    timer.restart();
    model.scanLargeFiles();
    const double stall = longestStallMs([&] { return !model.isScanning(); });
    std::printf("scan: %d large files listed in %lld ms; longest main-thread stall %.1f ms\n", model.fileCount(),
                static_cast<long long>(timer.elapsed()), stall);
    if (model.fileCount() != kLargeFiles)
        return 1;

    using namespace LargeFiles;
    // Each change is timed from the state before it (undone, untimed, between the runs), so
    // every run rebuilds the rows for real.
    struct Change {
        const char *what;
        std::function<void()> apply;
        std::function<void()> undo;
    };
    const auto sortTo = [&](SortOrder order) { return [&model, order] { model.setSortOrder(order); }; };
    const auto bySize = sortTo(SortOrder::SizeDescending);
    const Change changes[] = {
        {"sort sizeAscending", sortTo(SortOrder::SizeAscending), bySize},
        {"sort dateOldest", sortTo(SortOrder::DateOldest), bySize},
        {"sort dateNewest", sortTo(SortOrder::DateNewest), bySize},
        {"sort nameAZ", sortTo(SortOrder::NameAZ), bySize},
        {"sort sizeDescending", bySize, sortTo(SortOrder::NameAZ)},
        {"search \"holiday\"", [&] { model.setSearchText(QStringLiteral("holiday")); }, [&] { model.setSearchText({}); }},
        {"search cleared", [&] { model.setSearchText({}); }, [&] { model.setSearchText(QStringLiteral("holiday")); }},
        {"size chip Large", [&] { model.setSizeFilter(SizeFilter::Large); }, [&] { model.setSizeFilter(SizeFilter::AllSizes); }},
        {"size chip All Sizes", [&] { model.setSizeFilter(SizeFilter::AllSizes); }, [&] { model.setSizeFilter(SizeFilter::Large); }},
        {"kind Videos", [&] { model.setKindFilter(KindFilter::Video); }, [&] { model.setKindFilter(KindFilter::AllKinds); }},
        {"kind all", [&] { model.setKindFilter(KindFilter::AllKinds); }, [&] { model.setKindFilter(KindFilter::Video); }},
        {"age over a year", [&] { model.setAgeFilter(AgeFilter::OverOneYear); }, [&] { model.setAgeFilter(AgeFilter::AllAges); }},
        {"select all", [&] { model.selectAllFiltered(); }, [&] { model.deselectAll(); }},
        {"deselect all", [&] { model.deselectAll(); }, [&] { model.selectAllFiltered(); }},
        // The table's row selection: a Shift+click from the first row to the last, and a Down
        // key from the first row.
        {"shift-click all rows", [&] { model.selectRow(model.rowId(model.filteredCount() - 1), false, true); },
         [&] { model.selectRow(model.rowId(0)); }},
        {"down key", [&] { model.moveCurrentRow(1); }, [&] { model.selectRow(model.rowId(0)); }},
    };
    double worst = 0;
    for (const Change &change : changes) {
        std::vector<double> times;
        for (int run = 0; run < 9; ++run) {
            change.undo();
            times.push_back(Bench::timeMs(change.apply));
        }
        const double ms = Bench::median(std::move(times));
        worst = std::max(worst, ms);
        std::printf("  %-22s %6.1f ms (median of 9; %d rows shown)\n", change.what, ms, model.filteredCount());
    }
    model.setAgeFilter(AgeFilter::AllAges);
    model.setSortOrder(SortOrder::SizeDescending);
    std::printf("filter and sort of %d rows on the main thread: worst %.1f ms (goal: under 50 ms)\n", kLargeFiles, worst);

    benchTable(model);
    return 0;
}
