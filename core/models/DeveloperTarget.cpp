/*
 * Maps developer categories to and from their display strings, hashes them by integer value, and
 * gives a target's age with the same local calendar-day count as cache categories.
 */
#include "core/models/DeveloperTarget.h"

#include "core/models/CacheCategory.h"

#include <QHashFunctions>

namespace DeveloperCategories {

const QList<DeveloperCategory> &allCases()
{
    static const QList<DeveloperCategory> cases{DeveloperCategory::xcodeDerivedData, DeveloperCategory::xcodeSystem,
                                                DeveloperCategory::packageManagers, DeveloperCategory::ideCaches};
    return cases;
}

QString rawValue(DeveloperCategory category)
{
    switch (category) {
    case DeveloperCategory::xcodeDerivedData: return QStringLiteral("DerivedData Projects");
    case DeveloperCategory::xcodeSystem: return QStringLiteral("Xcode System & Simulators");
    case DeveloperCategory::packageManagers: return QStringLiteral("Package Managers");
    case DeveloperCategory::ideCaches: return QStringLiteral("IDE & Tool Caches");
    }
    return {};
}

// Exact, case-sensitive match over allCases; unknown text gives none.
std::optional<DeveloperCategory> fromRawValue(const QString &raw)
{
    for (const DeveloperCategory category : allCases()) {
        if (rawValue(category) == raw)
            return category;
    }
    return std::nullopt;
}

} // namespace DeveloperCategories

// Hashes the underlying integer, as the cache category enums do.
size_t qHash(DeveloperCategory category, size_t seed) noexcept { return ::qHash(static_cast<int>(category), seed); }

std::optional<int> DeveloperTarget::ageInDays(const QDateTime &now) const
{
    // A missing or invalid date gives no age rather than 0.
    if (!lastModified || !lastModified->isValid())
        return std::nullopt;
    return signedCalendarDays(*lastModified, now);
}
