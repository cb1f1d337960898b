#pragma once

#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Paths.h"
#include "core/services/FileRemover.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace CleanRemoval {

// How the cleaning engines delete: a whole item, links removed themselves and never followed
// (FileOps::removeRecursively), but what `keep` keeps stays where it is (FileOps::KeepTest).
// Tests substitute a remover that fails on chosen paths.
using RemoveFunction =
    std::function<bool(const QString &path, QString *error, qint64 *bytesRemoved, const FileOps::KeepTest &keep)>;

RemoveFunction defaultRemoveFunction();

// The engines' own remover: each item is reached from the deepest of `trustedFolders` that holds
// it, one folder at a time and never through a link (FileOps::removeBeneath), so a folder on the
// way swapped for a link after a scan leads nowhere. The trusted folders themselves are opened as
// named (a configured XDG folder may be a link). Items outside every trusted folder are refused.
RemoveFunction removerBeneath(const QStringList &trustedFolders);

// The deepest of `trustedFolders` that holds `path` (compared standardised); absent when none does.
std::optional<QString> trustedFolderOf(const QStringList &trustedFolders, const QString &path);

// Clears what stops the owner from deleting an item (FileLocks::clearAt) through the folder that
// holds it, reached as removerBeneath reaches it; an item that cannot be reached so (outside every
// trusted folder, or behind a link) is left as it is.
std::function<void(const QString &path)> lockClearerBeneath(const QStringList &trustedFolders);

// Moves an item into the Trash (FreedesktopTrash::moveEntryToTrash) from the folder that holds
// it, reached as removerBeneath reaches it: an item outside every trusted folder, or behind a
// link, is refused and stays where it is. `isMountPoint`: tests stand in for the mount table with
// it (empty: the real one). `seam` runs in each move (see FileOps::TrashMoveSeam).
std::function<bool(const QString &path, QString *error)>
trashMoverBeneath(const QStringList &trustedFolders, const FreedesktopTrash::MountPointTest &isMountPoint = {},
                  const FileOps::TrashMoveSeam &seam = {});

// The folders a clean-up below the home folder trusts: the home folder, and each of the given
// XDG folders that is configured elsewhere than its default place. The default folders (such as
// ~/.cache) are reached from the home folder like ~/Library, so one swapped for a link leads nowhere.
QStringList trustedFolders(const QString &homePath, const QList<Paths::XdgBase> &bases);

// The exclusions that touch the removal of one item (those at, above or inside `path`), followed
// while it runs: its keep test asks the store's revision each time the walk asks it (before each
// folder it enters, each file it unlinks and each folder it emptied) and reads the list again
// when it changed, so that an exclusion stored meanwhile (in Settings, or by another instance of
// the program) keeps what it names from that moment on, with what is left inside it and every
// folder that holds it. Should the list become unknown meanwhile (ExclusionManager::unknownReason),
// nothing more is removed. For one removal on one thread.
class ExclusionWatch
{
public:
    explicit ExclusionWatch(const QString &path);
    ExclusionWatch(const ExclusionWatch &) = delete;
    ExclusionWatch &operator=(const ExclusionWatch &) = delete;

    // The walk's test; it refers to this watch, which outlives the walk.
    FileOps::KeepTest keepTest();
    // The standardised exclusions that touch the item, as last read.
    const QStringList &touching() const { return m_touching; }
    // What the walk kept, each once with its reason, in the order it met them: what an exclusion
    // names, as reached from the path given (the excluded item, or the path itself when the
    // exclusion holds it), the path given once the list was unknown (the rest stayed), and each
    // mount point the walk (or the move) met, which it never enters (the keep test hears of them,
    // FileOps::KeepTest), the path itself when it is one.
    const QList<KeptItem> &kept() const { return m_kept; }
    // A mount point met at `path`, as reached from the path given.
    void keepMountPoint(const QString &path);
    // Why the rest was left: the exclusions were unknown, or became so during the removal.
    const std::optional<QString> &unknownReason() const { return m_unknown; }

private:
    bool keep(const QByteArray &walked, bool isFolder);
    void refresh();

    QString m_path;
    QString m_standardized;
    quint64 m_revision = 0; // the store's revision that m_touching was read at
    QStringList m_touching;
    QList<KeptItem> m_kept;
    std::optional<QString> m_unknown;
};

// How a move to the Trash takes one item whole (FileRemover::Backend::moveToTrash and the like):
// false with a message when it stays where it is.
using MoveFunction = std::function<bool(const QString &path, QString *error)>;

// Moves `path` to the Trash with `move`, but never an excluded item inside it, as a permanent
// removal keeps one: the excluded item stays with every folder that holds it, and everything else
// in those folders is moved, each piece an entry of its own in the Trash that goes back to its own
// place. A mount point inside it (a folder or a single file's bind mount; the mount table read
// once), or the item itself when it is one, stays the same way and `watch` names it among what it
// kept (ExclusionWatch::kept): a move never carries a mounted volume into the Trash. A piece that
// `move` leaves where it is (or puts back) because a volume was mounted at it or inside it as it
// moved is looked at again: a mount point now stays, and a folder holding one now goes around it
// piece by piece, as if it had been there from the start. `watch`, made for `path`, is asked
// before each piece (ExclusionWatch::keepTest), so an exclusion stored while the move runs keeps
// what it names from then on; once the list is unknown nothing more moves. A piece with nothing
// excluded inside it on disk goes in one move, as an item without exclusions does. A folder is entered only as a real folder, never through a link; one
// that holds an excluded item but cannot be listed stays. Returns false with the first error when
// something that should have gone is still where it was; what `watch` kept (ExclusionWatch::kept)
// is apart from that, and the other pieces are still moved.
bool moveKeepingExclusions(const QString &path, ExclusionWatch &watch, const MoveFunction &move, QString *error);

// What the removal of one item left: each item kept on purpose with its reason, and apart from
// them whether a piece could not be removed, with the first error.
struct RemovalOutcome {
    bool failed = false;     // a piece that should have gone is left; `error` tells the first
    QString error;
    // What stayed on purpose, each once with its reason (ExclusionWatch::kept): what the exclusion
    // list names, the item given when the list was unknown or became so (nothing more went), and
    // each mount point the remover's walk met.
    QList<KeptItem> kept;
    qint64 bytesFreed = 0;   // as the remover reports it

    bool removedAll() const { return !failed && kept.isEmpty(); }
};

// Removes `path` with `remove`, but never an excluded item below it: when the exclusion list
// holds something inside `path`, the folders leading to it stay and everything else in them is
// removed. That holds for an exclusion stored while the removal runs too (ExclusionWatch). The
// remover's walk keeps the mount points it meets (FileOps::KeepTest), and the outcome names them.
// Callers test `path` itself against the exclusion list first. While the exclusion list cannot
// be read (ExclusionManager::unknownReason) nothing is removed: the item is kept with the
// refusal's reason.
RemovalOutcome removeKeepingExclusions(const QString &path, const RemoveFunction &remove);

} // namespace CleanRemoval
