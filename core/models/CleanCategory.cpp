/*
 * Holds one table row per main-window destination with its title, symbol name, subtitle and
 * sidebar section, and answers the per-category lookups from it; titles double as raw values for
 * parsing and hashing, while tints come from a separate switch and section titles from their own
 * array.
 */
#include "core/models/CleanCategory.h"

#include <QHashFunctions>

namespace CleanCategories {
namespace {

struct CategoryRow {
    CleanCategory category;
    const char *title;
    const char *symbol;
    const char *subtitle;
    Section section;
};

// row() indexes this table by the enum's integer value, so the rows must stay in CleanCategory's
// declaration order with exactly one per case: a reordered row gives another destination's data
// and a missing one reads past the end.
constexpr CategoryRow kCategories[] = {
    {CleanCategory::dashboard, "Dashboard", "gauge.open.with.lines.needle.33percent",
     "Storage overview and quick actions", Section::overview},
    {CleanCategory::smartClean, "Smart Clean", "sparkles", "One-click safe cleanup", Section::overview},
    {CleanCategory::spaceLens, "Disk Explorer", "circle.circle", "Interactive visual disk explorer map",
     Section::analyze},
    {CleanCategory::duplicates, "Duplicates", "doc.on.doc", "Find and remove duplicate files", Section::analyze},
    {CleanCategory::largeFiles, "Large & Old Files", "externaldrive", "Discover large and old files",
     Section::analyze},
    {CleanCategory::caches, "Caches & Junk", "trash", "Clear application caches and junk", Section::clean},
    {CleanCategory::developer, "Developer", "hammer", "Clean Xcode, Homebrew, npm caches", Section::clean},
    {CleanCategory::appUninstaller, "App Uninstaller", "app.badge.checkmark", "Remove apps and leftover data",
     Section::clean},
    {CleanCategory::trash, "Trash", "trash.fill", "Manage and empty Trash", Section::manage},
    {CleanCategory::maintenance, "Maintenance", "wrench.and.screwdriver", "Optimize RAM, DNS, and system indexes",
     Section::manage},
};

// The value must be one of the declared cases; its integer is used as the index as is.
const CategoryRow &row(CleanCategory category)
{
    return kCategories[static_cast<int>(category)];
}

// Indexed by Section's integer value, so these must follow the order overview, analyze, clean,
// manage.
constexpr const char *kSectionTitles[] = {"Overview", "Analyze", "Clean", "Manage"};

} // namespace

const QList<CleanCategory> &allCases()
{
    // Built once from the table on first use, in table order.
    static const QList<CleanCategory> cases = [] {
        QList<CleanCategory> list;
        for (const auto &r : kCategories)
            list.append(r.category);
        return list;
    }();
    return cases;
}

const QList<Section> &allSections()
{
    static const QList<Section> sections{Section::overview, Section::analyze, Section::clean, Section::manage};
    return sections;
}

QString rawValue(CleanCategory category) { return QString::fromUtf8(row(category).title); }
QString systemImage(CleanCategory category) { return QString::fromUtf8(row(category).symbol); }
QString subtitle(CleanCategory category) { return QString::fromUtf8(row(category).subtitle); }
Section section(CleanCategory category) { return row(category).section; }

QString tintColorName(CleanCategory category)
{
    switch (category) {
    case CleanCategory::dashboard: return QStringLiteral("blue");
    case CleanCategory::smartClean: return QStringLiteral("purple");
    case CleanCategory::spaceLens: return QStringLiteral("teal");
    case CleanCategory::duplicates: return QStringLiteral("orange");
    case CleanCategory::largeFiles: return QStringLiteral("red");
    case CleanCategory::caches: return QStringLiteral("teal");
    case CleanCategory::developer: return QStringLiteral("indigo");
    case CleanCategory::appUninstaller: return QStringLiteral("pink");
    case CleanCategory::trash: return QStringLiteral("gray");
    case CleanCategory::maintenance: return QStringLiteral("mint");
    }
    // Reached only for a value outside the declared cases.
    return QStringLiteral("gray");
}

// Matches the exact title text, case-sensitively; a subtitle or symbol name is not accepted.
std::optional<CleanCategory> fromRawValue(const QString &raw)
{
    for (const auto &r : kCategories) {
        if (raw == QLatin1String(r.title))
            return r.category;
    }
    return std::nullopt;
}

QString rawValue(Section section) { return QString::fromUtf8(kSectionTitles[static_cast<int>(section)]); }

std::optional<Section> sectionFromRawValue(const QString &raw)
{
    for (Section s : allSections()) {
        if (raw == rawValue(s))
            return s;
    }
    return std::nullopt;
}

// Walks the whole table, so a section's categories keep table order, and a section no row names
// gives an empty list.
QList<CleanCategory> categories(Section s)
{
    QList<CleanCategory> result;
    for (const auto &r : kCategories) {
        if (r.section == s)
            result.append(r.category);
    }
    return result;
}

} // namespace CleanCategories

// Hashes the title text rather than the integer, so a retitled case hashes differently and two
// cases given the same title would collide.
size_t qHash(CleanCategory category, size_t seed) noexcept
{
    return qHash(CleanCategories::rawValue(category), seed);
}

size_t qHash(CleanCategories::Section section, size_t seed) noexcept
{
    return qHash(CleanCategories::rawValue(section), seed);
}
