#pragma once

#include <QList>
#include <QString>
#include <optional>

// The ten destinations of the main window and the four sidebar sections that group them.
// The raw value of each case is also its display title.
enum class CleanCategory {
    dashboard,
    smartClean,
    spaceLens,
    duplicates,
    largeFiles,
    caches,
    developer,
    appUninstaller,
    trash,
    maintenance,
};

namespace CleanCategories {

enum class Section { overview, analyze, clean, manage };

const QList<CleanCategory> &allCases();
const QList<Section> &allSections();

QString rawValue(CleanCategory category);
inline QString title(CleanCategory category) { return rawValue(category); }
QString systemImage(CleanCategory category);
QString subtitle(CleanCategory category);
Section section(CleanCategory category);
// The name of the destination's tint, a system colour that follows light and dark ("blue", …).
QString tintColorName(CleanCategory category);
std::optional<CleanCategory> fromRawValue(const QString &raw);

QString rawValue(Section section);
std::optional<Section> sectionFromRawValue(const QString &raw);

// The categories of one section, in declaration order.
QList<CleanCategory> categories(Section section);

} // namespace CleanCategories

size_t qHash(CleanCategory category, size_t seed = 0) noexcept;
size_t qHash(CleanCategories::Section section, size_t seed = 0) noexcept;
