#pragma once

#include "core/models/DuplicateGroup.h"
#include "core/models/FileItem.h"
#include "core/models/ScanProgress.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// What the duplicates screen derives from the groups of a scan: the stage texts, the wasted
// bytes, the filters and sort orders of the group list, the wasted-space slices by kind and the
// order in which a keep rule ranks a group's copies. Plain functions of their arguments.
namespace DuplicatePresentation {

// Files of this size or smaller are never handed to the detector.
constexpr qint64 largestIgnoredSize = 1024;
inline bool isCandidate(const FileItem &file) { return file.size > largestIgnoredSize; }

// The scan's progress and status line at each stage of the detector.
double stageFraction(ScanProgress::Stage stage);
QString stageDescription(ScanProgress::Stage stage);
// The busy state's title: the stage's name, or "Finding Duplicate Files…" before the first.
QString scanningTitle(std::optional<ScanProgress::Stage> stage);

// What moving `moving` (copies of `group`) to the Trash frees once the Trash is emptied: each
// file once, and only when the move takes every name the file had when the scan read it. A copy
// whose file has a name the move leaves (a hard link elsewhere) frees nothing: its bytes are
// `shared` instead. A copy the scan did not read counts as a file of one name.
struct Freeing {
    qint64 bytes = 0;
    qint64 shared = 0;
};
Freeing freedByMoving(const DuplicateGroup &group, const QList<FileItem> &moving);
// Whether the copy's file has a name that its group does not list, so that moving it frees
// nothing.
bool hasNameElsewhere(const DuplicateGroup &group, const FileItem &file);
// What the row of such a copy says.
QString nameElsewhereText();

// The bytes the extra copies waste: the least that moving every copy but one frees, whichever
// copy stays. Without copies that have names elsewhere, the file size times one less than the
// number of files.
qint64 wastedBytes(const DuplicateGroup &group);
qint64 totalWastedSpace(const QList<DuplicateGroup> &groups);

enum class SortOrder { wastedSpaceDesc, wastedSpaceAsc, fileCountDesc, nameAZ };
const QList<SortOrder> &allSortOrders();
QString sortOrderRawValue(SortOrder order);
std::optional<SortOrder> sortOrderFromRawValue(const QString &raw);

// A folder filter: a group passes when one of its paths holds the folder's fragment.
enum class LocationFilter { all, downloads, documents, desktop, pictures };
QString locationRawValue(LocationFilter filter);
QString locationFragment(LocationFilter filter); // empty for `all`

struct Filters {
    QString searchText; // as typed; empty filters nothing
    std::optional<FileItem::Kind> kind;
    LocationFilter location = LocationFilter::all;
};

// The groups that pass every filter (a group passes as soon as one of its files matches), in a
// stable sort by `order`.
QList<DuplicateGroup> filteredGroups(const QList<DuplicateGroup> &groups, const Filters &filters, SortOrder order);

// The name a group is known by: its first file's, "Duplicate Group" without files.
QString groupName(const DuplicateGroup &group);
// The kind a group counts under: its first file's, other without files.
FileItem::Kind groupKind(const DuplicateGroup &group);

// One segment of the wasted-space bar.
struct KindSlice {
    QString id; // the kind's title
    FileItem::Kind kind = FileItem::Kind::other;
    QString title;
    QString colorName;
    qint64 wastedBytes = 0;
    int groupCount = 0;

    friend bool operator==(const KindSlice &, const KindSlice &) = default;
};
// Each kind that wastes at least one byte, largest first (equal totals in kind order); empty
// when nothing is wasted.
QList<KindSlice> kindSlices(const QList<DuplicateGroup> &groups);

// The group's files in the order `strategy` ranks them for keeping, the kept one first; stable,
// so equal dates keep the group's order. Manual keeps the group's order.
QList<FileItem> keepOrder(const QList<FileItem> &files, DuplicateKeepStrategy strategy);
// Why the copy a group keeps under `rule` cannot be ticked: the rule ranks it first, or, under
// manual selection, it is the group's last unmarked copy.
QString keptCopyReason(DuplicateKeepStrategy rule);
// Why a copy that changed after the scan compared it cannot be ticked, until a rescan.
QString changedCopyReason();
// The badge of a copy's row: "Duplicate (To Trash)" on a marked copy, "Original (Keep)" on any
// other, except on a copy the latest move left where it is that is not the one its group keeps:
// the user meant to move it, and its row says why it stayed.
struct Badge {
    QString text;
    QString colorName;
};
Badge copyBadge(bool marked, bool keptCopy, bool leftBehind);

QString filteredEmptyDescription(const QString &searchText);
// "Modified Dec 14, 2026 at 7:47 PM", in the local time zone.
QString modifiedText(const QDateTime &date);
QString folderOf(const FileItem &file);

} // namespace DuplicatePresentation
