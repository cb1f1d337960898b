#include "core/state/FullScanEngines.h"

#include "core/engines/AppUninstaller.h"
#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/TrashManager.h"

#include <memory>

// Where the full scan meets the product's engines. Each runner owns its engine instance for
// the life of the application state, starts the engine's scan and reduces the records it
// returns to the stage's figures:
//   caches      CacheEngine::scan            -> sum of CacheCategory::size, record count
//   developer   DeveloperCleanEngine::scan   -> sum of DeveloperTarget::size, record count
//   trash       TrashManager::listTrashItems -> sum of FileItem::size, record count
//   apps        AppUninstaller::scanApplications -> one ApplicationFootprint per InstalledApp
//               (each AssociatedPath: kind == appBundle, size)
namespace {

template <typename Record>
ScanStageTotals totalsOf(const QList<Record> &records)
{
    ScanStageTotals totals;
    for (const Record &record : records)
        totals.bytes = saturatingAdd(totals.bytes, record.size);
    totals.itemCount = records.size();
    return totals;
}

template <typename Engine, typename Record>
std::function<QFuture<ScanStageTotals>()> stageRunner(std::shared_ptr<Engine> engine,
                                                      QFuture<QList<Record>> (Engine::*scan)())
{
    return [engine, scan] {
        return ((*engine).*scan)().then([](const QList<Record> &records) { return totalsOf(records); });
    };
}

QList<ApplicationFootprint> footprintsOf(const QList<InstalledApp> &apps)
{
    QList<ApplicationFootprint> footprints;
    footprints.reserve(apps.size());
    for (const InstalledApp &app : apps) {
        ApplicationFootprint footprint;
        for (const InstalledApp::AssociatedPath &path : app.associatedPaths)
            footprint.paths.append({path.kind == InstalledApp::AssociatedPath::Kind::appBundle, path.size});
        footprints.append(footprint);
    }
    return footprints;
}

} // namespace

FullScanEngines FullScanEngines::standard()
{
    FullScanEngines engines;
    engines.scanCaches = stageRunner(std::make_shared<CacheEngine>(), &CacheEngine::scan);
    engines.scanDeveloperTargets = stageRunner(std::make_shared<DeveloperCleanEngine>(), &DeveloperCleanEngine::scan);
    engines.listTrashItems = stageRunner(std::make_shared<TrashManager>(), &TrashManager::listTrashItems);
    auto uninstaller = std::make_shared<AppUninstaller>();
    engines.scanApplications = [uninstaller] {
        return uninstaller->scanApplications().then([](const QList<InstalledApp> &apps) { return footprintsOf(apps); });
    };
    return engines;
}
