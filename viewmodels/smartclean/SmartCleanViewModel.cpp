#include "viewmodels/smartclean/SmartCleanViewModel.h"

#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/TrashManager.h"
#include "core/platform/Paths.h"
#include "core/state/DistinctBytes.h"
#include "core/services/ByteFormatter.h"
#include "core/services/FutureResult.h"

#include <QPromise>
#include <QThreadPool>
#include <QTimer>
#include <QVariantMap>

namespace {

using Stage = SmartCleanViewModel::Stage;
using StageStatus = SmartCleanViewModel::StageStatus;

constexpr std::array<Stage, 3> kStages{Stage::Caches, Stage::Developer, Stage::Trash};
constexpr int kPauseMs = 300;

// One row of a chain's step table: the assignments a step makes together.
struct Step {
    Stage stage;
    double progress;
    const char *text;
};

// Steps 1 to 4 of each chain. Step 1 also enters the chain's state and resets the statuses
// (its stage active, the others pending); steps 2 and 3 complete the stage before theirs and
// make theirs active; step 4 completes the last stage and keeps the stage.
constexpr std::array<Step, 4> kAnalysisSteps{{
    {Stage::Caches, 0.05, "Scanning application and system caches..."},
    {Stage::Developer, 0.45, "Scanning developer build junk and artifacts..."},
    {Stage::Trash, 0.8, "Inspecting System Trash items..."},
    {Stage::Trash, 1.0, "Analysis complete."},
}};
constexpr std::array<Step, 4> kCleaningSteps{{
    {Stage::Caches, 0.05, "Clearing selected safe caches..."},
    {Stage::Developer, 0.5, "Clearing selected developer artifacts..."},
    {Stage::Trash, 0.85, "Emptying selected trash items..."},
    {Stage::Trash, 1.0, "Finalizing..."},
}};

// The review section of each kind.
struct SectionText {
    const char *title;
    const char *symbol;
    const char *colorName;
    const char *countTail;
    const char *legend;
};
constexpr std::array<SectionText, 3> kSections{{
    {"Application & System Caches", "shippingbox.fill", "teal", " safe caches selected", "Caches"},
    {"Developer Build Junk", "hammer.fill", "indigo", " build targets selected", "Developer"},
    {"Trash", "trash.fill", "gray", " items selected", "Trash"},
}};

template <typename Record>
QUuid idOf(const Record &record)
{
    if constexpr (requires { record.id(); })
        return record.id();
    else
        return record.id;
}

template <typename Record>
QSet<QUuid> idsOf(const QList<Record> &records)
{
    QSet<QUuid> ids;
    ids.reserve(records.size());
    for (const Record &record : records)
        ids.insert(idOf(record));
    return ids;
}

template <typename Record>
QList<Record> selectedOf(const QList<Record> &records, const QSet<QUuid> &ids)
{
    QList<Record> chosen;
    for (const Record &record : records) {
        if (ids.contains(idOf(record)))
            chosen.append(record);
    }
    return chosen;
}

// A clean-up that gave no result removed nothing we can vouch for: each item is reported left.
template <typename Record, typename PathOf>
RemovalResult noResultFor(const QList<Record> &records, PathOf pathOf)
{
    RemovalResult result;
    for (const Record &record : records)
        result.addFailure(pathOf(record), QStringLiteral("The clean-up ended without a result."));
    return result;
}

QFuture<bool> realPause()
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QTimer::singleShot(kPauseMs, [promise] {
        promise->addResult(true);
        promise->finish();
    });
    return promise->future();
}

} // namespace

// What both chains work with: the engines, the screen while it lives, and the application
// state. Their callbacks run on the application state, which outlives the screen, so a chain
// runs to its end after the screen has closed (on the screen when there is no state).
struct ChainTarget {
    SmartCleanViewModel::Operations operations;
    QPointer<SmartCleanViewModel> model;
    QPointer<AppState> state;

    QObject *context() const { return state ? static_cast<QObject *>(state.data()) : model.data(); }

    // Runs `next(std::optional<T>)` on the main thread once `future` has finished.
    template <typename T, typename Next>
    void await(const QFuture<T> &future, Next next) const
    {
        if (QObject *on = context())
            FutureResult::whenFinished(on, future, std::move(next));
    }
};

// The analysis chain: owned by the callbacks of its engine calls. `cancelled` ends it at its
// next test, and the running engine call is cancelled where the engine allows.
struct SmartCleanViewModel::AnalysisRun {
    ChainTarget target;
    bool cancelled = false;
    std::function<void()> cancelCurrent;
    ScanStageTotals cachesFound;
    QList<DeveloperTarget> targets;

    template <typename T, typename Next>
    void await(const std::shared_ptr<AnalysisRun> &self, QFuture<T> future, Next next)
    {
        cancelCurrent = [future]() mutable { future.cancel(); };
        target.await(future, [self, next = std::move(next)](std::optional<T> result) mutable {
            self->cancelCurrent = nullptr;
            if (!self->cancelled)
                next(std::move(result));
        });
    }
    void cancel()
    {
        cancelled = true;
        if (cancelCurrent)
            cancelCurrent();
    }
};

// The cleaning chain: the selection taken at confirmation, the results so far, the promise of
// the freed total that the reclaim recorder waits on, and the hold that keeps the model busy.
struct SmartCleanViewModel::CleaningRun {
    ChainTarget target;
    QList<CacheCategory> caches;
    QList<DeveloperTarget> targets;
    QList<FileItem> items;
    RemovalResult total;
    QPromise<RemovalResult> freed;
    OperationTracker::CleanupHold hold;

    template <typename T, typename Next>
    void await(const std::shared_ptr<CleaningRun> &self, QFuture<T> future, Next next)
    {
        target.await(future, [self, next = std::move(next)](std::optional<T> result) mutable { next(std::move(result)); });
    }
    void add(const RemovalResult &result)
    {
        total.bytesFreed = saturatingAdd(total.bytesFreed, result.bytesFreed);
        total.bytesAlreadyGone = saturatingAdd(total.bytesAlreadyGone, result.bytesAlreadyGone);
        total.failures += result.failures;
    }
};

SmartCleanViewModel::SmartCleanViewModel(QObject *parent)
    : QObject(parent)
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_exclusions(new ExclusionListWatch(this))
{
    for (SmartCleanRowModel *&rows : m_rows)
        rows = new SmartCleanRowModel(this);
    connect(m_exclusions, &ExclusionListWatch::changed, this, &SmartCleanViewModel::recheckExclusions);
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &SmartCleanViewModel::isCleaningChanged);
}

SmartCleanViewModel::~SmartCleanViewModel() = default;

QString SmartCleanViewModel::homePath() const { return m_homePath.isEmpty() ? Paths::homePath() : m_homePath; }

void SmartCleanViewModel::setHomePath(const QString &path)
{
    if (path == m_homePath)
        return;
    m_homePath = path;
    emit homePathChanged();
}

void SmartCleanViewModel::setAppState(AppState *state)
{
    if (state == m_appState)
        return;
    m_appState = state;
    emit appStateChanged();
}

void SmartCleanViewModel::setOperations(Operations operations) { m_operations = std::move(operations); }

SmartCleanViewModel::Operations SmartCleanViewModel::operationsOver(std::shared_ptr<CacheEngine> caches,
                                                                   std::shared_ptr<DeveloperCleanEngine> developer,
                                                                   std::shared_ptr<TrashManager> trash)
{
    // Each operation keeps its engine alive for every chain that still uses it.
    return Operations{
        [caches] { return caches->scan(); },
        [developer] { return developer->scan(); },
        [trash] { return trash->listTrashOffers(); },
        [caches](const QList<CacheCategory> &chosen) { return caches->clean(chosen); },
        [developer](const QList<DeveloperTarget> &chosen) { return developer->clean(chosen); },
        [trash](const QList<FileItem> &chosen) { return trash->deleteItems(chosen); },
        &realPause,
        [caches](const QList<CacheCategory> &listed) { return caches->measureAgain(listed); },
        [developer](const QList<DeveloperTarget> &listed) { return developer->measureAgain(listed); },
    };
}

SmartCleanViewModel::Operations &SmartCleanViewModel::operations()
{
    // Engines of its own.
    if (!m_operations) {
        m_operations = operationsOver(std::make_shared<CacheEngine>(homePath()), std::make_shared<DeveloperCleanEngine>(homePath()),
                                      std::make_shared<TrashManager>());
    }
    return *m_operations;
}

// ---- Steps and state

void SmartCleanViewModel::applyStep(Chain chain, int step)
{
    const Step &row = (chain == Chain::Analysis ? kAnalysisSteps : kCleaningSteps).at(step - 1);
    if (step == 1) {
        m_stageStatuses = {StageStatus::Active, StageStatus::Pending, StageStatus::Pending};
    } else if (step < 4) {
        m_stageStatuses.at(index(row.stage) - 1) = StageStatus::Completed;
        m_stageStatuses.at(index(row.stage)) = StageStatus::Active;
    } else {
        m_stageStatuses.at(index(Stage::Trash)) = StageStatus::Completed;
    }
    m_currentStage = row.stage;
    m_progress = row.progress;
    m_currentStepText = QString::fromLatin1(row.text);
    emit stepChanged();
    if (step == 1)
        setFlowState(chain == Chain::Analysis ? FlowState::Analyzing : FlowState::Cleaning);
}

void SmartCleanViewModel::setFlowState(FlowState state)
{
    if (state == m_flowState)
        return;
    m_flowState = state;
    emit flowStateChanged();
}

QVariantList SmartCleanViewModel::stageStatusValues() const
{
    QVariantList values;
    for (const StageStatus status : m_stageStatuses)
        values.append(QVariant::fromValue(status));
    return values;
}

QString SmartCleanViewModel::stageTitle(Stage stage) { return QString::fromLatin1(kSections.at(index(stage)).title); }

// ---- Lists and selection

bool SmartCleanViewModel::isAlreadyClean() const
{
    return m_safeCaches.isEmpty() && m_devTargets.isEmpty() && m_trashItems.isEmpty();
}

namespace {

bool isExcluded(const auto &record) { return ExclusionListWatch::isExcluded(record.path); }

// The ids of `selection` that `records` still lists.
template <typename Record>
QSet<QUuid> stillListed(const QSet<QUuid> &selection, const QList<Record> &records)
{
    return selection & idsOf(records);
}

} // namespace

void SmartCleanViewModel::recheckExclusions()
{
    // Dropped as a new analysis would leave them out, the rest of the choice kept as it is.
    if (std::any_of(m_safeCaches.cbegin(), m_safeCaches.cend(), isExcluded<CacheCategory>)) {
        QList<CacheCategory> kept = m_safeCaches;
        kept.removeIf(isExcluded<CacheCategory>);
        const QSet<QUuid> selected = stillListed(m_selection[0].ids(), kept);
        setCaches(std::move(kept), selected);
    }
    if (std::any_of(m_devTargets.cbegin(), m_devTargets.cend(), isExcluded<DeveloperTarget>)) {
        QList<DeveloperTarget> kept = m_devTargets;
        kept.removeIf(isExcluded<DeveloperTarget>);
        const QSet<QUuid> selected = stillListed(m_selection[1].ids(), kept);
        setDevTargets(std::move(kept), selected);
    }
    // A clean-up under way took its choice already; its rescans replace the lists after it.
    m_cachesAgain.run(this, m_safeCaches, operations().measureCaches, [this](const QList<CacheCategory> &measured) {
        std::optional<QList<CacheCategory>> caches = MeasureAgain<CacheCategory>::merged(m_safeCaches, measured);
        if (caches && m_flowState != FlowState::Cleaning)
            setCaches(*caches, stillListed(m_selection[0].ids(), *caches));
    });
    m_devTargetsAgain.run(this, m_devTargets, operations().measureDeveloper, [this](const QList<DeveloperTarget> &measured) {
        std::optional<QList<DeveloperTarget>> targets = MeasureAgain<DeveloperTarget>::merged(m_devTargets, measured);
        if (targets && m_flowState != FlowState::Cleaning)
            setDevTargets(*targets, stillListed(m_selection[1].ids(), *targets));
    });
}

void SmartCleanViewModel::setCaches(QList<CacheCategory> caches, std::optional<QSet<QUuid>> selected)
{
    // What was excluded after the scan listed it is not listed either.
    caches.removeIf(isExcluded<CacheCategory>);
    m_safeCaches = std::move(caches);
    QList<SmartCleanRowModel::Row> rows;
    rows.reserve(m_safeCaches.size());
    for (const CacheCategory &cache : m_safeCaches)
        rows.append({cache.id, cache.displayName, cache.path, cache.size, cache.bundleID, {}, {}, {}});
    // Every safe category is preselected.
    showList(Stage::Caches, rows, selected ? *selected : idsOf(m_safeCaches));
}

void SmartCleanViewModel::setDevTargets(QList<DeveloperTarget> targets, std::optional<QSet<QUuid>> selected)
{
    targets.removeIf(isExcluded<DeveloperTarget>);
    m_devTargets = std::move(targets);
    QList<SmartCleanRowModel::Row> rows;
    rows.reserve(m_devTargets.size());
    for (const DeveloperTarget &target : m_devTargets)
        rows.append({target.id, target.name, target.description, target.size, {}, {}, target.systemImage, target.path});
    showList(Stage::Developer, rows, selected ? *selected : safeDevTargetIDs());
}

QSet<QUuid> SmartCleanViewModel::safeDevTargetIDs() const
{
    // The user's own build archives are listed but never chosen for them.
    QSet<QUuid> safe;
    const QString home = homePath();
    for (const DeveloperTarget &target : m_devTargets) {
        if (!DeveloperCleanEngine::isUserArchive(target, home))
            safe.insert(target.id);
    }
    return safe;
}

void SmartCleanViewModel::setTrashItems(QList<TrashOffer> items)
{
    m_trashItems = std::move(items);
    QList<SmartCleanRowModel::Row> rows;
    rows.reserve(m_trashItems.size());
    for (const TrashOffer &offer : m_trashItems) {
        const QString path = offer.path();
        // The folder that holds the entry.
        const qsizetype slash = path.lastIndexOf(u'/');
        const QString folder = slash > 0 ? path.left(slash) : QStringLiteral("/");
        // A row shows its part of the promise: what deleting the entry frees.
        rows.append({offer.id(), offer.item.name(), folder, offer.size, {}, path, {}, {}});
    }
    showList(Stage::Trash, rows, idsOf(m_trashItems));
}

void SmartCleanViewModel::showList(Stage stage, const QList<SmartCleanRowModel::Row> &rows, QSet<QUuid> selected)
{
    m_selection.at(index(stage)).replace(std::move(selected));
    this->rows(stage)->setSelection(m_selection.at(index(stage)).ids());
    this->rows(stage)->setHomePath(homePath());
    this->rows(stage)->setRows(rows);
    emit listsChanged();
    // The section's counts follow its list even when the ids stayed.
    emit selectionChanged();
}

void SmartCleanViewModel::selectionUpdated(Stage stage, bool changed)
{
    if (!changed)
        return;
    rows(stage)->setSelection(m_selection.at(index(stage)).ids());
    emit selectionChanged();
}

qint64 SmartCleanViewModel::selectedBytes(Stage stage) const
{
    return chosenBytes().bytes.at(index(stage));
}

SmartCleanViewModel::ChosenBytes SmartCleanViewModel::chosenBytes(const QSet<QString> &leftOut) const
{
    // The promise counts each byte once: a chosen folder that is, or lies inside, a folder chosen
    // in an earlier kind adds nothing (its clean-up would find it gone), and a file with several
    // names counts once all of them are chosen.
    DistinctBytes counted;
    ChosenBytes chosen;
    const auto addKind = [&](const auto &records, Stage stage) {
        const int kind = index(stage);
        QList<DistinctBytes::Folder> folders;
        for (const auto &record : records) {
            if (!m_selection.at(kind).contains(idOf(record)))
                continue;
            DistinctBytes::Folder folder = DistinctBytes::folderOf(record);
            if (leftOut.contains(folder.path))
                continue;
            folders.append(std::move(folder));
        }
        chosen.bytes.at(kind) = counted.addGroup(folders, kind, &chosen.countedAbove.at(kind), &chosen.sharedWithOthers.at(kind));
    };
    addKind(m_safeCaches, Stage::Caches);
    addKind(m_devTargets, Stage::Developer);
    addKind(m_trashItems, Stage::Trash);
    chosen.sharedElsewhere = counted.sharedBytes();
    return chosen;
}

qint64 SmartCleanViewModel::promisedAt(const QSet<QString> &paths) const
{
    if (paths.isEmpty())
        return 0;
    qint64 without = 0;
    for (const qint64 bytes : chosenBytes(paths).bytes)
        without = saturatingAdd(without, bytes);
    return std::max<qint64>(0, saturatingSubtract(selectedTotal(), without));
}

qint64 SmartCleanViewModel::selectedSharedBytes() const { return chosenBytes().sharedElsewhere; }

qint64 SmartCleanViewModel::selectedTotal() const
{
    qint64 total = 0;
    for (const qint64 bytes : chosenBytes().bytes)
        total = saturatingAdd(total, bytes);
    return total;
}

int SmartCleanViewModel::selectedItemCount() const
{
    int count = 0;
    for (const SelectionSet<QUuid> &selection : m_selection)
        count += selection.count();
    return count;
}

QString SmartCleanViewModel::selectedCountText() const
{
    return QStringLiteral("%1 safe item(s) selected for removal").arg(selectedItemCount());
}

QVariantList SmartCleanViewModel::balanceLines(const ChosenBytes &chosen, Stage stage)
{
    // Each row shows what its clean-up alone frees; these lines make up the rest of the section's
    // figure, so that the chosen rows and the lines add up to it.
    QVariantList lines;
    const int kind = index(stage);
    if (const qint64 shared = chosen.sharedWithOthers.at(kind); shared > 0) {
        lines.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("Shared with other chosen items:")},
                                 {QStringLiteral("bytes"), QVariant::fromValue<qint64>(shared)},
                                 {QStringLiteral("bytesText"), formatBytes(shared)}});
    }
    for (const Stage above : kStages) {
        const qint64 taken = chosen.countedAbove.at(kind).value(index(above));
        if (above == stage || taken <= 0)
            continue;
        lines.append(QVariantMap{{QStringLiteral("label"), QStringLiteral("Counted under ") + stageTitle(above) + u':'},
                                 {QStringLiteral("bytes"), QVariant::fromValue<qint64>(-taken)},
                                 {QStringLiteral("bytesText"), QStringLiteral("\u2212") + formatBytes(taken)}});
    }
    return lines;
}

QVariantList SmartCleanViewModel::sectionValues() const
{
    const ChosenBytes chosen = chosenBytes();
    QVariantList values;
    for (const Stage stage : kStages) {
        const SectionText &text = kSections.at(index(stage));
        const int count = rows(stage)->count();
        const int selected = m_selection.at(index(stage)).count();
        values.append(QVariantMap{
            {QStringLiteral("stage"), QVariant::fromValue(stage)},
            {QStringLiteral("title"), QString::fromLatin1(text.title)},
            {QStringLiteral("symbol"), QString::fromLatin1(text.symbol)},
            {QStringLiteral("colorName"), QString::fromLatin1(text.colorName)},
            {QStringLiteral("countText"), QStringLiteral("%1 of %2").arg(selected).arg(count) + QString::fromLatin1(text.countTail)},
            {QStringLiteral("count"), count},
            {QStringLiteral("selectedCount"), selected},
            {QStringLiteral("selectedBytes"), QVariant::fromValue<qint64>(chosen.bytes.at(index(stage)))},
            {QStringLiteral("balanceLines"), balanceLines(chosen, stage)},
            {QStringLiteral("allSelected"), count > 0 && selected == count},
        });
    }
    return values;
}

QVariantList SmartCleanViewModel::breakdownValues() const
{
    const std::array<qint64, 3> byStage = chosenBytes().bytes;
    qint64 total = 0;
    for (const qint64 bytes : byStage)
        total = saturatingAdd(total, bytes);
    const double divisor = total >= 2 ? double(total) : 1.0;
    QVariantList values;
    for (const Stage stage : kStages) {
        const SectionText &text = kSections.at(index(stage));
        const qint64 bytes = byStage.at(index(stage));
        values.append(QVariantMap{
            {QStringLiteral("stage"), QVariant::fromValue(stage)},
            {QStringLiteral("label"), QString::fromLatin1(text.legend)},
            {QStringLiteral("colorName"), QString::fromLatin1(text.colorName)},
            {QStringLiteral("bytes"), QVariant::fromValue<qint64>(bytes)},
            {QStringLiteral("share"), total >= 1 ? double(bytes) / divisor : 0.0},
        });
    }
    return values;
}

void SmartCleanViewModel::selectAllSafe()
{
    bool changed = false;
    changed |= m_selection[0].replace(idsOf(m_safeCaches));
    changed |= m_selection[1].replace(safeDevTargetIDs());
    changed |= m_selection[2].replace(idsOf(m_trashItems));
    if (!changed)
        return;
    for (const Stage stage : kStages)
        rows(stage)->setSelection(m_selection.at(index(stage)).ids());
    emit selectionChanged();
}

void SmartCleanViewModel::deselectAll()
{
    bool changed = false;
    for (SelectionSet<QUuid> &selection : m_selection)
        changed |= selection.clear();
    if (!changed)
        return;
    for (const Stage stage : kStages)
        rows(stage)->setSelection({});
    emit selectionChanged();
}

void SmartCleanViewModel::setKindSelected(Stage stage, bool selected)
{
    const auto idOf = [](const SmartCleanRowModel::Row &row) { return row.id; };
    SelectionSet<QUuid> &selection = m_selection.at(index(stage));
    selectionUpdated(stage, selected ? selection.insertAll(rows(stage)->rows(), idOf) : selection.clear());
}

void SmartCleanViewModel::setItemSelected(Stage stage, const QString &id, bool selected)
{
    const QUuid uuid = QUuid::fromString(id);
    if (uuid.isNull() || selected == m_selection.at(index(stage)).contains(uuid))
        return;
    selectionUpdated(stage, m_selection.at(index(stage)).toggle(uuid));
}

// ---- The analysis

void SmartCleanViewModel::start()
{
    if (m_appState && m_appState->hasCompletedInitialScan())
        startAnalysis();
}

void SmartCleanViewModel::startAnalysis()
{
    if (isCleaning())
        return;
    if (m_analysis)
        m_analysis->cancel();
    auto run = std::make_shared<AnalysisRun>();
    run->target = {operations(), this, m_appState};
    m_analysis = run;
    applyStep(Chain::Analysis, 1);
    runAnalysis(run);
}

void SmartCleanViewModel::runAnalysis(const std::shared_ptr<AnalysisRun> &run)
{
    run->await(run, run->target.operations.scanCaches(), [run](std::optional<QList<CacheCategory>> found) {
        const QList<CacheCategory> all = found.value_or(QList<CacheCategory>{});
        run->cachesFound = ScanStageTotals::of(all);
        QList<CacheCategory> safe;
        for (const CacheCategory &category : all) {
            if (category.safetyLevel == CacheCategory::SafetyLevel::safe)
                safe.append(category);
        }
        if (run->target.model) {
            run->target.model->setCaches(std::move(safe));
            run->target.model->applyStep(Chain::Analysis, 2);
        }
        run->await(run, run->target.operations.scanDeveloper(), [run](std::optional<QList<DeveloperTarget>> targets) {
            run->targets = targets.value_or(QList<DeveloperTarget>{});
            if (run->target.model) {
                run->target.model->setDevTargets(run->targets);
                run->target.model->applyStep(Chain::Analysis, 3);
            }
            run->await(run, run->target.operations.listTrash(), [run](std::optional<QList<TrashOffer>> items) {
                const QList<TrashOffer> listed = items.value_or(QList<TrashOffer>{});
                if (run->target.model) {
                    run->target.model->setTrashItems(listed);
                    run->target.model->applyStep(Chain::Analysis, 4);
                }
                // The caches figure counts every category found, whatever its rating; the three are
                // the full scan's figures, a file the Trash shares with a developer row counted as it
                // counts it.
                if (run->target.state)
                    run->target.state->takeMeasuredStages({run->cachesFound, ScanStageTotals::of(run->targets), ScanStageTotals::of(listed)});
                // A pause cut short by a cancellation is no error: the test that follows ends it.
                run->await(run, run->target.operations.pause(), [run](std::optional<bool>) {
                    if (!run->target.model)
                        return;
                    run->target.model->setFlowState(FlowState::Review);
                    emit run->target.model->analysisFinished();
                });
            });
        });
    });
}

void SmartCleanViewModel::cancelAnalysis()
{
    if (m_analysis) {
        m_analysis->cancel();
        m_analysis.reset();
    }
    if (m_flowState == FlowState::Analyzing)
        setFlowState(FlowState::Ready);
}

// ---- The clean-up

void SmartCleanViewModel::confirmClean()
{
    if (m_flowState != FlowState::Review || isCleaning() || isAlreadyClean())
        return;
    auto run = std::make_shared<CleaningRun>();
    run->target = {operations(), this, m_appState};
    run->caches = selectedOf(m_safeCaches, m_selection[0].ids());
    run->targets = selectedOf(m_devTargets, m_selection[1].ids());
    run->items = TrashOffer::itemsOf(selectedOf(m_trashItems, m_selection[2].ids()));
    run->hold = m_tracker->holdCleanup();
    run->freed.start();
    // The freed total is recorded when the three clean-ups have ended, also after the screen
    // has closed.
    if (m_appState)
        m_appState->reclaimRecorder()->track(CleanCategory::smartClean, run->freed.future());
    applyStep(Chain::Cleaning, 1);
    runCleaningStage(run, Stage::Caches);
}

void SmartCleanViewModel::runCleaningStage(const std::shared_ptr<CleaningRun> &run, Stage stage)
{
    // After each stage: its figure joins the total and the next step begins.
    const auto next = [run, stage](std::optional<RemovalResult> result, RemovalResult whenNone) {
        run->add(result.value_or(whenNone));
        if (stage == Stage::Trash) {
            if (run->target.model)
                run->target.model->applyStep(Chain::Cleaning, 4);
            run->freed.addResult(run->total);
            run->freed.finish();
            refreshFigures(run);
            return;
        }
        const Stage following = stage == Stage::Caches ? Stage::Developer : Stage::Trash;
        if (run->target.model)
            run->target.model->applyStep(Chain::Cleaning, int(following));
        runCleaningStage(run, following);
    };
    // A kind with nothing selected calls no engine and counts 0.
    switch (stage) {
    case Stage::Caches:
        if (run->caches.isEmpty())
            return next(RemovalResult{}, {});
        run->await(run, run->target.operations.cleanCaches(run->caches), [run, next](std::optional<RemovalResult> r) {
            next(std::move(r), noResultFor(run->caches, [](const CacheCategory &c) { return c.path; }));
        });
        return;
    case Stage::Developer:
        if (run->targets.isEmpty())
            return next(RemovalResult{}, {});
        run->await(run, run->target.operations.cleanDeveloper(run->targets), [run, next](std::optional<RemovalResult> r) {
            next(std::move(r), noResultFor(run->targets, [](const DeveloperTarget &t) { return t.path; }));
        });
        return;
    case Stage::Trash:
        if (run->items.isEmpty())
            return next(RemovalResult{}, {});
        run->await(run, run->target.operations.deleteTrash(run->items), [run, next](std::optional<RemovalResult> r) {
            next(std::move(r), noResultFor(run->items, [](const FileItem &i) { return i.path(); }));
        });
        return;
    }
}

void SmartCleanViewModel::refreshFigures(const std::shared_ptr<CleaningRun> &run)
{
    // The dashboard's figures measured again, each written as its scan returns; the review's lists
    // keep what the analysis found.
    const auto write = [run](const AppState::MeasuredStages &measured) {
        if (run->target.state)
            run->target.state->takeMeasuredStages(measured);
    };
    const auto totals = [](const auto &found) -> std::optional<ScanStageTotals> {
        return found ? std::optional(ScanStageTotals::of(*found)) : std::nullopt;
    };
    run->await(run, run->target.operations.scanCaches(), [=](std::optional<QList<CacheCategory>> found) {
        const std::optional<ScanStageTotals> caches = totals(found);
        write({caches, std::nullopt, std::nullopt});
        run->await(run, run->target.operations.scanDeveloper(), [=](std::optional<QList<DeveloperTarget>> found) {
            const std::optional<ScanStageTotals> developer = totals(found);
            write({caches, developer, std::nullopt});
            run->await(run, run->target.operations.listTrash(), [=](std::optional<QList<TrashOffer>> found) {
                write({caches, developer, totals(found)});
                run->await(run, run->target.operations.pause(), [run](std::optional<bool>) {
                    if (run->target.model)
                        run->target.model->finishCleaning(run->total);
                    run->hold.reset();
                });
            });
        });
    });
}

void SmartCleanViewModel::finishCleaning(const RemovalResult &result)
{
    m_freedBytes = result.bytesFreed;
    // The promise of each chosen item that was gone whole, and of each chosen folder left as a
    // link (none of it went), as the choice promised it: what the freed figure leaves out.
    QSet<QString> gone;
    QSet<QString> linked;
    for (const RemovalFailure &failure : result.failures) {
        if (failure.gone)
            gone.insert(failure.path);
        else if (failure.linked)
            linked.insert(failure.path);
    }
    m_alreadyGoneBytes = saturatingAdd(result.bytesAlreadyGone, promisedAt(gone));
    m_leftAsLinksBytes = promisedAt(linked);
    m_failureCount = int(result.failures.size());
    m_report->report(result);
    emit finishedChanged();
    setFlowState(FlowState::Finished);
    emit cleanupFinished(m_freedBytes);
}

SmartCleanViewModel::Outcome SmartCleanViewModel::outcome() const
{
    if (m_failureCount == 0)
        return Outcome::Success;
    return m_freedBytes > 0 ? Outcome::PartialFailure : Outcome::NothingRemoved;
}

QString SmartCleanViewModel::failureTitle() const
{
    return m_report->title();
}

QString SmartCleanViewModel::failureText() const
{
    return CleanupReport::leftBehind(m_report->result());
}

QString SmartCleanViewModel::alreadyGoneText() const
{
    if (m_alreadyGoneBytes <= 0)
        return {};
    return QStringLiteral("%1 of the chosen items was already gone: another program removed it after the review.")
        .arg(formatBytes(m_alreadyGoneBytes));
}

QString SmartCleanViewModel::leftAsLinksText() const
{
    if (m_leftAsLinksBytes <= 0)
        return {};
    return QStringLiteral("%1 of the chosen items was left where it is: ").arg(formatBytes(m_leftAsLinksBytes))
           + (m_report->result().linkedCount() == 1
                  ? QStringLiteral("the folder that held it became a link after the review.")
                  : QStringLiteral("the folders that held it became links after the review."));
}

QString SmartCleanViewModel::nothingRemovedText() const
{
    if (outcome() != Outcome::NothingRemoved)
        return {};
    const QString nothing = QStringLiteral("Nothing was removed, so no space was reclaimed.");
    const RemovalResult &result = m_report->result();
    // What another program removed first is not on disk, what the user excluded was kept on
    // purpose and a folder that is a link now was left as it is: say so rather than that it
    // could not be removed.
    const int stays = CleanupReport::countsOf(result).stays;
    if (stays == 0)
        return nothing + u' ' + CleanupReport::leftBehind(result);
    return nothing + (stays == 1 ? QStringLiteral(" The item is still on disk.") : QStringLiteral(" The items are still on disk."));
}

void SmartCleanViewModel::backToDashboard()
{
    setFlowState(FlowState::Ready);
    if (m_appState)
        m_appState->setSelectedCategory(CleanCategory::dashboard);
}
