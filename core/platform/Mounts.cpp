/*
 * Reads the kernel's mount table from /proc/self/mountinfo and answers whether a file, or anything
 * inside a folder, is a mount point of another volume. Entries are judged through folder
 * descriptors. statAt uses statx to get the mount id along with the usual stat fields, and
 * realPathOf asks /proc for the path the kernel gives an open descriptor, which is then compared
 * with the table's mount points. Boundary records a folder's device and, when the kernel gives it,
 * its mount id, so that later entries can be tested for leaving that mount. Each mount-point
 * lookup rereads the table.
 */
#include "core/platform/Mounts.h"

#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Mounts {
namespace {

// Fills a struct stat from statx so callers need one layout; zeroing first leaves the fields not
// copied here at zero.
void fromStatx(const struct statx &sx, struct stat &st)
{
    std::memset(&st, 0, sizeof st);
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = off_t(sx.stx_size);
    st.st_blksize = blksize_t(sx.stx_blksize);
    st.st_blocks = blkcnt_t(sx.stx_blocks);
    st.st_atim = {time_t(sx.stx_atime.tv_sec), long(sx.stx_atime.tv_nsec)};
    st.st_mtim = {time_t(sx.stx_mtime.tv_sec), long(sx.stx_mtime.tv_nsec)};
    st.st_ctim = {time_t(sx.stx_ctime.tv_sec), long(sx.stx_ctime.tv_nsec)};
}

// The mount table's escapes: a space, a tab, a newline and a backslash are written as three
// octal digits after a backslash.
QByteArray unescaped(const QByteArray &field)
{
    QByteArray text;
    text.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // Needs the three bytes after the backslash: "\040" becomes one space (octal 40 is 32),
        // while a backslash not followed by three octal digits is kept as it stands.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                text.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        text.append(c);
    }
    return text;
}

QByteArray withoutTrailingSlashes(QByteArray path)
{
    while (path.endsWith('/'))
        path.chop(1);
    return path;
}

// The real path of the folder open at `fd`, as the kernel names it; "" for "/", absent when it
// cannot be told (no /proc).
std::optional<QByteArray> realPathOf(int fd)
{
    // readlink ends its text with no zero byte, and a result filling the whole buffer may have
    // been cut short, so such a result is refused, as is a target not starting with "/". Trailing
    // slashes are then dropped, so "/" becomes "".
    char buffer[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(fd);
    const ssize_t length = ::readlink(link.constData(), buffer, sizeof buffer);
    if (length <= 0 || size_t(length) >= sizeof buffer || buffer[0] != '/')
        return std::nullopt;
    return withoutTrailingSlashes(QByteArray(buffer, length));
}

// The mount points of `points` strictly inside the real folder `real` ("" for "/").
QList<QByteArray> insideOf(const QByteArray &real, const QList<QByteArray> &points)
{
    QList<QByteArray> inside;
    // The appended slash keeps siblings out: for real "/mnt/a", "/mnt/ab" fails the prefix test
    // while "/mnt/a/b" passes. For real "" the prefix is "/", so every point except "/" is inside.
    const QByteArray prefix = real + '/';
    for (const QByteArray &point : points) {
        if (point.size() > prefix.size() && point.startsWith(prefix))
            inside.append(point);
    }
    return inside;
}

QList<QByteArray> insideOf(const QByteArray &real) { return insideOf(real, mountPoints()); }

// `path` (trailing slashes dropped) followed by `below`, the rest of a real path below it.
QString namedBelow(QString path, const QByteArray &below)
{
    // A lone "/" is kept. `below` is the tail of a real path and starts with a slash when not
    // empty, so "/data/" with "/x" gives "/data/x".
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path + FileNames::decode(below);
}

} // namespace

bool statAt(int folderFd, const char *name, struct stat &st, std::optional<quint64> &mountId)
{
    // An empty name with AT_EMPTY_PATH looks at the descriptor's own folder. AT_NO_AUTOMOUNT keeps
    // the look itself from mounting an automount point.
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (name[0] == '\0' ? AT_EMPTY_PATH : 0);
    struct statx sx;
    if (::statx(folderFd, name, flags, STATX_BASIC_STATS | STATX_MNT_ID, &sx) == 0) {
        fromStatx(sx, st);
        // The mount id is set only when the kernel reports it in stx_mask.
        mountId = (sx.stx_mask & STATX_MNT_ID) ? std::optional<quint64>(sx.stx_mnt_id) : std::nullopt;
        return true;
    }
    mountId.reset();
    if (errno != ENOSYS)
        return false;
    // With no statx the mount id stays absent, so callers fall back to device numbers.
    return ::fstatat(folderFd, name, &st, flags & ~AT_NO_AUTOMOUNT) == 0; // a kernel without statx
}

QList<TableEntry> tableOf(const QByteArray &mountTable)
{
    QList<TableEntry> entries;
    for (const QByteArray &line : mountTable.split('\n')) {
        // "36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue": the
        // mount's id, its parent's, the device, the root, the mount point, the mount's options,
        // optional fields up to "-", the type, the source and the file system's options.
        const QList<QByteArray> fields = line.split(' ');
        // A line with fewer than five fields, or whose mount point is not absolute, is skipped;
        // this includes the empty piece after the final newline.
        if (fields.size() <= 4 || !fields.at(4).startsWith('/'))
            continue;
        TableEntry entry;
        entry.id = fields.at(0).toULongLong();
        entry.parentId = fields.at(1).toULongLong();
        const QList<QByteArray> numbers = fields.at(2).split(':');
        if (numbers.size() == 2)
            entry.device = makedev(numbers.at(0).toUInt(), numbers.at(1).toUInt());
        entry.root = unescaped(fields.at(3));
        entry.mountPoint = unescaped(fields.at(4));
        // The optional fields vary in number, so the type, source and super options are found
        // after the "-" separator, searched from field 6 on. Without a separator they stay empty.
        const qsizetype separator = fields.indexOf("-", 6);
        if (separator >= 6) {
            entry.fileSystemType = unescaped(fields.value(separator + 1));
            entry.source = unescaped(fields.value(separator + 2));
            // A comma inside an option's value is escaped as well.
            for (const QByteArray &option : fields.value(separator + 3).split(','))
                entry.superOptions.append(unescaped(option));
        }
        // Read-only when either the mount's own options or the file system's options hold "ro".
        entry.readOnly = fields.value(5).split(',').contains("ro") || entry.superOptions.contains("ro");
        entries.append(entry);
    }
    return entries;
}

QList<TableEntry> table()
{
    // The table is read whole from one descriptor, capped at 64 MiB. An unreadable table gives an
    // empty list, and callers then see no mount points at all.
    const int fd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    const std::optional<QByteArray> text = FileInfo::readAll(fd, 64 * 1024 * 1024);
    ::close(fd);
    return text ? tableOf(*text) : QList<TableEntry>{};
}

QList<QByteArray> mountPointsOf(const QByteArray &mountTable)
{
    QList<QByteArray> points;
    for (const TableEntry &entry : tableOf(mountTable))
        points.append(entry.mountPoint);
    return points;
}

QList<QByteArray> mountPoints()
{
    QList<QByteArray> points;
    for (const TableEntry &entry : table())
        points.append(entry.mountPoint);
    return points;
}

QStringList mountPointsInside(const QString &path)
{
    // lstat does not follow a link, so a path that is a link, or that is not a folder, has nothing
    // mounted inside it.
    const QByteArray encoded = FileNames::encode(path);
    struct stat st;
    if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return {};
    char *resolved = ::realpath(encoded.constData(), nullptr);
    if (!resolved)
        return {};
    const QByteArray real = withoutTrailingSlashes(QByteArray(resolved));
    std::free(resolved);
    const QByteArray given = withoutTrailingSlashes(encoded);
    QStringList inside;
    // Mount points are found under the resolved path but named under the path as given: given
    // "/data/x" resolving to "/mnt/d/x", with a mount at "/mnt/d/x/usb", the result is
    // "/data/x/usb".
    for (const QByteArray &point : insideOf(real))
        inside.append(FileNames::decode(given + point.mid(real.size())));
    return inside;
}

bool isListedMountPoint(int folderFd, const char *name)
{
    // A file's bind mount is listed too; a link is opened itself, and is never a mount point.
    const int fd = ::openat(folderFd, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const std::optional<QByteArray> real = realPathOf(fd);
    ::close(fd);
    if (!real)
        return false;
    // realPathOf gives "" for the root, which the table lists as "/".
    const QByteArray point = real->isEmpty() ? QByteArray("/") : *real;
    return mountPoints().contains(point);
}

std::optional<QString> mountPointInsideAt(int folderFd, const QByteArray &name, const QString &path)
{
    const std::optional<QByteArray> folder = realPathOf(folderFd);
    if (!folder)
        return std::nullopt;
    // The entry's real path is built from its folder's, so the entry is judged through the
    // descriptor. Only points strictly below it count, and the first one listed is named under
    // `path`.
    const QByteArray real = *folder + '/' + name;
    const QList<QByteArray> inside = insideOf(real);
    if (inside.isEmpty())
        return std::nullopt;
    return namedBelow(path, inside.first().mid(real.size()));
}

Boundary::Boundary(int folderFd, Source source)
{
    struct stat st;
    std::optional<quint64> mountId;
    // A folder that cannot be looked at leaves the boundary unknown, and crossedBy then never
    // reports a crossing.
    if (!statAt(folderFd, "", st, mountId))
        return;
    m_known = true;
    m_device = st.st_dev;
    // With the kernel's mount id, the id alone tells mounts apart. Otherwise the mount points
    // inside the folder are recorded, to catch bind mounts that share the folder's device.
    if (source == Source::kernel && mountId) {
        m_mountId = mountId;
        return;
    }
    if (const std::optional<QByteArray> real = realPathOf(folderFd)) {
        for (const QByteArray &point : insideOf(*real))
            m_inside.insert(point);
    }
}

bool Boundary::crossedBy(const struct stat &st, const std::optional<quint64> &mountId) const
{
    if (!m_known)
        return false;
    // Mount ids are compared only when both sides have one; otherwise the device numbers decide.
    if (m_mountId && mountId)
        return *mountId != *m_mountId;
    return st.st_dev != m_device;
}

bool Boundary::crossedInto(int folderFd, const struct stat &st, const std::optional<quint64> &mountId) const
{
    if (crossedBy(st, mountId))
        return true;
    // A folder on the same device still counts as crossed when its real path is one of the mount
    // points recorded inside the boundary's folder. When both mount ids are present, crossedBy has
    // already decided.
    if (m_inside.isEmpty() || (m_mountId && mountId))
        return false;
    const std::optional<QByteArray> real = realPathOf(folderFd);
    return real && m_inside.contains(*real);
}

std::optional<QString> mountPointAtOrInsideAt(int folderFd, const QByteArray &name, const QString &path,
                                              Boundary::Source source)
{
    struct stat folder;
    struct stat entry;
    std::optional<quint64> folderMount;
    std::optional<quint64> entryMount;
    if (name.isEmpty() || !statAt(folderFd, "", folder, folderMount) || !statAt(folderFd, name.constData(), entry, entryMount))
        return std::nullopt;
    const bool byIds = source == Boundary::Source::kernel && folderMount && entryMount;
    // An entry on another mount than its folder is itself a mount point, so `path` is returned as
    // it is named.
    if (byIds ? *entryMount != *folderMount : entry.st_dev != folder.st_dev)
        return namedBelow(path, {});
    // Nothing is mounted inside a file, and the kernel told about the entry itself.
    if (byIds && !S_ISDIR(entry.st_mode))
        return std::nullopt;
    const std::optional<QByteArray> real = realPathOf(folderFd);
    if (!real)
        return std::nullopt;
    const QByteArray entryReal = *real + '/' + name;
    const QList<QByteArray> points = mountPoints();
    // Without mount ids, a bind mount of the same file system at the entry is told by the table.
    if (!byIds && points.contains(entryReal))
        return namedBelow(path, {});
    // Only folders can hold mount points. The first one below is named under `path`: path
    // "/home/u/dir" with real "/srv/dir" and a mount at "/srv/dir/m" gives "/home/u/dir/m".
    const QList<QByteArray> inside = S_ISDIR(entry.st_mode) ? insideOf(entryReal, points) : QList<QByteArray>{};
    if (inside.isEmpty())
        return std::nullopt;
    return namedBelow(path, inside.first().mid(entryReal.size()));
}

} // namespace Mounts
