/*
 * Maps groups and safety levels to the title, symbol name and colour name the caches screen shows,
 * and turns an age in days into a badge. Each function is a plain switch over its enum. A value
 * outside the listed cases falls through to an empty string, or to gray for the two colour
 * functions.
 */
#include "viewmodels/caches/CachePresentation.h"

namespace CachePresentation {

// A group's title is its raw value, the same string CachesViewModel uses as a slice id.
QString groupTitle(CacheCategory::Group group) { return CacheGroups::rawValue(group); }

QString groupSymbol(CacheCategory::Group group)
{
    switch (group) {
    case CacheCategory::Group::userCache: return QStringLiteral("folder.badge.gearshape");
    case CacheCategory::Group::sandboxCache: return QStringLiteral("shippingbox");
    case CacheCategory::Group::browserCache: return QStringLiteral("globe");
    case CacheCategory::Group::logs: return QStringLiteral("doc.text.magnifyingglass");
    case CacheCategory::Group::brokenPrefs: return QStringLiteral("gearshape.2");
    }
    return {};
}

QString groupColorName(CacheCategory::Group group)
{
    switch (group) {
    case CacheCategory::Group::userCache: return QStringLiteral("blue");
    case CacheCategory::Group::sandboxCache: return QStringLiteral("purple");
    case CacheCategory::Group::browserCache: return QStringLiteral("orange");
    case CacheCategory::Group::logs: return QStringLiteral("teal");
    case CacheCategory::Group::brokenPrefs: return QStringLiteral("pink");
    }
    return QStringLiteral("gray");
}

QString safetyBadgeText(CacheCategory::SafetyLevel level)
{
    switch (level) {
    case CacheCategory::SafetyLevel::safe: return QStringLiteral("Safe");
    case CacheCategory::SafetyLevel::caution: return QStringLiteral("Review");
    case CacheCategory::SafetyLevel::dangerous: return QStringLiteral("Caution");
    }
    return {};
}

QString safetySymbol(CacheCategory::SafetyLevel level)
{
    switch (level) {
    case CacheCategory::SafetyLevel::safe: return QStringLiteral("checkmark.shield.fill");
    case CacheCategory::SafetyLevel::caution: return QStringLiteral("exclamationmark.triangle.fill");
    case CacheCategory::SafetyLevel::dangerous: return QStringLiteral("xmark.shield.fill");
    }
    return {};
}

QString safetyColorName(CacheCategory::SafetyLevel level)
{
    switch (level) {
    case CacheCategory::SafetyLevel::safe: return QStringLiteral("green");
    case CacheCategory::SafetyLevel::caution: return QStringLiteral("orange");
    case CacheCategory::SafetyLevel::dangerous: return QStringLiteral("red");
    }
    return QStringLiteral("gray");
}

QString ageBadge(const std::optional<int> &ageInDays)
{
    if (!ageInDays)
        return {};
    if (*ageInDays == 0)
        return QStringLiteral("Active today");
    // Months are whole 30-day blocks. 31 to 59 days gives 1, and 95 days gives 3, so the badge
    // reads "Stale (3mo ago)".
    if (*ageInDays > 30)
        return QStringLiteral("Stale (%1mo ago)").arg(*ageInDays / 30);
    // Ages of 1 to 30 days end here, as does any negative age.
    return {};
}

} // namespace CachePresentation
