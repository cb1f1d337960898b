/*
 * Implements the Developer screen's view model on CleanableListViewModel. The constructor wires a
 * CleanableTargets holder to scan, clean and measure-again closures. Each closure calls
 * operations() only when it runs, so Operations installed later through setOperations still apply;
 * otherwise closures over a DeveloperCleanEngine from ownEngine serve. The category and age
 * filters, the search text, the sort order and now() go to DeveloperFiltering::filtered, and
 * showRows pushes the result into the row model, grouped by section unless a category is chosen.
 * The running-tools check is delayed by a single-shot timer and guarded by a generation counter,
 * so only the latest answer is applied.
 */
#include "viewmodels/developer/DeveloperViewModel.h"

#include "core/engines/DeveloperCleanEngine.h"
#include "core/platform/FileOps.h"
#include "core/services/FutureResult.h"
#include "viewmodels/developer/DeveloperPresentation.h"

namespace DF = DeveloperFiltering;

namespace {

// The static_casts between these enums and DeveloperFiltering's (ageFilter, setAgeFilter,
// sortOrder, ageChips, filteredTargets) need both sides to list their values in the same order;
// these pin the last member of each pair to the same value.
static_assert(int(DeveloperViewModel::AgeFilter::Active) == int(DF::AgeFilter::active));
static_assert(int(DeveloperViewModel::SortOrder::NameAZ) == int(DF::SortOrder::nameAZ));

} // namespace

// The delegates capture this and call operations() on every use rather than once here, which is
// why setOperations can replace the engine after construction.
DeveloperViewModel::DeveloperViewModel(QObject *parent)
    : CleanableListViewModel(CleanCategory::developer,
                             {sortOrderTitles(), QStringLiteral("active developer filters"),
                              QStringLiteral("Click any segment to filter • Stale build caches recommended for removal"),
                              DeveloperPresentation::batchCleanTitle},
                             parent)
    , m_targets(this, new DeveloperTargetListModel(this), [this] { return operations().scan(); },
                [this](const QList<DeveloperTarget> &targets) { return operations().clean(targets); },
                [this](const QList<DeveloperTarget> &targets) {
                    // The measureAgain member is passed as it stands and may be an empty
                    // std::function; MeasureAgain::ask receives it either way.
                    return MeasureAgain<DeveloperTarget>::ask(operations().measureAgain, targets);
                })
{
    // Scan results change targetCount, totalSize, maxSize and categorySlices, which all notify
    // through targetsChanged, so the base class's scannedChanged is forwarded to it.
    connect(this, &CleanableListViewModel::scannedChanged, this, &DeveloperViewModel::targetsChanged);
    // Single-shot, so refreshActiveBuildTools restarting it folds several calls within 600 ms into
    // one check.
    m_recheck.setSingleShot(true);
    m_recheck.setInterval(std::chrono::milliseconds(600));
    connect(&m_recheck, &QTimer::timeout, this, &DeveloperViewModel::recheckBuildTools);
}

// AllCategories maps to no category, which the filtering treats as no category filter; every other
// value names exactly one DeveloperCategory.
std::optional<DeveloperCategory> DeveloperViewModel::category(CategoryFilter filter)
{
    switch (filter) {
    case CategoryFilter::AllCategories: return std::nullopt;
    case CategoryFilter::DerivedData: return DeveloperCategory::xcodeDerivedData;
    case CategoryFilter::XcodeSystem: return DeveloperCategory::xcodeSystem;
    case CategoryFilter::PackageManagers: return DeveloperCategory::packageManagers;
    case CategoryFilter::IdeCaches: return DeveloperCategory::ideCaches;
    }
    // Reached only for an integer outside the enum, such as a bad value cast from QML; it falls
    // back to no filter.
    return std::nullopt;
}

// Inverse of category(): category(categoryFilterFor(c)) gives back c for every value, and an empty
// optional gives AllCategories.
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

// The titles follow DF::sortOrders(), so a title's index is the sortOrderIndex that sortOrder()
// casts to SortOrder.
QStringList DeveloperViewModel::sortOrderTitles()
{
    QStringList titles;
    for (const DF::SortOrder order : DF::sortOrders())
        titles.append(DeveloperFiltering::rawValue(order));
    return titles;
}

// Each chip carries the view-model enum rather than DF's, so QML can hand it straight back to
// setAgeFilter; the "all" chip gets an empty symbol, every other chip "clock".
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

void DeveloperViewModel::setNow(const QDateTime &now)
{
    // Once set and valid, m_now replaces the current time in now(), so ages, filtering and the
    // automatic selection all measure from it.
    m_now = now;
    rows()->setNow(now);
    // The row model gets the same moment first, and refreshRows then re-derives the rows with the
    // new ages.
    refreshRows();
}

// Installed operations are returned as a copy; otherwise a fresh set of closures is built on each
// call around the engine pointer from ownEngine.
DeveloperViewModel::Operations DeveloperViewModel::operations()
{
    if (m_operations)
        return *m_operations;
    DeveloperCleanEngine *engine = ownEngine<DeveloperCleanEngine>();
    return {[engine] { return engine->scan(); },
            [engine](const QList<DeveloperTarget> &targets) { return engine->clean(targets); },
            [engine] { return engine->checkRunningDeveloperTools(); }, [engine] { engine->quitXcode(); },
            [engine](const QList<DeveloperTarget> &targets) { return engine->measureAgain(targets); }};
}

// ---- Filters, sort and derived values

void DeveloperViewModel::setCategoryValue(std::optional<DeveloperCategory> category)
{
    // setFilter receives the field, the new value and the signal for categoryFilterChanged.
    setFilter(m_category, category, &DeveloperViewModel::categoryFilterChanged);
}

void DeveloperViewModel::setAgeFilter(AgeFilter filter)
{
    setFilter(m_ageFilter, static_cast<DF::AgeFilter>(filter), &DeveloperViewModel::ageFilterChanged);
}

// Only the category and age filters are reset; the search text and sort order are not touched
// here.
void DeveloperViewModel::resetView()
{
    setCategoryValue(std::nullopt);
    setAgeFilter(AgeFilter::AllAges);
}

QList<DeveloperTarget> DeveloperViewModel::filteredTargets() const
{
    // Passes now() once into the filter options, so every target in one call is aged against the
    // same instant.
    return DeveloperFiltering::filtered(targets(), {m_category, m_ageFilter, searchText(), static_cast<DF::SortOrder>(sortOrderIndex()), now()});
}

QList<DeveloperFiltering::CategorySlice> DeveloperViewModel::categorySlices() const
{
    // Slices are taken over all scanned targets, not the filtered ones, so the category bar keeps
    // showing the whole scan while filters are on.
    return DeveloperFiltering::categorySlices(targets());
}

QVariantList DeveloperViewModel::categorySliceValues() const
{
    QVariantList values;
    for (const DeveloperFiltering::CategorySlice &slice : categorySlices()) {
        // percent truncates toward zero: a proportion of 0.257 gives 25.7 and then 25, so the
        // listed percents can add up to less than 100.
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
    using namespace DeveloperPresentation;
    // Sections are grouped by DeveloperTarget::category and follow DeveloperCategories::allCases()
    // order; each carries its CategoryFilter value so QML can pass it to selectSection or
    // deselectSection.
    return m_targets.sectionValues(QStringLiteral("category"), DeveloperCategories::allCases(), &DeveloperTarget::category,
                                   [](DeveloperCategory category) {
                                       return Section{QVariant::fromValue(categoryFilterFor(category)), categoryTitle(category),
                                                      categorySymbol(category), categoryColorName(category)};
                                   });
}

QString DeveloperViewModel::barFilterTitle() const
{
    // With no category filter the title is empty.
    return m_category ? DeveloperPresentation::categoryTitle(*m_category) : QString();
}

QString DeveloperViewModel::buildToolTitle() const { return DeveloperPresentation::buildToolTitle(m_activeBuildTools); }

QString DeveloperViewModel::buildToolMessage() const { return DeveloperPresentation::buildToolMessage(m_activeBuildTools); }

bool DeveloperViewModel::offersQuitXcode() const { return DeveloperPresentation::offersQuitXcode(m_activeBuildTools); }

QVariantMap DeveloperViewModel::target(const QString &id) const
{
    using namespace DeveloperPresentation;
    // The map builder gets only the target that the id names; an id that names none gives the
    // empty map the header describes.
    return m_targets.sheetValues(id, [](const DeveloperTarget &found) {
        return QVariantMap{
            {QStringLiteral("displayName"), displayName(found.name)},
            {QStringLiteral("symbol"), found.systemImage},
            {QStringLiteral("colorName"), categoryColorName(found.category)},
            {QStringLiteral("title"), singleCleanTitle(found)},
            {QStringLiteral("subtitle"), singleCleanSubtitle(found)},
        };
    });
}

// ---- List and selection

void DeveloperViewModel::showRows()
{
    // The filtered list is computed once and used for both the grouped and the ungrouped case.
    const QList<DeveloperTarget> filtered = filteredTargets();
    // One section while a category is chosen, else the sections in category order.
    rows()->setHomePath(homePath());
    rows()->setRows(m_category ? filtered : DeveloperFiltering::bySection(filtered));
}

QSet<QUuid> DeveloperViewModel::automaticSelection() const
{
    // Read once so every target is judged against the same moment even if the clock moves during
    // the pass.
    const QDateTime at = now();
    return m_targets.idsWhere([&](const DeveloperTarget &target) { return DeveloperFiltering::isPreselected(target, at); });
}

void DeveloperViewModel::selectSection(CategoryFilter filter)
{
    // The flag true selects and false deselects; deselectSection shares this path.
    m_targets.selectSection(&DeveloperTarget::category, category(filter), true);
}

void DeveloperViewModel::deselectSection(CategoryFilter filter)
{
    m_targets.selectSection(&DeveloperTarget::category, category(filter), false);
}

void DeveloperViewModel::toggleCategoryFilter(CategoryFilter filter)
{
    // toggleFilter turns the filter off when the chosen category already is the filter, and sets
    // it otherwise.
    toggleFilter(m_category, category(filter), &DeveloperViewModel::categoryFilterChanged);
}

// ---- Running developer tools

void DeveloperViewModel::setActiveBuildTools(const QStringList &tools)
{
    // Equal lists emit nothing, so an unchanged answer from a recheck leaves the four tool
    // properties alone.
    if (tools == m_activeBuildTools)
        return;
    m_activeBuildTools = tools;
    emit activeBuildToolsChanged();
}

void DeveloperViewModel::recheckBuildTools()
{
    // A check starting now makes any pending delayed one redundant, so the timer is stopped.
    m_recheck.stop();
    // Each check takes a new generation. If check 3 answers after check 4 has started, 3 != 4 and
    // its answer is dropped.
    const quint64 generation = ++m_toolsGeneration;
    FutureResult::whenFinished(this, operations().runningTools(), [this, generation](std::optional<QStringList> tools) {
        // An empty optional leaves the last known list as it was.
        if (generation == m_toolsGeneration && tools)
            setActiveBuildTools(*tools);
    });
}

// start() restarts a running timer, so each call pushes the check back by the full interval.
void DeveloperViewModel::refreshActiveBuildTools() { m_recheck.start(); }

void DeveloperViewModel::quitXcode()
{
    // The check is delayed rather than run at once, so it looks again only once the recheck
    // interval has passed after asking Xcode to quit.
    operations().quitXcode();
    refreshActiveBuildTools();
}

// ---- Clean-ups

void DeveloperViewModel::cleanTarget(const QString &id)
{
    // A malformed id string gives a null QUuid from QUuid::fromString.
    m_targets.cleanOne(QUuid::fromString(id), [this](const DeveloperTarget &target, const RemovalResult &result) {
        // Recorded even when zero bytes were freed.
        setLastCleanedBytes(result.bytesFreed);
        // The row goes only when the target is really gone: the engine freed its bytes without
        // a failure, or nothing is left at its path. A target that keeps an excluded item, or that
        // could not be removed stays listed, with what is left; one that was skipped because it
        // is excluded now leaves with every excluded row once the report has it.
        const bool cleared = result.bytesFreed > 0 && !result.failedAt(target.path) && !result.leftAtOrInside(target.path);
        // With 500 bytes freed, no failure and nothing left, the row is dropped. With 0 bytes
        // freed but the path missing, it is also dropped. With bytes freed but a failure at a path
        // that still exists, the row shrinks to what the result reports.
        if (cleared || !FileOps::exists(target.path))
            m_targets.drop([&](const DeveloperTarget &t) { return t.id == target.id; });
        else
            m_targets.shrink(result);
        // Emitted on every outcome, whether the row was dropped or shrunk.
        emit targetCleaned(result.bytesFreed);
    });
}
