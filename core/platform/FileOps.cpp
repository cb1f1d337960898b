#include "core/platform/FileOps.h"
#include "core/platform/FileNames.h"

#include "core/platform/FreedesktopTrash.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOps {

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString linkRefusal(const QString &path) { return path + QStringLiteral(": a link, not a folder; left alone"); }

namespace {

struct RemoveState {
    QString firstError;
    qint64 bytes = 0;
    dev_t device = 0; // the file system the removal stays on
    const KeepTest *keep = nullptr; // what stays in place (set when given)

    bool keeps(const QByteArray &where, bool isFolder) const { return keep && (*keep)(where, isFolder); }

    void fail(const QByteArray &where, int code)
    {
        failWith(where, errnoText(code));
    }
    void failWith(const QByteArray &where, const QString &reason)
    {
        if (firstError.isEmpty())
            firstError = FileNames::decode(where) + QStringLiteral(": ") + reason;
    }
};

bool isDotOrDotDot(const char *name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

// Counts what an unlink frees: a file's data goes only with its last link.
qint64 freedByUnlink(const struct stat &st)
{
    if (!S_ISDIR(st.st_mode) && st.st_nlink > 1)
        return 0;
    return qint64(st.st_blocks) * 512;
}

bool removeEntryAt(int parentFd, const char *name, const QByteArray &where, RemoveState &state, bool missingFails = false);

// Removes every entry of the folder open at `fd` (which this function closes); true when one of
// them stays on purpose (RemoveState::keep), so the folder must stay too.
bool removeContents(int fd, const QByteArray &where, RemoveState &state)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        state.fail(where, errno);
        ::close(fd);
        return false;
    }
    const int dirFd = ::dirfd(dir);
    bool holdsKept = false;
    while (struct dirent *entry = ::readdir(dir)) {
        if (!isDotOrDotDot(entry->d_name))
            holdsKept |= removeEntryAt(dirFd, entry->d_name, where + '/' + entry->d_name, state);
    }
    ::closedir(dir);
    return holdsKept;
}

// Removes the entry `name` of the folder open at `parentFd`, a folder with everything inside
// it. Nothing is reached by path: a folder is opened from its parent without following a link
// and emptied through that descriptor, so a link put anywhere in the tree is unlinked itself.
// A folder on another file system than the removal's (a mount point) is left as it is.
// Something inside that vanished meanwhile is no failure; the entry asked for itself going
// missing is, when `missingFails` (someone else removed it, or the name is not the one on disk).
// An entry that the state's keep test keeps stays, and so does every folder that holds it:
// returns true then. A folder is asked about before it is entered and again before it is removed.
bool removeEntryAt(int parentFd, const char *name, const QByteArray &where, RemoveState &state, bool missingFails)
{
    struct stat st;
    if (::fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT || missingFails)
            state.fail(where, errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (state.keeps(where, false))
            return true;
        if (::unlinkat(parentFd, name, 0) == 0)
            state.bytes += freedByUnlink(st);
        else if (errno != ENOENT || missingFails)
            state.fail(where, errno);
        return false;
    }
    // Asked before each folder is entered, so that what the test keeps follows it as it changes
    // during a long walk.
    if (state.keeps(where, true))
        return true;
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        state.fail(where, errno);
        return false;
    }
    // The folder actually opened decides, should the entry have changed since the stat.
    if (::fstat(fd, &st) != 0) {
        state.fail(where, errno);
        ::close(fd);
        return false;
    }
    if (st.st_dev != state.device) {
        state.failWith(where, QStringLiteral("on a different file system, left in place"));
        ::close(fd);
        return false;
    }
    if (removeContents(fd, where, state))
        return true;
    // Asked again once emptied: emptying it may have taken long enough for the answer to change.
    if (state.keeps(where, true))
        return true;
    if (::unlinkat(parentFd, name, AT_REMOVEDIR) == 0)
        state.bytes += freedByUnlink(st);
    else if (errno != ENOENT || missingFails)
        state.fail(where, errno);
    return false;
}

// Removes the entry `name` of the folder open at `parentFd`, staying on that folder's file
// system, and reports as removeRecursively does.
bool removeFromFolder(int parentFd, const QByteArray &name, const QByteArray &where, QString *error, qint64 *bytesRemoved,
                      const KeepTest &keep)
{
    RemoveState state;
    if (keep)
        state.keep = &keep;
    struct stat parent;
    if (::fstat(parentFd, &parent) != 0) {
        state.fail(where, errno);
    } else {
        state.device = parent.st_dev;
        removeEntryAt(parentFd, name.constData(), where, state, /*missingFails=*/true);
    }
    if (bytesRemoved)
        *bytesRemoved += state.bytes;
    if (error)
        *error = state.firstError;
    return state.firstError.isEmpty();
}

bool failWith(const QString &path, int code, QString *error)
{
    if (error)
        *error = path + QStringLiteral(": ") + errnoText(code);
    return false;
}

// The components of an absolute path, without empty and "." ones; absent for a relative path
// or one that holds "..".
std::optional<QList<QByteArray>> absoluteComponents(const QByteArray &path)
{
    if (!path.startsWith('/'))
        return std::nullopt;
    QList<QByteArray> components;
    for (const QByteArray &piece : path.split('/')) {
        if (piece.isEmpty() || piece == ".")
            continue;
        if (piece == "..")
            return std::nullopt;
        components.append(piece);
    }
    return components;
}

// Opens the folder `levels` below the folder open at `fd` (which this function closes) one
// level at a time, never through a link. -1 with errno set when a level cannot be opened; when
// that level is a link, `linkedLevel` (when given) receives its index, else -1.
int openLevels(int fd, const QList<QByteArray> &levels, qsizetype *linkedLevel = nullptr)
{
    if (linkedLevel)
        *linkedLevel = -1;
    for (qsizetype i = 0; i < levels.size(); ++i) {
        const int next = ::openat(fd, levels.at(i).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        const int saved = errno;
        if (next < 0 && linkedLevel && (saved == ENOTDIR || saved == ELOOP)) {
            struct stat st;
            if (::fstatat(fd, levels.at(i).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
                *linkedLevel = i;
        }
        ::close(fd);
        if (next < 0) {
            errno = saved;
            return -1;
        }
        fd = next;
    }
    return fd;
}

// Splits `path` into the levels below `trustedFolder` (the last being the item itself); absent
// unless the path lies strictly inside the folder.
std::optional<QList<QByteArray>> levelsBelow(const QString &trustedFolder, const QString &path)
{
    const auto trusted = absoluteComponents(FileNames::encode(trustedFolder));
    const auto target = absoluteComponents(FileNames::encode(path));
    if (!trusted || !target || target->size() <= trusted->size()
        || !std::equal(trusted->cbegin(), trusted->cend(), target->cbegin()))
        return std::nullopt;
    return target->mid(trusted->size());
}

// The path that names the entry itself. A trailing slash or "." makes the system resolve a
// link in the last place, so they are dropped; a last ".." names whatever lies above a link's
// target and is refused (empty result), as rm refuses it.
QString entryPath(const QString &path)
{
    QString entry = path;
    for (;;) {
        if (entry.size() > 1 && entry.endsWith(u'/'))
            entry.chop(1);
        else if (entry.size() > 2 && entry.endsWith(QLatin1String("/.")))
            entry.chop(2);
        else if (entry == QLatin1String("/."))
            entry = QStringLiteral("/");
        else
            break;
    }
    if (entry == QLatin1String(".") || entry == QLatin1String("..") || entry.endsWith(QLatin1String("/..")))
        return {};
    return entry;
}

} // namespace

bool exists(const QString &path)
{
    struct stat st;
    return ::lstat(FileNames::encode(path).constData(), &st) == 0;
}

bool isGone(const QString &path)
{
    struct stat st;
    return ::lstat(FileNames::encode(path).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}

bool isGoneAt(int folderFd, const QByteArray &name)
{
    struct stat st;
    return ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool removeRecursively(const QString &path, QString *error, qint64 *bytesRemoved, const KeepTest &keep)
{
    const QString entry = entryPath(path);
    const qsizetype slash = entry.lastIndexOf(u'/');
    const QString name = entry.mid(slash + 1);
    if (name.isEmpty()) // nothing named, "/" or a last ".."
        return failWith(path, EINVAL, error);
    const QString parent = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : entry.left(slash);
    const int parentFd = ::open(FileNames::encode(parent).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0)
        return failWith(entry, errno, error);
    const bool removed = removeFromFolder(parentFd, FileNames::encode(name), FileNames::encode(entry), error, bytesRemoved, keep);
    ::close(parentFd);
    return removed;
}

int openFolderBeneath(const QString &trustedFolder, const QString &folder)
{
    const std::optional<QList<QByteArray>> levels = levelsBelow(trustedFolder, folder);
    if (!levels) {
        errno = EINVAL;
        return -1;
    }
    const int fd = ::open(FileNames::encode(trustedFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd < 0 ? -1 : openLevels(fd, *levels);
}

int openParentBeneath(const QString &trustedFolder, const QString &path, QByteArray *name, QString *error)
{
    const std::optional<QList<QByteArray>> levels = levelsBelow(trustedFolder, path);
    if (!levels) {
        if (error)
            *error = path + QStringLiteral(": not inside ") + trustedFolder;
        errno = EINVAL;
        return -1;
    }
    const int trustedFd = ::open(FileNames::encode(trustedFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (trustedFd < 0) {
        failWith(path, errno, error);
        return -1;
    }
    const QList<QByteArray> folders = levels->mid(0, levels->size() - 1);
    qsizetype linkedLevel = -1;
    const int parentFd = openLevels(trustedFd, folders, &linkedLevel);
    if (parentFd < 0) {
        const int code = errno;
        if (error) {
            if (linkedLevel < 0) {
                failWith(path, code, error);
            } else {
                // The link is named, not the item behind it.
                QByteArray linked = FileNames::encode(trustedFolder);
                while (linked.endsWith('/'))
                    linked.chop(1);
                for (qsizetype i = 0; i <= linkedLevel; ++i)
                    linked += '/' + folders.at(i);
                *error = linkRefusal(FileNames::decode(linked));
            }
        }
        errno = code;
        return -1;
    }
    if (name)
        *name = levels->last();
    return parentFd;
}

bool removeBeneath(const QString &trustedFolder, const QString &path, QString *error, qint64 *bytesRemoved,
                   const KeepTest &keep)
{
    QByteArray name;
    const int parentFd = openParentBeneath(trustedFolder, path, &name, error);
    if (parentFd < 0)
        return false;
    const bool removed = removeFromFolder(parentFd, name, FileNames::encode(path), error, bytesRemoved, keep);
    ::close(parentFd);
    return removed;
}

bool removeEntryAt(int folderFd, const QByteArray &name, const QString &shownPath, QString *error, qint64 *bytesRemoved,
                   const KeepTest &keep)
{
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return failWith(shownPath, EINVAL, error);
    return removeFromFolder(folderFd, name, FileNames::encode(shownPath), error, bytesRemoved, keep);
}

bool moveToTrash(const QString &givenPath, QString *error, QString *pathInTrash, const EntryCheck &check,
                 const TrashMoveSeam &seam)
{
    const QString path = entryPath(givenPath);
    struct stat st;
    if (path.isEmpty() || ::lstat(FileNames::encode(path).constData(), &st) != 0) {
        const int code = path.isEmpty() ? EINVAL : errno;
        if (error)
            *error = givenPath + QStringLiteral(": ") + errnoText(code);
        return false;
    }
    // Our own mover rather than QFile::moveToTrash: Qt 6.4 retries forever when it cannot write
    // the item's record (a name with no room left for ".trashinfo", a record folder that takes no
    // file), refuses a link whose target is gone, and moves the item into the current folder
    // when it cannot make the home Trash.
    return FreedesktopTrash::moveItemToTrash(path, error, pathInTrash, {}, check, seam);
}

} // namespace FileOps
