/*
 * Holds the application state: the four-stage full scan, each category's reclaimable figure and
 * their total, the lifetime reclaimed total in the preferences, and the measuring of stages again
 * outside a scan. A scan runs startScan, then runStage, the engine's future, and finishStage,
 * which either starts the next runStage or calls finishScan; each step is checked against
 * m_generation. Every stage's figure goes through countStage against a DistinctBytes shared by the
 * stages of one pass, and then setStageFigure and updateCategoryBytes publish it. Measuring again
 * chains the caches, developer and Trash futures and then the applications', each guarded by a
 * counter so that only the latest chain writes.
 */
#include "core/state/AppState.h"

#include "core/services/FutureResult.h"
#include "core/services/Preferences.h"

#include <QTimer>
#include <cmath>
#include <utility>

namespace {

// The categories the scan gives a pending status at its start, the same four as stages().
QList<CleanCategory> scannedCategories()
{
    return {CleanCategory::caches, CleanCategory::developer, CleanCategory::trash, CleanCategory::appUninstaller};
}

// Out-of-range indices give no category, so setSelectedCategoryIndex clears the selection and
// updateCategoryBytes or recordReclaimed with such an index do nothing.
std::optional<CleanCategory> categoryFromIndex(int index)
{
    const QList<CleanCategory> &all = CleanCategories::allCases();
    if (index < 0 || index >= all.size())
        return std::nullopt;
    return all.at(index);
}

} // namespace

// The table's order is the scan's order, because runStage walks it by index. Progress is set to
// progressAtStart when a stage begins and to progressAtEnd when it ends, reaching 1.0 after the
// fourth stage.
const QList<AppState::Stage> &AppState::stages()
{
    static const QList<Stage> table = {
        {CleanCategory::caches, QStringLiteral("Application Caches"), QStringLiteral("~/Library/Caches"), 0.05, 0.2},
        {CleanCategory::developer, QStringLiteral("Developer Tools & DerivedData"),
         QStringLiteral("~/Library/Developer/Xcode/DerivedData"), 0.25, 0.4},
        {CleanCategory::trash, QStringLiteral("Trash & Deleted Items"), QStringLiteral("~/.Trash"), 0.45, 0.6},
        {CleanCategory::appUninstaller, QStringLiteral("Installed Apps & Leftovers"), QStringLiteral("/Applications"),
         0.65, 1.0},
    };
    return table;
}

AppState::AppState(FullScanEngines engines, Volumes::Source volumes, PermissionMonitor::Probe probe, QObject *parent)
    : QObject(parent)
    , m_engines(std::move(engines))
    , m_selectedCategory(CleanCategory::dashboard)
{
    m_permissions = new PermissionMonitor(std::move(probe), nullptr, this);
    // Checked at once, so the permissions property holds a result on its first read.
    m_permissions->checkFullDiskAccess();
    m_volumeInfo = new VolumeInfo(QUrl::fromLocalFile(QStringLiteral("/")), std::move(volumes), this);
    m_updateChecker = new UpdateChecker(this);
    // Clean-ups handed to the recorder land in recordReclaimed, and when one ends followRemoval
    // measures the affected stages again.
    m_reclaimRecorder = new ReclaimRecorder([this](CleanCategory category, qint64 bytes) { recordReclaimed(category, bytes); }, this);
    connect(m_reclaimRecorder, &ReclaimRecorder::ended, this, &AppState::followRemoval);
}

// Futures still running on the engines' threads finish there; their watchers go with this
// object, so nothing comes back.
AppState::~AppState()
{
    // The process is ending: a stage still walking would keep it waiting for its threads.
    m_runningStage.cancel();
}

void AppState::setSelectedCategory(std::optional<CleanCategory> category)
{
    if (m_selectedCategory == category)
        return;
    m_selectedCategory = category;
    emit selectedCategoryChanged();
}

int AppState::selectedCategoryIndex() const
{
    // Written back through categoryFromIndex, which reads the number as a position in
    // CleanCategories::allCases.
    return m_selectedCategory ? static_cast<int>(*m_selectedCategory) : -1;
}

void AppState::setSelectedCategoryIndex(int index) { setSelectedCategory(categoryFromIndex(index)); }

QVariantMap AppState::categoryBytesValue() const
{
    QVariantMap map;
    for (auto it = m_categoryBytes.cbegin(); it != m_categoryBytes.cend(); ++it)
        map.insert(CleanCategories::rawValue(it.key()), it.value());
    return map;
}

qint64 AppState::lifetimeBytesReclaimed() const
{
    return Preferences::shared().int64Value(lifetimeBytesKey(), 0);
}

void AppState::setIsScanning(bool value)
{
    if (m_isScanning == value)
        return;
    m_isScanning = value;
    emit isScanningChanged();
}

void AppState::setHasCompletedInitialScan(bool value)
{
    if (m_hasCompletedInitialScan == value)
        return;
    m_hasCompletedInitialScan = value;
    emit hasCompletedInitialScanChanged();
}

void AppState::updateCategoryBytes(CleanCategory category, qint64 bytes)
{
    // insert overwrites the previous figure. The total is recomputed from every entry with
    // saturatingAdd, so it stops at the qint64 limit instead of wrapping; for example, figures of
    // 5 GB and 3 GB give 8 GB. categoryBytesChanged is always emitted, while the total's signal
    // fires only when the sum differs.
    m_categoryBytes.insert(category, bytes);
    emit categoryBytesChanged();
    qint64 total = 0;
    for (const qint64 value : std::as_const(m_categoryBytes))
        total = saturatingAdd(total, value);
    if (total != m_totalReclaimableBytes) {
        m_totalReclaimableBytes = total;
        emit totalReclaimableBytesChanged();
    }
}

void AppState::updateCategoryBytes(int category, qint64 bytes)
{
    if (const auto c = categoryFromIndex(category))
        updateCategoryBytes(*c, bytes);
}

void AppState::recordReclaimed(CleanCategory category, qint64 bytes)
{
    if (bytes <= 0)
        return;
    // No signal when the preferences could not store the new total.
    if (addToLifetimeTotal(bytes))
        emit lifetimeBytesReclaimedChanged();
    // Whether the bytes were an installed application's or leftovers is not known here.
    if (category == CleanCategory::appUninstaller)
        m_orphanLeftoverBytes.reset();
    // For example, a figure of 500 MB with 200 MB freed becomes 300 MB, and with 700 MB freed it
    // becomes 0.
    const qint64 current = m_categoryBytes.value(category, 0);
    updateCategoryBytes(category, current > bytes ? current - bytes : 0);
    // A synchronous re-read, so the volume figures reflect the freed space right away.
    m_volumeInfo->refresh();
}

bool AppState::addToLifetimeTotal(qint64 bytes)
{
    return Preferences::shared().update([bytes](Preferences::Values &values) {
        values.insert(lifetimeBytesKey(), saturatingAdd(Preferences::toInt64(values.value(lifetimeBytesKey())), bytes));
        return true;
    });
}

void AppState::recordReclaimed(int category, qint64 bytes)
{
    if (const auto c = categoryFromIndex(category))
        recordReclaimed(*c, bytes);
}

void AppState::startScan()
{
    if (m_isScanning)
        return;
    setSelectedCategory(CleanCategory::dashboard);
    setIsScanning(true);

    // A fresh ScanStats clears the previous scan's counts, time and statuses; totalStages matches
    // stages().size().
    ScanStats fresh;
    fresh.totalStages = 4;
    for (const CleanCategory category : scannedCategories())
        fresh.categoryStatuses.insert(category, CategoryScanStatus::pending());
    m_scanStats = fresh;
    emit scanStatsChanged();

    // The new generation makes any stage of an earlier scan that returns late write nothing.
    // m_counted is emptied so that this scan counts every folder from scratch.
    ++m_generation;
    m_counted = {};
    m_cancelled = false;
    m_clock.start();
    stopTicker();
    m_ticker = new QTimer(this);
    m_ticker->setInterval(tickerIntervalMs);
    connect(m_ticker, &QTimer::timeout, this, &AppState::tick);
    m_ticker->start();

    // Only the first stage is started here; each finishStage starts the next one.
    runStage(m_generation, 0);
}

void AppState::cancelScan()
{
    // The generation is left unchanged, so the stage already running still records its figures in
    // finishStage, which then starts no further stage. hasCompletedInitialScan is not set by a
    // cancel.
    m_cancelled = true;
    stopTicker();
    setIsScanning(false);
    // std::exchange clears the flag before measuring, so a measurement that was deferred during
    // the scan runs exactly once.
    if (std::exchange(m_measureAgainAfterScan, false))
        measureStagesAgain();
}

void AppState::followExclusionChange() { measureStagesAgain(); }

void AppState::followRemoval(CleanCategory category)
{
    // Smart Clean measures the caches, developer and Trash stages again itself once its clean-up
    // has ended, and writes them here (takeMeasuredStages).
    if (category != CleanCategory::smartClean)
        measureStagesAgain();
}

void AppState::measureStagesAgain()
{
    if (m_isScanning) {
        // Deferred: cancelScan or finishScan calls this again once the scan is over.
        m_measureAgainAfterScan = true;
        return;
    }
    const bool cachesKnown = m_categoryBytes.contains(CleanCategory::caches);
    const bool developerKnown = m_categoryBytes.contains(CleanCategory::developer);
    const bool trashKnown = m_categoryBytes.contains(CleanCategory::trash);
    if (!cachesKnown && !developerKnown && !trashKnown)
        return;
    // Each call invalidates earlier chains: current() fails once a newer call or a newer scan has
    // begun, or while a scan runs, so their late results write nothing.
    const quint64 follow = ++m_measuredAgain;
    const quint64 scan = m_generation;
    const auto current = [this, follow, scan] { return follow == m_measuredAgain && scan == m_generation && !m_isScanning; };
    // A category not measured yet is not measured now either.
    const auto measure = [](bool known, const std::function<QFuture<ScanStageTotals>()> &runner) {
        // A category not measured yet gets a ready empty future so the chain keeps its order;
        // known() below turns its result into nullopt, which takeStages leaves untouched.
        return known && runner ? runner() : QtFuture::makeReadyFuture(ScanStageTotals{});
    };
    // One stage after the other, as the scan runs them; a stage that gave no result leaves its
    // figure as it was.
    const auto known = [](bool isKnown, std::optional<ScanStageTotals> totals) { return isKnown ? totals : std::nullopt; };
    // Each stage starts only after the previous one has returned, in the scan's order; a future
    // with no result arrives as nullopt and leaves that figure unchanged.
    FutureResult::whenFinished(this, measure(cachesKnown, m_engines.scanCaches), [=, this](std::optional<ScanStageTotals> caches) {
        if (!current())
            return;
        FutureResult::whenFinished(
            this, measure(developerKnown, m_engines.scanDeveloperTargets), [=, this](std::optional<ScanStageTotals> developer) {
                if (!current())
                    return;
                FutureResult::whenFinished(
                    this, measure(trashKnown, m_engines.listTrashItems), [=, this](std::optional<ScanStageTotals> trash) {
                        if (!current())
                            return;
                        takeStages({known(cachesKnown, caches), known(developerKnown, developer), known(trashKnown, trash)});
                        // The applications are counted again against the freshly kept first-stage
                        // set.
                        measureApplicationsAgain();
                    });
            });
    });
}

void AppState::takeMeasuredStages(const MeasuredStages &measured)
{
    takeStages(measured);
    // The applications' figure leaves out what these stages count: counted again after them.
    if (measured.caches && measured.developer && measured.trash)
        measureApplicationsAgain();
}

void AppState::takeStages(const MeasuredStages &measured)
{
    // A fresh set on each call, filled in order: caches, then developer, then Trash. A stage
    // without totals adds nothing to it, so it claims no folders from the stages after it, and its
    // figure is not written.
    DistinctBytes counted;
    for (const auto &[category, totals] : {std::pair{CleanCategory::caches, &measured.caches},
                                           std::pair{CleanCategory::developer, &measured.developer},
                                           std::pair{CleanCategory::trash, &measured.trash}}) {
        const StageCount count = countStage(counted, category, totals->value_or(ScanStageTotals{}));
        if (*totals)
            setStageFigure(category, count);
    }
    // Kept so that measureApplicationsAgain can count the applications after these stages without
    // running them again.
    m_firstStagesCounted = std::move(counted);
}

void AppState::measureApplicationsAgain()
{
    // Not measured yet, or a scan that measures it anew is running.
    if (!m_categoryBytes.contains(CleanCategory::appUninstaller) || !m_engines.scanApplications || m_isScanning)
        return;
    // Only the latest call's result, from the same scan generation and with no scan running, is
    // written.
    const quint64 follow = ++m_applicationsMeasured;
    const quint64 scan = m_generation;
    FutureResult::whenFinished(this, m_engines.scanApplications(),
                               [this, follow, scan](std::optional<QList<ApplicationFootprint>> found) {
                                   if (!found || follow != m_applicationsMeasured || scan != m_generation || m_isScanning)
                                       return;
                                   const ScanStageTotals totals = applicationTotals(*found);
                                   // Counted after the stages before it as they were last measured.
                                   DistinctBytes counted = m_firstStagesCounted;
                                   m_orphanLeftoverBytes = totals.orphanLeftoverBytes;
                                   setStageFigure(CleanCategory::appUninstaller,
                                                  countStage(counted, CleanCategory::appUninstaller, totals));
                               });
}

ScanStageTotals AppState::applicationTotals(const QList<ApplicationFootprint> &apps)
{
    ScanStageTotals totals;
    totals.itemCount = apps.size();
    // Applications' folders may overlap, so countStage adds each one as its own group. App bundles
    // are left out of the folders; once any folder is listed, the stage's bytes are recomputed
    // from the folders, replacing the leftover sum.
    totals.foldersMayOverlap = true;
    for (const ApplicationFootprint &app : apps) {
        totals.bytes = saturatingAdd(totals.bytes, app.leftoverSize());
        if (app.isOrphan)
            totals.orphanLeftoverBytes = saturatingAdd(totals.orphanLeftoverBytes, app.leftoverSize());
        for (const ApplicationFootprint::Path &path : app.paths) {
            if (!path.isAppBundle)
                totals.folders.append({path.path, path.size});
        }
    }
    return totals;
}

void AppState::tick()
{
    if (!m_isScanning) {
        // A tick arriving after the scan has ended removes the ticker.
        stopTicker();
        return;
    }
    // Fractional seconds while the scan runs; finishScan rounds the final value down.
    m_scanStats.elapsedTime = double(m_clock.nsecsElapsed()) / 1e9;
    emit scanStatsChanged();
}

void AppState::stopTicker()
{
    if (!m_ticker)
        return;
    m_ticker->stop();
    // Deleted through the event loop, because stopTicker can run inside the ticker's own timeout
    // (tick).
    m_ticker->deleteLater();
    m_ticker = nullptr;
}

template <typename T, typename Done>
void AppState::whenFinished(const QFuture<T> &future, Done done)
{
    // Held as QFuture<void> only so the destructor can cancel the latest stage.
    m_runningStage = QFuture<void>(future);
    // An engine that gave up without a result found nothing, as far as the scan goes.
    FutureResult::whenFinished(this, future, [done = std::move(done)](std::optional<T> result) mutable {
        // A missing result becomes an empty T, meaning empty totals or an empty application list.
        done(std::move(result).value_or(T{}));
    });
}

void AppState::runStage(quint64 generation, int index)
{
    const Stage &stage = stages().at(index);
    m_scanStats.currentStageIndex = index + 1;
    m_scanStats.currentStageName = stage.name;
    m_scanStats.progress = stage.progressAtStart;
    m_scanStats.categoryStatuses.insert(stage.category, CategoryScanStatus::scanning());
    m_scanStats.currentPath = stage.pathLabel;
    emit scanStatsChanged();

    // The generation is captured so that finishStage can tell a stale result from the current
    // scan's.
    const auto record = [this, generation, index](ScanStageTotals totals) { finishStage(generation, index, totals); };
    const auto stageFuture = [](const std::function<QFuture<ScanStageTotals>()> &runner) {
        return runner ? runner() : QtFuture::makeReadyFuture(ScanStageTotals{});
    };

    switch (stage.category) {
    case CleanCategory::caches:
        whenFinished(stageFuture(m_engines.scanCaches), record);
        break;
    case CleanCategory::developer:
        whenFinished(stageFuture(m_engines.scanDeveloperTargets), record);
        break;
    case CleanCategory::trash:
        whenFinished(stageFuture(m_engines.listTrashItems), record);
        break;
    // The fourth stage, appUninstaller, whose engine returns footprints that applicationTotals
    // turns into totals.
    default: {
        QFuture<QList<ApplicationFootprint>> apps = m_engines.scanApplications
            ? m_engines.scanApplications()
            : QtFuture::makeReadyFuture(QList<ApplicationFootprint>{});
        whenFinished(apps, [record](const QList<ApplicationFootprint> &found) { record(applicationTotals(found)); });
        break;
    }
    }
}

void AppState::finishStage(quint64 generation, int index, ScanStageTotals totals)
{
    // A newer scan owns the figures, the ticker and the flags now.
    if (generation != m_generation)
        return;

    const Stage &stage = stages().at(index);
    const StageCount count = countStage(m_counted, stage.category, totals);
    // The deduplicated count replaces the engine's figure, so bytesAnalyzed and the completed
    // status show the same bytes as categoryBytes.
    totals.bytes = count.bytes;
    if (stage.category == CleanCategory::appUninstaller)
        m_orphanLeftoverBytes = totals.orphanLeftoverBytes;
    setStageFigure(stage.category, count);

    m_scanStats.filesScanned = saturatingAdd(m_scanStats.filesScanned, totals.itemCount);
    m_scanStats.bytesAnalyzed = saturatingAdd(m_scanStats.bytesAnalyzed, totals.bytes);
    emit scanStatsChanged();
    m_scanStats.categoryStatuses.insert(stage.category, CategoryScanStatus::completed(totals.bytes));
    m_scanStats.progress = stage.progressAtEnd;
    emit scanStatsChanged();

    if (index + 1 < stages().size()) {
        // The cancel flag is checked only between stages: if the cancelled stage is the last one,
        // finishScan still runs.
        if (m_cancelled)
            return;
        runStage(generation, index + 1);
        return;
    }
    finishScan();
}

AppState::StageCount AppState::countStage(DistinctBytes &counted, CleanCategory category, const ScanStageTotals &totals)
{
    // A folder listed by two rows (a developer cache inside the caches, an application's cache
    // inside its data folder) counts once, under the stage that found it first.
    const int owner = static_cast<int>(category);
    QHash<int, qint64> countedByOthers;
    StageCount count;
    count.bytes = totals.bytes;
    // With no folders listed, the engine's byte figure stands as it is and the shared set is left
    // untouched.
    if (!totals.folders.isEmpty()) {
        if (totals.foldersMayOverlap) {
            count.bytes = 0;
            // Overlapping folders are each added as a separate group and summed with saturation;
            // otherwise the whole list goes in as one group.
            for (const DistinctBytes::Folder &folder : totals.folders)
                count.bytes = saturatingAdd(count.bytes, counted.addGroup({folder}, owner, &countedByOthers));
        } else {
            count.bytes = counted.addGroup(totals.folders, owner, &countedByOthers);
        }
    }
    for (auto it = countedByOthers.cbegin(); it != countedByOthers.cend(); ++it) {
        // Categories whose shared part is 0 are left out, so elsewhere lists only real overlaps.
        if (it.value() > 0)
            count.elsewhere.insert(static_cast<CleanCategory>(it.key()), it.value());
    }
    return count;
}

void AppState::setStageFigure(CleanCategory category, const StageCount &count)
{
    // Before the figure changes, so that what shows the figure reads both alike.
    m_countedElsewhere.insert(category, count.elsewhere);
    updateCategoryBytes(category, count.bytes);
}

void AppState::finishScan()
{
    // Whole seconds for the finished scan, for example 12.7 s shows as 12.
    m_scanStats.elapsedTime = std::floor(double(m_clock.nsecsElapsed()) / 1e9);
    emit scanStatsChanged();
    stopTicker();
    // Set before isScanning turns false, so a view reacting to the end of the scan already sees
    // the initial scan as complete.
    setHasCompletedInitialScan(true);
    setIsScanning(false);
    if (std::exchange(m_measureAgainAfterScan, false))
        measureStagesAgain();
}
