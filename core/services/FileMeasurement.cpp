#include "core/services/FileMeasurement.h"
#include "core/platform/FileNames.h"

#include "core/platform/FileInfo.h"
#include "core/platform/Mounts.h"
#include "core/platform/Paths.h"
#include "core/services/ExclusionManager.h"

#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileMeasurement {
namespace {

struct WalkRules {
    // What a listing of the tree leaves out: hidden entries, and the contents of packages.
    bool skipHidden = false;
    bool skipPackageContents = false;
    // The walk enters and counts what the listing leaves out all the same (a removal takes it
    // too); `listed` then receives the listing's part alone.
    bool countUnlisted = false;
    bool countFolders = false; // each folder inside adds its own blocks too
    // Where the files and links the listing shows add their blocks, every name counted; none:
    // not wanted. `inListing` is false below an entry the listing leaves out.
    qint64 *listed = nullptr;
    bool inListing = true;
    const QList<QByteArray> *skippedChildren = nullptr; // names left out at the top of the walk only
    // Where the names of files with several names are collected, to be counted once the walk
    // has met them all (SharedFileTally); none: every name counts its file's blocks.
    SharedFiles *names = nullptr;
    // The excluded items (standardised) strictly inside the folder being walked, which a removal
    // keeps and the walk therefore leaves out, and that folder's standardised path; none on the
    // many folders that hold no exclusion, so those cost nothing more.
    const QStringList *kept = nullptr;
    QString standardizedFolder{};
    // The mount the walk stays on: what lies on another (a volume, a bind mount) is left out, as
    // a removal leaves it, and so are the own blocks of the folders that hold it.
    const Mounts::Boundary *boundary = nullptr;
};

bool isKept(const QStringList &kept, const QString &standardizedPath)
{
    return std::any_of(kept.cbegin(), kept.cend(),
                       [&](const QString &entry) { return Paths::isSameOrInside(standardizedPath, entry); });
}

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Sums the allocated size of every entry below the folder open at `fd` that `rules` count,
// folders only with `countFolders`; takes the descriptor over and closes it. `holdsMount`, when
// given, is set when the top of another mount lies below.
qint64 sumBelow(int fd, const WalkRules &rules, const std::stop_token &stop, bool *holdsMount = nullptr)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    qint64 total = 0;
    while (struct dirent *entry = ::readdir(dir)) {
        if (stop.stop_requested())
            break;
        const char *name = entry->d_name;
        if (isDotOrDotDot(name))
            continue;
        bool listed = rules.inListing;
        if (rules.skipHidden && name[0] == '.') {
            if (!rules.countUnlisted)
                continue;
            listed = false;
        }
        if (rules.skippedChildren && rules.skippedChildren->contains(QByteArray(name)))
            continue;
        // Compared as the removal compares them: the standardised form is composed (NFC), as the
        // exclusions are, where a name on disk may not be.
        QString standardizedChild;
        QStringList keptInside;
        if (rules.kept) {
            standardizedChild =
                childPath(rules.standardizedFolder, FileNames::decode(name).normalized(QString::NormalizationForm_C));
            if (isKept(*rules.kept, standardizedChild))
                continue;
            keptInside = ExclusionManager::entriesInside(*rules.kept, standardizedChild);
        }

        bool isDirectory = entry->d_type == DT_DIR;
        if (!isDirectory) {
            struct stat st;
            std::optional<quint64> mountId;
            if (!Mounts::statAt(dirFd, name, st, mountId))
                continue; // unreadable or vanished: adds nothing
            if (rules.boundary && rules.boundary->crossedBy(st, mountId)) {
                if (holdsMount)
                    *holdsMount = true;
                continue;
            }
            isDirectory = S_ISDIR(st.st_mode);
            if (!isDirectory) {
                const qint64 blocks = static_cast<qint64>(st.st_blocks) * 512;
                // Only files with several names cost a look-up; the rest count at once.
                if (rules.names && st.st_nlink > 1)
                    rules.names->append(SharedFile{{st.st_dev, st.st_ino}, blocks, quint32(st.st_nlink), 1});
                else
                    total += blocks;
                if (listed && rules.listed)
                    *rules.listed += blocks;
                continue;
            }
        }
        // A package is one item to a listing: its own entry is all it shows of it.
        if (rules.skipPackageContents && FileInfo::hasPackageExtension(FileNames::decode(name))) {
            if (!rules.countUnlisted)
                continue;
            listed = false;
        }
        const int childFd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childFd >= 0) {
            struct stat own;
            std::optional<quint64> mountId;
            const bool statted = Mounts::statAt(childFd, "", own, mountId);
            if (statted && rules.boundary && rules.boundary->crossedInto(childFd, own, mountId)) {
                ::close(childFd);
                if (holdsMount)
                    *holdsMount = true;
                continue;
            }
            WalkRules inner = rules;
            inner.inListing = listed;
            inner.skippedChildren = nullptr;
            inner.kept = keptInside.isEmpty() ? nullptr : &keptInside;
            inner.standardizedFolder = std::move(standardizedChild);
            bool childHoldsMount = false;
            total += sumBelow(childFd, inner, stop, &childHoldsMount);
            // A folder that leads to a kept item or a mount point stays, and frees nothing of its own.
            if (rules.countFolders && keptInside.isEmpty() && !childHoldsMount && statted)
                total += static_cast<qint64>(own.st_blocks) * 512;
            if (childHoldsMount && holdsMount)
                *holdsMount = true;
        }
    }
    ::closedir(dir);
    return total;
}

// The walk below the folder `encoded`, on that folder's mount.
qint64 sumBelowPath(const QByteArray &encoded, const WalkRules &rules, const std::stop_token &stop,
                    bool *holdsMount = nullptr)
{
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const Mounts::Boundary boundary(fd);
    WalkRules bounded = rules;
    bounded.boundary = &boundary;
    return sumBelow(fd, bounded, stop, holdsMount);
}

QList<QByteArray> encodedNames(const QStringList &names)
{
    QList<QByteArray> encoded;
    for (const QString &name : names)
        encoded.append(FileNames::encode(name));
    return encoded;
}

// What an offer's walk leaves out below `path`: the exclusions a removal keeps there.
struct KeptBelow {
    QStringList entries;
    QString standardizedPath;
};

KeptBelow keptBelow(const QString &path)
{
    return KeptBelow{ExclusionManager::shared().entriesInside(path), Paths::standardizedPath(path)};
}

void keepIn(WalkRules &rules, const KeptBelow *kept)
{
    if (kept && !kept->entries.isEmpty()) {
        rules.kept = &kept->entries;
        rules.standardizedFolder = kept->standardizedPath;
    }
}

// sizeOfItem's walk, with the exclusions of `kept` left out when given.
qint64 measureItem(const QString &path, const QStringList &leftOutChildren, const std::stop_token &stop,
                   const KeptBelow *kept = nullptr)
{
    const QByteArray encoded = FileNames::encode(path);
    struct stat st;
    if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return static_cast<qint64>(st.st_size);
    const QList<QByteArray> leftOut = encodedNames(leftOutChildren);
    WalkRules rules{.skipHidden = true, .skipPackageContents = true, .skippedChildren = leftOut.isEmpty() ? nullptr : &leftOut};
    keepIn(rules, kept);
    return sumBelowPath(encoded, rules, stop);
}

// What removing everything below the folder `encoded` frees: every entry, hidden ones and package
// contents included, and the folders' own blocks, but neither what `kept` keeps nor what lies on
// another mount, nor the folders that lead to either. `listed` receives what a listing shows of
// the same tree: sizeOfItem's figure when `listingSkips`, else every file's blocks. `holdsMount`
// as sumBelow sets it.
qint64 freedBelow(const QByteArray &encoded, bool listingSkips, const QList<QByteArray> *leftOut, SharedFiles *names,
                  qint64 *listed, const std::stop_token &stop, const KeptBelow *kept, bool *holdsMount = nullptr)
{
    WalkRules rules{.skipHidden = listingSkips,
                    .skipPackageContents = listingSkips,
                    .countUnlisted = true,
                    .countFolders = true,
                    .listed = listed,
                    .skippedChildren = leftOut,
                    .names = names};
    keepIn(rules, kept);
    return sumBelowPath(encoded, rules, stop, holdsMount);
}

// A removal of the item at `path` keeps it whole when it is the top of a mount itself: it frees
// nothing.
bool isMountTop(const QString &path) { return FileInfo::isMountPoint(path); }

// What removing the folder `encoded` (found at `st`) whole frees: what freedBelow counts, and the
// folder's own blocks unless it stays, for what `kept` keeps inside it or for a mount below it.
qint64 freedWithFolder(const QByteArray &encoded, const struct stat &st, bool listingSkips, SharedFiles *names,
                       qint64 *listed, const std::stop_token &stop, const KeptBelow *kept)
{
    bool holdsMount = false;
    const qint64 below = freedBelow(encoded, listingSkips, nullptr, names, listed, stop, kept, &holdsMount);
    const bool keepsSome = kept && !kept->entries.isEmpty();
    return below + (keepsSome || holdsMount ? 0 : static_cast<qint64>(st.st_blocks) * 512);
}

// A removal walk as an offer: the files of several names it met counted once all their names
// were met, the rest listed as shared elsewhere.
template <typename Walk>
Offered offered(const KeptBelow *kept, Walk walk)
{
    SharedFiles names;
    Offered result;
    if (kept)
        result.excludedInside = kept->entries;
    result.bytes = walk(&names, &result.listed);
    SharedFileTally tally;
    result.bytes += tally.add(std::move(names));
    result.sharedElsewhere = tally.outside();
    return result;
}

} // namespace

qint64 sizeOfItem(const QString &path, std::stop_token stop) { return measureItem(path, {}, stop); }

qint64 sizeOfItem(const QString &path, const QStringList &leftOutChildren, std::stop_token stop)
{
    return measureItem(path, leftOutChildren, stop);
}

qint64 sizeOfItemBesideExclusions(const QString &path, QStringList *excludedInside, std::stop_token stop)
{
    const KeptBelow kept = keptBelow(path);
    if (excludedInside)
        *excludedInside = kept.entries;
    return measureItem(path, {}, stop, &kept);
}

Offered offerOfItem(const QString &path, const QStringList &leftOutChildren, std::stop_token stop)
{
    // The exclusion list is asked once per walk.
    const KeptBelow kept = keptBelow(path);
    return offered(&kept, [&](SharedFiles *names, qint64 *listed) -> qint64 {
        const QByteArray encoded = FileNames::encode(path);
        if (encoded.isEmpty())
            return 0;
        const QList<QByteArray> leftOut = encodedNames(leftOutChildren);
        return freedBelow(encoded, true, leftOut.isEmpty() ? nullptr : &leftOut, names, listed, stop, &kept);
    });
}

Offered offerOfTree(const QString &folder, std::stop_token stop)
{
    const KeptBelow kept = keptBelow(folder);
    return offered(&kept, [&](SharedFiles *names, qint64 *listed) -> qint64 {
        const QByteArray encoded = FileNames::encode(folder);
        struct stat st;
        if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || isMountTop(folder))
            return 0;
        return freedWithFolder(encoded, st, false, names, listed, stop, &kept);
    });
}

namespace {

// What deleting a file or a link frees: its blocks, none while it has other names. Listed by its
// length, as sizeOfItem lists it.
Offered offerOfFile(const struct stat &st)
{
    const qint64 own = static_cast<qint64>(st.st_blocks) * 512;
    Offered file;
    file.listed = static_cast<qint64>(st.st_size);
    if (st.st_nlink > 1)
        file.sharedElsewhere = {SharedFile{{st.st_dev, st.st_ino}, own, quint32(st.st_nlink), 1}};
    else
        file.bytes = own;
    return file;
}

// What deleting the item at `path` (`encoded`, found at `st`) whole frees, but what `kept` keeps
// inside it.
Offered offerOfWhole(const QString &path, const QByteArray &encoded, const struct stat &st, const KeptBelow *kept,
                     const std::stop_token &stop)
{
    if (!S_ISDIR(st.st_mode))
        return offerOfFile(st);
    if (isMountTop(path))
        return {};
    return offered(kept, [&](SharedFiles *names, qint64 *listed) {
        return freedWithFolder(encoded, st, true, names, listed, stop, kept);
    });
}

Offered offerOfWhole(const QString &path, const KeptBelow *kept, const std::stop_token &stop)
{
    const QByteArray encoded = FileNames::encode(path);
    struct stat st;
    if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0)
        return {};
    return offerOfWhole(path, encoded, st, kept, stop);
}

} // namespace

Offered offerOfEntry(const QString &path, std::stop_token stop) { return offerOfWhole(path, nullptr, stop); }

Offered offerOfRemoval(const QString &path, std::stop_token stop)
{
    // The exclusion list is asked once per walk.
    const KeptBelow kept = keptBelow(path);
    return offerOfWhole(path, &kept, stop);
}

qint64 allocatedSizeOfEntry(const QString &path)
{
    const QByteArray encoded = FileNames::encode(path);
    struct stat st;
    if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0)
        return 0;
    return static_cast<qint64>(st.st_blocks) * 512;
}

qint64 allocatedSizeOfTree(const QString &folder, std::stop_token stop)
{
    const QByteArray encoded = FileNames::encode(folder);
    return encoded.isEmpty() ? 0 : sumBelowPath(encoded, WalkRules{}, stop);
}

ItemExtent extentOfItem(const QString &path)
{
    struct stat st;
    const QByteArray encoded = FileNames::encode(path);
    if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0)
        return {};
    Offered whole = offerOfWhole(path, encoded, st, nullptr, {});
    const qint64 length = S_ISDIR(st.st_mode) ? whole.bytes + sharedBytes(whole.sharedElsewhere) : static_cast<qint64>(st.st_size);
    return {whole.bytes, std::move(whole.sharedElsewhere), length};
}

std::optional<QDateTime> modificationDate(const QString &path)
{
    const std::optional<FileStat> info = FileInfo::stat(path);
    if (!info || !info->modified.isValid())
        return std::nullopt;
    return info->modified;
}

QThreadPool *measurementPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // never destroyed: no exit-time ordering with Qt's own globals
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return pool;
}

std::optional<QList<DirectoryEntry>> directoryEntries(const QString &folder, bool followLink)
{
    const QByteArray encoded = FileNames::encode(folder);
    if (encoded.isEmpty())
        return std::nullopt;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(encoded.constData(), flags);
    if (fd < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    const int dirFd = ::dirfd(dir);
    QList<DirectoryEntry> entries;
    while (struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (isDotOrDotDot(name))
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            isDirectory = ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.append(DirectoryEntry{FileNames::decode(name), isDirectory});
    }
    ::closedir(dir);
    return entries;
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace FileMeasurement
