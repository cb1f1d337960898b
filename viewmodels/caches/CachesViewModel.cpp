#include "viewmodels/caches/CachesViewModel.h"

#include "core/engines/CacheEngine.h"
#include "core/platform/Paths.h"
#include "viewmodels/caches/CacheGrouping.h"
#include "viewmodels/caches/CachePresentation.h"

#include <QCollator>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QVariantMap>

#include <algorithm>

namespace {

bool isInside(const QString &path, const QString &folder)
{
    return path == folder || (path.startsWith(folder) && path.at(folder.size()) == u'/');
}

template <typename Enum>
std::optional<Enum> enumFromInt(int value, int caseCount)
{
    if (value < 0 || value >= caseCount)
        return std::nullopt;
    return static_cast<Enum>(value);
}

} // namespace

CachesViewModel::CachesViewModel(QObject *parent)
    : QObject(parent)
    , m_rows(new CacheCategoryListModel(this))
{
}

CachesViewModel::~CachesViewModel()
{
    // A clean-up runs to its end without holding up the window: the engine is let go on a
    // worker, where its destructor stops a scan and waits for the clean-up.
    if (m_engine && m_pendingJobs > 0)
        QThreadPool::globalInstance()->start([engine = std::move(m_engine)]() mutable { engine.reset(); });
}

QString CachesViewModel::sortOrderRawValue(SortOrder order)
{
    switch (order) {
    case SortOrder::sizeDescending: return QStringLiteral("Largest First");
    case SortOrder::sizeAscending: return QStringLiteral("Smallest First");
    case SortOrder::nameAZ: return QStringLiteral("Name A-Z");
    case SortOrder::nameZA: return QStringLiteral("Name Z-A");
    }
    return {};
}

QStringList CachesViewModel::sortOrderTitles()
{
    return {sortOrderRawValue(SortOrder::sizeDescending), sortOrderRawValue(SortOrder::sizeAscending),
            sortOrderRawValue(SortOrder::nameAZ), sortOrderRawValue(SortOrder::nameZA)};
}

QString CachesViewModel::homePath() const { return m_homePath.isEmpty() ? Paths::homePath() : m_homePath; }

void CachesViewModel::setHomePath(const QString &path)
{
    if (path == m_homePath)
        return;
    m_homePath = path;
    // An engine made for the old home goes; the next scan makes one for the new home.
    if (m_engine && m_pendingJobs == 0) {
        m_engine.reset();
        m_operations.reset();
    }
    emit homePathChanged();
}

void CachesViewModel::setOperations(Operations operations) { m_operations = std::move(operations); }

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

template <typename T, typename Done>
void CachesViewModel::whenFinished(const QFuture<T> &future, Done done)
{
    ++m_pendingJobs;
    auto *watcher = new QFutureWatcher<T>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, done = std::move(done)]() mutable {
        --m_pendingJobs;
        watcher->deleteLater();
        done(watcher->future());
    });
    watcher->setFuture(future);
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

int CachesViewModel::safetyFilter() const { return m_safetyFilter ? int(*m_safetyFilter) : -1; }

void CachesViewModel::setSafetyFilter(int level)
{
    setSafetyLevelFilter(enumFromInt<CacheCategory::SafetyLevel>(level, int(CacheSafetyLevels::allCases().size())));
}

int CachesViewModel::groupFilter() const { return m_groupFilter ? int(*m_groupFilter) : -1; }

void CachesViewModel::setGroupFilter(int group)
{
    setGroupFilterValue(enumFromInt<CacheCategory::Group>(group, int(CacheGroups::allCases().size())));
}

void CachesViewModel::setSortOrder(SortOrder order)
{
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    emit sortOrderChanged();
    refreshRows();
}

void CachesViewModel::setSortOrderValue(int order)
{
    if (const auto value = enumFromInt<SortOrder>(order, int(sortOrderTitles().size())))
        setSortOrder(*value);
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
    case SortOrder::sizeDescending:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.size > b.size; });
        break;
    case SortOrder::sizeAscending:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.size < b.size; });
        break;
    case SortOrder::nameAZ:
    case SortOrder::nameZA: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const int sign = m_sortOrder == SortOrder::nameAZ ? 1 : -1;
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
    qint64 total = 0;
    for (const CacheCategory &category : m_categories) {
        if (m_selectedIDs.contains(category.id))
            total += category.size;
    }
    return total;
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
            {QStringLiteral("group"), int(slice.group)},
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
            {QStringLiteral("group"), int(group)},
            {QStringLiteral("title"), CachePresentation::groupTitle(group)},
            {QStringLiteral("symbol"), CachePresentation::groupSymbol(group)},
            {QStringLiteral("colorName"), CachePresentation::groupColorName(group)},
            {QStringLiteral("size"), QVariant::fromValue<qint64>(size)},
            {QStringLiteral("count"), int(members.size())},
        });
    }
    return values;
}

CachesViewModel::ContentState CachesViewModel::contentState() const { return m_contentState; }

void CachesViewModel::updateContentState()
{
    ContentState state = ContentState::Clean;
    if (m_isScanning)
        state = ContentState::Scanning;
    else if (m_rows->count() == 0 && !m_categories.isEmpty())
        state = ContentState::FilteredEmpty;
    else if (!m_categories.isEmpty())
        state = ContentState::List;
    if (state == m_contentState)
        return;
    m_contentState = state;
    emit contentStateChanged();
}

QString CachesViewModel::filteredEmptyDescription() const
{
    if (!m_searchText.isEmpty())
        return QStringLiteral("No items match '%1'. Check your spelling or reset active filters.").arg(m_searchText);
    return QStringLiteral("No items match the selected cache filters.");
}

QString CachesViewModel::hintText() const
{
    if (!m_groupFilter)
        return QStringLiteral("Click any segment to filter • Safe caches pre-selected for cleanup");
    return QStringLiteral("Filtered to %1 • Click bar again to show all").arg(CacheGroups::rawValue(*m_groupFilter));
}

QString CachesViewModel::batchCleanTitle() const
{
    return QStringLiteral("Clean %1 Cache Targets?").arg(m_selectedIDs.size());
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
        {QStringLiteral("group"), int(found->group)},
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
        .arg(found->path, found->displayName);
}

// ---- List and selection

void CachesViewModel::setCategories(QList<CacheCategory> categories)
{
    m_categories = std::move(categories);
    m_rows->setMaxSize(maxSize());
    emit categoriesChanged();
    refreshRows();
}

void CachesViewModel::setSelection(QSet<QUuid> selection)
{
    if (selection == m_selectedIDs)
        return;
    m_selectedIDs = std::move(selection);
    m_rows->setSelection(m_selectedIDs);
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
    QSet<QUuid> selection = m_selectedIDs;
    for (const CacheCategory &category : m_categories) {
        if (category.safetyLevel == CacheCategory::SafetyLevel::safe)
            selection.insert(category.id);
    }
    setSelection(std::move(selection));
}

void CachesViewModel::selectAllFiltered()
{
    QSet<QUuid> selection = m_selectedIDs;
    for (const CacheCategory &category : m_rows->rows())
        selection.insert(category.id);
    setSelection(std::move(selection));
}

void CachesViewModel::deselectAll()
{
    QSet<QUuid> selection = m_selectedIDs;
    for (const CacheCategory &category : m_rows->rows())
        selection.remove(category.id);
    setSelection(std::move(selection));
}

void CachesViewModel::toggleSelection(const QString &id) { toggleSelection(QUuid::fromString(id)); }

void CachesViewModel::toggleSelection(const QUuid &id)
{
    if (id.isNull())
        return;
    QSet<QUuid> selection = m_selectedIDs;
    if (!selection.remove(id))
        selection.insert(id);
    setSelection(std::move(selection));
}

void CachesViewModel::selectGroup(int group)
{
    QSet<QUuid> selection = m_selectedIDs;
    for (const CacheCategory &category : m_rows->rows()) {
        if (int(category.group) == group)
            selection.insert(category.id);
    }
    setSelection(std::move(selection));
}

void CachesViewModel::deselectGroup(int group)
{
    QSet<QUuid> selection = m_selectedIDs;
    for (const CacheCategory &category : m_rows->rows()) {
        if (int(category.group) == group)
            selection.remove(category.id);
    }
    setSelection(std::move(selection));
}

void CachesViewModel::toggleGroupFilter(int group) { setGroupFilter(groupFilter() == group ? -1 : group); }

void CachesViewModel::toggleSafetyFilter(int level) { setSafetyFilter(level < 0 || safetyFilter() == level ? -1 : level); }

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

void CachesViewModel::setScanning(bool scanning)
{
    if (scanning == m_isScanning)
        return;
    m_isScanning = scanning;
    emit isScanningChanged();
    updateContentState();
}

void CachesViewModel::scanCaches() { startScan({}); }

void CachesViewModel::startScan(std::function<void()> whenEnded)
{
    const quint64 generation = ++m_scanGeneration;
    setScanning(true);
    whenFinished(operations().scan(), [this, generation, whenEnded = std::move(whenEnded)](const QFuture<QList<CacheCategory>> &result) {
        finishScan(generation, result);
        if (whenEnded)
            whenEnded();
    });
}

void CachesViewModel::finishScan(quint64 generation, const QFuture<QList<CacheCategory>> &result)
{
    // Only the latest scan started may change the list, and the model scans until it ends.
    if (generation != m_scanGeneration)
        return;
    if (!result.isCanceled() && result.resultCount() > 0) {
        QList<CacheCategory> found = result.result();
        QSet<QUuid> safe;
        for (const CacheCategory &category : found) {
            if (category.safetyLevel == CacheCategory::SafetyLevel::safe)
                safe.insert(category.id);
        }
        m_selectedIDs = safe;
        m_rows->setSelection(m_selectedIDs);
        setCategories(std::move(found));
        emit selectionChanged();
    }
    setScanning(false);
}

void CachesViewModel::beginCleanup()
{
    if (++m_runningCleanups == 1)
        emit isCleaningChanged();
}

void CachesViewModel::endCleanup()
{
    if (--m_runningCleanups == 0)
        emit isCleaningChanged();
}

void CachesViewModel::cleanSelected()
{
    QList<CacheCategory> chosen;
    for (const CacheCategory &category : m_categories) {
        if (m_selectedIDs.contains(category.id))
            chosen.append(category);
    }
    beginCleanup();
    whenFinished(operations().clean(chosen), [this](const QFuture<qint64> &result) {
        if (result.isCanceled() || result.resultCount() == 0) {
            endCleanup();
            emit cleanupFailed();
            return;
        }
        const qint64 bytes = result.result();
        if (bytes != m_lastCleanedBytes) {
            m_lastCleanedBytes = bytes;
            emit lastCleanedBytesChanged();
        }
        startScan([this, bytes] {
            endCleanup();
            emit selectedCleaned(bytes);
        });
    });
}

void CachesViewModel::cleanCache(const QString &id)
{
    const std::optional<CacheCategory> target = categoryByID(QUuid::fromString(id));
    if (!target)
        return;
    beginCleanup();
    whenFinished(operations().clean({*target}), [this, target = *target](const QFuture<qint64> &result) {
        if (result.isCanceled() || result.resultCount() == 0) {
            endCleanup();
            emit cleanupFailed();
            return;
        }
        // The folder is empty now: its row goes, and so does any row of a folder inside it
        // (the crash reports inside the logs), also in a list from a scan that ran before.
        QList<CacheCategory> kept;
        QSet<QUuid> selection = m_selectedIDs;
        for (const CacheCategory &category : m_categories) {
            if (category.id == target.id || isInside(category.path, target.path))
                selection.remove(category.id);
            else
                kept.append(category);
        }
        selection.remove(target.id);
        if (kept.size() != m_categories.size())
            setCategories(std::move(kept));
        setSelection(std::move(selection));
        endCleanup();
        emit categoryCleaned(result.result());
    });
}
