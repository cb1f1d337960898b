#include "viewmodels/developer/DeveloperViewModel.h"

#include "core/engines/DeveloperCleanEngine.h"
#include "core/platform/FileOps.h"
#include "core/platform/Paths.h"
#include "core/services/FutureResult.h"
#include "viewmodels/developer/DeveloperPresentation.h"

#include <QThreadPool>

namespace DF = DeveloperFiltering;

namespace {

const QUuid &idOf(const DeveloperTarget &target) { return target.id; }

static_assert(int(DeveloperViewModel::AgeFilter::Active) == int(DF::AgeFilter::active));
static_assert(int(DeveloperViewModel::SortOrder::NameAZ) == int(DF::SortOrder::nameAZ));

} // namespace

DeveloperViewModel::DeveloperViewModel(QObject *parent)
    : QObject(parent)
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_rows(new DeveloperTargetListModel(this))
{
    connect(m_tracker, &OperationTracker::isScanningChanged, this, [this] {
        emit isScanningChanged();
        updateContentState();
    });
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &DeveloperViewModel::isCleaningChanged);
    // A clean-up that leaves a row smaller changes the total without touching the selection.
    connect(this, &DeveloperViewModel::selectionChanged, this, &DeveloperViewModel::selectedSizeChanged);
    connect(this, &DeveloperViewModel::targetsChanged, this, &DeveloperViewModel::selectedSizeChanged);
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(std::chrono::milliseconds(600));
    connect(&m_recheck, &QTimer::timeout, this, &DeveloperViewModel::recheckBuildTools);
}

DeveloperViewModel::~DeveloperViewModel()
{
    // A clean-up runs to its end without holding up the window: the engine is let go on a
    // worker, where its destructor stops a scan and waits for the clean-up. The reclaim
    // recorder still holds the clean-up's future and records what it freed.
    if (m_engine && m_tracker->pendingFutures() > 0)
        QThreadPool::globalInstance()->start([engine = std::move(m_engine)]() mutable { engine.reset(); });
}

std::optional<DeveloperCategory> DeveloperViewModel::category(CategoryFilter filter)
{
    switch (filter) {
    case CategoryFilter::AllCategories: return std::nullopt;
    case CategoryFilter::DerivedData: return DeveloperCategory::xcodeDerivedData;
    case CategoryFilter::XcodeSystem: return DeveloperCategory::xcodeSystem;
    case CategoryFilter::PackageManagers: return DeveloperCategory::packageManagers;
    case CategoryFilter::IdeCaches: return DeveloperCategory::ideCaches;
    }
    return std::nullopt;
}

DeveloperViewModel::CategoryFilter DeveloperViewModel::categoryFilterFor(std::optional<DeveloperCategory> category)
{
    if (!category)
        return CategoryFilter::AllCategories;
    switch (*category) {
    case DeveloperCategory::xcodeDerivedData: return CategoryFilter::DerivedData;
    case DeveloperCategory::xcodeSystem: return CategoryFilter::XcodeSystem;
    case DeveloperCategory::packageManagers: return CategoryFilter::PackageManagers;
    case DeveloperCategory::ideCaches: return CategoryFilter::IdeCaches;
    }
    return CategoryFilter::AllCategories;
}

QStringList DeveloperViewModel::sortOrderTitles()
{
    QStringList titles;
    for (const DF::SortOrder order : DF::sortOrders())
        titles.append(DeveloperFiltering::rawValue(order));
    return titles;
}

QVariantList DeveloperViewModel::ageChips()
{
    QVariantList chips;
    for (const DF::AgeFilter filter : DF::ageFilters()) {
        chips.append(QVariantMap{
            {QStringLiteral("filter"), QVariant::fromValue(static_cast<DeveloperViewModel::AgeFilter>(filter))},
            {QStringLiteral("title"), DeveloperFiltering::rawValue(filter)},
            {QStringLiteral("symbol"), filter == DF::AgeFilter::all ? QString() : QStringLiteral("clock")},
        });
    }
    return chips;
}

QString DeveloperViewModel::homePath() const { return m_homePath.isEmpty() ? Paths::homePath() : m_homePath; }

void DeveloperViewModel::setHomePath(const QString &path)
{
    if (path == m_homePath)
        return;
    m_homePath = path;
    emit homePathChanged();
}

void DeveloperViewModel::setOperations(Operations operations) { m_operations = std::move(operations); }

void DeveloperViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

void DeveloperViewModel::setNow(const QDateTime &now)
{
    m_now = now;
    m_rows->setNow(now);
    refreshRows();
}

DeveloperViewModel::Operations &DeveloperViewModel::operations()
{
    if (!m_operations) {
        m_engine = std::make_shared<DeveloperCleanEngine>(homePath());
        DeveloperCleanEngine *engine = m_engine.get();
        m_operations = Operations{
            [engine] { return engine->scan(); },
            [engine](const QList<DeveloperTarget> &targets) { return engine->clean(targets); },
            [engine] { return engine->checkRunningDeveloperTools(); },
            [engine] { engine->quitXcode(); },
        };
    }
    return *m_operations;
}

// ---- Filters, sort and derived values

void DeveloperViewModel::setFilterState(const std::function<void()> &change)
{
    const bool hadFilters = hasViewFilters();
    change();
    if (hadFilters != hasViewFilters())
        emit viewFiltersChanged();
    refreshRows();
}

void DeveloperViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    refreshRows();
}

void DeveloperViewModel::setCategoryValue(std::optional<DeveloperCategory> category)
{
    if (category == m_category)
        return;
    setFilterState([&] {
        m_category = category;
        emit categoryFilterChanged();
    });
}

void DeveloperViewModel::setAgeFilter(AgeFilter filter)
{
    const auto value = static_cast<DeveloperFiltering::AgeFilter>(filter);
    if (value == m_ageFilter)
        return;
    setFilterState([&] {
        m_ageFilter = value;
        emit ageFilterChanged();
    });
}

void DeveloperViewModel::setSortOrder(SortOrder order)
{
    const auto value = static_cast<DeveloperFiltering::SortOrder>(order);
    if (value == m_sortOrder)
        return;
    m_sortOrder = value;
    emit sortOrderChanged();
    refreshRows();
}

void DeveloperViewModel::setSortOrderTitle(const QString &title)
{
    for (const DeveloperFiltering::SortOrder order : DeveloperFiltering::sortOrders()) {
        if (DeveloperFiltering::rawValue(order) == title)
            setSortOrder(static_cast<SortOrder>(order));
    }
}

QList<DeveloperTarget> DeveloperViewModel::filteredTargets() const
{
    return DeveloperFiltering::filtered(m_targets, {m_category, m_ageFilter, m_searchText, m_sortOrder, now()});
}

qint64 DeveloperViewModel::selectedSize() const
{
    return m_selection.sum(m_targets, idOf, [](const DeveloperTarget &target) { return target.size; });
}

qint64 DeveloperViewModel::maxSize() const
{
    qint64 largest = 0;
    for (const DeveloperTarget &target : m_targets)
        largest = std::max(largest, target.size);
    return m_targets.isEmpty() ? 1 : largest;
}

qint64 DeveloperViewModel::totalSize() const
{
    qint64 total = 0;
    for (const DeveloperTarget &target : m_targets)
        total += target.size;
    return total;
}

QList<DeveloperFiltering::CategorySlice> DeveloperViewModel::categorySlices() const
{
    return DeveloperFiltering::categorySlices(m_targets);
}

QVariantList DeveloperViewModel::categorySliceValues() const
{
    QVariantList values;
    for (const DeveloperFiltering::CategorySlice &slice : categorySlices()) {
        values.append(QVariantMap{
            {QStringLiteral("id"), DeveloperPresentation::categoryTitle(slice.category)},
            {QStringLiteral("category"), QVariant::fromValue(categoryFilterFor(slice.category))},
            {QStringLiteral("size"), QVariant::fromValue<qint64>(slice.size)},
            {QStringLiteral("count"), slice.count},
            {QStringLiteral("proportion"), slice.proportion},
            {QStringLiteral("percent"), qint64(slice.proportion * 100)},
            {QStringLiteral("colorName"), DeveloperPresentation::categoryColorName(slice.category)},
        });
    }
    return values;
}

QVariantList DeveloperViewModel::sectionValues() const
{
    QVariantList values;
    for (const DeveloperCategory category : DeveloperCategories::allCases()) {
        qint64 size = 0;
        int count = 0;
        for (const DeveloperTarget &target : m_rows->rows()) {
            if (target.category == category) {
                size += target.size;
                ++count;
            }
        }
        if (count == 0)
            continue;
        values.append(QVariantMap{
            {QStringLiteral("category"), QVariant::fromValue(categoryFilterFor(category))},
            {QStringLiteral("title"), DeveloperPresentation::categoryTitle(category)},
            {QStringLiteral("symbol"), DeveloperPresentation::categorySymbol(category)},
            {QStringLiteral("colorName"), DeveloperPresentation::categoryColorName(category)},
            {QStringLiteral("size"), QVariant::fromValue<qint64>(size)},
            {QStringLiteral("count"), count},
        });
    }
    return values;
}

void DeveloperViewModel::updateContentState()
{
    const ContentState state = ScreenContent::stateFor(isScanning(), m_rows->count(), m_targets.size());
    if (state == m_contentState)
        return;
    m_contentState = state;
    emit contentStateChanged();
}

QString DeveloperViewModel::filteredEmptyDescription() const
{
    return ScreenContent::filteredEmptyDescription(m_searchText, QStringLiteral("active developer filters"));
}

QString DeveloperViewModel::hintText() const
{
    if (!m_category)
        return QStringLiteral("Click any segment to filter • Stale build caches recommended for removal");
    return QStringLiteral("Filtered to %1 • Click bar again to show all").arg(DeveloperPresentation::categoryTitle(*m_category));
}

QString DeveloperViewModel::batchCleanTitle() const { return DeveloperPresentation::batchCleanTitle(m_selection.count()); }

QString DeveloperViewModel::buildToolTitle() const { return DeveloperPresentation::buildToolTitle(m_activeBuildTools); }

QString DeveloperViewModel::buildToolMessage() const { return DeveloperPresentation::buildToolMessage(m_activeBuildTools); }

bool DeveloperViewModel::offersQuitXcode() const { return DeveloperPresentation::offersQuitXcode(m_activeBuildTools); }

std::optional<DeveloperTarget> DeveloperViewModel::targetByID(const QUuid &id) const
{
    for (const DeveloperTarget &target : m_targets) {
        if (target.id == id)
            return target;
    }
    return std::nullopt;
}

QVariantMap DeveloperViewModel::target(const QString &id) const
{
    const std::optional<DeveloperTarget> found = targetByID(QUuid::fromString(id));
    if (!found)
        return {};
    return {
        {QStringLiteral("id"), found->id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("displayName"), DeveloperPresentation::displayName(found->name)},
        {QStringLiteral("path"), found->path},
        {QStringLiteral("size"), QVariant::fromValue<qint64>(found->size)},
        {QStringLiteral("symbol"), found->systemImage},
        {QStringLiteral("colorName"), DeveloperPresentation::categoryColorName(found->category)},
        {QStringLiteral("title"), DeveloperPresentation::singleCleanTitle(*found)},
        {QStringLiteral("subtitle"), DeveloperPresentation::singleCleanSubtitle(*found)},
    };
}

// ---- List and selection

void DeveloperViewModel::setTargets(QList<DeveloperTarget> targets)
{
    m_targets = std::move(targets);
    m_rows->setMaxSize(maxSize());
    emit targetsChanged();
    refreshRows();
}

void DeveloperViewModel::selectionUpdated(bool changed)
{
    if (!changed)
        return;
    m_rows->setSelection(m_selection.ids());
    emit selectionChanged();
}

void DeveloperViewModel::refreshRows()
{
    const QList<DeveloperTarget> filtered = filteredTargets();
    // One section while a category is chosen, else the sections in category order.
    m_rows->setHomePath(homePath());
    m_rows->setRows(m_category ? filtered : DeveloperFiltering::bySection(filtered));
    emit filteredChanged();
    updateContentState();
}

void DeveloperViewModel::autoSelectTargets()
{
    const QDateTime at = now();
    QSet<QUuid> chosen;
    for (const DeveloperTarget &target : m_targets) {
        if (DeveloperFiltering::isPreselected(target, at))
            chosen.insert(target.id);
    }
    selectionUpdated(m_selection.replace(std::move(chosen)));
}

void DeveloperViewModel::selectAllFiltered() { selectionUpdated(m_selection.insertAll(m_rows->rows(), idOf)); }

void DeveloperViewModel::deselectAll() { selectionUpdated(m_selection.removeAll(m_rows->rows(), idOf)); }

void DeveloperViewModel::toggleSelection(const QString &id) { toggleSelection(QUuid::fromString(id)); }

void DeveloperViewModel::toggleSelection(const QUuid &id)
{
    if (id.isNull() || !targetByID(id))
        return;
    selectionUpdated(m_selection.toggle(id));
}

void DeveloperViewModel::selectSection(CategoryFilter filter)
{
    const auto chosen = category(filter);
    selectionUpdated(m_selection.insertWhere(m_rows->rows(), idOf, [&](const DeveloperTarget &t) { return t.category == chosen; }));
}

void DeveloperViewModel::deselectSection(CategoryFilter filter)
{
    const auto chosen = category(filter);
    selectionUpdated(m_selection.removeWhere(m_rows->rows(), idOf, [&](const DeveloperTarget &t) { return t.category == chosen; }));
}

void DeveloperViewModel::toggleCategoryFilter(CategoryFilter filter)
{
    setCategoryFilter(categoryFilter() == filter ? CategoryFilter::AllCategories : filter);
}

void DeveloperViewModel::resetView()
{
    setCategoryValue(std::nullopt);
    setAgeFilter(AgeFilter::AllAges);
}

void DeveloperViewModel::clearFilters()
{
    setSearchText(QString());
    resetView();
}

// ---- Running developer tools

void DeveloperViewModel::setActiveBuildTools(const QStringList &tools)
{
    if (tools == m_activeBuildTools)
        return;
    m_activeBuildTools = tools;
    emit activeBuildToolsChanged();
}

void DeveloperViewModel::recheckBuildTools()
{
    m_recheck.stop();
    const quint64 generation = ++m_toolsGeneration;
    FutureResult::whenFinished(this, operations().runningTools(), [this, generation](std::optional<QStringList> tools) {
        if (generation == m_toolsGeneration && tools)
            setActiveBuildTools(*tools);
    });
}

void DeveloperViewModel::refreshActiveBuildTools() { m_recheck.start(); }

void DeveloperViewModel::quitXcode()
{
    operations().quitXcode();
    refreshActiveBuildTools();
}

// ---- Scans and clean-ups

void DeveloperViewModel::scanTargets() { startScan(); }

void DeveloperViewModel::startScan(OperationTracker::CleanupHold hold, std::function<void()> ended)
{
    recheckBuildTools();
    m_tracker->rescan(std::move(hold), operations().scan(),
                      [this](std::optional<QList<DeveloperTarget>> found) { applyScan(std::move(found)); }, std::move(ended));
}

void DeveloperViewModel::applyScan(std::optional<QList<DeveloperTarget>> found)
{
    // A scan that gave nothing (cancelled, failed) leaves the list as it was.
    if (!found)
        return;
    // The ids are new with every scan: the automatic selection over the new list replaces the
    // old one, so nothing selected before can stay selected without a row.
    setTargets(std::move(*found));
    autoSelectTargets();
}

void DeveloperViewModel::setLastCleanedBytes(qint64 bytes)
{
    if (bytes == m_lastCleanedBytes)
        return;
    m_lastCleanedBytes = bytes;
    emit lastCleanedBytesChanged();
}

void DeveloperViewModel::cleanSelected()
{
    QList<DeveloperTarget> chosen;
    for (const DeveloperTarget &target : m_targets) {
        if (m_selection.contains(target.id))
            chosen.append(target);
    }
    m_tracker->cleanRecorded(m_recorder, CleanCategory::developer, operations().clean(chosen),
                             [this](std::optional<RemovalResult> result, OperationTracker::CleanupHold hold) {
                                 finishCleanSelected(result, std::move(hold));
                             });
}

void DeveloperViewModel::finishCleanSelected(const std::optional<RemovalResult> &result, OperationTracker::CleanupHold hold)
{
    if (!result) {
        emit cleanupFailed();
        return;
    }
    setLastCleanedBytes(result->bytesFreed);
    m_report->report(*result);
    // The clean-up counts until its rescan has ended.
    const qint64 bytes = result->bytesFreed;
    startScan(std::move(hold), [this, bytes] { emit selectedCleaned(bytes); });
}

void DeveloperViewModel::cleanTarget(const QString &id)
{
    const std::optional<DeveloperTarget> target = targetByID(QUuid::fromString(id));
    if (!target)
        return;
    m_tracker->cleanRecorded(m_recorder, CleanCategory::developer, operations().clean({*target}),
                             [this, target = *target](std::optional<RemovalResult> result) { finishCleanTarget(target, result); });
}

void DeveloperViewModel::finishCleanTarget(const DeveloperTarget &target, const std::optional<RemovalResult> &result)
{
    if (!result) {
        emit cleanupFailed();
        return;
    }
    setLastCleanedBytes(result->bytesFreed);
    m_report->report(*result);
    // The row goes only when the target is really gone: the engine freed its bytes without
    // a failure, or nothing is left at its path. A target that was skipped (excluded) or
    // could not be removed stays listed.
    const bool cleared = result->bytesFreed > 0 && !result->failedAt(target.path);
    if (cleared || !FileOps::exists(target.path)) {
        QList<DeveloperTarget> kept = m_targets;
        kept.removeIf([&](const DeveloperTarget &t) { return t.id == target.id; });
        if (kept.size() != m_targets.size())
            setTargets(std::move(kept));
        selectionUpdated(m_selection.keepListed(m_targets, idOf));
    } else {
        // A target that stays shows what is left of it.
        QList<DeveloperTarget> measured = m_targets;
        if (applyRemainingSizes(measured, *result))
            setTargets(std::move(measured));
    }
    emit targetCleaned(result->bytesFreed);
}
