/*
 * Drives the caches screen. Scanned cache records are filtered by search text, safety level and
 * group, sorted, laid out as group sections and handed to a CacheCategoryListModel for QML.
 * m_targets ties that list model to the scan, clean and measure-again operations. These come from
 * m_operations when set, or else from an owned CacheEngine. Group and safety filters are optionals
 * where empty means all, and static helpers convert them to and from the GroupFilter and
 * SafetyFilter enums that QML sees.
 */
#include "viewmodels/caches/CachesViewModel.h"

#include "core/engines/CacheEngine.h"
#include "core/platform/FileNames.h"
#include "core/platform/Paths.h"
#include "viewmodels/caches/CacheGrouping.h"
#include "viewmodels/caches/CachePresentation.h"

#include <QCollator>
#include <QVariantMap>

#include <algorithm>

// The base gets the sort titles, the selection wording and a builder for the confirmation title.
// The target lambdas call operations() on each scan, clean or re-measure rather than once here.
CachesViewModel::CachesViewModel(QObject *parent)
    : CleanableListViewModel(CleanCategory::caches,
                             {sortOrderTitles(), QStringLiteral("selected cache filters"),
                              QStringLiteral("Click any segment to filter • Safe caches pre-selected for cleanup"),
                              [](int count) { return QStringLiteral("Clean %1 Cache Targets?").arg(count); }},
                             parent)
    , m_targets(this, new CacheCategoryListModel(this), [this] { return operations().scan(); },
                [this](const QList<CacheCategory> &categories) { return operations().clean(categories); },
                [this](const QList<CacheCategory> &categories) {
                    return MeasureAgain<CacheCategory>::ask(operations().measureAgain, categories);
                })
{
    // A new scan changes what categories() returns, so categoriesChanged follows each
    // scannedChanged.
    connect(this, &CleanableListViewModel::scannedChanged, this, &CachesViewModel::categoriesChanged);
}

// AllLevels means no filter, hence the empty optional; safetyFilterFor below is its inverse.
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

// AllGroups maps to no group, just as AllLevels does for safety; groupFilterFor reverses the
// mapping.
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

// Operations in m_operations take precedence. Otherwise each call builds three lambdas around the
// engine from ownEngine, each capturing it as a plain pointer.
CachesViewModel::Operations CachesViewModel::operations()
{
    if (m_operations)
        return *m_operations;
    CacheEngine *engine = ownEngine<CacheEngine>();
    return {[engine] { return engine->scan(); },
            [engine](const QList<CacheCategory> &categories) { return engine->clean(categories); },
            [engine](const QList<CacheCategory> &categories) { return engine->measureAgain(categories); }};
}

// ---- Filters, sort and derived values

void CachesViewModel::setSafetyLevelFilter(std::optional<CacheCategory::SafetyLevel> level)
{
    setFilter(m_safetyFilter, level, &CachesViewModel::safetyFilterChanged);
}

void CachesViewModel::setGroupFilterValue(std::optional<CacheCategory::Group> group)
{
    setFilter(m_groupFilter, group, &CachesViewModel::groupFilterChanged);
}

// Clears both filters, group first; search text and sort order stay as they are.
void CachesViewModel::resetView()
{
    setGroupFilterValue(std::nullopt);
    setSafetyLevelFilter(std::nullopt);
}

QList<CacheCategory> CachesViewModel::filteredCategories() const
{
    QList<CacheCategory> result;
    const QString search = searchText();
    result.reserve(categories().size());
    for (const CacheCategory &category : categories()) {
        // A search term keeps a record if it appears, ignoring case, in the display name, bundle
        // id or path. An empty term keeps every record.
        if (!search.isEmpty() && !category.displayName.contains(search, Qt::CaseInsensitive)
            && !category.bundleID.contains(search, Qt::CaseInsensitive) && !category.path.contains(search, Qt::CaseInsensitive))
            continue;
        // An empty safety or group filter keeps every record; a set one keeps only exact matches.
        if (m_safetyFilter && category.safetyLevel != *m_safetyFilter)
            continue;
        if (m_groupFilter && category.group != *m_groupFilter)
            continue;
        result.append(category);
    }
    switch (sortOrder()) {
    case SortOrder::SizeDescending:
        // stable_sort keeps records of equal size in the order categories() gives them.
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.size > b.size; });
        break;
    case SortOrder::SizeAscending:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.size < b.size; });
        break;
    case SortOrder::NameAZ:
    case SortOrder::NameZA: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Z-A flips the sign of the comparison rather than swapping arguments. A negative result
        // for "Alpha" against "Beta" turns positive, so "Beta" sorts first. Equal names compare as
        // zero and keep their order either way.
        const int sign = sortOrder() == SortOrder::NameAZ ? 1 : -1;
        std::stable_sort(result.begin(), result.end(), [&](const auto &a, const auto &b) {
            return sign * collator.compare(a.displayName, b.displayName) < 0;
        });
        break;
    }
    }
    return result;
}

QList<CacheGroupSlice> CachesViewModel::groupSlices() const
{
    QList<CacheGroupSlice> slices;
    const qint64 total = totalSize();
    // No records, or a total that isn't positive, gives no slices; this also keeps the division
    // below away from zero.
    if (categories().isEmpty() || total <= 0)
        return slices;
    // Slices come out in CacheGroups::allCases order, with one pass over all records per group.
    for (const CacheCategory::Group group : CacheGroups::allCases()) {
        CacheGroupSlice slice;
        for (const CacheCategory &category : categories()) {
            if (category.group == group) {
                slice.size += category.size;
                ++slice.count;
            }
        }
        // A group with no records, or with a summed size below one byte, gets no slice.
        if (slice.count == 0 || slice.size < 1)
            continue;
        slice.id = CacheGroups::rawValue(group);
        slice.group = group;
        // The share is of totalSize(), so 300 bytes out of 1200 gives 0.25.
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
        // percent truncates: a proportion of 0.257 gives 25, so the listed percents can add up to
        // less than 100.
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
    // Sections follow allCases order, and each carries its group as the filter enum plus its
    // title, symbol and colour.
    return m_targets.sectionValues(QStringLiteral("group"), CacheGroups::allCases(), &CacheCategory::group, [](CacheCategory::Group group) {
        return Section{QVariant::fromValue(groupFilterFor(group)), CachePresentation::groupTitle(group),
                       CachePresentation::groupSymbol(group), CachePresentation::groupColorName(group)};
    });
}

QString CachesViewModel::barFilterTitle() const
{
    return m_groupFilter ? CacheGroups::rawValue(*m_groupFilter) : QString();
}

QVariantMap CachesViewModel::category(const QString &id) const
{
    // The builder adds the group's display name, filter enum and colour for the record found by
    // this id.
    return m_targets.sheetValues(id, [](const CacheCategory &found) {
        return QVariantMap{
            {QStringLiteral("displayName"), found.displayName},
            {QStringLiteral("group"), QVariant::fromValue(groupFilterFor(found.group))},
            {QStringLiteral("colorName"), CachePresentation::groupColorName(found.group)},
        };
    });
}

QString CachesViewModel::singleCleanTitle(const QString &id) const
{
    // QUuid::fromString gives a null id for text that isn't a uuid; when no record is found the
    // title is empty.
    const std::optional<CacheCategory> found = categoryByID(QUuid::fromString(id));
    return found ? QStringLiteral("Clean %1 Cache?").arg(found->displayName) : QString();
}

QString CachesViewModel::singleCleanSubtitle(const QString &id) const
{
    const std::optional<CacheCategory> found = categoryByID(QUuid::fromString(id));
    if (!found)
        return {};
    // The path goes through FileNames::displayName, the same text the row's path role shows.
    return QStringLiteral("Path: %1\nThis cache folder will be emptied. %2 will recreate its cache when next opened.")
        .arg(FileNames::displayName(found->path), found->displayName);
}

// ---- List and selection

void CachesViewModel::showRows()
{
    const QList<CacheCategory> filtered = filteredCategories();
    QList<CacheCategory> rows;
    // With a group filter set, all rows share one group, so the sorted list needs no regrouping.
    if (m_groupFilter) {
        rows = filtered;
    } else {
        // Sections in group order, each keeping the sort order.
        const auto groups = groupCacheCategoriesByGroup(filtered);
        rows.reserve(filtered.size());
        // groups.value gives an empty list for a group missing from the hash, so groups without
        // records add no rows.
        for (const CacheCategory::Group group : CacheGroups::allCases())
            rows += groups.value(group);
    }
    m_targets.model()->setRows(rows);
}

QSet<QUuid> CachesViewModel::automaticSelection() const
{
    // Only records at the safe level are picked automatically; selectAllSafe selects this same
    // set.
    return m_targets.idsWhere([](const CacheCategory &category) { return category.safetyLevel == CacheCategory::SafetyLevel::safe; });
}

void CachesViewModel::selectAllSafe() { select(automaticSelection(), true); }

// The filter enum is turned into an optional group first; AllGroups becomes an empty one.
void CachesViewModel::selectGroup(GroupFilter filter) { m_targets.selectSection(&CacheCategory::group, group(filter), true); }

void CachesViewModel::deselectGroup(GroupFilter filter) { m_targets.selectSection(&CacheCategory::group, group(filter), false); }

void CachesViewModel::toggleGroupFilter(GroupFilter filter)
{
    // This toggles the group filter, unlike setGroupFilterValue, which sets it outright.
    toggleFilter(m_groupFilter, group(filter), &CachesViewModel::groupFilterChanged);
}

void CachesViewModel::toggleSafetyFilter(SafetyFilter filter)
{
    toggleFilter(m_safetyFilter, safetyLevel(filter), &CachesViewModel::safetyFilterChanged);
}

// ---- Scans and clean-ups

void CachesViewModel::cleanCache(const QString &id)
{
    // The callback gets the cleaned record and the removal result, and updates the rows by them.
    m_targets.cleanOne(QUuid::fromString(id), [this](const CacheCategory &target, const RemovalResult &result) {
        if (result.removedAll()) {
            // The folder is empty now: its row goes. A folder inside it with a row of its own
            // (the crash reports inside the logs) was left to that row and keeps it.
            const QString path = Paths::standardizedPath(target.path);
            // Both sides are standardized, so different spellings of the same folder still match;
            // any row with that path is dropped.
            m_targets.drop([&](const CacheCategory &category) { return Paths::standardizedPath(category.path) == path; });
        } else {
            // A folder with items left keeps its row, with the size of what is left.
            m_targets.shrink(result);
        }
        // Listeners get the bytes freed whether the folder was emptied fully or in part.
        emit categoryCleaned(result.bytesFreed);
    });
}
