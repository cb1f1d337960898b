#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <sys/stat.h>

// Where one mount ends and another begins, for the walks that remove, move and measure. A
// folder on another mount than the one its walk started on is the top of something mounted
// there: a volume, a tmpfs, or a bind mount of a folder of the same file system, which has the
// same device number and so is told only by its mount. The kernel gives each entry's mount id
// (statx's STATX_MNT_ID); where it does not, the mount table (/proc/self/mountinfo), read once
// per walk, and the device number tell it. Safe from any thread.
namespace Mounts {

// The status of the entry `name` of the folder open at `folderFd`, a link not followed and
// nothing automounted (an empty name: that folder itself), and in `mountId` the id of the mount
// it lies on, absent where the kernel does not say. False with errno set when it cannot be read.
// One system call, as fstatat.
bool statAt(int folderFd, const char *name, struct stat &st, std::optional<quint64> &mountId);

// One line of a mount table (/proc/self/mountinfo), its escapes ("\040" for a space…) undone.
struct TableEntry {
    quint64 id = 0;       // the mount's id
    quint64 parentId = 0; // the id of the mount it was mounted on (itself for the top of a namespace)
    dev_t device = 0;     // the file system's device number
    QByteArray root;      // the folder of the file system that the mount shows: "/" for all of it
    QByteArray mountPoint;
    bool readOnly = false; // the mount or its file system is read-only
    QByteArray fileSystemType;
    QByteArray source;       // what was mounted: "/dev/sdb1", "tmpfs", a server's share…
    QList<QByteArray> superOptions; // the file system's own options: "rw", "subvol=/@home"…
};

// The entries of the text of a mount table, in the table's order; a line that names no mount
// point is left out.
QList<TableEntry> tableOf(const QByteArray &mountTable);

// This process's mount table, read now; empty when it cannot be read.
QList<TableEntry> table();

// The mount points listed in the text of a mount table, in the table's order.
QList<QByteArray> mountPointsOf(const QByteArray &mountTable);

// This process's mount points, read now from its mount table; empty when it cannot be read.
QList<QByteArray> mountPoints();

// The mount points strictly inside the folder at `path`, named below `path` as given (a link in
// the folders above it may make its real path another); none for anything but a real folder.
// Reads the mount table once.
QStringList mountPointsInside(const QString &path);

// Whether the mount table lists the entry `name` of the folder open at `folderFd` (AT_FDCWD: a
// path), a folder or a file (a file's bind mount), as a mount point, by its real path; false when
// that cannot be told (no /proc).
bool isListedMountPoint(int folderFd, const char *name);

// The first mount point strictly inside the entry `name` of the folder open at `folderFd` (a real
// folder), named below `path`, where the entry is; absent when there is none or the entry's real
// path cannot be told (no /proc). Reads the mount table once.
std::optional<QString> mountPointInsideAt(int folderFd, const QByteArray &name, const QString &path);

// Tells the entries a walk meets that lie on another mount than the folder it starts from, so
// that the walk keeps them and never enters them. For one walk; each entry is asked about with
// the status and mount id statAt gave.
class Boundary
{
public:
    // How a mount is told: by the kernel's mount ids where it gives them, else by the device
    // number and, for a folder, the mount table; `table` uses the latter alone (as on a kernel
    // without mount ids).
    enum class Source { kernel, table };

    // The walk starts from the folder open at `folderFd`.
    explicit Boundary(int folderFd, Source source = Source::kernel);

    // Whether the entry found with `st` and `mountId` lies on another mount: it is the top of one
    // (or what a mount put there, a file's bind mount included). Without mount ids this tells
    // only another device; crossedInto tells a folder for sure.
    bool crossedBy(const struct stat &st, const std::optional<quint64> &mountId) const;
    // The same for a folder the walk opened (`folderFd`, found with `st` and `mountId`): without
    // mount ids, a bind mount of the same file system is told by the mount table, which lists it
    // by the real path of the folder (from /proc/self/fd; none without /proc).
    bool crossedInto(int folderFd, const struct stat &st, const std::optional<quint64> &mountId) const;

private:
    bool m_known = false; // the folder's status could be read
    std::optional<quint64> m_mountId; // the folder's mount, where the kernel tells it and it is used
    dev_t m_device = 0;
    // Without mount ids: the mount points the table lists strictly inside the folder (none in
    // nearly every walk, which then costs nothing more).
    QSet<QByteArray> m_inside;
};

// The first mount point at or strictly inside the entry `name` of the folder open at `folderFd`,
// named below `path`, where the entry is: the entry itself when it lies on another mount than
// that folder (a volume, a tmpfs, a bind mount of a folder or of a single file), told by the
// kernel's mount ids or, where it gives none (or `source` is `table`), by the device number and
// the mount table by the entry's real path; else the first mount point the table lists inside it
// (a folder). Absent when there is none, or when it cannot be told (the entry is gone, no /proc).
// Reads the mount table at most once.
std::optional<QString> mountPointAtOrInsideAt(int folderFd, const QByteArray &name, const QString &path,
                                              Boundary::Source source = Boundary::Source::kernel);

} // namespace Mounts
