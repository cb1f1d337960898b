#include "core/platform/FileOps.h"

#include "core/platform/FreedesktopTrash.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileOps {
namespace {

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

struct RemoveState {
    QString firstError;
    qint64 bytes = 0;

    void fail(const QByteArray &where, int code)
    {
        if (firstError.isEmpty())
            firstError = QFile::decodeName(where) + QStringLiteral(": ") + errnoText(code);
    }
};

// Empties the folder open at `fd` (which this function closes). `where` names it for messages.
void removeContents(int fd, const QByteArray &where, RemoveState &state)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        state.fail(where, errno);
        ::close(fd);
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        const QByteArray childPath = where + '/' + name;
        struct stat st;
        if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                state.fail(childPath, errno);
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            const int childFd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd < 0) {
                state.fail(childPath, errno);
                continue;
            }
            removeContents(childFd, childPath, state);
            if (::unlinkat(dirFd, name, AT_REMOVEDIR) == 0)
                state.bytes += qint64(st.st_blocks) * 512;
            else if (errno != ENOENT)
                state.fail(childPath, errno);
        } else if (::unlinkat(dirFd, name, 0) == 0) {
            state.bytes += qint64(st.st_blocks) * 512;
        } else if (errno != ENOENT) {
            state.fail(childPath, errno);
        }
    }
    ::closedir(dir);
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
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

bool removeRecursively(const QString &path, QString *error, qint64 *bytesRemoved)
{
    const QString entry = entryPath(path);
    const QByteArray encoded = QFile::encodeName(entry);
    RemoveState state;
    struct stat st;
    if (entry.isEmpty()) {
        state.fail(QFile::encodeName(path), EINVAL);
    } else if (::lstat(encoded.constData(), &st) != 0) {
        state.fail(encoded, errno);
    } else if (S_ISDIR(st.st_mode)) {
        const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            state.fail(encoded, errno);
        } else {
            removeContents(fd, encoded, state);
            if (::rmdir(encoded.constData()) == 0)
                state.bytes += qint64(st.st_blocks) * 512;
            else
                state.fail(encoded, errno);
        }
    } else if (::unlink(encoded.constData()) == 0) {
        state.bytes += qint64(st.st_blocks) * 512;
    } else {
        state.fail(encoded, errno);
    }

    if (bytesRemoved)
        *bytesRemoved += state.bytes;
    if (error)
        *error = state.firstError;
    return state.firstError.isEmpty();
}

bool moveToTrash(const QString &givenPath, QString *error, QString *pathInTrash)
{
    const QString path = entryPath(givenPath);
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        const int code = path.isEmpty() ? EINVAL : errno;
        if (error)
            *error = givenPath + QStringLiteral(": ") + errnoText(code);
        return false;
    }
    // Our own mover rather than QFile::moveToTrash: Qt 6.4 retries forever when it cannot write
    // the item's record (a name with no room left for ".trashinfo", a record folder that takes no
    // file), refuses a link whose target is gone, and moves the item into the current folder
    // when it cannot make the home Trash.
    return FreedesktopTrash::moveItemToTrash(path, error, pathInTrash);
}

} // namespace FileOps
