// The Duplicates screen's own costs: its scan of a home of generated files (the walk, the
// candidates and the detection as the view model runs them, with the stage updates it receives
// on the main thread), then the work the screen does for a list of 10,000 groups: taking the
// result, a search keystroke, a new sort order, and building one card's rows.
//
// The home is made under the temporary folder and removed afterwards: Downloads, Documents,
// Desktop and Pictures with nested folders, file sizes mostly below 64 KiB, and about a tenth
// of the files copies of others. Scans are warm (one untimed scan first); each figure is the
// best and the median of several runs.
//
// Environment: TALLOWBRACKEN_BENCH_FILES (files in the home; default 200000),
// TALLOWBRACKEN_BENCH_RUNS (timed scans; default 5), TALLOWBRACKEN_BENCH_DIR (where the home is
// made; default $TMPDIR or /tmp).
#include "bench/BenchSupport.h"
#include "core/services/FutureResult.h"
#include "viewmodels/duplicates/DuplicatesViewModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

struct Rng { // xorshift: the same home on every machine
    quint64 state;
    quint64 next()
    {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
    qint64 between(qint64 lo, qint64 hi) { return lo + qint64(next() % quint64(hi - lo + 1)); }
};

bool writeContent(const QByteArray &path, qint64 size, quint64 seed)
{
    static std::vector<char> buffer;
    buffer.resize(std::size_t(size));
    Rng rng{seed | 1};
    for (std::size_t i = 0; i < buffer.size(); i += 8) {
        const quint64 v = rng.next();
        std::memcpy(buffer.data() + i, &v, std::min<std::size_t>(8, buffer.size() - i));
    }
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, buffer.data(), buffer.size()) == ssize_t(buffer.size());
    return ::close(fd) == 0 && ok;
}

// Returns the four folders to scan.
QStringList makeHome(const QString &root, long files)
{
    Rng rng{20261214};
    QList<QByteArray> folders;
    QStringList roots;
    for (const char *top : {"Downloads", "Documents", "Desktop", "Pictures"}) {
        roots.append(root + u'/' + QLatin1String(top));
        for (int s = 0; s < 40; ++s) {
            for (int t = 0; t < 8; ++t) {
                const QString folder = QStringLiteral("%1/%2/s%3/t%4").arg(root, QLatin1String(top)).arg(s).arg(t);
                QDir().mkpath(folder);
                folders.append(QFile::encodeName(folder));
            }
        }
    }
    struct Written {
        qint64 size;
        quint64 seed;
    };
    std::vector<Written> written;
    for (long i = 0; i < files; ++i) {
        const QByteArray &folder = folders.at(qsizetype(rng.next() % quint64(folders.size())));
        Written w{rng.next() % 100 < 85 ? rng.between(200, 65536) : rng.between(65537, 1 << 20), quint64(i) * 7919 + 3};
        // About a tenth are copies of a file written before.
        if (!written.empty() && rng.next() % 10 == 0)
            w = written[std::size_t(rng.next() % written.size())];
        else
            written.push_back(w);
        writeContent(folder + "/f" + QByteArray::number(qlonglong(i)) + ".dat", w.size, w.seed);
    }
    return roots;
}

// Runs the event loop until the model's scan has ended; returns the milliseconds it took.
double timeScan(DuplicatesViewModel &model, int *stageUpdates)
{
    int updates = 0;
    const QMetaObject::Connection counting =
        QObject::connect(&model, &DuplicatesViewModel::currentStageChanged, [&] { ++updates; });
    QEventLoop loop;
    const QMetaObject::Connection ending = QObject::connect(&model, &DuplicatesViewModel::isScanningChanged, &loop, [&] {
        if (!model.isScanning())
            loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    model.findDuplicates();
    if (model.isScanning())
        loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(counting);
    QObject::disconnect(ending);
    if (stageUpdates)
        *stageUpdates = updates;
    return ms;
}

void report(const char *what, const std::vector<double> &runs)
{
    std::printf("  %-48s best %9.2f ms   median %9.2f ms\n", what, *std::min_element(runs.begin(), runs.end()),
                Bench::median(runs));
}

// 10,000 groups of 2 to 4 copies, in memory.
QList<DuplicateGroup> syntheticGroups(int count)
{
    Rng rng{42};
    QList<DuplicateGroup> groups;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const char *tops[] = {"Downloads", "Documents", "Desktop", "Pictures"};
    const char *extensions[] = {"jpg", "pdf", "mov", "zip", "mp3", "dat", "png", "iso"};
    for (int g = 0; g < count; ++g) {
        const qint64 size = rng.between(1025, 50 << 20);
        const QString name = QStringLiteral("file%1.%2").arg(g).arg(QLatin1String(extensions[g % 8]));
        QList<FileItem> files;
        const int copies = int(rng.between(2, 4));
        for (int c = 0; c < copies; ++c) {
            const QDateTime date = now.addSecs(-rng.between(0, 400 * 86400));
            files.append(FileItem::make(QStringLiteral("/home/u/%1/sub%2/%3").arg(QLatin1String(tops[c % 4])).arg(g % 97).arg(name),
                                        size, size, date, date, false, false));
        }
        groups.append(DuplicateGroup(QStringLiteral("%1").arg(g, 64, 16, QLatin1Char('0')), size, files));
    }
    return groups;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const long files = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_FILES")
                           ? qEnvironmentVariable("TALLOWBRACKEN_BENCH_FILES").toLong()
                           : 200000;
    const int runs = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_RUNS") ? qEnvironmentVariableIntValue("TALLOWBRACKEN_BENCH_RUNS") : 5;
    const QString base = qEnvironmentVariableIsSet("TALLOWBRACKEN_BENCH_DIR") ? qEnvironmentVariable("TALLOWBRACKEN_BENCH_DIR")
                                                                               : QDir::tempPath();
    QTemporaryDir dir(base + QStringLiteral("/tallowbracken-duplicates-XXXXXX"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make the bench home under %s\n", qPrintable(base));
        return 1;
    }

    std::printf("Duplicates screen\n");
    QElapsedTimer making;
    making.start();
    const QStringList roots = makeHome(dir.path(), files);
    std::printf("  home of %ld files made in %.1f s\n", files, double(making.elapsed()) / 1000.0);

    {
        DuplicatesViewModel model;
        model.setScanDirectories(roots);
        timeScan(model, nullptr); // warm the cache
        std::vector<double> scans;
        int updates = 0;
        for (int r = 0; r < std::max(1, runs); ++r)
            scans.push_back(timeScan(model, &updates));
        std::printf("  %d groups, %s wasted, %d stage updates per scan\n", model.groupCount(),
                    qPrintable(QString::number(double(model.totalWastedSpace()) / (1 << 20), 'f', 1) + QStringLiteral(" MiB")),
                    updates);
        report("scan (walk, candidates, detection), warm", scans);
    }

    {
        const QList<DuplicateGroup> groups = syntheticGroups(10000);
        DuplicatesViewModel model;
        DuplicatesViewModel::Operations operations;
        operations.walk = [](const QStringList &) { return FutureResult::readyStream<ScanProgress>({ScanProgress::completed()}); };
        operations.detect = [](const QList<FileItem> &) {
            return FutureResult::readyStream<ScanProgress>({ScanProgress::completed()});
        };
        operations.finalResults = [&groups] { return groups; };
        operations.moveToTrash = [](const QList<DuplicateMoves::GroupMove> &) {
            return QtFuture::makeReadyFuture(DuplicateMoves::Outcome{});
        };
        model.setOperations(operations);
        std::vector<double> taking, searching, sorting, cards, derived;
        for (int r = 0; r < std::max(1, runs); ++r) {
            taking.push_back(timeScan(model, nullptr));
            searching.push_back(Bench::timeMs([&] { model.setSearchText(QStringLiteral("file12")); }));
            searching.push_back(Bench::timeMs([&] { model.setSearchText(QString()); }));
            sorting.push_back(Bench::timeMs([&] { model.setSortOrder(DuplicatesViewModel::SortOrder::NameAZ); }));
            sorting.push_back(Bench::timeMs([&] { model.setSortOrder(DuplicatesViewModel::SortOrder::WastedSpaceDesc); }));
            derived.push_back(Bench::timeMs([&] {
                (void)model.kindSliceValues();
                (void)model.selectedSize();
                (void)model.selectionSummary();
            }));
            DuplicateGroupListModel *rows = model.groups();
            const double all = Bench::timeMs([&] {
                for (int i = 0; i < rows->rowCount(); ++i) {
                    for (const int role : rows->roleNames().keys())
                        (void)rows->data(rows->index(i), role);
                }
            });
            cards.push_back(all / double(std::max(1, rows->rowCount())) * 1000.0);
        }
        std::printf("  10,000 groups of 2 to 4 copies:\n");
        report("take the result, mark by the keep rule, list", taking);
        report("search keystroke (filter and list)", searching);
        report("new sort order", sorting);
        report("waste slices and selection totals", derived);
        std::printf("  %-48s best %9.1f us   median %9.1f us\n", "one card's roles, files included",
                    *std::min_element(cards.begin(), cards.end()), Bench::median(cards));
    }
    return 0;
}
