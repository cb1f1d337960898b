#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

struct stat;

// File-system operations that every removal in the program goes through. A symbolic link is
// always removed itself and never followed or walked through.
namespace FileOps {

// The system's text for an errno value, as the messages of a failed operation show it.
QString errnoText(int code);

// "<path>: a link, not a folder; left alone": why a walk that never follows a link stopped at
// `path`, where a folder was swapped for a link.
QString linkRefusal(const QString &path);

// True when something (a dangling link included) is at the path.
bool exists(const QString &path);
// True when nothing is at the path: it, or a folder on the way to it, does not exist. Any other
// failure to look (no search permission, a name too long) is not taken for "gone".
bool isGone(const QString &path);
// The same for the entry `name` of a folder the caller opened (`folderFd`): nothing is there.
bool isGoneAt(int folderFd, const QByteArray &name);

// What a removal's walk leaves in place. It is asked before the walk enters a folder, again
// before it removes the folder it emptied, and before it unlinks anything else, with the entry's
// path as the walk reached it (the path given, then the names below it) and whether it is a
// folder: true leaves the entry in place with everything still in it, and the folders that hold
// it stay as well. Something kept so is no failure. Empty: nothing is kept.
// Besides, the walk never enters the top of another mount (Mounts::Boundary): it leaves it in
// place with the folders that hold it, whatever the test answers, and tells the test's listener
// of it by its path. Told so, it is no failure either; with nobody listening, the removal fails
// naming it (mountPointLeft).
class KeepTest
{
public:
    using Ask = std::function<bool(const QByteArray &path, bool isFolder)>;
    using Tell = std::function<void(const QByteArray &path)>;

    KeepTest() = default;
    template <typename F>
        requires(!std::is_same_v<std::decay_t<F>, KeepTest> && std::is_invocable_r_v<bool, F &, const QByteArray &, bool>)
    KeepTest(F ask) // NOLINT: any test is a keep test
        : m_ask(std::move(ask))
    {
    }
    KeepTest(Ask ask, Tell mountPointKept)
        : m_ask(std::move(ask))
        , m_mountPointKept(std::move(mountPointKept))
    {
    }

    explicit operator bool() const { return m_ask || m_mountPointKept; }
    bool operator()(const QByteArray &path, bool isFolder) const { return m_ask && m_ask(path, isFolder); }
    // Tells the listener of a mount point the walk kept; false when nobody listens.
    bool tellMountPointKept(const QByteArray &path) const
    {
        if (!m_mountPointKept)
            return false;
        m_mountPointKept(path);
        return true;
    }

private:
    Ask m_ask;
    Tell m_mountPointKept;
};

// "<path>: a mount point of another volume, left in place": why a removal whose walk nobody
// listened to failed at a mount point it met.
QString mountPointLeft(const QString &path);

// Removes a file, a link or a whole folder tree. The folder that holds the item is opened as
// named; from there everything goes through descriptors (each folder opened from its parent with
// O_NOFOLLOW, entries removed with unlinkat), so a link met anywhere is unlinked, never entered.
// Stays on the mount of the folder that holds the item: the top of another mount (a volume, a
// bind mount of a folder of the same file system), the item itself included, is never entered
// and stays with the folders that hold it (see KeepTest). Carries on past entries it cannot
// remove; returns false with the first error when anything is left (but what `keep` kept or was
// told of), or when nothing was at the path.
// `bytesRemoved`, when given, grows by the allocated size of each entry actually removed; a file
// that other hard links keep counts only when its last link goes. `keep` leaves entries in place
// (see KeepTest).
bool removeRecursively(const QString &path, QString *error = nullptr, qint64 *bytesRemoved = nullptr,
                       const KeepTest &keep = {});

// The same for an item strictly inside `trustedFolder`, reached from it one level at a time:
// each folder on the way is opened from the one above with O_NOFOLLOW | O_DIRECTORY, so a
// folder swapped for a link anywhere below the trusted folder fails the removal instead of
// leading it elsewhere. The trusted folder itself is opened as named. Refuses a path that is
// not absolute, holds "..", or does not lie below the trusted folder.
bool removeBeneath(const QString &trustedFolder, const QString &path, QString *error = nullptr,
                   qint64 *bytesRemoved = nullptr, const KeepTest &keep = {});

// The same for the entry `name` of a folder the caller opened and checked itself (`folderFd`):
// nothing is reached by path. Refuses a name that is empty, ".", ".." or holds a "/". `shownPath`
// names the entry in the error.
bool removeEntryAt(int folderFd, const QByteArray &name, const QString &shownPath, QString *error = nullptr,
                   qint64 *bytesRemoved = nullptr, const KeepTest &keep = {});

// Opens `folder`, strictly inside `trustedFolder`, the same way: a descriptor the caller closes,
// or -1 (errno set) when a level is missing, is no folder or is a link.
int openFolderBeneath(const QString &trustedFolder, const QString &folder);

// Opens the folder that holds `path`, strictly inside `trustedFolder`, as removeBeneath reaches
// it (the trusted folder itself when the item lies directly in it), and gives the item's name in
// it: a descriptor the caller closes, or -1 (errno set; EINVAL for a path not below the folder)
// with `error`, when given, saying why: a folder on the way that is a link is named itself
// (linkRefusal), anything else names `path` with the system's text.
int openParentBeneath(const QString &trustedFolder, const QString &path, QByteArray *name, QString *error = nullptr);

// Asked by a move about what stands at the path (its status, a link not followed), through the
// folder the move renames it from, just before the rename: a text leaves it where it is and is
// the move's error. Empty: whatever stands there moves.
using EntryCheck = std::function<std::optional<QString>(const struct stat &entry)>;

// The moments of a checked move at which another program can change names or mount a volume
// under it: after its last look at the entry, before the rename (`checked`), and after the
// rename, before it looks at what went (`renamed`).
enum class TrashMoveStep { checked, renamed };
// Runs at each of those moments with the item's path: a seam where tests change names. Empty
// outside tests: nothing runs.
using TrashMoveSeam = std::function<void(TrashMoveStep step, const QString &path)>;

// Moves the item to the freedesktop Trash (the home Trash, or the volume's own per-user Trash
// folder) with its .trashinfo, creating the Trash folder where missing. A symbolic link (also a
// dangling one) moves itself; its target is never touched. Fails, leaving the item in place,
// when no record can be written for it or the volume has no Trash folder the user can trust
// (see FreedesktopTrash::openVolumeTrashes), when it is or holds a mount point, also one mounted
// as it moved (it is put back), or when `check` refuses what stands there, before the rename or
// in the Trash after it (something swapped in between the two is put back).
bool moveToTrash(const QString &path, QString *error = nullptr, QString *pathInTrash = nullptr,
                 const EntryCheck &check = {}, const TrashMoveSeam &seam = {});

} // namespace FileOps
