// Lists and empties a Trash of 100,000 small files in 50 folders inside a temporary home:
// the size walk of the listing (what the list shows and what deleting frees, in one walk), then
// permanent deletion through the safety layer (which clears locks before it deletes); the
// deletion must free what the listing offered.
#include "bench/BenchSupport.h"
#include "core/engines/TrashManager.h"
#include "core/platform/FreedesktopTrash.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

int main(int argc, char **argv)
{
    const Bench::TempHome home;
    if (!home.isValid())
        return 1;
    QCoreApplication app(argc, argv);

    constexpr int folders = 50;
    constexpr int filesPerFolder = 2000;
    const QString files = FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath());
    const QByteArray content(700, 'x');
    for (int f = 0; f < folders; ++f) {
        const QString folder = files + QStringLiteral("/folder-%1").arg(f);
        for (int sub = 0; sub < 10; ++sub)
            QDir().mkpath(folder + QStringLiteral("/sub-%1").arg(sub));
        for (int i = 0; i < filesPerFolder; ++i) {
            QFile file(folder + QStringLiteral("/sub-%1/file-%2.txt").arg(i % 10).arg(i));
            if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
                return 1;
        }
    }

    TrashManager manager([] { return QStringList(); });
    QElapsedTimer timer;
    timer.start();
    const QList<TrashOffer> offers = manager.listTrashOffers().result();
    const qint64 listMs = timer.elapsed();
    qint64 total = 0;
    qint64 offered = 0;
    for (const TrashOffer &offer : offers) {
        total += offer.item.size;
        offered += offer.size;
    }

    timer.restart();
    const qint64 freed = manager.deleteItems(TrashOffer::itemsOf(offers)).result().bytesFreed;
    const qint64 deleteMs = timer.elapsed();

    const int entries = folders * filesPerFolder;
    std::printf("trash listing: %d entries holding %d files (%lld bytes listed, %lld to free) in %lld ms (%.0f files/s)\n",
                int(offers.size()), entries, static_cast<long long>(total), static_cast<long long>(offered),
                static_cast<long long>(listMs), listMs > 0 ? entries * 1000.0 / double(listMs) : 0.0);
    std::printf("trash deletion: %lld bytes freed in %lld ms (%.0f files/s)\n", static_cast<long long>(freed),
                static_cast<long long>(deleteMs), deleteMs > 0 ? entries * 1000.0 / double(deleteMs) : 0.0);
    return freed == offered ? 0 : 1;
}
