/*
 * Turns one lstat, stat, fstatat or statx result into the value types of the header: FileStat for
 * listing, FileIdentity for following links, FileInstance for telling one file from a later one
 * with the same inode, and SeenFile for remembering what a walk saw. Mount-point tests use the
 * kernel's mount-root attribute where statx gives one, else compare devices with the parent folder
 * and then consult Mounts. Reads go through openRegularFile, so a FIFO or device at the path is
 * opened without blocking and then refused, and readAll stops once the data passes its bound.
 */
#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"

#include "core/platform/Mounts.h"
#include "core/platform/Paths.h"

#include <QFile>
#include <QMimeDatabase>
#include <QSet>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

namespace FileInfo {
namespace {

const QSet<QString> &packageExtensions()
{
    // Built once on first use; entries are lowercase because hasPackageExtension lowers the
    // extension before looking it up.
    static const QSet<QString> extensions{
        QStringLiteral("app"),          QStringLiteral("appex"),        QStringLiteral("bundle"),
        QStringLiteral("component"),    QStringLiteral("docset"),       QStringLiteral("framework"),
        QStringLiteral("kext"),         QStringLiteral("mdimporter"),   QStringLiteral("mpkg"),
        QStringLiteral("musiclibrary"), QStringLiteral("photoslibrary"), QStringLiteral("pkg"),
        QStringLiteral("plugin"),       QStringLiteral("prefpane"),     QStringLiteral("qlgenerator"),
        QStringLiteral("rtfd"),         QStringLiteral("saver"),        QStringLiteral("sparsebundle"),
        QStringLiteral("xcarchive"),    QStringLiteral("xcodeproj"),    QStringLiteral("xcworkspace"),
        QStringLiteral("playground"),   QStringLiteral("imovielibrary"), QStringLiteral("fcpbundle"),
        QStringLiteral("logicx"),       QStringLiteral("photolibrary"),
    };
    return extensions;
}

// `name` feeds only the package and hidden tests; every other field comes from `st` alone.
FileStat fromStat(const struct stat &st, QStringView name)
{
    FileStat info;
    info.logicalSize = st.st_size;
    // st_blocks counts 512-byte units whatever the file system's block size: 8 blocks give 4096
    // bytes.
    info.allocatedSize = static_cast<qint64>(st.st_blocks) * 512;
    info.modified = fromTimespec(st.st_mtim);
    info.accessed = fromTimespec(st.st_atim);
    info.statusChanged = fromTimespec(st.st_ctim);
    info.isDirectory = S_ISDIR(st.st_mode);
    info.isRegular = S_ISREG(st.st_mode);
    info.isSymlink = S_ISLNK(st.st_mode);
    info.isPackage = info.isDirectory && hasPackageExtension(name);
    info.isHidden = isHiddenName(name);
    info.device = st.st_dev;
    info.inode = st.st_ino;
    info.linkCount = st.st_nlink;
    info.mode = st.st_mode;
    info.owner = st.st_uid;
    return info;
}

} // namespace

QDateTime fromTimespec(const struct timespec &ts)
{
    // Truncates to milliseconds: tv_sec 10 with tv_nsec 999999999 gives 10999 ms.
    return QDateTime::fromMSecsSinceEpoch(qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000);
}

// Keeps full nanosecond precision so that two changes within one millisecond still differ.
qint64 statusChangeTime(const struct stat &st) { return qint64(st.st_ctim.tv_sec) * 1'000'000'000 + st.st_ctim.tv_nsec; }

bool hasPackageExtension(QStringView name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    // Rejects a name with no stem or no extension: ".app" (dot at 0) and "Mail." (dot last) are
    // not packages, while "Mail.APP" yields "app" and matches.
    if (dot <= 0 || dot == name.size() - 1)
        return false;
    return packageExtensions().contains(name.mid(dot + 1).toString().toLower());
}

bool isHiddenName(QStringView name) { return name.startsWith(u'.'); }

std::optional<FileStat> stat(const QString &path)
{
    struct stat st;
    // lstat, so a link is described as itself; the name used for the package and hidden tests is
    // the path's last component.
    if (::lstat(FileNames::encode(path).constData(), &st) != 0)
        return std::nullopt;
    return fromStat(st, Paths::lastComponent(path));
}

std::optional<FileIdentity> identity(const QString &path)
{
    struct stat st;
    // Unlike FileInfo::stat, this follows every link, so a link and its target give the same
    // identity.
    if (::stat(FileNames::encode(path).constData(), &st) != 0)
        return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

std::optional<FileStat> statAt(int directoryFd, const char *name)
{
    struct stat st;
    if (::fstatat(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return fromStat(st, FileNames::decode(name));
}

std::optional<FileInstance> instanceAt(int directoryFd, const char *name)
{
    struct statx stx;
    // Birth time is asked for, but only stx_mask says whether the file system supplied it;
    // otherwise the status-change time stands in and stampIsBirth stays false.
    if (::statx(directoryFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_INO | STATX_CTIME | STATX_BTIME, &stx) == 0) {
        const bool birth = (stx.stx_mask & STATX_BTIME) != 0;
        const struct statx_timestamp &stamp = birth ? stx.stx_btime : stx.stx_ctime;
        return FileInstance{makedev(stx.stx_dev_major, stx.stx_dev_minor), stx.stx_ino, stamp.tv_sec, stamp.tv_nsec,
                            birth};
    }
    // Only a kernel lacking statx falls back; any other error means the entry cannot be read.
    if (errno != ENOSYS)
        return std::nullopt;
    struct stat st; // a kernel without statx
    if (::fstatat(directoryFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return FileInstance{st.st_dev, st.st_ino, st.st_ctim.tv_sec, st.st_ctim.tv_nsec, false};
}

namespace {

// Whether the entry `name` relative to `folderFd` is the top of a mount; `parent` gives the
// status of the folder that holds it, for kernels that cannot say.
template<typename ParentStatus>
bool isMountRoot(int folderFd, const char *name, ParentStatus parent)
{
    struct statx stx;
    // AT_NO_AUTOMOUNT keeps the test from triggering an automount at the entry.
    if (::statx(folderFd, name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO, &stx) != 0)
        return false;
    // A folder, or a single file's bind mount; a link never is one.
    if (S_ISLNK(stx.stx_mode))
        return false;
    // The kernel says so where it can, bind mounts of the same file system included.
    if (stx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT)
        return (stx.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Older kernels: an entry on another device than the folder that holds it, or one the mount
    // table lists (a bind mount of the same file system).
    struct stat above;
    // Only reached without the kernel attribute; when the parent cannot be read the entry is taken
    // as no mount.
    if (!parent(above))
        return false;
    // Same inode as its parent covers a root such as "/", whose ".." is itself.
    if (makedev(stx.stx_dev_major, stx.stx_dev_minor) != above.st_dev || stx.stx_ino == above.st_ino)
        return true;
    // A bind mount within one file system shares device and differs in inode, so only the mount
    // table reveals it.
    return Mounts::isListedMountPoint(folderFd, name);
}

} // namespace

bool isMountPoint(const QString &path)
{
    const QByteArray encoded = FileNames::encode(path);
    return !encoded.isEmpty() && isMountRoot(AT_FDCWD, encoded.constData(), [&encoded](struct stat &parent) {
        // For a folder, "path/.." is its parent; for a file this fails with ENOTDIR.
        if (::stat((encoded + "/..").constData(), &parent) == 0)
            return true;
        // A file: the folder named before it.
        const qsizetype slash = encoded.lastIndexOf('/');
        // "a/b.txt" gives "a", "b.txt" gives ".", "/x" gives "/".
        const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : encoded.left(slash);
        return errno == ENOTDIR && ::stat(folder.constData(), &parent) == 0;
    });
}

bool isMountPointAt(int folderFd, const QByteArray &name)
{
    return !name.isEmpty() && isMountRoot(folderFd, name.constData(), [folderFd](struct stat &parent) {
        // The folder open at `folderFd` is itself the entry's parent.
        return ::fstat(folderFd, &parent) == 0;
    });
}

std::optional<QString> contentType(const QString &path, bool isDirectory)
{
    if (isDirectory)
        return QStringLiteral("inode/directory");
    static const QMimeDatabase database; // QMimeDatabase is thread-safe
    // MatchExtension looks at the name only, so no file is opened; the default type counts as
    // unknown.
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type.name();
}

} // namespace FileInfo

namespace FileInfo {

int openRegularFile(const QString &path, struct ::stat *status)
{
    // O_NONBLOCK: opening a FIFO must not hang the reader. Reads of a regular file ignore it.
    const int fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat local;
    struct stat *st = status ? status : &local;
    const bool statted = ::fstat(fd, st) == 0;
    if (!statted || !S_ISREG(st->st_mode)) {
        // A file that is not regular reports EINVAL; errno is saved so close cannot overwrite it.
        const int saved = statted ? EINVAL : errno;
        ::close(fd);
        errno = saved;
        return -1;
    }
    return fd;
}

std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 maxBytes)
{
    struct stat st;
    const int fd = openRegularFile(path, &st);
    if (fd < 0)
        return std::nullopt;
    // Size from fstat rejects large files before reading; readAll still enforces the bound because
    // the file can grow.
    std::optional<QByteArray> data = st.st_size <= maxBytes ? readAll(fd, maxBytes) : std::nullopt;
    ::close(fd);
    return data;
}

std::optional<QByteArray> readAll(int fd, qint64 maxBytes)
{
    QByteArray data;
    for (;;) {
        char buffer[16384];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        // An interrupted read is retried rather than treated as an error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return data;
        data.append(buffer, n);
        // Checked after each append: with maxBytes 10 and a 20-byte file, the first read brings 20
        // bytes and the result is absent.
        if (data.size() > maxBytes) // the file may have grown since it was looked at
            return std::nullopt;
    }
}

} // namespace FileInfo

SeenFile SeenFile::of(const struct stat &st)
{
    // Pairs the file's device and inode with its status-change time in nanoseconds.
    return SeenFile{FileIdentity{st.st_dev, st.st_ino}, FileInfo::statusChangeTime(st)};
}
