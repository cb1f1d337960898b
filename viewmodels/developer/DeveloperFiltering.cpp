/*
 * Filters, sorts, groups and summarises the Developer screen's scanned targets. filtered applies
 * the category, age and search criteria in one pass and then stable-sorts by the chosen order.
 * bySection regroups a list into the fixed category order, while isPreselected and categorySlices
 * feed the automatic selection and the category bar. passesAge holds the age thresholds for both
 * the filter and the preselection, so changing one changes both.
 */
#include "viewmodels/developer/DeveloperFiltering.h"

#include <QCollator>

#include <algorithm>
#include <limits>

namespace DeveloperFiltering {

const QList<AgeFilter> &ageFilters()
{
    // Built once on first use and returned by reference; the order is the chip order.
    static const QList<AgeFilter> filters{AgeFilter::all, AgeFilter::stale, AgeFilter::inactive, AgeFilter::active};
    return filters;
}

const QList<SortOrder> &sortOrders()
{
    static const QList<SortOrder> orders{SortOrder::sizeDesc, SortOrder::sizeAsc, SortOrder::dateOldest,
                                         SortOrder::dateNewest, SortOrder::nameAZ};
    return orders;
}

QString rawValue(AgeFilter filter)
{
    switch (filter) {
    case AgeFilter::all: return QStringLiteral("All Ages");
    case AgeFilter::stale: return QStringLiteral("Stale (> 2w)");
    case AgeFilter::inactive: return QStringLiteral("Inactive (> 1mo)");
    case AgeFilter::active: return QStringLiteral("Active (< 7d)");
    }
    // Reached only for a value outside the enum, which gets an empty label.
    return {};
}

QString rawValue(SortOrder order)
{
    switch (order) {
    case SortOrder::sizeDesc: return QStringLiteral("Largest First");
    case SortOrder::sizeAsc: return QStringLiteral("Smallest First");
    case SortOrder::dateOldest: return QStringLiteral("Oldest First");
    case SortOrder::dateNewest: return QStringLiteral("Recently Built");
    case SortOrder::nameAZ: return QStringLiteral("Name A-Z");
    }
    return {};
}

bool passesAge(const std::optional<int> &ageInDays, AgeFilter filter)
{
    switch (filter) {
    case AgeFilter::all: return true;
    // An undated target fails every filter but all. The bands overlap: a 40-day target passes both
    // stale and inactive, and an age ahead of now passes active.
    case AgeFilter::stale: return ageInDays && *ageInDays >= 14;
    case AgeFilter::inactive: return ageInDays && *ageInDays >= 30;
    case AgeFilter::active: return ageInDays && *ageInDays < 7;
    }
    return true;
}

namespace {

bool matchesSearch(const DeveloperTarget &target, const QString &search)
{
    // An empty search matches everything; otherwise the text may appear anywhere in the name, the
    // description or the path, ignoring case.
    return search.isEmpty() || target.name.contains(search, Qt::CaseInsensitive)
           || target.description.contains(search, Qt::CaseInsensitive) || target.path.contains(search, Qt::CaseInsensitive);
}

} // namespace

QList<DeveloperTarget> filtered(const QList<DeveloperTarget> &targets, const Criteria &criteria)
{
    QList<DeveloperTarget> result;
    result.reserve(targets.size());
    for (const DeveloperTarget &target : targets) {
        // A target must pass all three tests in turn; the category test is skipped when no
        // category is chosen.
        if (criteria.category && target.category != *criteria.category)
            continue;
        if (!passesAge(target.ageInDays(criteria.now), criteria.age))
            continue;
        if (!matchesSearch(target, criteria.search))
            continue;
        result.append(target);
    }
    // A target without a date counts as the most distant past.
    const auto dateKey = [](const DeveloperTarget &t) {
        // Missing or invalid dates become the smallest key, so such targets come first under
        // Oldest First and last under Recently Built.
        return t.lastModified && t.lastModified->isValid() ? t.lastModified->toMSecsSinceEpoch()
                                                           : std::numeric_limits<qint64>::min();
    };
    switch (criteria.order) {
    case SortOrder::sizeDesc:
        // A stable sort keeps targets of equal size in their filtered order.
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.size > b.size; });
        break;
    case SortOrder::sizeAsc:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.size < b.size; });
        break;
    case SortOrder::dateOldest:
        std::stable_sort(result.begin(), result.end(), [&](const auto &a, const auto &b) { return dateKey(a) < dateKey(b); });
        break;
    case SortOrder::dateNewest:
        std::stable_sort(result.begin(), result.end(), [&](const auto &a, const auto &b) { return dateKey(a) > dateKey(b); });
        break;
    case SortOrder::nameAZ: {
        // QCollator compares by its default locale, and with case ignored "alpha" sorts before
        // "Beta".
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(result.begin(), result.end(),
                         [&](const auto &a, const auto &b) { return collator.compare(a.name, b.name) < 0; });
        break;
    }
    }
    return result;
}

QList<DeveloperTarget> bySection(const QList<DeveloperTarget> &targets)
{
    QList<DeveloperTarget> result;
    result.reserve(targets.size());
    // Categories form the outer loop, so each section keeps the input order; a target whose
    // category is not in allCases is left out.
    for (const DeveloperCategory category : DeveloperCategories::allCases()) {
        for (const DeveloperTarget &target : targets) {
            if (target.category == category)
                result.append(target);
        }
    }
    return result;
}

bool isPreselected(const DeveloperTarget &target, const QDateTime &now)
{
    // Package-manager and IDE caches are chosen whatever their age, even without a date.
    if (target.category == DeveloperCategory::packageManagers || target.category == DeveloperCategory::ideCaches)
        return true;
    // Other targets need 14 days or more, so an undated one is never preselected.
    return passesAge(target.ageInDays(now), AgeFilter::stale);
}

QList<CategorySlice> categorySlices(const QList<DeveloperTarget> &targets)
{
    qint64 total = 0;
    for (const DeveloperTarget &target : targets)
        total += target.size;
    QList<CategorySlice> slices;
    // A total of zero or less gives no slices at all, which also keeps the proportion below from
    // dividing by zero.
    if (total <= 0)
        return slices;
    for (const DeveloperCategory category : DeveloperCategories::allCases()) {
        CategorySlice slice;
        slice.category = category;
        for (const DeveloperTarget &target : targets) {
            if (target.category == category) {
                slice.size += target.size;
                ++slice.count;
            }
        }
        // Empty categories and those without a byte are skipped; for example, 3 GB of 12 GB gives
        // a proportion of 0.25.
        if (slice.count == 0 || slice.size < 1)
            continue;
        slice.proportion = double(slice.size) / double(total);
        slices.append(slice);
    }
    return slices;
}

} // namespace DeveloperFiltering
