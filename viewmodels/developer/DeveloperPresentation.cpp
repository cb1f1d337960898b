/*
 * Maps developer categories, target names, ages and running build tools to the titles, symbols,
 * colour names and dialog texts the Developer screen shows. Each function formats from its
 * arguments with no stored state. displayName strips the DerivedData prefix before
 * FileNames::displayName, and the build-tool title and message share one check for Xcode running
 * alone.
 */
#include "viewmodels/developer/DeveloperPresentation.h"

#include "core/engines/DeveloperCleanEngine.h"
#include "core/platform/FileNames.h"

namespace DeveloperPresentation {

QString categoryTitle(DeveloperCategory category) { return DeveloperCategories::rawValue(category); }

QString categorySymbol(DeveloperCategory category)
{
    switch (category) {
    case DeveloperCategory::xcodeDerivedData: return QStringLiteral("hammer.fill");
    case DeveloperCategory::xcodeSystem: return QStringLiteral("applewatch.side.right");
    case DeveloperCategory::packageManagers: return QStringLiteral("shippingbox.fill");
    case DeveloperCategory::ideCaches: return QStringLiteral("laptopcomputer");
    }
    // Reached only for a value outside the enum; it gives an empty symbol, and the colour below
    // falls back to gray.
    return {};
}

QString categoryColorName(DeveloperCategory category)
{
    switch (category) {
    case DeveloperCategory::xcodeDerivedData: return QStringLiteral("indigo");
    case DeveloperCategory::xcodeSystem: return QStringLiteral("purple");
    case DeveloperCategory::packageManagers: return QStringLiteral("teal");
    case DeveloperCategory::ideCaches: return QStringLiteral("blue");
    }
    return QStringLiteral("gray");
}

QString displayName(const QString &name)
{
    static const QString prefix = QStringLiteral("DerivedData: ");
    // The prefix is removed only when it matches exactly and only once: "DerivedData: Foo" shows
    // as "Foo", while "DerivedData:Foo" stays as it is.
    return FileNames::displayName(name.startsWith(prefix) ? QStringView(name).mid(prefix.size()) : QStringView(name));
}

std::optional<AgeBadge> ageBadge(const std::optional<int> &ageInDays)
{
    if (!ageInDays)
        return std::nullopt;
    const int d = *ageInDays;
    // Bands: 0 days, 1 to 2, 3 to 13, 14 to 29 and 30 or more. A negative age, ahead of now, falls
    // in the band up to 2 days.
    if (d == 0)
        return AgeBadge{QStringLiteral("Built Today"), QStringLiteral("green"), 0.15, 2};
    if (d <= 2)
        return AgeBadge{QStringLiteral("Built Recently"), QStringLiteral("green"), 0.12, 1};
    if (d <= 13)
        return AgeBadge{QStringLiteral("Built %1d ago").arg(d), QStringLiteral("secondary"), 0.1, 0};
    if (d <= 29)
        return AgeBadge{QStringLiteral("Stale (%1w ago)").arg(d / 7), QStringLiteral("orange"), 0.15, 1};
    // Whole months of 30 days: 75 days shows "Inactive (2mo ago)".
    return AgeBadge{QStringLiteral("Inactive (%1mo ago)").arg(d / 30), QStringLiteral("red"), 0.12, 2};
}

namespace {

// True only for a list holding exactly one name, Xcode's.
bool xcodeAlone(const QStringList &tools) { return tools == QStringList{DeveloperCleanEngine::xcodeName()}; }

} // namespace

QString buildToolTitle(const QStringList &tools)
{
    // An empty list gives an empty title and message, which means there is no warning.
    if (tools.isEmpty())
        return {};
    if (xcodeAlone(tools))
        return QStringLiteral("Xcode is Currently Running");
    return QStringLiteral("Active Build in Progress (%1)").arg(tools.join(QStringLiteral(", ")));
}

QString buildToolMessage(const QStringList &tools)
{
    if (tools.isEmpty())
        return {};
    if (xcodeAlone(tools))
        return QStringLiteral("Xcode maintains active file handles on DerivedData. Quit Xcode before cleaning to avoid compiler errors.");
    return QStringLiteral("Active processes (%1) maintain file locks on build caches. Cleaning now may interrupt builds or cause compilation errors.")
        .arg(tools.join(QStringLiteral(", ")));
}

// Offered whenever Xcode is among the tools, even with others running, whereas the Xcode-specific
// texts need Xcode alone.
bool offersQuitXcode(const QStringList &tools) { return tools.contains(DeveloperCleanEngine::xcodeName()); }

// The count is inserted as given, with the same "(s)" wording for one target or many.
QString batchCleanTitle(int count) { return QStringLiteral("Clean %1 Developer Target(s)?").arg(count); }

QString singleCleanTitle(const DeveloperTarget &target)
{
    return QStringLiteral("Clean %1?").arg(displayName(target.name));
}

QString singleCleanSubtitle(const DeveloperTarget &target)
{
    return QStringLiteral("Path: %1\nThis build target will be deleted. Xcode or toolchain will rebuild it when next run.")
        .arg(FileNames::displayName(target.path));
}

} // namespace DeveloperPresentation
