#include "viewmodels/caches/CachesViewModel.h"

#include "core/engines/CacheEngine.h"
#include "core/platform/FileNames.h"
#include "core/platform/Paths.h"
#include "viewmodels/caches/CacheGrouping.h"
#include "viewmodels/caches/CachePresentation.h"

#include <QCollator>
#include <QThreadPool>
#include <QVariantMap>

#include <algorithm>

namespace {

const QUuid &idOf(const CacheCategory &category) { return category.id; }

} // namespace

CachesViewModel::CachesViewModel(QObject *parent)
    : QObject(parent)
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_rows(new CacheCategoryListModel(this))
{
    connect(m_tracker, &OperationTracker::isScanningChanged, this, [this] {
        emit isScanningChanged();
        updateContentState();
    });
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &CachesViewModel::isCleaningChanged);
    // A clean-up that leaves a row smaller changes the total without touching the selection.
    connect(this, &CachesViewModel::selectionChanged, this, &CachesViewModel::selectedSizeChanged);
    connect(this, &CachesViewModel::categoriesChanged, this, &CachesViewModel::selectedSizeChanged);
}

CachesViewModel::~CachesViewModel()
{
    // A clean-up runs to its end without holding up the window: the engine is let go on a
    // worker, where its destructor stops a scan and waits for the clean-up. The reclaim
    // recorder still holds the clean-up's future and records what it freed.
    if (m_engine && m_tracker->pendingFutures() > 0)
        QThreadPool::globalInstance()->start([engine = std::move(m_engine)]() mutable { engine.reset(); });
}

std::optional<CacheCategory::SafetyLevel> CachesViewModel::safetyLevel(SafetyFilter filter)
{
    switch (filter) {
    case SafetyFilter::AllLevels: return std::nullopt;
    case SafetyFilter::Safe: return CacheCategory::SafetyLevel::safe;
    case SafetyFilter::Caution: return CacheCategory::SafetyLevel::caution;
    case SafetyFilter::Dangerous: return CacheCategory::SafetyLevel::dangerous;
    }
    return std::nullopt;
}

CachesViewModel::SafetyFilter CachesViewModel::safetyFilterFor(std::optional<CacheCategory::SafetyLevel> level)
{
    if (!level)
        return SafetyFilter::AllLevels;
    switch (*level) {
    case CacheCategory::SafetyLevel::safe: return SafetyFilter::Safe;
    case CacheCategory::SafetyLevel::caution: return SafetyFilter::Caution;
    case CacheCategory::SafetyLevel::dangerous: return SafetyFilter::Dangerous;
    }
    return SafetyFilter::AllLevels;
}

std::optional<CacheCategory::Group> CachesViewModel::group(GroupFilter filter)
{
    switch (filter) {
    case GroupFilter::AllGroups: return std::nullopt;
    case GroupFilter::UserCache: return CacheCategory::Group::userCache;
    case GroupFilter::SandboxCache: return CacheCategory::Group::sandboxCache;
    case GroupFilter::BrowserCache: return CacheCategory::Group::browserCache;
    case GroupFilter::Logs: return CacheCategory::Group::logs;
    case GroupFilter::BrokenPrefs: return CacheCategory::Group::brokenPrefs;
    }
    return std::nullopt;
}

CachesViewModel::GroupFilter CachesViewModel::groupFilterFor(std::optional<CacheCategory::Group> group)
{
    if (!group)
        return GroupFilter::AllGroups;
    switch (*group) {
    case CacheCategory::Group::userCache: return GroupFilter::UserCache;
    case CacheCategory::Group::sandboxCache: return GroupFilter::SandboxCache;
    case CacheCategory::Group::browserCache: return GroupFilter::BrowserCache;
    case CacheCategory::Group::logs: return GroupFilter::Logs;
    case CacheCategory::Group::brokenPrefs: return GroupFilter::BrokenPrefs;
    }
    return GroupFilter::AllGroups;
}

QString CachesViewModel::sortOrderRawValue(SortOrder order)
{
    switch (order) {
    case SortOrder::SizeDescending: return QStringLiteral("Largest First");
    case SortOrder::SizeAscending: return QStringLiteral("Smallest First");
    case SortOrder::NameAZ: return QStringLiteral("Name A-Z");
    case SortOrder::NameZA: return QStringLiteral("Name Z-A");
    }
    return {};
}

QStringList CachesViewModel::sortOrderTitles()
{
    return {sortOrderRawValue(SortOrder::SizeDescending), sortOrderRawValue(SortOrder::SizeAscending),
            sortOrderRawValue(SortOrder::NameAZ), sortOrderRawValue(SortOrder::NameZA)};
}

QString CachesViewModel::homePath() const { return m_homePath.isEmpty() ? Paths::homePath() : m_homePath; }

void CachesViewModel::setHomePath(const QString &path)
{
    if (path == m_homePath)
        return;
    m_homePath = path;
    // An engine made for the old home goes; the next scan makes one for the new home.
    if (m_engine && m_tracker->pendingFutures() == 0) {
        m_engine.reset();
        m_operations.reset();
    }
    emit homePathChanged();
}

void CachesViewModel::setOperations(Operations operations) { m_operations = std::move(operations); }

void CachesViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

CachesViewModel::Operations &CachesViewModel::operations()
{
    if (!m_operations) {
        m_engine = std::make_shared<CacheEngine>(homePath());
        CacheEngine *engine = m_engine.get();
        m_operations = Operations{
            [engine] { return engine->scan(); },
            [engine](const QList<CacheCategory> &categories) { return engine->clean(categories); },
        };
    }
    return *m_operations;
}

// ---- Filters, sort and derived values

void CachesViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    refreshRows();
}

void CachesViewModel::setSafetyLevelFilter(std::optional<CacheCategory::SafetyLevel> level)
{
    if (level == m_safetyFilter)
        return;
    const bool hadFilters = hasViewFilters();
    m_safetyFilter = level;
    emit safetyFilterChanged();
    if (hadFilters != hasViewFilters())
        emit viewFiltersChanged();
    refreshRows();
}

void CachesViewModel::setGroupFilterValue(std::optional<CacheCategory::Group> group)
{
    if (group == m_groupFilter)
        return;
    const bool hadFilters = hasViewFilters();
    m_groupFilter = group;
    emit groupFilterChanged();
    if (hadFilters != hasViewFilters())
        emit viewFiltersChanged();
    refreshRows();
}

void CachesViewModel::setSortOrder(SortOrder order)
{
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    emit sortOrderChanged();
    refreshRows();
}

void CachesViewModel::setSortOrderTitle(const QString &title)
{
    for (const SortOrder order : {SortOrder::SizeDescending, SortOrder::SizeAscending, SortOrder::NameAZ, SortOrder::NameZA}) {
        if (sortOrderRawValue(order) == title)
            setSortOrder(order);
    }
}

QList<CacheCategory> CachesViewModel::filteredCategories() const
{
    QList<CacheCategory> result;
    result.reserve(m_categories.size());
    for (const CacheCategory &category : m_categories) {
        if (!m_searchText.isEmpty() && !category.displayName.contains(m_searchText, Qt::CaseInsensitive)
            && !category.bundleID.contains(m_searchText, Qt::CaseInsensitive)
            && !category.path.contains(m_searchText, Qt::CaseInsensitive))
            continue;
        if (m_safetyFilter && category.safetyLevel != *m_safetyFilter)
            continue;
        if (m_groupFilter && category.group != *m_groupFilter)
            continue;
        result.append(category);
    }
    switch (m_sortOrder) {
    case SortOrder::SizeDescending:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.size > b.size; });
        break;
    case SortOrder::SizeAscending:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.size < b.size; });
        break;
    case SortOrder::NameAZ:
    case SortOrder::NameZA: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const int sign = m_sortOrder == SortOrder::NameAZ ? 1 : -1;
        std::stable_sort(result.begin(), result.end(), [&](const auto &a, const auto &b) {
            return sign * collator.compare(a.displayName, b.displayName) < 0;
        });
        break;
    }
    }
    return result;
}

qint64 CachesViewModel::selectedSize() const
{
    return m_selection.sum(m_categories, idOf, [](const CacheCategory &category) { return category.size; });
}

qint64 CachesViewModel::maxSize() const
{
    qint64 largest = 0;
    for (const CacheCategory &category : m_categories)
        largest = std::max(largest, category.size);
    return m_categories.isEmpty() ? 1 : largest;
}

qint64 CachesViewModel::totalSize() const
{
    qint64 total = 0;
    for (const CacheCategory &category : m_categories)
        total += category.size;
    return total;
}

QList<CacheGroupSlice> CachesViewModel::groupSlices() const
{
    QList<CacheGroupSlice> slices;
    const qint64 total = totalSize();
    if (m_categories.isEmpty() || total <= 0)
        return slices;
    for (const CacheCategory::Group group : CacheGroups::allCases()) {
        CacheGroupSlice slice;
        for (const CacheCategory &category : m_categories) {
            if (category.group == group) {
                slice.size += category.size;
                ++slice.count;
            }
        }
        if (slice.count == 0 || slice.size < 1)
            continue;
        slice.id = CacheGroups::rawValue(group);
        slice.group = group;
        slice.proportion = double(slice.size) / double(total);
        slice.colorName = CachePresentation::groupColorName(group);
        slices.append(slice);
    }
    return slices;
}

QVariantList CachesViewModel::groupSliceValues() const
{
    QVariantList values;
    for (const CacheGroupSlice &slice : groupSlices()) {
        values.append(QVariantMap{
            {QStringLiteral("id"), slice.id},
            {QStringLiteral("group"), QVariant::fromValue(groupFilterFor(slice.group))},
            {QStringLiteral("size"), QVariant::fromValue<qint64>(slice.size)},
            {QStringLiteral("count"), slice.count},
            {QStringLiteral("proportion"), slice.proportion},
            {QStringLiteral("percent"), qint64(slice.proportion * 100)},
            {QStringLiteral("colorName"), slice.colorName},
        });
    }
    return values;
}

QVariantList CachesViewModel::sectionValues() const
{
    QVariantList values;
    const auto groups = groupCacheCategoriesByGroup(m_rows->rows());
    for (const CacheCategory::Group group : CacheGroups::allCases()) {
        const QList<CacheCategory> members = groups.value(group);
        if (members.isEmpty())
            continue;
        qint64 size = 0;
        for (const CacheCategory &category : members)
            size += category.size;
        values.append(QVariantMap{
            {QStringLiteral("group"), QVariant::fromValue(groupFilterFor(group))},
            {QStringLiteral("title"), CachePresentation::groupTitle(group)},
            {QStringLiteral("symbol"), CachePresentation::groupSymbol(group)},
            {QStringLiteral("colorName"), CachePresentation::groupColorName(group)},
            {QStringLiteral("size"), QVariant::fromValue<qint64>(size)},
            {QStringLiteral("count"), int(members.size())},
        });
    }
    return values;
}

void CachesViewModel::updateContentState()
{
    const ContentState state = ScreenContent::stateFor(isScanning(), m_rows->count(), m_categories.size());
    if (state == m_contentState)
        return;
    m_contentState = state;
    emit contentStateChanged();
}

QString CachesViewModel::filteredEmptyDescription() const
{
    return ScreenContent::filteredEmptyDescription(m_searchText, QStringLiteral("selected cache filters"));
}

QString CachesViewModel::hintText() const
{
    if (!m_groupFilter)
        return QStringLiteral("Click any segment to filter • Safe caches pre-selected for cleanup");
    return QStringLiteral("Filtered to %1 • Click bar again to show all").arg(CacheGroups::rawValue(*m_groupFilter));
}

QString CachesViewModel::batchCleanTitle() const
{
    return QStringLiteral("Clean %1 Cache Targets?").arg(m_selection.count());
}

std::optional<CacheCategory> CachesViewModel::categoryByID(const QUuid &id) const
{
    for (const CacheCategory &category : m_categories) {
        if (category.id == id)
            return category;
    }
    return std::nullopt;
}

QVariantMap CachesViewModel::category(const QString &id) const
{
    const std::optional<CacheCategory> found = categoryByID(QUuid::fromString(id));
    if (!found)
        return {};
    return {
        {QStringLiteral("id"), found->id.toString(QUuid::WithoutBraces)},
        {QStringLiteral("displayName"), found->displayName},
        {QStringLiteral("path"), found->path},
        {QStringLiteral("size"), QVariant::fromValue<qint64>(found->size)},
        {QStringLiteral("group"), QVariant::fromValue(groupFilterFor(found->group))},
        {QStringLiteral("colorName"), CachePresentation::groupColorName(found->group)},
    };
}

QString CachesViewModel::singleCleanTitle(const QString &id) const
{
    const std::optional<CacheCategory> found = categoryByID(QUuid::fromString(id));
    return found ? QStringLiteral("Clean %1 Cache?").arg(found->displayName) : QString();
}

QString CachesViewModel::singleCleanSubtitle(const QString &id) const
{
    const std::optional<CacheCategory> found = categoryByID(QUuid::fromString(id));
    if (!found)
        return {};
    return QStringLiteral("Path: %1\nThis cache folder will be emptied. %2 will recreate its cache when next opened.")
        .arg(FileNames::displayName(found->path), found->displayName);
}

// ---- List and selection

void CachesViewModel::setCategories(QList<CacheCategory> categories)
{
    m_categories = std::move(categories);
    m_rows->setMaxSize(maxSize());
    emit categoriesChanged();
    refreshRows();
}

void CachesViewModel::selectionUpdated(bool changed)
{
    if (!changed)
        return;
    m_rows->setSelection(m_selection.ids());
    emit selectionChanged();
}

void CachesViewModel::refreshRows()
{
    const QList<CacheCategory> filtered = filteredCategories();
    QList<CacheCategory> rows;
    if (m_groupFilter) {
        rows = filtered;
    } else {
        // Sections in group order, each keeping the sort order.
        const auto groups = groupCacheCategoriesByGroup(filtered);
        rows.reserve(filtered.size());
        for (const CacheCategory::Group group : CacheGroups::allCases())
            rows += groups.value(group);
    }
    m_rows->setRows(rows);
    emit filteredChanged();
    updateContentState();
}

void CachesViewModel::selectAllSafe()
{
    selectionUpdated(m_selection.insertWhere(m_categories, idOf, [](const CacheCategory &category) {
        return category.safetyLevel == CacheCategory::SafetyLevel::safe;
    }));
}

void CachesViewModel::selectAllFiltered() { selectionUpdated(m_selection.insertAll(m_rows->rows(), idOf)); }

void CachesViewModel::deselectAll() { selectionUpdated(m_selection.removeAll(m_rows->rows(), idOf)); }

void CachesViewModel::toggleSelection(const QString &id) { toggleSelection(QUuid::fromString(id)); }

void CachesViewModel::toggleSelection(const QUuid &id)
{
    if (id.isNull())
        return;
    selectionUpdated(m_selection.toggle(id));
}

void CachesViewModel::selectGroup(GroupFilter filter)
{
    const auto chosen = group(filter);
    selectionUpdated(m_selection.insertWhere(m_rows->rows(), idOf, [&](const CacheCategory &c) { return c.group == chosen; }));
}

void CachesViewModel::deselectGroup(GroupFilter filter)
{
    const auto chosen = group(filter);
    selectionUpdated(m_selection.removeWhere(m_rows->rows(), idOf, [&](const CacheCategory &c) { return c.group == chosen; }));
}

void CachesViewModel::toggleGroupFilter(GroupFilter filter)
{
    setGroupFilter(groupFilter() == filter ? GroupFilter::AllGroups : filter);
}

void CachesViewModel::toggleSafetyFilter(SafetyFilter filter)
{
    setSafetyFilter(safetyFilter() == filter ? SafetyFilter::AllLevels : filter);
}

void CachesViewModel::resetView()
{
    setGroupFilterValue(std::nullopt);
    setSafetyLevelFilter(std::nullopt);
}

void CachesViewModel::clearFilters()
{
    setSearchText(QString());
    resetView();
}

// ---- Scans and clean-ups

void CachesViewModel::scanCaches()
{
    m_tracker->scan(operations().scan(), [this](std::optional<QList<CacheCategory>> found) { applyScan(std::move(found)); });
}

void CachesViewModel::applyScan(std::optional<QList<CacheCategory>> found)
{
    // A scan that gave nothing (cancelled, failed) leaves the list as it was.
    if (!found)
        return;
    QSet<QUuid> safe;
    for (const CacheCategory &category : *found) {
        if (category.safetyLevel == CacheCategory::SafetyLevel::safe)
            safe.insert(category.id);
    }
    const bool selectionChanged = m_selection.replace(std::move(safe));
    m_rows->setSelection(m_selection.ids());
    setCategories(std::move(*found));
    if (selectionChanged)
        emit this->selectionChanged();
}

void CachesViewModel::setLastCleanedBytes(qint64 bytes)
{
    if (bytes == m_lastCleanedBytes)
        return;
    m_lastCleanedBytes = bytes;
    emit lastCleanedBytesChanged();
}

void CachesViewModel::cleanSelected()
{
    QList<CacheCategory> chosen;
    for (const CacheCategory &category : m_categories) {
        if (m_selection.contains(category.id))
            chosen.append(category);
    }
    m_tracker->cleanRecorded(m_recorder, CleanCategory::caches, operations().clean(chosen),
                             [this](std::optional<RemovalResult> result, OperationTracker::CleanupHold hold) {
                                 finishCleanSelected(result, std::move(hold));
                             });
}

void CachesViewModel::finishCleanSelected(const std::optional<RemovalResult> &result, OperationTracker::CleanupHold hold)
{
    if (!result) {
        emit cleanupFailed();
        return;
    }
    setLastCleanedBytes(result->bytesFreed);
    m_report->report(*result);
    // The clean-up counts until its rescan has ended.
    const qint64 bytes = result->bytesFreed;
    m_tracker->rescan(std::move(hold), operations().scan(),
                      [this](std::optional<QList<CacheCategory>> found) { applyScan(std::move(found)); },
                      [this, bytes] { emit selectedCleaned(bytes); });
}

void CachesViewModel::cleanCache(const QString &id)
{
    const std::optional<CacheCategory> target = categoryByID(QUuid::fromString(id));
    if (!target)
        return;
    m_tracker->cleanRecorded(m_recorder, CleanCategory::caches, operations().clean({*target}),
                             [this, target = *target](std::optional<RemovalResult> result) { finishCleanCache(target, result); });
}

void CachesViewModel::finishCleanCache(const CacheCategory &target, const std::optional<RemovalResult> &result)
{
    if (!result) {
        emit cleanupFailed();
        return;
    }
    m_report->report(*result);
    if (result->removedAll()) {
        // The folder is empty now: its row goes. A folder inside it with a row of its own (the
        // crash reports inside the logs) was left to that row and keeps it.
        QList<CacheCategory> kept;
        for (const CacheCategory &category : m_categories) {
            if (Paths::standardizedPath(category.path) != Paths::standardizedPath(target.path))
                kept.append(category);
        }
        if (kept.size() != m_categories.size())
            setCategories(std::move(kept));
        selectionUpdated(m_selection.keepListed(m_categories, idOf));
    } else {
        // A folder with items left keeps its row, with the size of what is left.
        QList<CacheCategory> measured = m_categories;
        if (applyRemainingSizes(measured, *result))
            setCategories(std::move(measured));
    }
    emit categoryCleaned(result->bytesFreed);
}
