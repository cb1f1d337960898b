#pragma once

#include "core/models/DeveloperTarget.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What the Developer screen derives from the scanned targets, as plain functions: the age
// filter, the search, the sort orders, the category bar and the automatic selection. Ages are
// whole calendar days (DeveloperTarget::ageInDays); a target without a date has no age.
namespace DeveloperFiltering {

// The age chips, in chip order.
enum class AgeFilter { all, stale, inactive, active };
// The sort menu, in menu order.
enum class SortOrder { sizeDesc, sizeAsc, dateOldest, dateNewest, nameAZ };

const QList<AgeFilter> &ageFilters();
const QList<SortOrder> &sortOrders();
QString rawValue(AgeFilter filter);
QString rawValue(SortOrder order);

// stale: 14 days or more; inactive: 30 or more; active: below 7 (ahead of now included).
bool passesAge(const std::optional<int> &ageInDays, AgeFilter filter);

struct Criteria {
    std::optional<DeveloperCategory> category;
    AgeFilter age = AgeFilter::all;
    QString search; // case-insensitive, in the name, the description or the path; empty: all
    SortOrder order = SortOrder::sizeDesc;
    QDateTime now = QDateTime::currentDateTime();
};

// The targets that pass the criteria, sorted stably (equal keys keep the list's order).
QList<DeveloperTarget> filtered(const QList<DeveloperTarget> &targets, const Criteria &criteria);

// The same targets in category sections (the fixed category order), each keeping its order.
QList<DeveloperTarget> bySection(const QList<DeveloperTarget> &targets);

// "Select Stale": 14 days old or more, and every package-manager and IDE cache whatever its age.
bool isPreselected(const DeveloperTarget &target, const QDateTime &now = QDateTime::currentDateTime());

// One segment of the category bar: a category's share of all scanned bytes.
struct CategorySlice {
    DeveloperCategory category = DeveloperCategory::xcodeDerivedData;
    qint64 size = 0;
    int count = 0;
    double proportion = 0;
};

// Over all targets, in category order; a category without a byte has none, and a total of
// zero or less gives none at all.
QList<CategorySlice> categorySlices(const QList<DeveloperTarget> &targets);

} // namespace DeveloperFiltering
