/*
 * Turns a scan's duplicate groups into what the screen shows. Stage, sort and folder texts come
 * from fixed tables that are looked up by their enum's value. Byte figures all come from
 * freedByMoving, and the wasted-space sort and the kind slices are built on them. The kept-copy
 * texts and row badges follow the keep rules. Each function reads only its arguments and these
 * tables, so calls can come in any order.
 */
#include "viewmodels/duplicates/DuplicatePresentation.h"

#include "core/models/SharedFiles.h"
#include "viewmodels/shared/ScreenContent.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>

namespace DuplicatePresentation {

namespace {

// One detector stage's share of the progress bar and its status line.
struct StageRow {
    ScanProgress::Stage stage;
    double fraction;
    const char *description;
};

// Looked up by the stage's enum value, so row i must hold the stage whose value is i; a stage
// added to the enum needs its row here in the same place.
constexpr StageRow kStages[] = {
    {ScanProgress::Stage::enumerating, 0.15, "Stage 1 of 6 • Enumerating candidate files"},
    {ScanProgress::Stage::groupingBySize, 0.35, "Stage 2 of 6 • Grouping files by identical size"},
    {ScanProgress::Stage::partialHashing, 0.65, "Stage 3 of 6 • Fast 64KB dual-ended partial hashing"},
    {ScanProgress::Stage::fullHashing, 0.88, "Stage 4 of 6 • Full streaming SHA-256 cryptographic hashing"},
    {ScanProgress::Stage::cloneDetection, 0.95, "Stage 5 of 6 • Analyzing copy-on-write clone block references"},
    {ScanProgress::Stage::analyzing, 0.99, "Stage 6 of 6 • Structuring duplicate file sets"},
};

// Expects a stage that has a row in kStages; the index is not checked.
const StageRow &stageRow(ScanProgress::Stage stage) { return kStages[static_cast<int>(stage)]; }

struct SortRow {
    SortOrder order;
    const char *raw;
};
// sortOrderRawValue indexes this table by SortOrder's value, and allSortOrders and
// sortOrderFromRawValue walk it in row order, so the rows follow the enum's order.
constexpr SortRow kSortOrders[] = {
    {SortOrder::wastedSpaceDesc, "Most Wasted Space"},
    {SortOrder::wastedSpaceAsc, "Least Wasted Space"},
    {SortOrder::fileCountDesc, "Most Files"},
    {SortOrder::nameAZ, "Name A-Z"},
};

struct LocationRow {
    LocationFilter filter;
    const char *raw;
    const char *fragment;
};
// Indexed by LocationFilter's value. A fragment matches anywhere in a path, not only as a whole
// folder name, and the empty fragment of `all` filters nothing.
constexpr LocationRow kLocations[] = {
    {LocationFilter::all, "All Folders", ""},
    {LocationFilter::downloads, "Downloads", "/Downloads"},
    {LocationFilter::documents, "Documents", "/Documents"},
    {LocationFilter::desktop, "Desktop", "/Desktop"},
    {LocationFilter::pictures, "Pictures", "/Pictures"},
};

// True once `matches` holds for one file of the group; a group with no files never matches.
bool anyFile(const DuplicateGroup &group, const auto &matches)
{
    return std::any_of(group.files.cbegin(), group.files.cend(), matches);
}

} // namespace

double stageFraction(ScanProgress::Stage stage) { return stageRow(stage).fraction; }

QString stageDescription(ScanProgress::Stage stage) { return QString::fromUtf8(stageRow(stage).description); }

QString scanningTitle(std::optional<ScanProgress::Stage> stage)
{
    // Before the first stage event the stage is empty and the generic title shows.
    return stage ? ScanProgress::rawValue(*stage) : QStringLiteral("Finding Duplicate Files…");
}

Freeing freedByMoving(const DuplicateGroup &group, const QList<FileItem> &moving)
{
    // One entry per moving copy. A copy the scan read brings its file's identity and the link
    // count it had then, so copies that are names of one file can be told apart. A copy the scan
    // did not read has no identity and counts as a file of a single name.
    SharedFiles names;
    names.reserve(moving.size());
    for (const FileItem &file : moving) {
        const DuplicateGroup::ScannedFile *scanned = group.scannedFile(file.id);
        names.append(scanned ? SharedFile{scanned->identity, file.size, scanned->links, 1} : SharedFile{{}, file.size, 1, 1});
    }
    Freeing freeing;
    // freedByRemovingNames returns the freed bytes and writes the shared ones into freeing.shared.
    freeing.bytes = freedByRemovingNames(names, &freeing.shared);
    return freeing;
}

bool hasNameElsewhere(const DuplicateGroup &group, const FileItem &file)
{
    const DuplicateGroup::ScannedFile *scanned = group.scannedFile(file.id);
    // A copy the scan did not read, or a file with a single name, has no name elsewhere.
    if (!scanned || scanned->links <= 1)
        return false;
    // Counts the group's copies that are names of this same file.
    const auto listed = std::count_if(group.files.cbegin(), group.files.cend(), [&](const FileItem &other) {
        const DuplicateGroup::ScannedFile *named = group.scannedFile(other.id);
        return named && named->identity == scanned->identity;
    });
    // Example: a file read with 3 links, of which the group lists 2, gives 2 < 3, so one name lies
    // outside the group.
    return quint32(listed) < scanned->links;
}

QString nameElsewhereText()
{
    return QStringLiteral("This file has another name elsewhere, so moving this copy frees no space.");
}

// Example: three unlinked copies of 100 bytes free 300 when all of them move, and one must stay,
// so 200 are wasted. When no copy frees anything, the clamp gives 0 rather than -100.
qint64 wastedBytes(const DuplicateGroup &group)
{
    // Only the files whose names the group lists all can go, and one copy stays: at worst one
    // of those.
    return std::max<qint64>(0, freedByMoving(group, group.files).bytes - group.fileSize);
}

qint64 totalWastedSpace(const QList<DuplicateGroup> &groups)
{
    qint64 total = 0;
    for (const DuplicateGroup &group : groups)
        total += wastedBytes(group);
    return total;
}

const QList<SortOrder> &allSortOrders()
{
    // Built once from kSortOrders, in its row order.
    static const QList<SortOrder> orders = [] {
        QList<SortOrder> list;
        for (const SortRow &row : kSortOrders)
            list.append(row.order);
        return list;
    }();
    return orders;
}

QString sortOrderRawValue(SortOrder order) { return QString::fromUtf8(kSortOrders[static_cast<int>(order)].raw); }

std::optional<SortOrder> sortOrderFromRawValue(const QString &raw)
{
    // Exact, case-sensitive match against a table title; an unknown text gives no order.
    for (const SortRow &row : kSortOrders) {
        if (raw == QLatin1String(row.raw))
            return row.order;
    }
    return std::nullopt;
}

QString locationRawValue(LocationFilter filter) { return QString::fromUtf8(kLocations[static_cast<int>(filter)].raw); }

QString locationFragment(LocationFilter filter) { return QString::fromUtf8(kLocations[static_cast<int>(filter)].fragment); }

QList<DuplicateGroup> filteredGroups(const QList<DuplicateGroup> &groups, const Filters &filters, SortOrder order)
{
    // A filter applies only when it is set: empty search text, no kind and the `all` location let
    // every group through.
    const QString fragment = locationFragment(filters.location);
    QList<DuplicateGroup> result;
    result.reserve(groups.size());
    for (const DuplicateGroup &group : groups) {
        if (!filters.searchText.isEmpty()
            && !anyFile(group, [&](const FileItem &f) { return f.name().contains(filters.searchText, Qt::CaseInsensitive); }))
            continue;
        if (filters.kind && !anyFile(group, [&](const FileItem &f) { return f.kind() == *filters.kind; }))
            continue;
        if (!fragment.isEmpty()
            && !anyFile(group, [&](const FileItem &f) { return f.path().contains(fragment, Qt::CaseSensitive); }))
            continue;
        result.append(group);
    }
    // Each comparison recomputes wastedBytes, and stable_sort keeps the filtered input order among
    // equal keys.
    switch (order) {
    case SortOrder::wastedSpaceDesc:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return wastedBytes(a) > wastedBytes(b); });
        break;
    case SortOrder::wastedSpaceAsc:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return wastedBytes(a) < wastedBytes(b); });
        break;
    case SortOrder::fileCountDesc:
        std::stable_sort(result.begin(), result.end(), [](const auto &a, const auto &b) { return a.files.size() > b.files.size(); });
        break;
    case SortOrder::nameAZ: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        const auto nameOf = [](const DuplicateGroup &g) { return g.files.isEmpty() ? QString() : g.files.first().name(); };
        std::stable_sort(result.begin(), result.end(),
                         [&](const auto &a, const auto &b) { return collator.compare(nameOf(a), nameOf(b)) < 0; });
        break;
    }
    }
    return result;
}

QString groupName(const DuplicateGroup &group)
{
    return group.files.isEmpty() ? QStringLiteral("Duplicate Group") : group.files.first().name();
}

FileItem::Kind groupKind(const DuplicateGroup &group)
{
    return group.files.isEmpty() ? FileItem::Kind::other : group.files.first().kind();
}

QList<KindSlice> kindSlices(const QList<DuplicateGroup> &groups)
{
    QList<KindSlice> slices;
    // Nothing wasted gives no slices at all, so the bar has no zero-width segments.
    if (totalWastedSpace(groups) <= 0)
        return slices;
    QHash<FileItem::Kind, KindSlice> byKind;
    for (const DuplicateGroup &group : groups) {
        // Each group counts whole under its first file's kind.
        KindSlice &slice = byKind[groupKind(group)];
        slice.wastedBytes += wastedBytes(group);
        ++slice.groupCount;
    }
    // Walking FileKinds::allCases puts the kinds in case order before the stable sort, which is
    // how equal totals keep that order; a kind whose groups waste nothing gets no slice.
    for (const FileItem::Kind kind : FileKinds::allCases()) {
        const auto it = byKind.constFind(kind);
        if (it == byKind.cend() || it->wastedBytes <= 0)
            continue;
        KindSlice slice = *it;
        slice.kind = kind;
        // The kind's title doubles as the slice's id.
        slice.id = slice.title = FileKinds::title(kind);
        slice.colorName = FileKinds::colorName(kind);
        slices.append(slice);
    }
    std::stable_sort(slices.begin(), slices.end(), [](const KindSlice &a, const KindSlice &b) { return a.wastedBytes > b.wastedBytes; });
    return slices;
}

QList<FileItem> keepOrder(const QList<FileItem> &files, DuplicateKeepStrategy strategy)
{
    // Sorts a copy of the list. Under keepFirst and manual the list comes back as given, so the
    // first listed file ranks first.
    QList<FileItem> ordered = files;
    switch (strategy) {
    case DuplicateKeepStrategy::keepNewest:
        std::stable_sort(ordered.begin(), ordered.end(), [](const FileItem &a, const FileItem &b) { return a.dateModified > b.dateModified; });
        break;
    case DuplicateKeepStrategy::keepOldest:
        std::stable_sort(ordered.begin(), ordered.end(), [](const FileItem &a, const FileItem &b) { return a.dateModified < b.dateModified; });
        break;
    case DuplicateKeepStrategy::keepFirst:
    case DuplicateKeepStrategy::manual:
        break;
    }
    return ordered;
}

QString keptCopyReason(DuplicateKeepStrategy rule)
{
    const QString always = QStringLiteral("One copy of every group is always kept: ");
    // The rule's raw value is spliced in after "under ". Manual has no ranking, so it falls
    // through to the last-unmarked wording.
    const QString under = always + QStringLiteral("under ") + DuplicateKeepStrategies::rawValue(rule);
    switch (rule) {
    case DuplicateKeepStrategy::keepNewest:
        return under + QStringLiteral(" this is the newest copy of its group.");
    case DuplicateKeepStrategy::keepOldest:
        return under + QStringLiteral(" this is the oldest copy of its group.");
    case DuplicateKeepStrategy::keepFirst:
        return under + QStringLiteral(" this is the copy its group lists first.");
    case DuplicateKeepStrategy::manual:
        break;
    }
    return always + QStringLiteral("this is the last unmarked copy of its group.");
}

Badge copyBadge(bool marked, bool keptCopy, bool leftBehind)
{
    // A mark wins over everything, including the kept-copy flag.
    if (marked)
        return {QStringLiteral("Duplicate (To Trash)"), QStringLiteral("red")};
    // An unmarked copy that no move left behind also reads as kept. A left-behind copy that its
    // group does not keep gets an empty badge, so its left-behind text stands alone.
    if (keptCopy || !leftBehind)
        return {QStringLiteral("Original (Keep)"), QStringLiteral("green")};
    return {};
}

QString changedCopyReason()
{
    return QStringLiteral("It changed after the scan compared it: a rescan compares it again before it can be moved.");
}

QString filteredEmptyDescription(const QString &searchText)
{
    return ScreenContent::filteredEmptyDescription(searchText, QStringLiteral("active duplicate filters"));
}

QString modifiedText(const QDateTime &date)
{
    // A fixed US English locale keeps month names and AM/PM the same whatever the system's
    // language; the date is turned to local time first.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return QStringLiteral("Modified ") + english.toString(date.toLocalTime(), QStringLiteral("MMM d, yyyy 'at' h:mm AP"));
}

QString folderOf(const FileItem &file)
{
    const QString path = file.path();
    const qsizetype slash = path.lastIndexOf(u'/');
    // Examples: "/home/a/b.txt" gives "/home/a", "/b.txt" gives "/", and a bare name with no slash
    // gives an empty folder.
    if (slash < 0)
        return {};
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

} // namespace DuplicatePresentation
