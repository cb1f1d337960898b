/*
 * Turns the Trash screen's choices into text and back, and filters, sorts, sums and words the
 * listed entries. rawValue maps each enumeration value to its title, and sortOrderFromRawValue
 * reverses that by walking kSortOrders. kind and kindFilterFor shift KindFilter by one against
 * FileItem::Kind. apply runs the four filters in one pass and then one stable sort. kindSlices,
 * freedTogether and availableVolumes summarise whatever list they are given, and the only state
 * kept between calls is two constant tables.
 */
#include "viewmodels/trash/TrashFilters.h"

#include "core/services/ByteFormatter.h"
#include "viewmodels/shared/ScreenContent.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace TrashFilters {

// These texts are both the menu titles and the keys that sortOrderFromRawValue matches. A value
// outside the enumeration gets an empty string.
QString rawValue(SortOrder order)
{
    switch (order) {
    case SortOrder::LargestFirst: return QStringLiteral("Largest First");
    case SortOrder::SmallestFirst: return QStringLiteral("Smallest First");
    case SortOrder::RecentlyTrashed: return QStringLiteral("Recently Trashed");
    case SortOrder::OldestInTrash: return QStringLiteral("Oldest in Trash");
    case SortOrder::NameAZ: return QStringLiteral("Name A-Z");
    case SortOrder::NameZA: return QStringLiteral("Name Z-A");
    }
    return {};
}

namespace {

// This is the menu order. sortOrderTitles and sortOrderFromRawValue both walk this table, so a new
// order needs an entry here as well as in rawValue.
constexpr SortOrder kSortOrders[] = {SortOrder::LargestFirst, SortOrder::SmallestFirst, SortOrder::RecentlyTrashed,
                                     SortOrder::OldestInTrash, SortOrder::NameAZ,       SortOrder::NameZA};

} // namespace

QStringList sortOrderTitles()
{
    QStringList titles;
    for (const SortOrder order : kSortOrders)
        titles.append(rawValue(order));
    return titles;
}

// Each title is compared exactly and case-sensitively, so "name a-z" or an unknown title gives
// nullopt.
std::optional<SortOrder> sortOrderFromRawValue(const QString &raw)
{
    for (const SortOrder order : kSortOrders) {
        if (rawValue(order) == raw)
            return order;
    }
    return std::nullopt;
}

QString rawValue(AgeFilter filter)
{
    switch (filter) {
    case AgeFilter::AllItems: return QStringLiteral("All Items");
    case AgeFilter::OlderThan30Days: return QStringLiteral("> 30 Days");
    case AgeFilter::Between7And30Days: return QStringLiteral("7–30 Days");
    case AgeFilter::PastWeek: return QStringLiteral("< 7 Days");
    }
    return {};
}

QString ageFilterSymbol(AgeFilter filter)
{
    return filter == AgeFilter::OlderThan30Days ? QStringLiteral("clock.badge.exclamationmark") : QStringLiteral("clock");
}

const QList<AgeFilter> &ageFilters()
{
    static const QList<AgeFilter> filters{AgeFilter::AllItems, AgeFilter::OlderThan30Days, AgeFilter::Between7And30Days,
                                          AgeFilter::PastWeek};
    return filters;
}

// The bands meet without overlap: 6 days falls in PastWeek, 29 in Between7And30Days and 30 in
// OlderThan30Days. Negative days count as under a week.
bool admits(AgeFilter filter, int days)
{
    switch (filter) {
    case AgeFilter::AllItems: return true;
    case AgeFilter::OlderThan30Days: return days >= 30;
    case AgeFilter::Between7And30Days: return days >= 7 && days < 30;
    case AgeFilter::PastWeek: return days < 7;
    }
    return true;
}

// KindFilter lists AllKinds first and then the kinds in FileItem::Kind's order, so DiskImages (1)
// becomes Kind 0. The static_asserts below pin the first and last pair.
std::optional<FileItem::Kind> kind(KindFilter filter)
{
    if (filter == KindFilter::AllKinds)
        return std::nullopt;
    return static_cast<FileItem::Kind>(static_cast<int>(filter) - 1);
}

KindFilter kindFilterFor(std::optional<FileItem::Kind> kind)
{
    return kind ? static_cast<KindFilter>(static_cast<int>(*kind) + 1) : KindFilter::AllKinds;
}

static_assert(static_cast<int>(KindFilter::DiskImages) == static_cast<int>(FileItem::Kind::diskImage) + 1);
static_assert(static_cast<int>(KindFilter::Other) == static_cast<int>(FileItem::Kind::other) + 1);

// An unset filter lets every entry through: empty search text, no kind, AllItems or an empty
// volume. The age test counts days from the given `now`.
QList<Entry> apply(const QList<Entry> &entries, const Criteria &criteria, const QDateTime &now)
{
    QList<Entry> result;
    result.reserve(entries.size());
    for (const Entry &entry : entries) {
        if (!criteria.search.isEmpty() && !entry.item.name().contains(criteria.search, Qt::CaseInsensitive))
            continue;
        if (criteria.kind && entry.item.kind() != *criteria.kind)
            continue;
        if (!admits(criteria.age, entry.item.daysSinceModified(now)))
            continue;
        if (!criteria.volume.isEmpty() && entry.volumeName != criteria.volume)
            continue;
        result.append(entry);
    }

    // Every order goes through std::stable_sort, so entries with equal keys keep the order of
    // `entries`, also under the reversed orders.
    const auto by = [&](auto less) { std::stable_sort(result.begin(), result.end(), less); };
    switch (criteria.order) {
    case SortOrder::LargestFirst: by([](const Entry &a, const Entry &b) { return a.item.size > b.item.size; }); break;
    case SortOrder::SmallestFirst: by([](const Entry &a, const Entry &b) { return a.item.size < b.item.size; }); break;
    // Both date orders sort on dateModified, and RecentlyTrashed puts the newest first.
    case SortOrder::RecentlyTrashed:
        by([](const Entry &a, const Entry &b) { return a.item.dateModified > b.item.dateModified; });
        break;
    case SortOrder::OldestInTrash:
        by([](const Entry &a, const Entry &b) { return a.item.dateModified < b.item.dateModified; });
        break;
    case SortOrder::NameAZ:
    case SortOrder::NameZA: {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Z-A negates the collator's result rather than swapping the arguments. Equal names still
        // compare as 0, so they keep their listing order in both directions.
        const int sign = criteria.order == SortOrder::NameAZ ? 1 : -1;
        by([&](const Entry &a, const Entry &b) { return sign * collator.compare(a.item.name(), b.item.name()) < 0; });
        break;
    }
    }
    return result;
}

qint64 totalSize(const QList<Entry> &entries)
{
    qint64 total = 0;
    for (const Entry &entry : entries)
        total += entry.item.size;
    return total;
}

DistinctBytes freedTogether(const QList<Entry> &entries)
{
    // Each entry becomes one Folder of its path, freed blocks and shared files. They are passed
    // together in a single addGroup call, so names spread over several entries are counted as one
    // group.
    QList<DistinctBytes::Folder> folders;
    folders.reserve(entries.size());
    for (const Entry &entry : entries)
        folders.append({entry.item.path(), entry.freed, entry.sharedFiles});
    DistinctBytes counted;
    counted.addGroup(folders);
    return counted;
}

QList<KindSlice> kindSlices(const QList<Entry> &entries)
{
    QList<KindSlice> slices;
    // The empty and zero-byte cases return before grouping, so a list holding only empty items
    // yields no slices.
    if (entries.isEmpty() || totalSize(entries) <= 0)
        return slices;
    QHash<FileItem::Kind, KindSlice> byKind;
    for (const Entry &entry : entries) {
        // operator[] creates a zeroed slice the first time a kind is seen. Its kind, title and
        // colour are filled in below.
        KindSlice &slice = byKind[entry.item.kind()];
        slice.bytes += entry.item.size;
        ++slice.itemCount;
    }
    // Walking allCases instead of the hash gives a fixed order, which the stable sort keeps for
    // kinds with equal bytes.
    for (const FileItem::Kind kind : FileKinds::allCases()) {
        const auto found = byKind.constFind(kind);
        if (found == byKind.cend() || found->bytes < 1)
            continue;
        KindSlice slice = *found;
        slice.kind = kind;
        slice.title = FileKinds::title(kind);
        slice.colorName = FileKinds::colorName(kind);
        slices.append(slice);
    }
    std::stable_sort(slices.begin(), slices.end(), [](const KindSlice &a, const KindSlice &b) { return a.bytes > b.bytes; });
    return slices;
}

QString sliceDetail(const KindSlice &slice, qint64 total)
{
    // divisor keeps a zero total from dividing by zero. For example, 250 bytes of 2000 gives 12.5,
    // shown with one decimal as "(12.5% • 3 items)".
    const double percent = double(slice.bytes) / double(divisor(total)) * 100.0;
    return QStringLiteral("(%1% • %2 items)").arg(QString::number(percent, 'f', 1)).arg(slice.itemCount);
}

QString sliceHelp(const KindSlice &slice)
{
    return QStringLiteral("%1: %2 (%3 items) • Click to filter").arg(slice.title, formatBytes(slice.bytes)).arg(slice.itemCount);
}

QStringList availableVolumes(const QList<Entry> &entries)
{
    // seen drops repeated names, while names keeps the first-seen order until the sort below.
    QSet<QString> seen;
    QStringList names;
    for (const Entry &entry : entries) {
        if (!seen.contains(entry.volumeName)) {
            seen.insert(entry.volumeName);
            names.append(entry.volumeName);
        }
    }
    // Plain text order: by UTF-16 code units, case-sensitive, not by locale.
    std::sort(names.begin(), names.end());
    return names;
}

QString ageBadge(int days)
{
    const QString text = FileItem::ageDescriptionForDays(days);
    // 45 days gives that age's description followed by " • >30d", while 29 days gives the
    // description alone.
    return ageIsOld(days) ? text + QStringLiteral(" • >30d") : text;
}

QString filteredEmptyDescription(const QString &search)
{
    return ScreenContent::filteredEmptyDescription(search, QStringLiteral("active age, kind, or volume filters"));
}

QString emptyTrashSubtitle(int count, qint64 bytes)
{
    return QStringLiteral("This will permanently erase all %1 items in Trash (%2). This action cannot be undone.")
        .arg(count)
        .arg(formatBytes(bytes));
}

QString deleteSelectedSubtitle(int count, qint64 bytes)
{
    return QStringLiteral("This will permanently erase %1 selected items (%2) without placing them in the Trash. "
                          "This action cannot be undone.")
        .arg(count)
        .arg(formatBytes(bytes));
}

QString deleteItemTitle(const QString &name) { return QStringLiteral("Permanently Delete “%1”?").arg(name); }

} // namespace TrashFilters
