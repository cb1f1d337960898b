#pragma once

#include "core/models/FileItem.h"
#include "core/platform/FileInfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// What the Large & Old Files screen filters and sorts by, and the plain functions that do it.
// QML names the enumerations `LargeFiles.Huge`, `LargeFiles.NameAZ` and so on; their raw values
// (the chip labels and the sort menu's entries) come from rawValue().
namespace LargeFiles {
Q_NAMESPACE
QML_ELEMENT

// A file is large when its logical size is above this many bytes.
constexpr qint64 threshold = 50'000'000;

// Decimal size buckets, in chip order.
enum class SizeFilter { AllSizes, Huge, Large, Medium, Small };
Q_ENUM_NS(SizeFilter)
// Whole calendar units since the file was modified.
enum class AgeFilter { AllAges, OverOneYear, SixToTwelve, OneToSix };
Q_ENUM_NS(AgeFilter)
// In menu order; the menu prints the case names.
enum class SortOrder { SizeDescending, SizeAscending, DateOldest, DateNewest, NameAZ };
Q_ENUM_NS(SortOrder)
enum class LocationFilter { AllFolders, Downloads, Documents, Desktop, Pictures };
Q_ENUM_NS(LocationFilter)
// Every kind, or one FileItem::Kind (in its order).
enum class KindFilter { AllKinds, DiskImage, Archive, Video, Audio, Document, Image, Application, Folder, Other };
Q_ENUM_NS(KindFilter)

QString rawValue(SizeFilter filter);
QString rawValue(AgeFilter filter);
QString rawValue(SortOrder order);
QString rawValue(LocationFilter filter);
std::optional<SizeFilter> sizeFilterFromRawValue(const QString &raw);
std::optional<AgeFilter> ageFilterFromRawValue(const QString &raw);
std::optional<SortOrder> sortOrderFromRawValue(const QString &raw);
std::optional<LocationFilter> locationFilterFromRawValue(const QString &raw);
const QList<SizeFilter> &allSizeFilters();
const QList<SortOrder> &allSortOrders();

std::optional<FileItem::Kind> kind(KindFilter filter);
KindFilter kindFilterFor(std::optional<FileItem::Kind> kind);

bool sizeAdmits(SizeFilter filter, qint64 size);
// Whole months and whole years from `from` to `to` in the local calendar: the largest n for which
// `from` plus n months (years) is not after `to`, by the wall clock. Negative when `to` comes first.
int wholeMonthsBetween(const QDateTime &from, const QDateTime &to);
int wholeYearsBetween(const QDateTime &from, const QDateTime &to);
// Both in local time (converting every file's date is what would make a filter slow).
bool ageAdmits(AgeFilter filter, const QDateTime &localModified, const QDateTime &localNow);
// Tested on the path's text: "/Downloads" and so on anywhere in it, case included.
bool locationAdmits(LocationFilter filter, const QString &path);

// One listed file with what filtering, sorting and the reclaimable space read again and again,
// worked out once.
struct LargeFile {
    FileItem item;
    QString name;
    FileItem::Kind kind = FileItem::Kind::other;
    // The place of the name in the locale's case-insensitive order; equal names share it.
    int nameRank = 0;
    QDateTime localModified;
    // The file and how many names it had when the scan listed it: moving one of several names
    // frees nothing while another stays (recordNames).
    FileIdentity identity = {};
    quint32 links = 1;

    // Kept rows that changed are told to the views (FileItem itself compares by location).
    friend bool operator==(const LargeFile &a, const LargeFile &b)
    {
        return a.item.id == b.item.id && a.item.size == b.item.size && a.item.dateModified == b.item.dateModified
               && a.name == b.name;
    }
};

} // namespace LargeFiles
Q_DECLARE_TYPEINFO(LargeFiles::LargeFile, Q_RELOCATABLE_TYPE);
namespace LargeFiles {

// The files as the list keeps them, in the given order (locale collation, so this is the costly
// step: scans run it on their worker).
QList<LargeFile> prepare(const QList<FileItem> &files);

struct Criteria {
    QString searchText;
    SizeFilter size = SizeFilter::AllSizes;
    AgeFilter age = AgeFilter::AllAges;
    std::optional<FileItem::Kind> kind;
    LocationFilter location = LocationFilter::AllFolders;
    SortOrder order = SortOrder::SizeDescending;
};

// The files that pass the search (case-insensitive containment of the text as typed) and the
// filters, sorted stably by the order. `now` is read only by the age filter.
QList<LargeFile> filtered(const QList<LargeFile> &files, const Criteria &criteria, const QDateTime &now);

// One segment of the kind chart, over every listed file.
struct KindSlice {
    QString id; // the kind's title
    FileItem::Kind kind = FileItem::Kind::other;
    QString title;
    QString colorName;
    qint64 bytes = 0;
    int fileCount = 0;

    friend bool operator==(const KindSlice &, const KindSlice &) = default;
};

// The kinds that hold at least a byte, largest first (kinds of equal bytes in kind order);
// nothing when the files hold no bytes at all.
QList<KindSlice> kindSlices(const QList<LargeFile> &files);

// Reads how many names each file has, and which file it is where it has several.
void recordNames(QList<LargeFile> &files);
// What moving these files to the Trash frees once it is emptied: a file with a name elsewhere
// frees nothing (its bytes go to `shared`, when given), a file whose names all go frees once.
qint64 freedByMoving(const QList<LargeFile> &files, qint64 *shared = nullptr);

} // namespace LargeFiles
