#pragma once

#include "core/state/DistinctBytes.h"

#include <QFuture>
#include <QList>
#include <functional>
#include <memory>

class AppUninstaller;
class CacheEngine;
class DeveloperCleanEngine;
class TrashManager;

// What the application state's full scan needs of the engines that measure: one runner per
// stage, each starting the engine's own scan and returning a future of the figures the scan
// keeps. The result lists themselves stay with the engines; only these figures reach the
// application state.

// The figures of one stage: the byte total of what it found and how many records it returned,
// and the folders it found with their sizes (none: only the total is known).
struct ScanStageTotals {
    ScanStageTotals() = default;
    ScanStageTotals(qint64 totalBytes, qint64 count, QList<DistinctBytes::Folder> found = {})
        : bytes(totalBytes), itemCount(count), folders(std::move(found))
    {
    }

    qint64 bytes = 0;
    qint64 itemCount = 0;
    QList<DistinctBytes::Folder> folders;
    bool foldersMayOverlap = false; // not one engine's separate rows (applications may share a folder)
    // Applications only: what the removed applications left behind, summed as the orphans'
    // banner sums it (every leftover path, also those another stage counts).
    qint64 orphanLeftoverBytes = 0;

    // The figures of an engine's rows (records with `path`, `size` and, where they have them,
    // `sharedFiles`), as the stage keeps them.
    template <typename Record>
    static ScanStageTotals of(const QList<Record> &records);

    friend bool operator==(const ScanStageTotals &a, const ScanStageTotals &b)
    {
        return a.bytes == b.bytes && a.itemCount == b.itemCount;
    }
};

// One application (installed, or an orphan's leftovers) as the full scan sees it: the sizes of
// its associated paths, and which of them is the application bundle itself.
struct ApplicationFootprint {
    struct Path {
        Path() = default;
        Path(bool appBundle, qint64 bytes, QString location = {})
            : isAppBundle(appBundle), size(bytes), path(std::move(location))
        {
        }

        bool isAppBundle = false;
        qint64 size = 0;
        QString path; // empty when unknown
    };
    QList<Path> paths;
    // The application is gone and these are its leftovers (an orphan).
    bool isOrphan = false;

    // The bytes the application leaves outside its bundle.
    qint64 leftoverSize() const;
};

struct FullScanEngines {
    std::function<QFuture<ScanStageTotals>()> scanCaches;           // the cache folders' sizes, summed
    std::function<QFuture<ScanStageTotals>()> scanDeveloperTargets; // the developer targets' sizes, summed
    std::function<QFuture<ScanStageTotals>()> listTrashItems;       // what deleting the Trash entries frees
    std::function<QFuture<QList<ApplicationFootprint>>()> scanApplications;

    // The product's own engines, each adapted to its runner (StandardScanEngines.cpp).
    static FullScanEngines standard();
    // The same over engines made elsewhere (a fixture home's).
    static FullScanEngines over(std::shared_ptr<CacheEngine> caches, std::shared_ptr<DeveloperCleanEngine> developer,
                                std::shared_ptr<TrashManager> trash, std::shared_ptr<AppUninstaller> uninstaller);
};

// Sum and difference that stop at the 64-bit limits instead of wrapping.
qint64 saturatingAdd(qint64 a, qint64 b);
qint64 saturatingSubtract(qint64 a, qint64 b);

template <typename Record>
ScanStageTotals ScanStageTotals::of(const QList<Record> &records)
{
    ScanStageTotals totals;
    totals.folders.reserve(records.size());
    for (const Record &record : records) {
        totals.bytes = saturatingAdd(totals.bytes, record.size);
        totals.folders.append(DistinctBytes::folderOf(record));
    }
    totals.itemCount = records.size();
    return totals;
}
