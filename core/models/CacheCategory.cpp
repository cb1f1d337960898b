/*
 * Maps cache safety levels and groups to and from their display strings, hashes them by their
 * underlying integer, and computes a category's age in whole local calendar days;
 * DeveloperTarget's age uses the same day count.
 */
#include "core/models/CacheCategory.h"

#include <QHashFunctions>

#include <algorithm>
#include <limits>

std::optional<int> CacheCategory::ageInDays(const QDateTime &now) const
{
    // A missing or invalid date gives no age rather than 0, so an unknown date is never shown as
    // "today".
    if (!lastModified || !lastModified->isValid())
        return std::nullopt;
    return signedCalendarDays(*lastModified, now);
}

int signedCalendarDays(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    // Only the forward direction is counted; a later `from` gets minus the forward count, so
    // partial days round toward zero both ways.
    if (to < from)
        return -signedCalendarDays(to, from);
    const QDateTime localFrom = from.toLocalTime();
    const QDateTime localTo = to.toLocalTime();
    qint64 days = localFrom.date().daysTo(localTo.date());
    // The date difference overcounts when the end's clock time is earlier than the start's: from
    // 10:00 on the 1st to 09:00 on the 3rd the dates differ by 2, but the 1st plus two days is
    // 10:00 on the 3rd, later than 09:00, so the result is 1.
    if (days > 0 && localFrom.addDays(days) > localTo)
        --days;
    // Spans beyond int's range are clamped to its maximum instead of wrapping.
    return static_cast<int>(std::min<qint64>(days, std::numeric_limits<int>::max()));
}

namespace CacheSafetyLevels {

const QList<CacheCategory::SafetyLevel> &allCases()
{
    static const QList<CacheCategory::SafetyLevel> cases{
        CacheCategory::SafetyLevel::safe, CacheCategory::SafetyLevel::caution, CacheCategory::SafetyLevel::dangerous};
    return cases;
}

QString rawValue(CacheCategory::SafetyLevel level)
{
    switch (level) {
    case CacheCategory::SafetyLevel::safe: return QStringLiteral("Safe");
    case CacheCategory::SafetyLevel::caution: return QStringLiteral("Review Recommended");
    case CacheCategory::SafetyLevel::dangerous: return QStringLiteral("Use Caution");
    }
    return {};
}

std::optional<CacheCategory::SafetyLevel> fromRawValue(const QString &raw)
{
    // Scans allCases in order; the raw strings are distinct, so at most one matches, and any other
    // text, including a different letter case, gives none.
    for (const CacheCategory::SafetyLevel level : allCases()) {
        if (rawValue(level) == raw)
            return level;
    }
    return std::nullopt;
}

} // namespace CacheSafetyLevels

namespace CacheGroups {

const QList<CacheCategory::Group> &allCases()
{
    static const QList<CacheCategory::Group> cases{CacheCategory::Group::userCache, CacheCategory::Group::sandboxCache,
                                                   CacheCategory::Group::browserCache, CacheCategory::Group::logs,
                                                   CacheCategory::Group::brokenPrefs};
    return cases;
}

QString rawValue(CacheCategory::Group group)
{
    switch (group) {
    case CacheCategory::Group::userCache: return QStringLiteral("Application Caches");
    case CacheCategory::Group::sandboxCache: return QStringLiteral("Sandbox Caches");
    case CacheCategory::Group::browserCache: return QStringLiteral("Browser Data");
    case CacheCategory::Group::logs: return QStringLiteral("Logs & Reports");
    case CacheCategory::Group::brokenPrefs: return QStringLiteral("Broken Preferences");
    }
    return {};
}

std::optional<CacheCategory::Group> fromRawValue(const QString &raw)
{
    for (const CacheCategory::Group group : allCases()) {
        if (rawValue(group) == raw)
            return group;
    }
    return std::nullopt;
}

} // namespace CacheGroups

// Hashes the underlying integer, not the display text.
size_t qHash(CacheCategory::SafetyLevel level, size_t seed) noexcept { return ::qHash(static_cast<int>(level), seed); }
size_t qHash(CacheCategory::Group group, size_t seed) noexcept { return ::qHash(static_cast<int>(group), seed); }
