/*
 * Turns scanned files into LargeFile rows and decides which rows a search and the size, age,
 * location and kind filters keep, and in what order. prepare does the costly locale collation
 * once, giving each row a nameRank, so a later name sort in filtered compares integers.
 * recordNames then adds hard-link identity, which freedByMoving passes on for counting shared
 * bytes. The enum helpers map each filter to its raw label and back by a linear search over fixed
 * case arrays. kindSlices sums bytes per kind for the chart, largest first.
 */
#include "viewmodels/largefiles/LargeFileFilters.h"

#include "core/models/SharedFiles.h"

#include <QCollator>

#include <algorithm>
#include <array>
#include <vector>

namespace LargeFiles {

namespace {

// Compares each listed case's rawValue with raw exactly, case included, and returns the first
// match. A string that no case produces gives nullopt, so callers can ignore unknown labels.
template <typename Enum, std::size_t N>
std::optional<Enum> fromRaw(const QString &raw, const std::array<Enum, N> &cases)
{
    for (const Enum value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}

// These arrays fix both the cases fromRaw can find and the order allSizeFilters and allSortOrders
// hand out. An enumerator left out here can never be parsed from its raw value.
constexpr std::array kSizeFilters{SizeFilter::AllSizes, SizeFilter::Huge, SizeFilter::Large, SizeFilter::Medium,
                                  SizeFilter::Small};
constexpr std::array kAgeFilters{AgeFilter::AllAges, AgeFilter::OverOneYear, AgeFilter::SixToTwelve,
                                 AgeFilter::OneToSix};
constexpr std::array kSortOrders{SortOrder::SizeDescending, SortOrder::SizeAscending, SortOrder::DateOldest,
                                 SortOrder::DateNewest, SortOrder::NameAZ};
constexpr std::array kLocationFilters{LocationFilter::AllFolders, LocationFilter::Downloads, LocationFilter::Documents,
                                      LocationFilter::Desktop, LocationFilter::Pictures};

} // namespace

// The same strings are the chip labels and what sizeFilterFromRawValue accepts, so editing one
// label changes both.
QString rawValue(SizeFilter filter)
{
    switch (filter) {
    case SizeFilter::AllSizes: return QStringLiteral("All Sizes");
    case SizeFilter::Huge: return QStringLiteral("Huge (>5GB)");
    case SizeFilter::Large: return QStringLiteral("Large (1-5GB)");
    case SizeFilter::Medium: return QStringLiteral("Medium (200MB-1GB)");
    case SizeFilter::Small: return QStringLiteral("Compact (50-200MB)");
    }
    // Reached only for a value outside the enumerators, such as a cast int. The empty result
    // matches no case in fromRaw.
    return {};
}

// Age raw values are identifiers, not display labels as the size and location ones are.
QString rawValue(AgeFilter filter)
{
    switch (filter) {
    case AgeFilter::AllAges: return QStringLiteral("all");
    case AgeFilter::OverOneYear: return QStringLiteral("overOneYear");
    case AgeFilter::SixToTwelve: return QStringLiteral("sixToTwelve");
    case AgeFilter::OneToSix: return QStringLiteral("oneToSix");
    }
    return {};
}

QString rawValue(SortOrder order)
{
    switch (order) {
    case SortOrder::SizeDescending: return QStringLiteral("sizeDescending");
    case SortOrder::SizeAscending: return QStringLiteral("sizeAscending");
    case SortOrder::DateOldest: return QStringLiteral("dateOldest");
    case SortOrder::DateNewest: return QStringLiteral("dateNewest");
    case SortOrder::NameAZ: return QStringLiteral("nameAZ");
    }
    return {};
}

// These labels double as the folder names that locationAdmits searches paths for, so renaming one
// changes which files a location filter keeps.
QString rawValue(LocationFilter filter)
{
    switch (filter) {
    case LocationFilter::AllFolders: return QStringLiteral("All Folders");
    case LocationFilter::Downloads: return QStringLiteral("Downloads");
    case LocationFilter::Documents: return QStringLiteral("Documents");
    case LocationFilter::Desktop: return QStringLiteral("Desktop");
    case LocationFilter::Pictures: return QStringLiteral("Pictures");
    }
    return {};
}

// Each returns nullopt for any string that is not exactly one of the raw values above.
std::optional<SizeFilter> sizeFilterFromRawValue(const QString &raw) { return fromRaw(raw, kSizeFilters); }
std::optional<AgeFilter> ageFilterFromRawValue(const QString &raw) { return fromRaw(raw, kAgeFilters); }
std::optional<SortOrder> sortOrderFromRawValue(const QString &raw) { return fromRaw(raw, kSortOrders); }
std::optional<LocationFilter> locationFilterFromRawValue(const QString &raw) { return fromRaw(raw, kLocationFilters); }

// Built once from the case array on first call and returned by reference, so every caller sees the
// same list.
const QList<SizeFilter> &allSizeFilters()
{
    static const QList<SizeFilter> cases(kSizeFilters.begin(), kSizeFilters.end());
    return cases;
}

const QList<SortOrder> &allSortOrders()
{
    static const QList<SortOrder> cases(kSortOrders.begin(), kSortOrders.end());
    return cases;
}

// Relies on KindFilter listing FileItem::Kind's cases in the same order after AllKinds. KindFilter
// value n maps to Kind value n−1, for example Archive (2) to 1, so reordering either enum silently
// mismatches them.
std::optional<FileItem::Kind> kind(KindFilter filter)
{
    if (filter == KindFilter::AllKinds)
        return std::nullopt;
    return static_cast<FileItem::Kind>(int(filter) - 1);
}

// Inverse of kind(): nullopt gives AllKinds and Kind value k gives KindFilter k+1. Hence
// kindFilterFor(kind(f)) == f for every f.
KindFilter kindFilterFor(std::optional<FileItem::Kind> kind)
{
    return kind ? static_cast<KindFilter>(int(*kind) + 1) : KindFilter::AllKinds;
}

// Decimal bounds, inclusive at both ends. 1'000'000'000 is Medium, 1'000'000'001 is Large, and
// 5'000'000'000 is still Large while 5'000'000'001 is Huge. 199'999'999 is Small and 200'000'000
// is Medium; below 50'000'000 only AllSizes admits.
bool sizeAdmits(SizeFilter filter, qint64 size)
{
    switch (filter) {
    case SizeFilter::AllSizes: return true;
    case SizeFilter::Huge: return size > 5'000'000'000;
    case SizeFilter::Large: return size >= 1'000'000'001 && size <= 5'000'000'000;
    case SizeFilter::Medium: return size >= 200'000'000 && size <= 1'000'000'000;
    case SizeFilter::Small: return size >= 50'000'000 && size <= 199'999'999;
    }
    // An out-of-range value admits every file.
    return true;
}

namespace {

// Whole months between two local times by the wall clock: a month is complete once the same
// day of the month (its last day where the month is shorter) and time of day have come.
int monthsBetweenLocal(const QDateTime &start, const QDateTime &end)
{
    const QDate from = start.date();
    const QDate to = end.date();
    // Counts calendar months, then takes back one if the anniversary has not yet come. For
    // example, start Jan 31 10:00 and end Feb 28 12:00 give 1. Here addMonths clamps Jan 31 + 1 to
    // Feb 28, and 10:00 is not after 12:00. With an end of Feb 28 09:00, the anniversary is after
    // the end, so the result drops to 0.
    int months = (to.year() - from.year()) * 12 + (to.month() - from.month());
    // A strict comparison, so an end at exactly the anniversary date and time completes the month.
    const auto after = [](const QDate &a, const QTime &aTime, const QDate &b, const QTime &bTime) {
        return a > b || (a == b && aTime > bTime);
    };
    // Negative spans are shortened towards zero in the same way, so the result never overshoots in
    // either direction.
    if (months > 0 && after(from.addMonths(months), start.time(), to, end.time()))
        --months;
    else if (months < 0 && after(to, end.time(), from.addMonths(months), start.time()))
        ++months;
    return months;
}

int yearsBetweenLocal(const QDateTime &start, const QDateTime &end)
{
    // Derived from whole months rather than from the year fields, so twelve months less a minute
    // is 0 years.
    const int months = monthsBetweenLocal(start, end);
    return months / 12; // towards zero, as the months are
}

} // namespace

int wholeMonthsBetween(const QDateTime &from, const QDateTime &to)
{
    // An invalid date on either side gives 0, which callers can't tell apart from a span under one
    // month. Valid inputs are converted to local time first so the wall-clock rule applies in the
    // user's zone.
    if (!from.isValid() || !to.isValid())
        return 0;
    return monthsBetweenLocal(from.toLocalTime(), to.toLocalTime());
}

int wholeYearsBetween(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid())
        return 0;
    return yearsBetweenLocal(from.toLocalTime(), to.toLocalTime());
}

// Expects both times already local, as monthsBetweenLocal is called without converting. For
// example, eleven months and some days give 11, so SixToTwelve. An exact year gives 12, so
// OverOneYear. Under a month (0) or a date in the future (negative) passes no age bucket.
bool ageAdmits(AgeFilter filter, const QDateTime &localModified, const QDateTime &localNow)
{
    if (filter == AgeFilter::AllAges)
        return true;
    // A file with an invalid date fails every age filter except AllAges.
    if (!localModified.isValid() || !localNow.isValid())
        return false;
    const int months = monthsBetweenLocal(localModified, localNow);
    switch (filter) {
    case AgeFilter::AllAges: return true;
    // months / 12 >= 1 holds exactly when months >= 12.
    case AgeFilter::OverOneYear: return months / 12 >= 1;
    case AgeFilter::SixToTwelve: return months >= 6 && months <= 11;
    case AgeFilter::OneToSix: return months >= 1 && months <= 5;
    }
    return true;
}

bool locationAdmits(LocationFilter filter, const QString &path)
{
    if (filter == LocationFilter::AllFolders)
        return true;
    // A substring test on "/" plus the label, so "/Downloads" matches anywhere: a nested
    // "/a/Downloads/b" or "/Downloads2/x" passes too.
    return path.contains(u'/' + rawValue(filter), Qt::CaseSensitive);
}

QList<LargeFile> prepare(const QList<FileItem> &files)
{
    QList<LargeFile> prepared;
    prepared.reserve(files.size());
    // Each row starts with nameRank 0, set below, and with an empty identity and 1 link until
    // recordNames fills them in.
    for (const FileItem &item : files)
        prepared.append(LargeFile{item, item.name(), item.kind(), 0, item.dateModified.toLocalTime(), {}, 1});

    // Sort keys would compare faster, but the C locale's keys do not ignore case; the costly
    // comparisons are made once here, so that a name sort later compares numbers.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Sorts indices rather than the rows themselves, so ranks can be written back to each row at
    // its input position.
    std::vector<qsizetype> order(std::size_t(prepared.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    const auto compare = [&](qsizetype a, qsizetype b) { return collator.compare(prepared.at(a).name, prepared.at(b).name); };
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return compare(a, b) < 0; });
    // Dense ranks: the rank rises only where a name compares unequal to the one before. If "apple"
    // and "APPLE" collate equal, then "apple", "Banana", "APPLE" get ranks 0, 1, 0.
    int rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i > 0 && compare(order[i - 1], order[i]) != 0)
            ++rank;
        prepared[order[i]].nameRank = rank;
    }
    return prepared;
}

// Stats each row's path on disk, one call per row. Only files with more than one link get their
// identity and link count. A failed stat or a single link leaves the defaults.
void recordNames(QList<LargeFile> &files)
{
    for (LargeFile &file : files) {
        if (const std::optional<FileStat> st = FileInfo::stat(file.item.path()); st && st->linkCount > 1) {
            file.identity = {st->device, st->inode};
            file.links = quint32(st->linkCount);
        }
    }
}

// Builds one SharedFiles entry per file, from its identity, logical size and link count, and
// returns what freedByRemovingNames computes for them. shared is passed through unchanged.
qint64 freedByMoving(const QList<LargeFile> &files, qint64 *shared)
{
    SharedFiles names;
    names.reserve(files.size());
    for (const LargeFile &file : files)
        names.append({file.identity, file.item.size, file.links, 1});
    return freedByRemovingNames(names, shared);
}

QList<LargeFile> filtered(const QList<LargeFile> &files, const Criteria &criteria, const QDateTime &now)
{
    // Collects pointers into files, so the sort moves pointers and rows are copied only once at
    // the end. This stays valid because files is const for the whole call.
    std::vector<const LargeFile *> kept;
    kept.reserve(std::size_t(files.size()));
    // The location and age checks are skipped entirely for their all-cases values. now is
    // converted to local time once here rather than per file.
    const bool byLocation = criteria.location != LocationFilter::AllFolders;
    const bool byAge = criteria.age != AgeFilter::AllAges;
    const QDateTime localNow = now.toLocalTime();
    for (const LargeFile &file : files) {
        // An empty search admits every file. The text is matched against the name only, not the
        // path.
        if (!criteria.searchText.isEmpty() && !file.name.contains(criteria.searchText, Qt::CaseInsensitive))
            continue;
        if (!sizeAdmits(criteria.size, file.item.size))
            continue;
        if (byLocation && !locationAdmits(criteria.location, file.item.path()))
            continue;
        if (byAge && !ageAdmits(criteria.age, file.localModified, localNow))
            continue;
        // No kind in the criteria means any kind passes.
        if (criteria.kind && file.kind != *criteria.kind)
            continue;
        kept.push_back(&file);
    }

    // Stable, so rows with equal keys keep the order they had in files.
    const auto sortBy = [&](auto before) { std::stable_sort(kept.begin(), kept.end(), before); };
    switch (criteria.order) {
    case SortOrder::SizeDescending:
        sortBy([](const LargeFile *a, const LargeFile *b) { return a->item.size > b->item.size; });
        break;
    case SortOrder::SizeAscending:
        sortBy([](const LargeFile *a, const LargeFile *b) { return a->item.size < b->item.size; });
        break;
    case SortOrder::DateOldest:
        // Compares instants, so no local conversion is needed for date order.
        sortBy([](const LargeFile *a, const LargeFile *b) { return a->item.dateModified < b->item.dateModified; });
        break;
    case SortOrder::DateNewest:
        sortBy([](const LargeFile *a, const LargeFile *b) { return a->item.dateModified > b->item.dateModified; });
        break;
    case SortOrder::NameAZ:
        // Uses the ranks from prepare, so tied names keep their earlier order and no collation
        // runs here.
        sortBy([](const LargeFile *a, const LargeFile *b) { return a->nameRank < b->nameRank; });
        break;
    }

    QList<LargeFile> result;
    result.reserve(qsizetype(kept.size()));
    for (const LargeFile *file : kept)
        result.append(*file);
    return result;
}

QList<KindSlice> kindSlices(const QList<LargeFile> &files)
{
    // One slot per Kind, indexed by its integer value, so Kind must have no more than 9 values.
    std::array<KindSlice, 9> byKind{};
    qint64 total = 0;
    for (const LargeFile &file : files) {
        KindSlice &slice = byKind[std::size_t(file.kind)];
        slice.bytes += file.item.size;
        ++slice.fileCount;
        total += file.item.size;
    }
    QList<KindSlice> slices;
    // No files, or no bytes at all, give an empty list even if some counts are non-zero.
    if (files.isEmpty() || total <= 0)
        return slices;
    // Walks kinds in FileKinds::allCases order, so kinds with equal bytes stay in that order after
    // the stable sort below.
    for (const FileItem::Kind kind : FileKinds::allCases()) {
        KindSlice slice = byKind[std::size_t(kind)];
        // A kind whose files hold zero bytes is left out even though it has files.
        if (slice.bytes < 1)
            continue;
        slice.kind = kind;
        // The id is the kind's title. LargeFilesViewModel::segmentOpacity parses a slice id back
        // into a kind with FileKinds::fromRawValue.
        slice.id = slice.title = FileKinds::title(kind);
        slice.colorName = FileKinds::colorName(kind);
        slices.append(slice);
    }
    std::stable_sort(slices.begin(), slices.end(), [](const KindSlice &a, const KindSlice &b) { return a.bytes > b.bytes; });
    return slices;
}

} // namespace LargeFiles
