#include "core/engines/TrashManager.h"
#include "core/platform/FileNames.h"

#include "core/platform/Console.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Paths.h"
#include "core/services/FileMeasurement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool isDotOrDotDot(const char *name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

QString changedText() { return TrashManager::keptText(TrashManager::EntryCheck::changed); }

// The current second of the clock that file systems take their change times from.
qint64 fileSystemClockSecond(const TrashManager::SecondClock &clock)
{
    if (clock)
        return clock();
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now.tv_sec;
}

std::optional<FileInstance> readInstance(const TrashManager::InstanceReader &instances, int directoryFd, const char *name)
{
    return instances ? instances(directoryFd, name) : FileInfo::instanceAt(directoryFd, name);
}

// The status of the entry `name` of an open folder, a link not followed.
std::optional<struct stat> statusAt(int directoryFd, const char *name)
{
    struct stat st;
    if (::fstatat(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return st;
}

// The files of several names an entry holds names of.
QList<FileIdentity> identitiesOf(const SharedFiles &files)
{
    QList<FileIdentity> identities;
    identities.reserve(files.size());
    for (const SharedFile &file : files)
        identities.append(file.identity);
    return identities;
}

// The listed "files" folder that holds `path` as one of its own entries, or an empty text. Only
// such entries are deleted: the path is taken exactly as the listing wrote it, so nothing
// deeper, no "." or "..", and nothing that only looks like a Trash from its folder names.
QString holdingTrashFolder(const QStringList &folders, const QString &path)
{
    const QString plain = Paths::withoutTrailingSlashes(path);
    const qsizetype slash = plain.lastIndexOf(u'/');
    if (slash <= 0)
        return {};
    const QString name = plain.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString parent = plain.left(slash);
    return folders.contains(parent) ? parent : QString();
}

} // namespace

TrashManager::VolumeLister TrashManager::realVolumes() { return &FreedesktopTrash::mountedVolumes; }

TrashManager::TrashManager(VolumeLister volumes, FileRemover::Backend backend, uid_t userId, InstanceReader instances,
                           SecondClock clock)
    : m_volumes(std::move(volumes))
    , m_backend(std::move(backend))
    , m_userId(userId)
    , m_instances(std::move(instances))
    , m_clock(std::move(clock))
{
}

TrashManager::~TrashManager() { m_pool.waitForDone(); }

QFuture<QList<FileItem>> TrashManager::listTrashItems()
{
    return m_pool.submit([this] { return TrashOffer::itemsOf(listNow()); });
}

QFuture<QList<TrashOffer>> TrashManager::listTrashOffers()
{
    return m_pool.submit([this] { return listNow(); });
}

QFuture<RemovalResult> TrashManager::deleteItems(const QList<FileItem> &items)
{
    return m_pool.submit([this, items] { return deleteNow(items); });
}

std::vector<FreedesktopTrash::OpenTrash> TrashManager::openTrashes() const
{
    std::vector<FreedesktopTrash::OpenTrash> candidates;
    if (std::optional<FreedesktopTrash::OpenTrash> home = FreedesktopTrash::openHomeTrash(false))
        candidates.push_back(std::move(*home));
    const QStringList mountPoints = m_volumes ? m_volumes() : QStringList();
    for (const QString &mountPoint : mountPoints) {
        for (FreedesktopTrash::OpenTrash &trash : FreedesktopTrash::openVolumeTrashes(mountPoint, m_userId, false))
            candidates.push_back(std::move(trash));
    }

    std::vector<FreedesktopTrash::OpenTrash> trashes;
    QSet<QPair<dev_t, ino_t>> seen;
    for (FreedesktopTrash::OpenTrash &trash : candidates) {
        struct stat st;
        if (::fstat(trash.filesFd(), &st) != 0)
            continue;
        // Bind mounts show one folder under several mount points; list (and count) it once.
        if (seen.contains({st.st_dev, st.st_ino}))
            continue;
        seen.insert({st.st_dev, st.st_ino});
        trashes.push_back(std::move(trash));
    }
    return trashes;
}

QStringList TrashManager::trashFolders() const
{
    QStringList folders;
    for (const FreedesktopTrash::OpenTrash &trash : openTrashes())
        folders.append(QDir::cleanPath(FreedesktopTrash::filesFolder(trash.path())));
    return folders;
}

QList<TrashOffer> TrashManager::listNow()
{
    QList<TrashOffer> items;
    Listing listing;
    for (const FreedesktopTrash::OpenTrash &trash : openTrashes())
        items += scanTrashFolder(trash, &listing, m_instances, m_clock);
    m_listedBefore = std::exchange(m_listed, std::move(listing));
    return items;
}

QList<TrashOffer> TrashManager::scanTrashFolder(const FreedesktopTrash::OpenTrash &trash, Listing *listing,
                                                const InstanceReader &instances, const SecondClock &clock)
{
    // Taken before any entry is read: a file made after its entry was read is stamped no earlier.
    const qint64 listedSecond = fileSystemClockSecond(clock);
    QList<TrashOffer> items;
    // A descriptor of its own, so that reading the folder moves no other one's position.
    const int fd = ::openat(trash.filesFd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return items;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return items;
    }
    const QString filesFolder = QDir::cleanPath(FreedesktopTrash::filesFolder(trash.path()));
    const int dirFd = ::dirfd(dir);
    const QDateTime now = QDateTime::currentDateTime();
    while (struct dirent *entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name) || std::strcmp(entry->d_name, ".DS_Store") == 0)
            continue;
        const std::optional<FileStat> st = FileInfo::statAt(dirFd, entry->d_name);
        const std::optional<FileInstance> file = readInstance(instances, dirFd, entry->d_name);
        const std::optional<struct stat> status = statusAt(dirFd, entry->d_name);
        if (!st || !file || !status)
            continue;
        const QString path = filesFolder + u'/' + FileNames::decode(entry->d_name);
        // One walk gives both what the list shows of a folder and what deleting it frees.
        FileMeasurement::Offered offer = FileMeasurement::offerOfEntry(path);
        const auto [size, allocated] = entrySizes(*st, offer.listed);
        const std::optional<QDateTime> deleted = trash.deletionDate(entry->d_name);
        const QDateTime modified = deleted.value_or(st->modified.isValid() ? st->modified : now);
        const QDateTime accessed = st->accessed.isValid() ? st->accessed : now;
        QList<FileIdentity> sharedNames = identitiesOf(offer.sharedElsewhere);
        items.append({FileItem::make(path, size, allocated, modified, accessed, st->isDirectory, st->isPackage,
                                     FileInfo::contentType(path, st->isDirectory)),
                      offer.bytes, std::move(offer.sharedElsewhere)});
        if (listing)
            listing->insert(items.last().id(), {*file, deleted, st->logicalSize, st->modified, listedSecond, offer.bytes,
                                                ListedItem::of(*status), std::move(sharedNames)});
    }
    ::closedir(dir);
    return items;
}

std::pair<qint64, qint64> TrashManager::entrySizes(const FileStat &entry, qint64 folderSize)
{
    if (entry.isDirectory)
        return {folderSize, folderSize};
    return {std::max(entry.logicalSize, entry.allocatedSize), entry.allocatedSize};
}

qint64 TrashManager::itemSize(const QString &path)
{
    // The same walk as every other folder size of the program: hidden entries and package
    // contents skipped, links counted as themselves. The entry itself is walked even when it
    // is a package.
    return FileMeasurement::sizeOfItem(path);
}

TrashManager::EntryCheck TrashManager::checkListedEntry(const ListedEntry &listed, const FileInstance &file,
                                                       const FileStat &now, const struct stat &status)
{
    if (file != listed.file)
        return EntryCheck::changed;
    // A birth time tells a different file apart, but not the listed file rewritten in place (its
    // date put back) or given another mode: its status-change time does, as on the other screens.
    if (file.stampNanoseconds != 0)
        return listed.item.matches(status) ? EntryCheck::listed : EntryCheck::changed;
    // A stamp of whole seconds: a file trashed in the second the listed one was can hold its
    // inode number and stamp. A trashed file keeps its size and modification time, which a
    // different one rarely shares; and a change in the listing's second may have come after it.
    if (now.logicalSize != listed.logicalSize || now.modified != listed.modified
        || file.stampSeconds > listed.listedSecond)
        return EntryCheck::changed;
    return file.stampSeconds < listed.listedSecond ? EntryCheck::listed : EntryCheck::notToldApart;
}

QString TrashManager::keptText(EntryCheck check)
{
    if (check == EntryCheck::notToldApart)
        return QStringLiteral("trashed in the second the Trash was listed, so it could not be told from a newer item "
                              "under its name; empty the Trash again to delete it");
    return QStringLiteral("changed since it was listed");
}

std::optional<TrashManager::ListedEntry> TrashManager::listedEntry(const QUuid &id) const
{
    for (const Listing *listing : {&m_listed, &m_listedBefore}) {
        const auto found = listing->constFind(id);
        if (found != listing->constEnd())
            return *found;
    }
    return std::nullopt;
}

RemovalResult TrashManager::deleteNow(const QList<FileItem> &items) const
{
    const std::vector<FreedesktopTrash::OpenTrash> trashes = openTrashes();
    QStringList folders;
    for (const FreedesktopTrash::OpenTrash &trash : trashes)
        folders.append(QDir::cleanPath(FreedesktopTrash::filesFolder(trash.path())));

    RemovalResult result;
    const auto print = [](const QString &path, const QString &message) {
        Console::printLine(QStringLiteral("Failed to remove trash item: ") + path + QStringLiteral(", error: ") + message);
    };
    const auto fail = [&](const QString &path, const QString &message) {
        print(path, message);
        result.addFailure(path, message);
    };
    // Deleting a name of a file whose other names are entries still to go moves that file's
    // status-change time on: those take the time it has right after (a change of this deletion's
    // own, not another program's).
    ListedBatch batch;
    for (const FileItem &item : items) {
        const std::optional<ListedEntry> listed = listedEntry(item.id);
        batch.add(item.path(), listed ? std::optional(listed->item) : std::nullopt);
    }
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString path = items.at(i).path();
        const QString folder = holdingTrashFolder(folders, path);
        if (folder.isEmpty()) {
            fail(path, QStringLiteral("Operation blocked: '") + path + QStringLiteral("' is not an item in the Trash."));
            continue;
        }
        const FreedesktopTrash::OpenTrash &trash = trashes[size_t(folders.indexOf(folder))];
        const QByteArray name = FileNames::encode(Paths::lastComponent(Paths::withoutTrailingSlashes(path)).toString());

        // Only the entry that was listed goes: another program may have restored or deleted it
        // since, and put a different item under its name.
        std::optional<ListedEntry> listed = listedEntry(items.at(i).id);
        if (!listed) {
            fail(path, changedText());
            continue;
        }
        listed->item = *batch.at(i);
        // An entry gone for good takes its record with it, unless the record is another item's.
        const auto removeRecord = [&] {
            if (trash.deletionDate(name) == listed->deletionDate)
                trash.removeInfo(name);
        };
        const std::optional<FileInstance> file = readInstance(m_instances, trash.filesFd(), name.constData());
        const std::optional<FileStat> now = file ? FileInfo::statAt(trash.filesFd(), name.constData()) : std::nullopt;
        const std::optional<struct stat> status = now ? statusAt(trash.filesFd(), name.constData()) : std::nullopt;
        if (file) {
            const EntryCheck check = now && status ? checkListedEntry(*listed, *file, *now, *status)
                                                   : (*file == listed->file ? EntryCheck::listed : EntryCheck::changed);
            if (check != EntryCheck::listed || trash.deletionDate(name) != listed->deletionDate) {
                fail(path, keptText(check == EntryCheck::listed ? EntryCheck::changed : check));
                continue;
            }
        }
        // What another program took from a folder since the listing was already gone: the folder
        // is measured as it is before it goes.
        const bool isFolder = now && now->isDirectory;
        const qint64 offeredNow = isFolder ? FileMeasurement::offerOfEntry(path).bytes : listed->offered;
        // What this deletion unlinked is what it freed, whatever the entry was listed at.
        FileRemover::EntryRemoval done;
        const std::optional<RemovalError> error = FileRemover::removeEntryAt(trash.filesFd(), name, path, m_backend, &done);
        batch.namesTaken(i, listed->sharedNames);
        if (error) {
            result.bytesFreed += done.bytesRemoved;
            // Another program removed the rest first: nothing of it is left.
            if (FileOps::isGoneAt(trash.filesFd(), name)) {
                result.addGone(path);
                removeRecord();
                continue;
            }
            // What could not go, then every mount point kept inside, each named itself.
            if (const std::optional<RemovalError> failure = done.failureBesideKept(error)) {
                print(path, failure->description());
                result.addFailure(path, *failure);
            }
            for (const KeptItem &kept : std::as_const(done.kept)) {
                print(path, kept.reason.description());
                result.addKept(kept);
            }
            // A folder may have lost part of its contents: its row shows what is left, measured
            // the way it was listed.
            const std::optional<FileStat> after = FileInfo::statAt(trash.filesFd(), name.constData());
            if (isFolder && after && after->device == now->device && after->inode == now->inode)
                result.remainingSizes.insert(path, itemSize(path));
            continue;
        }
        if (done.wasGone) {
            result.addGone(path);
        } else {
            result.bytesFreed += done.bytesRemoved;
            if (isFolder)
                result.bytesAlreadyGone += std::max<qint64>(0, listed->offered - offeredNow);
        }
        removeRecord();
    }
    return result;
}
