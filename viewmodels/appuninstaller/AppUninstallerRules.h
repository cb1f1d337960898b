#pragma once

#include "core/models/InstalledApp.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

// What the App Uninstaller screen derives from a scan's records, as plain functions: the tabs
// and sort orders with their titles, the records a tab lists, the footprint bar's segments, the
// groups of the path kinds and the choice of paths in an expanded card, and the row texts.
// A record's bundle is asked of the file system by the caller (InstalledApp::bundleExists) and
// handed in where it matters, so one pass asks once per record.
namespace AppUninstallerRules {

using Kind = InstalledApp::AssociatedPath::Kind;

enum class Tab { all, leftovers, large, unused };
enum class SortOrder { totalSizeDesc, totalSizeAsc, leftoverSizeDesc, lastUsed, nameAZ };

const QList<Tab> &allTabs();
QString tabTitle(Tab tab);
QString tabSymbol(Tab tab);
const QList<SortOrder> &allSortOrders();
QString sortOrderTitle(SortOrder order);
std::optional<SortOrder> sortOrderFromTitle(const QString &title);

// A total above this is large (exactly this is not).
inline constexpr qint64 largeTotal = 1'000'000'000;
// Whole days without use from which an application is unused.
inline constexpr int unusedDays = 90;

// Whether the record belongs on `tab`, its bundle existing or not (the Leftovers tab lists the
// scan's orphans, decided by the caller).
bool isOnTab(const InstalledApp &app, Tab tab, bool bundleExists, const QDateTime &now);
// The name or the bundle identifier contains the text, letter case ignored; an empty text
// keeps everything.
bool matchesSearch(const InstalledApp &app, const QString &search);
// Sorts stably: records that compare equal keep their order.
void sortApps(QList<InstalledApp> &apps, SortOrder order);

// One segment of the footprint bar.
struct FootprintSlice {
    QString name; // also its id
    qint64 size = 0;
    double proportion = 0;
    QString colorName;
};
// Up to five segments in a fixed order, each of at least one byte: the kinds of storage of the
// applications whose bundle exists, then every byte of those whose bundle is gone.
// `bundleExists[i]` answers for `apps[i]`.
QList<FootprintSlice> footprintSlices(const QList<InstalledApp> &apps, const QList<bool> &bundleExists);

// The group of a path kind in a card's path list: its tag text and colour.
enum class PathGroup { core, settingsAndData, safeToClean };
PathGroup groupOf(Kind kind);
QString groupText(PathGroup group);
QString groupColorName(PathGroup group);

// The paths chosen in a card before the user touches them: every one but the bundle.
QSet<QUuid> defaultChoice(const InstalledApp &app);
// The three presets of the path list.
enum class PathPreset { safeCachesOnly, allDataKeepApp, nothing };
QSet<QUuid> presetChoice(const InstalledApp &app, PathPreset preset);
// The choice's ids that name paths of the record, in its order.
QList<InstalledApp::AssociatedPath> chosenPaths(const InstalledApp &app, const QSet<QUuid> &choice);
qint64 chosenSize(const InstalledApp &app, const QSet<QUuid> &choice);
bool bundleChosen(const InstalledApp &app, const QSet<QUuid> &choice);

// Row texts. A version is shown as "v…" unless it is empty or one of the orphans' markers.
QString versionText(const InstalledApp &app);
// "Unused (<months>mo)" for an application present and unused for 90 days or more.
QString unusedBadge(const std::optional<int> &days, bool bundleExists);
// "Used today", "Used <n>d ago" up to 89 days; nothing otherwise.
QString usedText(const std::optional<int> &days);

} // namespace AppUninstallerRules
