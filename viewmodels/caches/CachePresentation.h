#pragma once

#include "core/models/CacheCategory.h"

#include <QString>
#include <optional>

// How the caches screen names and colours groups, safety levels and ages. Colours are the
// design layer's system colour names (Theme.named in QML).
namespace CachePresentation {

QString groupTitle(CacheCategory::Group group);
QString groupSymbol(CacheCategory::Group group);
QString groupColorName(CacheCategory::Group group);

// The row badge: shorter than the level's own name ("Review", "Caution").
QString safetyBadgeText(CacheCategory::SafetyLevel level);
QString safetySymbol(CacheCategory::SafetyLevel level);
QString safetyColorName(CacheCategory::SafetyLevel level);

// "Active today" under a day, "Stale (Nmo ago)" from 31 days (months of 30 days, rounded
// down), otherwise nothing: also without a date and for a date in the future.
QString ageBadge(const std::optional<int> &ageInDays);
inline bool ageIsStale(const std::optional<int> &ageInDays) { return ageInDays && *ageInDays > 30; }

} // namespace CachePresentation
