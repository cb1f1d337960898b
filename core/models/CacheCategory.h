#pragma once

#include "core/models/SharedFiles.h"
#include "core/platform/FileNames.h"
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>

// One cache folder found by the cache engine: what it is, how big it was at scan time, how
// safe it is to empty and which group it belongs to. Identified by `id` alone.
struct CacheCategory {
    enum class SafetyLevel { safe, caution, dangerous };
    enum class Group { userCache, sandboxCache, browserCache, logs, brokenPrefs };

    QUuid id;
    QString bundleID;    // the folder's own name, the container's name, or a fixed log identifier
    QString displayName;
    QString path;        // the folder whose contents a clean removes; url() is its file URL
    // Bytes at scan time that emptying the folder frees: a file with names outside it is not
    // counted but kept in `sharedFiles`. Every record the engine produces has one or the other.
    qint64 size = 0;
    SharedFiles sharedFiles{};
    // The excluded items inside `path` (standardised) that `size` leaves out, as the exclusion
    // list stood when it was measured: a clean keeps them.
    QStringList excludedInside{};
    SafetyLevel safetyLevel = SafetyLevel::safe;
    Group group = Group::userCache;
    std::optional<QDateTime> lastModified;
    bool isSelected = false;

    QUrl url() const { return FileNames::toUrl(path); }

    // Whole calendar days from lastModified to `now` (negative for a future date); absent
    // without a date.
    std::optional<int> ageInDays(const QDateTime &now = QDateTime::currentDateTime()) const;

    friend bool operator==(const CacheCategory &, const CacheCategory &) = default;
};

namespace CacheSafetyLevels {
const QList<CacheCategory::SafetyLevel> &allCases();
QString rawValue(CacheCategory::SafetyLevel level);
std::optional<CacheCategory::SafetyLevel> fromRawValue(const QString &raw);
} // namespace CacheSafetyLevels

namespace CacheGroups {
const QList<CacheCategory::Group> &allCases();
QString rawValue(CacheCategory::Group group);
std::optional<CacheCategory::Group> fromRawValue(const QString &raw);
} // namespace CacheGroups

// Signed whole calendar days from `from` to `to` in local time: a day counts once the same
// wall-clock time has been reached again, so anything under a day is 0.
int signedCalendarDays(const QDateTime &from, const QDateTime &to);

size_t qHash(CacheCategory::SafetyLevel level, size_t seed = 0) noexcept;
size_t qHash(CacheCategory::Group group, size_t seed = 0) noexcept;

Q_DECLARE_METATYPE(CacheCategory)
