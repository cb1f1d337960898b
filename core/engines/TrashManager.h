#pragma once

#include "core/models/FileItem.h"
#include "core/models/ListedItem.h"
#include "core/models/TrashOffer.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/FileRemover.h"
#include "core/services/RemovalResult.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include "core/platform/SerialQueue.h"
#include <functional>
#include <optional>
#include <utility>
#include <vector>
#include <sys/types.h>
#include <unistd.h>

// Lists the top-level entries of the user's Trash folders (the home Trash first, then the
// per-user Trash folder of every mounted volume that is the user's own: see
// FreedesktopTrash::openVolumeTrashes) and deletes chosen entries for good through FileRemover,
// never a whole Trash folder and nothing that is not a top-level entry of one of the Trash folders
// it lists. Each Trash folder is checked and opened once per operation, and its entries are read
// and deleted through that folder's descriptor, never by path. An entry is deleted only while it
// is the one that was listed (the same file, not merely the same inode number: see FileInstance;
// the same DeletionDate in its record; and where stamps have nanoseconds, what the other screens
// compare of what they listed, ListedItem: a file written again in place or given another mode,
// its dates put back, keeps its birth but not its status-change time); one that changed since is
// kept and reported as "changed since it was listed". Deleting a name of a file whose other names
// are entries still to go moves that file's status-change time on: those entries take the time it
// has then (ListedBatch), so that names of one file deleted together all go. Where an entry's
// stamp has whole seconds only (file systems without birth times or finer change times), a
// different file can carry the listed one's inode number and stamp: there its size and
// modification time must be the listed ones too, one changed after the listing's second is kept
// as changed, and one changed in that very second is kept as one that could not be told from a
// newer entry (the next listing tells them apart). An entry another program deleted after the
// listing is reported as gone and frees nothing; of a folder it emptied in part, what was no
// longer there is reported as already gone. A volume mounted inside an entry stays with the
// folders that hold it, and each mount point is reported as kept (KeptItem). Entry sizes never
// follow a link: the listed size is a file's length (its blocks when they are more) and the
// allocated size of a folder's listed contents; what deleting an entry frees counts blocks, as
// the deletion does (FileMeasurement::offerOfEntry). The date an entry was trashed comes from
// its .trashinfo, whose own block counts in neither figure.
// Threading: the operations run one at a time on the manager's own worker thread and hand back
// futures; the destructor waits for the running one. An unreadable folder or entry is left
// out; each failed deletion prints one line, is reported in the result and costs only its own
// bytes.
class TrashManager
{
public:
    // The mount points whose Trash folders are listed.
    using VolumeLister = std::function<QStringList()>;
    // Reads an entry of an open folder as one particular file (FileInfo::instanceAt).
    using InstanceReader = std::function<std::optional<FileInstance>(int directoryFd, const char *name)>;
    // The current second of the clock that file systems stamp changes with.
    using SecondClock = std::function<qint64()>;

    static VolumeLister realVolumes();

    // `instances` empty: FileInfo::instanceAt; `clock` empty: CLOCK_REALTIME_COARSE. Together
    // they are how the manager tells one file from another.
    explicit TrashManager(VolumeLister volumes = realVolumes(), FileRemover::Backend backend = {},
                          uid_t userId = ::getuid(), InstanceReader instances = {}, SecondClock clock = {});
    ~TrashManager();
    TrashManager(const TrashManager &) = delete;
    TrashManager &operator=(const TrashManager &) = delete;

    QFuture<QList<FileItem>> listTrashItems();
    // The same listing, each entry with what deleting it frees: what the dashboard and Smart
    // Clean promise of the Trash.
    QFuture<QList<TrashOffer>> listTrashOffers();
    // The bytes freed and each entry that could not be deleted. An entry counts the blocks its
    // deletion unlinked: a folder what it held when it went (it may have grown or shrunk since
    // it was listed), a file with other names nothing. Of a folder that another program emptied
    // in part since the listing, what it offered then and no longer held is already gone. One that
    // another program removed first is reported as gone (its record goes too) and counts nothing.
    // A path that is not an entry of a listed Trash folder's "files" is refused with one printed
    // line and reported, and so is an entry that is not the one this manager listed under the
    // item's id. Each mount point kept inside an entry is reported by its own path with its reason
    // (RemovalResult::addKept), and apart from them what else of the entry could not go.
    QFuture<RemovalResult> deleteItems(const QList<FileItem> &items);

    // The folders whose entries are listed, in listing order (the home Trash first): the
    // "files" folder of each Trash folder, each once even when two mount points show it.
    QStringList trashFolders() const;

    // What a listed entry was when it was listed.
    struct ListedEntry {
        FileInstance file;
        std::optional<QDateTime> deletionDate;
        // What a different file rarely shares with it, for stamps of whole seconds.
        qint64 logicalSize = 0;
        QDateTime modified;
        // The second of the clock that file systems stamp changes with, when the listing began.
        qint64 listedSecond = 0;
        // What deleting it was offered to free (TrashOffer::size).
        qint64 offered = 0;
        // What the listing saw of the entry itself, its status-change time among it.
        ListedItem item;
        // The files of several names it holds names of (itself, or files inside a folder) whose
        // other names lie outside it (TrashOffer::sharedFiles): deleting it moves their
        // status-change time on.
        QList<FileIdentity> sharedNames;
    };
    using Listing = QHash<QUuid, ListedEntry>;

    // The top-level entries of one opened Trash folder, dated from its records, with what
    // deleting each frees; each one's identity goes to `listing` under the item's id.
    static QList<TrashOffer> scanTrashFolder(const FreedesktopTrash::OpenTrash &trash, Listing *listing = nullptr,
                                             const InstanceReader &instances = {}, const SecondClock &clock = {});
    // Whether the entry found now (`file`, `now`, and `status`, its status as lstat gives it) is
    // still the listed one: `notToldApart` where stamps of whole seconds put its last change in the
    // listing's own second, so that a newer file under its name and inode number would look the
    // same.
    enum class EntryCheck { listed, changed, notToldApart };
    static EntryCheck checkListedEntry(const ListedEntry &listed, const FileInstance &file, const FileStat &now,
                                       const struct stat &status);
    // Why an entry that is not the listed one stays.
    static QString keptText(EntryCheck check);
    // An entry's size and allocated size as the listing shows them, given a folder's listed size.
    static std::pair<qint64, qint64> entrySizes(const FileStat &entry, qint64 folderSize);
    // A folder's size: the allocated size of everything inside it, without hidden entries and
    // without the contents of packages inside it; a file's logical size; 0 when missing.
    static qint64 itemSize(const QString &path);

private:
    // The Trash folders in listing order, each checked and opened, each once.
    std::vector<FreedesktopTrash::OpenTrash> openTrashes() const;
    QList<TrashOffer> listNow();
    RemovalResult deleteNow(const QList<FileItem> &items) const;
    std::optional<ListedEntry> listedEntry(const QUuid &id) const;

    VolumeLister m_volumes;
    FileRemover::Backend m_backend;
    uid_t m_userId;
    InstanceReader m_instances;
    SecondClock m_clock;
    // The entries of the latest listing and of the one before, used on the worker thread only: a
    // deletion queued before a newer listing ended still carries the older listing's entries.
    Listing m_listed;
    Listing m_listedBefore;
    SerialQueue m_pool; // listings and deletions never overlap
};
