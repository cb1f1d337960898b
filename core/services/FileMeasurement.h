#pragma once

#include "core/models/SharedFiles.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtConcurrent/QtConcurrentMap>
#include <algorithm>
#include <functional>
#include <optional>
#include <stop_token>
#include <type_traits>

class QThreadPool;

namespace FileMeasurement {

// Byte counts and dates of files and folders, shared by the engines that measure what they
// list. Walks use descriptors relative to each folder and never follow or enter a symbolic
// link (a link counts as itself). A listing's walk (sizeOfItem) counts no folder of its own, so
// only the files, links and other entries inside a folder add to it; a removal's walk (the
// offers) counts what the removal takes, the folders' own blocks included. No walk enters the
// top of another mount than the one of the folder it measures (Mounts::Boundary: a volume, a
// bind mount of a folder of the same file system): what lies beyond it counts nothing, as a
// removal never takes it, and in a removal's walk the folders that hold it stay and add nothing
// of their own; an item that is the top of a mount itself offers nothing. Safe to call from any
// thread; a requested stop ends a walk early with the bytes counted so far.

// The byte count of a file or folder. A folder adds, over one walk that skips hidden entries
// and the contents of packages, each entry's allocated size; a single file (or link) counts
// its logical size; a missing item counts 0.
qint64 sizeOfItem(const QString &path, std::stop_token stop = {});
// The same for a folder whose direct children of the given names are left out (they belong
// to something else).
qint64 sizeOfItem(const QString &path, const QStringList &leftOutChildren, std::stop_token stop = {});

// sizeOfItem's walk leaving out what the exclusion list holds inside the item, which a removal
// of it keeps, as an offer's walk leaves it out (the list is read once per walk); the entries it
// left out in `excludedInside`, when given, to tell later whether the list has changed for it.
qint64 sizeOfItemBesideExclusions(const QString &path, QStringList *excludedInside = nullptr, std::stop_token stop = {});

// What emptying or removing a folder frees on its own, as its removal counts it: the blocks of
// everything the removal takes (hidden entries, the contents of packages and the folders' own
// blocks included), each file of several names once, and only where the walk met all its names;
// the files whose other names lie elsewhere (outside the folder, or where the walk does not
// look) are left out of `bytes` and listed in `sharedElsewhere`.
// What the exclusion list holds inside the folder stays when it is removed (CleanRemoval), so the
// walk leaves it out, and the folders that lead to it stay and add nothing: the list is read once
// per walk and the entries it left out are in `excludedInside`, to tell later whether the list
// has changed for this folder since.
// `listed` is what a listing shows of the same walk: the files' blocks, every name counted and no
// folder; whether the folder is listed at all goes by it, so that a folder of empty folders or of
// hidden files alone is not offered where the listing would not show it.
struct Offered {
    qint64 bytes = 0;
    SharedFiles sharedElsewhere{};
    QStringList excludedInside{};
    qint64 listed = 0;
};
// What emptying the folder frees (the folder itself stays), but for the direct children of the
// given names; `listed` is sizeOfItem's figure (hidden entries and package contents left out).
Offered offerOfItem(const QString &path, const QStringList &leftOutChildren = {}, std::stop_token stop = {});
// What removing the folder frees, the folder's own blocks included; `listed` counts every file
// (allocatedSizeOfTree's figure). Anything but a folder offers nothing.
Offered offerOfTree(const QString &folder, std::stop_token stop = {});
// What deleting the item at `path` whole frees, the exclusion list not asked (as the Trash deletes
// an entry): a file's or a link's blocks (none while it has other names, then it is shared
// elsewhere), a folder's own blocks and everything inside it. `listed` is sizeOfItem's figure.
Offered offerOfEntry(const QString &path, std::stop_token stop = {});
// What removing the item at `path` whole frees where the exclusion list holds something inside
// it, which the removal keeps (as an application's leftover goes): offerOfEntry's figure less the
// kept items and the folders that lead to them, the folder's own blocks included unless it holds
// one. `listed` is sizeOfItemBesideExclusions's figure of the same walk.
Offered offerOfRemoval(const QString &path, std::stop_token stop = {});

// What a folder's walk adds for one of its entries that is no folder: the bytes the entry itself
// occupies (st_blocks * 512, a link counted as itself); 0 when nothing is there.
qint64 allocatedSizeOfEntry(const QString &path);

// The allocated bytes of everything below a folder, hidden entries and package contents
// included. A link, a file or a missing path measures 0.
qint64 allocatedSizeOfTree(const QString &folder, std::stop_token stop = {});

// What the item at `path` is as a whole, as a removal or a move of it takes it: the entry itself
// (a link counted as itself, never followed) and, for a folder, everything inside it. A missing
// item measures 0 every way.
struct ItemExtent {
    // What taking it off the disk frees (removing it, or moving it to the Trash and emptying
    // that), as offerOfEntry counts it: its blocks, a folder's own blocks and everything inside
    // included, a file of several names once where all its names lie inside, and nothing of a file
    // with a name elsewhere, which is in `sharedElsewhere`.
    qint64 freed = 0;
    SharedFiles sharedElsewhere{};
    // Its length: a file's or a link's st_size. A folder has no length of its own and counts
    // what it occupies (what it frees and what it shares).
    qint64 length = 0;
};
ItemExtent extentOfItem(const QString &path);

// The content modification date of the item itself; absent when it cannot be read.
std::optional<QDateTime> modificationDate(const QString &path);

// The fixed pool that measurement walks fan out over: one walk per folder, as many at a time
// as there are processors. Never wait on this pool from inside it.
QThreadPool *measurementPool();

// One direct entry of a folder: its name and whether it is a real folder (a link never is).
struct DirectoryEntry {
    QString name;
    bool isDirectory = false;
};

// The direct entries of a folder in listing order, hidden ones included; absent when the folder
// cannot be listed. With `followLink` false a folder reached through a link at `folder` itself
// is not listed.
std::optional<QList<DirectoryEntry>> directoryEntries(const QString &folder, bool followLink = true);

// `folder` + "/" + `name`, without doubling a trailing slash.
QString childPath(const QString &folder, const QString &name);

// Measures listed candidates (records with `path`, `id`, `size`, `lastModified`, `isSelected`)
// on the measurement pool, one walk each, and keeps in the candidates' order those that measure
// more than 0 bytes: each with a fresh identity, its size and its modification date, unselected.
// `size` gives a byte count, or an Offered for records with `sharedFiles`, whose `listed` figure
// decides (so a record whose bytes all have names elsewhere is kept too).
// A stop or `cancelled()` leaves the candidates not yet measured out.
template <typename Record, typename Size>
QList<Record> measureCandidates(const QList<Record> &candidates, Size size, std::stop_token stop,
                                const std::function<bool()> &cancelled = [] { return false; })
{
    const auto measureOne = [&](const Record &candidate) -> std::optional<Record> {
        if (stop.stop_requested() || cancelled())
            return std::nullopt;
        Record record = candidate;
        if constexpr (std::is_same_v<std::invoke_result_t<Size, const QString &, std::stop_token>, Offered>) {
            Offered offer = size(candidate.path, stop);
            if (offer.listed < 1 && offer.sharedElsewhere.isEmpty())
                return std::nullopt;
            record.size = std::max<qint64>(offer.bytes, 0);
            record.sharedFiles = std::move(offer.sharedElsewhere);
            if constexpr (requires { record.excludedInside; })
                record.excludedInside = std::move(offer.excludedInside);
        } else {
            const qint64 bytes = size(candidate.path, stop);
            if (bytes < 1)
                return std::nullopt;
            record.size = bytes;
        }
        record.id = QUuid::createUuid();
        record.lastModified = modificationDate(candidate.path);
        record.isSelected = false;
        return record;
    };
    const QList<std::optional<Record>> measured =
        QtConcurrent::blockingMapped<QList<std::optional<Record>>>(measurementPool(), candidates, measureOne);
    QList<Record> records;
    records.reserve(measured.size());
    for (const std::optional<Record> &record : measured) {
        if (record)
            records.append(*record);
    }
    return records;
}

// Measures records of an earlier scan again (records with `path`, `size`, `sharedFiles` and
// `excludedInside`), as `offer` measures them, on the measurement pool: each comes back in its
// place with its identity and its new figures, also when nothing is left to free (a scan would
// leave that one out: hasNothingToFree). Absent when `stop` was requested meanwhile.
template <typename Record, typename Offer>
std::optional<QList<Record>> measureAgain(const QList<Record> &records, Offer offer, std::stop_token stop)
{
    const auto measureOne = [&](const Record &record) {
        Record measured = record;
        Offered found = offer(record.path, stop);
        measured.size = std::max<qint64>(found.bytes, 0);
        measured.sharedFiles = std::move(found.sharedElsewhere);
        measured.excludedInside = std::move(found.excludedInside);
        return measured;
    };
    QList<Record> measured = QtConcurrent::blockingMapped<QList<Record>>(measurementPool(), records, measureOne);
    if (stop.stop_requested())
        return std::nullopt;
    return measured;
}

// Whether a measured record offers nothing: a scan does not list it.
template <typename Record>
bool hasNothingToFree(const Record &record)
{
    return record.size < 1 && record.sharedFiles.isEmpty();
}

} // namespace FileMeasurement
