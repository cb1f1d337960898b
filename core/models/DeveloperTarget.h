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

// The four groups of developer junk, in display order; the raw value is the display text.
enum class DeveloperCategory { xcodeDerivedData, xcodeSystem, packageManagers, ideCaches };

namespace DeveloperCategories {
const QList<DeveloperCategory> &allCases();
QString rawValue(DeveloperCategory category);
std::optional<DeveloperCategory> fromRawValue(const QString &raw);
} // namespace DeveloperCategories

size_t qHash(DeveloperCategory category, size_t seed = 0) noexcept;

// One developer-junk folder found by the developer clean engine. Identified by `id` alone.
struct DeveloperTarget {
    QUuid id;
    QString name;
    QString path; // the folder a clean removes as a whole; url() is its file URL
    QString description;
    QString systemImage; // symbol name
    // Allocated bytes measured at scan time that removing the folder frees: a file with names
    // outside it is not counted but kept in `sharedFiles`.
    qint64 size = 0;
    SharedFiles sharedFiles{};
    // The excluded items inside `path` (standardised) that `size` leaves out, as the exclusion
    // list stood when it was measured: a clean keeps them.
    QStringList excludedInside{};
    DeveloperCategory category = DeveloperCategory::xcodeSystem;
    std::optional<QDateTime> lastModified;
    bool isSelected = false;

    QUrl url() const { return FileNames::toUrl(path); }
    // Whole calendar days since `lastModified` (negative for a date ahead of `now`); none
    // without a date.
    std::optional<int> ageInDays(const QDateTime &now = QDateTime::currentDateTime()) const;
};

Q_DECLARE_METATYPE(DeveloperTarget)
