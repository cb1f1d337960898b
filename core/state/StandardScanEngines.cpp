#include "core/state/FullScanEngines.h"

#include "core/engines/AppUninstaller.h"
#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/TrashManager.h"

#include <memory>

// Where the full scan meets the product's engines. Each runner owns its engine instance for
// the life of the application state, starts the engine's scan and reduces the records it
// returns to the stage's figures:
//   caches      CacheEngine::scan            -> sum of CacheCategory::size, record count, folders
//                                                   (with the files they share elsewhere)
//   developer   DeveloperCleanEngine::scan   -> sum of DeveloperTarget::size, record count, folders
//   trash       TrashManager::listTrashOffers -> sum of TrashOffer::size, record count, entries
//                                                   (with the files they share elsewhere)
//   apps        AppUninstaller::scanApplications -> one ApplicationFootprint per InstalledApp
//               (each AssociatedPath: kind == appBundle, size, path)
namespace {

template <typename Engine, typename Record>
std::function<QFuture<ScanStageTotals>()> stageRunner(std::shared_ptr<Engine> engine,
                                                      QFuture<QList<Record>> (Engine::*scan)())
{
    return [engine, scan] {
        return ((*engine).*scan)().then([](const QList<Record> &records) { return ScanStageTotals::of(records); });
    };
}

QList<ApplicationFootprint> footprintsOf(const QList<InstalledApp> &apps)
{
    QList<ApplicationFootprint> footprints;
    footprints.reserve(apps.size());
    for (const InstalledApp &app : apps) {
        ApplicationFootprint footprint;
        for (const InstalledApp::AssociatedPath &path : app.associatedPaths)
            footprint.paths.append({path.kind == InstalledApp::AssociatedPath::Kind::appBundle, path.size, path.path()});
        footprint.isOrphan = !app.bundleExists();
        footprints.append(footprint);
    }
    return footprints;
}

} // namespace

FullScanEngines FullScanEngines::standard()
{
    return over(std::make_shared<CacheEngine>(), std::make_shared<DeveloperCleanEngine>(), std::make_shared<TrashManager>(),
                std::make_shared<AppUninstaller>());
}

FullScanEngines FullScanEngines::over(std::shared_ptr<CacheEngine> caches, std::shared_ptr<DeveloperCleanEngine> developer,
                                      std::shared_ptr<TrashManager> trash, std::shared_ptr<AppUninstaller> uninstaller)
{
    FullScanEngines engines;
    engines.scanCaches = stageRunner(std::move(caches), &CacheEngine::scan);
    engines.scanDeveloperTargets = stageRunner(std::move(developer), &DeveloperCleanEngine::scan);
    engines.listTrashItems = stageRunner(std::move(trash), &TrashManager::listTrashOffers);
    engines.scanApplications = [uninstaller] {
        return uninstaller->scanApplications().then([](const QList<InstalledApp> &apps) { return footprintsOf(apps); });
    };
    return engines;
}
