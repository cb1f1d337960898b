// Measures the cache and developer scans over a synthetic home folder: many cache folders of
// many small files, the shape that dominates real Library/Caches trees.
#include "bench/BenchSupport.h"
#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/services/FileMeasurement.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <cstdio>

namespace {

// Each of `folders` folders com.bench.app<f> gets ten subfolders of filesPerFolder / 10 files of
// 700 bytes; with 2000 that is 200 files per subfolder and 1,400,000 bytes per folder.
void writeTree(const QString &root, int folders, int filesPerFolder)
{
    const QByteArray payload(700, 'x');
    for (int f = 0; f < folders; ++f) {
        for (int d = 0; d < 10; ++d) {
            const QString dir = QStringLiteral("%1/com.bench.app%2/sub%3").arg(root).arg(f).arg(d);
            QDir().mkpath(dir);
            for (int i = 0; i < filesPerFolder / 10; ++i) {
                QFile file(QStringLiteral("%1/f%2").arg(dir).arg(i));
                if (file.open(QIODevice::WriteOnly))
                    file.write(payload);
            }
        }
    }
}

// A single-threaded baseline: sums the size of every non-hidden file below root, descending into
// its subfolders.
qint64 qtWalk(const QString &root)
{
    qint64 total = 0;
    QDirIterator it(root, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

} // namespace

int main(int argc, char **argv)
{
    const Bench::TempHome home;
    if (!home.isValid())
        return 2;
    // Nothing of the real user's is read: preferences and exclusions follow this home.
    QCoreApplication app(argc, argv);

    const int folders = 48;
    const int filesPerFolder = 2000;
    QElapsedTimer timer;
    timer.start();
    // 48 cache folders of 2000 files each: 96,000 files and 67,200,000 bytes.
    writeTree(home.path() + QStringLiteral("/Library/Caches"), folders, filesPerFolder);
    // Half as many DerivedData projects, 24, of the same shape.
    writeTree(home.path() + QStringLiteral("/Library/Developer/Xcode/DerivedData"), folders / 2, filesPerFolder);
    std::printf("fixture: %d cache folders + %d DerivedData projects, %d files each, built in %lld ms\n", folders,
                folders / 2, filesPerFolder, static_cast<long long>(timer.elapsed()));

    CacheEngine cacheEngine(home.path());
    DeveloperCleanEngine developerEngine(home.path());
    for (int round = 0; round < 3; ++round) {
        timer.restart();
        // result() waits for the scan's future, so the time covers all of it.
        const QList<CacheCategory> records = cacheEngine.scan().result();
        const qint64 cacheMs = timer.elapsed();
        qint64 cacheBytes = 0;
        for (const CacheCategory &r : records)
            cacheBytes += r.size;

        timer.restart();
        const QList<DeveloperTarget> targets = developerEngine.scan().result();
        const qint64 developerMs = timer.elapsed();

        timer.restart();
        // Walks only the caches tree, to set against the cache scan's time; with the defaults it
        // sums 67,200,000 bytes.
        const qint64 single = qtWalk(home.path() + QStringLiteral("/Library/Caches"));
        const qint64 qtMs = timer.elapsed();

        std::printf("round %d: cache scan %lld ms (%lld records, %lld bytes); developer scan %lld ms (%lld targets); "
                    "single-thread QDirIterator walk of the caches %lld ms (%lld bytes)\n",
                    round, static_cast<long long>(cacheMs), static_cast<long long>(records.size()),
                    static_cast<long long>(cacheBytes), static_cast<long long>(developerMs),
                    static_cast<long long>(targets.size()), static_cast<long long>(qtMs),
                    static_cast<long long>(single));
    }
    // Read after the rounds; this is the pool's maximum, not how many threads ran.
    std::printf("measurement pool: %d threads\n", FileMeasurement::measurementPool()->maxThreadCount());
    return 0;
}
