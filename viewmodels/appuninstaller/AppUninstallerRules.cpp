/*
 * Holds the screen's rules as plain functions. Their only state is the two static lists. Tabs and
 * sort orders map to fixed titles and symbols, and sortOrderFromTitle turns a title back into an
 * order by walking allSortOrders. isOnTab, matchesSearch and sortApps decide which records a list
 * shows and in what order. footprintSlices sums path sizes into the bar's segments. The group,
 * preset and choice functions decide how a card's paths are tagged and which are chosen, and the
 * last three functions produce the row texts.
 */
#include "viewmodels/appuninstaller/AppUninstallerRules.h"

#include <QCollator>

#include <algorithm>
#include <array>

namespace AppUninstallerRules {

const QList<Tab> &allTabs()
{
    // A function-local static built once on first call; its order is the order tabValues hands the
    // tabs out in.
    static const QList<Tab> tabs{Tab::all, Tab::leftovers, Tab::large, Tab::unused};
    return tabs;
}

QString tabTitle(Tab tab)
{
    switch (tab) {
    case Tab::all: return QStringLiteral("All Apps");
    case Tab::leftovers: return QStringLiteral("Leftovers");
    case Tab::large: return QStringLiteral("Large (>1 GB)");
    case Tab::unused: return QStringLiteral("Unused (>3mo)");
    }
    // Reached only by a value outside the enum, which gets an empty title.
    return {};
}

QString tabSymbol(Tab tab)
{
    switch (tab) {
    case Tab::all: return QStringLiteral("app.badge");
    case Tab::leftovers: return QStringLiteral("trash.slash.fill");
    case Tab::large: return QStringLiteral("arrow.up.right.circle");
    case Tab::unused: return QStringLiteral("clock.badge.exclamationmark");
    }
    return {};
}

const QList<SortOrder> &allSortOrders()
{
    static const QList<SortOrder> orders{SortOrder::totalSizeDesc, SortOrder::totalSizeAsc, SortOrder::leftoverSizeDesc,
                                         SortOrder::lastUsed, SortOrder::nameAZ};
    return orders;
}

QString sortOrderTitle(SortOrder order)
{
    switch (order) {
    case SortOrder::totalSizeDesc: return QStringLiteral("Largest Total");
    case SortOrder::totalSizeAsc: return QStringLiteral("Smallest Total");
    case SortOrder::leftoverSizeDesc: return QStringLiteral("Most Leftovers");
    case SortOrder::lastUsed: return QStringLiteral("Least Recently Used");
    case SortOrder::nameAZ: return QStringLiteral("Name A-Z");
    }
    return {};
}

// Returns the first order whose title matches exactly, letter case included. An unknown title
// gives nullopt.
std::optional<SortOrder> sortOrderFromTitle(const QString &title)
{
    for (const SortOrder order : allSortOrders()) {
        if (sortOrderTitle(order) == title)
            return order;
    }
    return std::nullopt;
}

bool isOnTab(const InstalledApp &app, Tab tab, bool bundleExists, const QDateTime &now)
{
    switch (tab) {
    case Tab::all: return bundleExists;
    case Tab::leftovers: return !bundleExists;
    // Strictly greater, so exactly 1,000,000,000 bytes is not large.
    case Tab::large: return bundleExists && app.totalSize() > largeTotal;
    case Tab::unused: {
        const std::optional<int> days = app.daysSinceLastUsed(now);
        // A record with no last-used date is never on the Unused tab. At 90 days a record is
        // unused; at 89 it is not.
        return bundleExists && days && *days >= unusedDays;
    }
    }
    return false;
}

bool matchesSearch(const InstalledApp &app, const QString &search)
{
    // A substring match in either field is enough.
    return search.isEmpty() || app.name.contains(search, Qt::CaseInsensitive) || app.bundleID.contains(search, Qt::CaseInsensitive);
}

void sortApps(QList<InstalledApp> &apps, SortOrder order)
{
    // Applies a stable sort with the given comparator, so ties keep the order the list already
    // had.
    const auto by = [&apps](auto before) { std::stable_sort(apps.begin(), apps.end(), before); };
    switch (order) {
    case SortOrder::totalSizeDesc:
        by([](const InstalledApp &a, const InstalledApp &b) { return a.totalSize() > b.totalSize(); });
        break;
    case SortOrder::totalSizeAsc:
        by([](const InstalledApp &a, const InstalledApp &b) { return a.totalSize() < b.totalSize(); });
        break;
    case SortOrder::leftoverSizeDesc:
        by([](const InstalledApp &a, const InstalledApp &b) { return a.leftoverSize() > b.leftoverSize(); });
        break;
    case SortOrder::lastUsed:
        // No date counts as the earliest.
        by([](const InstalledApp &a, const InstalledApp &b) {
            // a goes before b only if b has a date and a either has none or an earlier one. Every
            // undated record sorts before every dated one, and two undated records compare equal
            // and keep their order.
            if (!b.lastUsedDate)
                return false;
            return !a.lastUsedDate || *a.lastUsedDate < *b.lastUsedDate;
        });
        break;
    case SortOrder::nameAZ: {
        // Case-insensitive collation makes "alpha" and "Alpha" equal, so those keep their incoming
        // order.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        by([&collator](const InstalledApp &a, const InstalledApp &b) { return collator.compare(a.name, b.name) < 0; });
        break;
    }
    }
}

QList<FootprintSlice> footprintSlices(const QList<InstalledApp> &apps, const QList<bool> &bundleExists)
{
    enum Sum { core, support, containers, state, leftovers, count };
    std::array<qint64, count> sums{};
    qint64 total = 0;
    for (qsizetype i = 0; i < apps.size(); ++i) {
        const InstalledApp &app = apps.at(i);
        // A flag missing because bundleExists is shorter than apps counts as absent, so that
        // record's bytes go to Leftovers.
        const bool present = i < bundleExists.size() && bundleExists.at(i);
        for (const InstalledApp::AssociatedPath &path : app.associatedPaths) {
            // The total counts every path of every record, the same bytes the five sums split
            // between them, so the proportions of the kept slices add up to 1.
            total += path.size;
            if (!present) {
                sums[leftovers] += path.size;
                continue;
            }
            switch (path.kind) {
            case Kind::appBundle: sums[core] += path.size; break;
            case Kind::applicationSupport: sums[support] += path.size; break;
            case Kind::container:
            case Kind::groupContainer: sums[containers] += path.size; break;
            // Every other kind counts as Caches & State.
            default: sums[state] += path.size; break;
            }
        }
    }
    QList<FootprintSlice> slices;
    // With no bytes there are no slices, which also avoids a division by zero below.
    if (total <= 0)
        return slices;
    // Indexed by i alongside sums, so the order of these names and colours must follow the Sum
    // enum.
    const std::array<std::pair<const char *, const char *>, count> segments{{
        {"Core Binaries", "blue"},
        {"Application Support", "purple"},
        {"Containers & Sandboxes", "indigo"},
        {"Caches & State", "orange"},
        {"Leftovers", "red"},
    }};
    for (int i = 0; i < count; ++i) {
        // Empty segments are dropped. Example: core 600, support 300, leftovers 100 and total 1000
        // give three slices of 0.6, 0.3 and 0.1.
        if (sums[i] < 1)
            continue;
        slices.append({QString::fromLatin1(segments[i].first), sums[i], double(sums[i]) / double(total),
                       QString::fromLatin1(segments[i].second)});
    }
    return slices;
}

PathGroup groupOf(Kind kind)
{
    switch (kind) {
    case Kind::appBundle: return PathGroup::core;
    case Kind::caches:
    case Kind::savedState:
    case Kind::webKit:
    case Kind::httpStorage: return PathGroup::safeToClean;
    // Every kind other than the bundle and the four cache-like kinds above is Settings & Data.
    default: return PathGroup::settingsAndData;
    }
}

QString groupText(PathGroup group)
{
    switch (group) {
    case PathGroup::core: return QStringLiteral("Core Application");
    case PathGroup::settingsAndData: return QStringLiteral("Settings & Data");
    case PathGroup::safeToClean: return QStringLiteral("Safe to Clean");
    }
    return {};
}

QString groupColorName(PathGroup group)
{
    switch (group) {
    case PathGroup::core: return QStringLiteral("accent");
    case PathGroup::settingsAndData: return QStringLiteral("orange");
    case PathGroup::safeToClean: return QStringLiteral("green");
    }
    return {};
}

QSet<QUuid> defaultChoice(const InstalledApp &app) { return presetChoice(app, PathPreset::allDataKeepApp); }

QSet<QUuid> presetChoice(const InstalledApp &app, PathPreset preset)
{
    QSet<QUuid> choice;
    for (const InstalledApp::AssociatedPath &path : app.associatedPaths) {
        // allDataKeepApp picks every path but the bundle, safeCachesOnly picks only Safe to Clean
        // kinds, and nothing picks none.
        const bool chosen = preset == PathPreset::allDataKeepApp ? path.kind != Kind::appBundle
                            : preset == PathPreset::safeCachesOnly ? groupOf(path.kind) == PathGroup::safeToClean
                                                                   : false;
        if (chosen)
            choice.insert(path.id);
    }
    return choice;
}

QList<InstalledApp::AssociatedPath> chosenPaths(const InstalledApp &app, const QSet<QUuid> &choice)
{
    QList<InstalledApp::AssociatedPath> paths;
    // Ids in the choice that name no path of this record are ignored, and the result follows the
    // record's order, not the set's.
    for (const InstalledApp::AssociatedPath &path : app.associatedPaths) {
        if (choice.contains(path.id))
            paths.append(path);
    }
    return paths;
}

qint64 chosenSize(const InstalledApp &app, const QSet<QUuid> &choice)
{
    qint64 total = 0;
    for (const InstalledApp::AssociatedPath &path : chosenPaths(app, choice))
        total += path.size;
    return total;
}

bool bundleChosen(const InstalledApp &app, const QSet<QUuid> &choice)
{
    for (const InstalledApp::AssociatedPath &path : app.associatedPaths) {
        // Only the first bundle path decides the answer; a record without one answers false.
        if (path.kind == Kind::appBundle)
            return choice.contains(path.id);
    }
    return false;
}

QString versionText(const InstalledApp &app)
{
    // The orphans' markers, like an empty version, give no text.
    if (app.version.isEmpty() || app.version == QLatin1String("Leftover") || app.version == QLatin1String("Container Leftover"))
        return {};
    return QStringLiteral("v") + app.version;
}

QString unusedBadge(const std::optional<int> &days, bool bundleExists)
{
    if (!bundleExists || !days || *days < unusedDays)
        return {};
    // Integer division: 90 and 119 days both give "Unused (3mo)", and 120 gives 4.
    return QStringLiteral("Unused (%1mo)").arg(*days / 30);
}

QString usedText(const std::optional<int> &days)
{
    // Negative ages, from a last use after now, and ages of 90 days or more give nothing. So a
    // present application never shows both this text and the unused badge.
    if (!days || *days < 0 || *days >= unusedDays)
        return {};
    return *days == 0 ? QStringLiteral("Used today") : QStringLiteral("Used %1d ago").arg(*days);
}

} // namespace AppUninstallerRules
