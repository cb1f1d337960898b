#pragma once

#include "core/models/FileItem.h"
#include "core/models/SharedFiles.h"
#include "core/state/DistinctBytes.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the Trash screen lists and how: one listed Trash entry with the name of its volume, the
// sort orders, the age and kind filters, and the plain functions that filter, sort and sum the
// entries and word what the screen says about them. QML reads the enumerations as
// `TrashFilters.PastWeek` and so on. Pure functions; safe from any thread.
namespace TrashFilters {
Q_NAMESPACE
QML_NAMED_ELEMENT(TrashFilters)

// In the order of the sort menu.
enum class SortOrder { LargestFirst, SmallestFirst, RecentlyTrashed, OldestInTrash, NameAZ, NameZA };
Q_ENUM_NS(SortOrder)

// In the order of the age chips.
enum class AgeFilter { AllItems, OlderThan30Days, Between7And30Days, PastWeek };
Q_ENUM_NS(AgeFilter)

// Every kind, or one of FileItem::Kind (in the kind table's order).
enum class KindFilter { AllKinds, DiskImages, Archives, Videos, Audio, Documents, Images, Applications, Folders, Other };
Q_ENUM_NS(KindFilter)

QString rawValue(SortOrder order);
QStringList sortOrderTitles();
std::optional<SortOrder> sortOrderFromRawValue(const QString &raw);

QString rawValue(AgeFilter filter);
QString ageFilterSymbol(AgeFilter filter);
const QList<AgeFilter> &ageFilters();
// Whether an entry `days` whole days old passes: 30 and more, 7 to 29, below 7.
bool admits(AgeFilter filter, int days);

std::optional<FileItem::Kind> kind(KindFilter filter);
KindFilter kindFilterFor(std::optional<FileItem::Kind> kind);

// One listed entry and the volume that holds it, named as the whole program names volumes, with
// what deleting it frees (TrashOffer): the list, its sorts and filters show the listed size.
struct Entry {
    FileItem item;
    QString volumeName;
    bool onRootVolume = false;
    // The blocks deleting it alone frees (TrashOffer::size).
    qint64 freed = 0;
    // The files of several names it holds only some names of (TrashOffer::sharedFiles).
    SharedFiles sharedFiles{};
};

// Everything that narrows and orders the list; an empty search or volume narrows nothing.
struct Criteria {
    QString search;
    std::optional<FileItem::Kind> kind;
    AgeFilter age = AgeFilter::AllItems;
    QString volume;
    SortOrder order = SortOrder::LargestFirst;
};

// The entries that pass the search (in the name, ignoring case), the kind, the age (taken at
// `now`) and the volume, sorted stably by the order: equal keys keep the listing order.
QList<Entry> apply(const QList<Entry> &entries, const Criteria &criteria, const QDateTime &now);

// One segment of the composition bar: a kind's share of all listed bytes.
struct KindSlice {
    FileItem::Kind kind = FileItem::Kind::other;
    QString title; // also the slice's id
    QString colorName;
    qint64 bytes = 0;
    int itemCount = 0;
};

// Over every listed entry, whatever the filters: one slice per kind whose entries hold at least
// a byte, largest first (equal totals in the kind table's order); none when the whole list holds
// no bytes.
QList<KindSlice> kindSlices(const QList<Entry> &entries);
qint64 totalSize(const QList<Entry> &entries);
// What deleting the entries together frees, as the confirmations promise it: each entry's freed
// blocks, and a file with names in several of them once all its names are among them; what they
// hold of files that keep a name elsewhere is its shared bytes (DistinctBytes::sharedBytes).
DistinctBytes freedTogether(const QList<Entry> &entries);
// What the composition bar divides by: the total, but never below 1.
inline qint64 divisor(qint64 total) { return total >= 2 ? total : 1; }
// "(12.5% • 3 items)"; the count has no singular form.
QString sliceDetail(const KindSlice &slice, qint64 total);
// "Images: 1.00 MB (3 items) • Click to filter"
QString sliceHelp(const KindSlice &slice);

// The distinct volume names of the entries, sorted as plain text.
QStringList availableVolumes(const QList<Entry> &entries);

// The age badge of a row: "Today", "Yesterday" or "<d>d ago", with " • >30d" from 30 days on.
QString ageBadge(int days);
inline bool ageIsOld(int days) { return days >= 30; }

QString filteredEmptyDescription(const QString &search);
QString emptyTrashSubtitle(int count, qint64 bytes);
QString deleteSelectedSubtitle(int count, qint64 bytes);
QString deleteItemTitle(const QString &name);

} // namespace TrashFilters
