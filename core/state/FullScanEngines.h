#pragma once

#include <QFuture>
#include <QList>
#include <functional>

// What the application state's full scan needs of the engines that measure: one runner per
// stage, each starting the engine's own scan and returning a future of the figures the scan
// keeps. The result lists themselves stay with the engines; only these figures reach the
// application state.

// The figures of one stage: the byte total of what it found and how many records it returned.
struct ScanStageTotals {
    qint64 bytes = 0;
    qint64 itemCount = 0;

    friend bool operator==(const ScanStageTotals &, const ScanStageTotals &) = default;
};

// One application (installed, or an orphan's leftovers) as the full scan sees it: the sizes of
// its associated paths, and which of them is the application bundle itself.
struct ApplicationFootprint {
    struct Path {
        bool isAppBundle = false;
        qint64 size = 0;
    };
    QList<Path> paths;

    // The bytes the application leaves outside its bundle.
    qint64 leftoverSize() const;
};

struct FullScanEngines {
    std::function<QFuture<ScanStageTotals>()> scanCaches;           // the cache folders' sizes, summed
    std::function<QFuture<ScanStageTotals>()> scanDeveloperTargets; // the developer targets' sizes, summed
    std::function<QFuture<ScanStageTotals>()> listTrashItems;       // the Trash entries' sizes, summed
    std::function<QFuture<QList<ApplicationFootprint>>()> scanApplications;

    // The product's own engines, each adapted to its runner (StandardScanEngines.cpp).
    static FullScanEngines standard();
};

// Sum and difference that stop at the 64-bit limits instead of wrapping.
qint64 saturatingAdd(qint64 a, qint64 b);
qint64 saturatingSubtract(qint64 a, qint64 b);
