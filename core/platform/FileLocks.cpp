#include "core/platform/FileLocks.h"
#include "core/platform/FileNames.h"
#include "core/platform/Mounts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <optional>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace FileLocks {
namespace {

// What the walk needs of an entry, from one statx that never follows a link.
struct Entry {
    mode_t mode = 0;
    dev_t device = 0;
    ino_t inode = 0;
    bool mayBeImmutable = true; // false only when the file system says it is not
    std::optional<quint64> mountId;
};

bool entryAt(int dirFd, const char *name, Entry &entry)
{
    struct statx sx;
    const unsigned mask = STATX_TYPE | STATX_MODE | STATX_INO | STATX_MNT_ID;
    if (::statx(dirFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, mask, &sx) != 0)
        return false;
    entry.mode = sx.stx_mode;
    entry.device = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    entry.inode = sx.stx_ino;
    entry.mayBeImmutable = !(sx.stx_attributes_mask & STATX_ATTR_IMMUTABLE) || (sx.stx_attributes & STATX_ATTR_IMMUTABLE);
    entry.mountId = (sx.stx_mask & STATX_MNT_ID) ? std::optional<quint64>(sx.stx_mnt_id) : std::nullopt;
    return true;
}

// Whether the entry lies on another mount than the walk's: the removal never enters it, and
// nothing of it is unlocked either.
bool crosses(const Mounts::Boundary &boundary, const Entry &entry)
{
    struct stat st {};
    st.st_dev = entry.device;
    return boundary.crossedBy(st, entry.mountId);
}

// The same for a folder the walk opened.
bool crossedInto(const Mounts::Boundary &boundary, int fd)
{
    struct stat st;
    std::optional<quint64> mountId;
    return !Mounts::statAt(fd, "", st, mountId) || boundary.crossedInto(fd, st, mountId);
}

// Opens a regular file or folder for the attribute ioctls, never a link, a device or a FIFO
// (opening those can block or have side effects).
int openForAttributes(int dirFd, const char *name, const Entry &expected)
{
    if (!S_ISREG(expected.mode) && !S_ISDIR(expected.mode))
        return -1;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_dev != expected.device || st.st_ino != expected.inode) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool changeImmutable(int fd, bool immutable)
{
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return false;
    const int wanted = immutable ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    if (wanted == flags)
        return true;
    return ::ioctl(fd, FS_IOC_SETFLAGS, &wanted) == 0;
}

void clearImmutableAt(int dirFd, const char *name, const Entry &entry)
{
    if (!entry.mayBeImmutable)
        return;
    const int fd = openForAttributes(dirFd, name, entry);
    if (fd < 0)
        return;
    changeImmutable(fd, false);
    ::close(fd);
}

// A folder needs read and search to be emptied and write to lose its entries (and, for a move
// to another parent, to rewrite its "..").
void grantOwnerAccessAt(int dirFd, const char *name, const Entry &entry)
{
    if (!S_ISDIR(entry.mode) || (entry.mode & S_IRWXU) == S_IRWXU)
        return;
    // A folder that cannot be opened up stays as it is: emptying it then fails and says so.
    if (::fchmodat(dirFd, name, (entry.mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW) != 0)
        return;
}

void clearContents(int fd, const Mounts::Boundary &boundary);

// Clears what is inside the folder `name` of the folder open at `dirFd`, unless it is the top of
// another mount.
void clearInside(int dirFd, const char *name, const Mounts::Boundary &boundary)
{
    const int fd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    if (crossedInto(boundary, fd))
        ::close(fd);
    else
        clearContents(fd, boundary);
}

// Clears what stops the removal of each entry of the folder open at `fd` (which this function
// closes) and of everything below it.
void clearContents(int fd, const Mounts::Boundary &boundary)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (struct dirent *dirEntry = ::readdir(dir)) {
        const char *name = dirEntry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        Entry entry;
        if (!entryAt(dirFd, name, entry) || S_ISLNK(entry.mode) || crosses(boundary, entry))
            continue;
        clearImmutableAt(dirFd, name, entry);
        if (!S_ISDIR(entry.mode))
            continue;
        grantOwnerAccessAt(dirFd, name, entry);
        clearInside(dirFd, name, boundary);
    }
    ::closedir(dir);
}

} // namespace

void clear(const QString &path)
{
    // The folder that holds the item, as a removal of it opens it.
    QByteArray entry = FileNames::encode(path);
    while (entry.size() > 1 && entry.endsWith('/'))
        entry.chop(1);
    const qsizetype slash = entry.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : entry.left(slash);
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return;
    clearAt(folderFd, entry.mid(slash + 1));
    ::close(folderFd);
}

void clearAt(int folderFd, const QByteArray &name)
{
    if (name.isEmpty())
        return;
    // What a removal stays on: the mount of the folder that holds the item.
    const Mounts::Boundary boundary(folderFd);
    Entry entry;
    if (!entryAt(folderFd, name.constData(), entry) || S_ISLNK(entry.mode) || crosses(boundary, entry))
        return;
    clearImmutableAt(folderFd, name.constData(), entry);
    if (!S_ISDIR(entry.mode))
        return;
    grantOwnerAccessAt(folderFd, name.constData(), entry);
    clearInside(folderFd, name.constData(), boundary);
}

namespace {

// Runs `use(fd)` on a descriptor opened for the item's attributes (never a link's target);
// false when the item cannot be opened so.
template <typename Use>
bool withAttributes(const QString &path, Use use)
{
    const QByteArray encoded = FileNames::encode(path);
    Entry entry;
    if (!entryAt(AT_FDCWD, encoded.constData(), entry))
        return false;
    const int fd = openForAttributes(AT_FDCWD, encoded.constData(), entry);
    if (fd < 0)
        return false;
    const bool result = use(fd);
    ::close(fd);
    return result;
}

} // namespace

bool isImmutable(const QString &path)
{
    return withAttributes(path, [](int fd) {
        int flags = 0;
        return ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL);
    });
}

bool setImmutable(const QString &path, bool immutable)
{
    return withAttributes(path, [immutable](int fd) { return changeImmutable(fd, immutable); });
}

} // namespace FileLocks
