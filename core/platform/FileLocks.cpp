#include "core/platform/FileLocks.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileLocks {
namespace {

// Opens a regular file or folder for the attribute ioctls, never a link, a device or a FIFO
// (opening those can block or have side effects).
int openForAttributes(int dirFd, const char *name, const struct stat &expected)
{
    if (!S_ISREG(expected.st_mode) && !S_ISDIR(expected.st_mode))
        return -1;
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_dev != expected.st_dev || st.st_ino != expected.st_ino) {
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

void clearImmutableAt(int dirFd, const char *name, const struct stat &st)
{
    const int fd = openForAttributes(dirFd, name, st);
    if (fd < 0)
        return;
    changeImmutable(fd, false);
    ::close(fd);
}

// A folder needs read and search to be emptied and write to lose its entries (and, for a move
// to another parent, to rewrite its "..").
void grantOwnerAccessAt(int dirFd, const char *name, const struct stat &st)
{
    if (!S_ISDIR(st.st_mode) || (st.st_mode & S_IRWXU) == S_IRWXU)
        return;
    ::fchmodat(dirFd, name, (st.st_mode & 07777) | S_IRWXU, AT_SYMLINK_NOFOLLOW);
}

void clearContents(int fd)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        struct stat st;
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode))
            continue;
        clearImmutableAt(dirFd, name, st);
        if (!S_ISDIR(st.st_mode))
            continue;
        grantOwnerAccessAt(dirFd, name, st);
        const int childFd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childFd >= 0)
            clearContents(childFd);
    }
    ::closedir(dir);
}

} // namespace

void clear(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.isEmpty())
        return;
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0 || S_ISLNK(st.st_mode))
        return;
    clearImmutableAt(AT_FDCWD, encoded.constData(), st);
    if (!S_ISDIR(st.st_mode))
        return;
    grantOwnerAccessAt(AT_FDCWD, encoded.constData(), st);
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0)
        clearContents(fd);
}

bool isImmutable(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0)
        return false;
    const int fd = openForAttributes(AT_FDCWD, encoded.constData(), st);
    if (fd < 0)
        return false;
    int flags = 0;
    const bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL);
    ::close(fd);
    return immutable;
}

bool setImmutable(const QString &path, bool immutable)
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0)
        return false;
    const int fd = openForAttributes(AT_FDCWD, encoded.constData(), st);
    if (fd < 0)
        return false;
    const bool ok = changeImmutable(fd, immutable);
    ::close(fd);
    return ok;
}

} // namespace FileLocks
