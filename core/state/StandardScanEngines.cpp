#include "core/state/FullScanEngines.h"


// Where the full scan meets the product's engines. Each runner owns its engine instance for
// the life of the application state, starts the engine's scan and reduces the records it
// returns to the stage's figures:
//   caches      CacheEngine::scan            -> sum of CacheCategory::size, record count
//   developer   DeveloperCleanEngine::scan   -> sum of DeveloperTarget::size, record count
//   trash       TrashManager::listTrashItems -> sum of FileItem::size, record count
//   apps        AppUninstaller::scanApplications -> one ApplicationFootprint per InstalledApp
//               (each AssociatedPath: kind == appBundle, size)
// Until an engine is adapted here its stage measures nothing and reports zero.
namespace {

template <typename T>
QFuture<T> nothingFound()
{
    return QtFuture::makeReadyFuture(T{});
}

} // namespace

FullScanEngines FullScanEngines::standard()
{
    FullScanEngines engines;
    engines.scanCaches = [] { return nothingFound<ScanStageTotals>(); };
    engines.scanDeveloperTargets = [] { return nothingFound<ScanStageTotals>(); };
    engines.listTrashItems = [] { return nothingFound<ScanStageTotals>(); };
    engines.scanApplications = [] { return nothingFound<QList<ApplicationFootprint>>(); };
    return engines;
}
