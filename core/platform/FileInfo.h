#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <optional>
#include <sys/types.h>

struct stat;

// Per-entry file information from one lstat (links are never followed), the package test
// and the content type. Safe to call from any thread.
struct FileStat {
    qint64 logicalSize = 0;   // st_size
    qint64 allocatedSize = 0; // st_blocks * 512; Linux has one allocated figure
    QDateTime modified;
    QDateTime accessed;
    QDateTime statusChanged;
    bool isDirectory = false;
    bool isRegular = false;
    bool isSymlink = false;
    bool isPackage = false; // a directory whose extension is a package extension
    bool isHidden = false;  // the name starts with "."
    dev_t device = 0;
    ino_t inode = 0;
    nlink_t linkCount = 0;
    mode_t mode = 0;
    uid_t owner = 0;
};

// Which file a path names: its device and inode.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity &, const FileIdentity &) = default;
    friend size_t qHash(const FileIdentity &file, size_t seed = 0) noexcept
    {
        return qHashMulti(seed, quint64(file.device), quint64(file.inode));
    }
};

// What a walk saw of a file it lists: which file stood at the path, and when that file's status had
// last changed (FileInfo::statusChangeTime), so that a move can tell it, as it was, from anything
// put there since or written into it since.
struct SeenFile {
    FileIdentity identity;
    qint64 statusChanged = 0; // nanoseconds since the epoch

    static SeenFile of(const struct stat &st);
    friend bool operator==(const SeenFile &, const SeenFile &) = default;
};

// One particular file, not only the inode number it holds: a file made after another was deleted
// can be handed that file's inode number within the same second. Its stamp tells them apart: the
// birth time where the file system keeps one, else the last change of its status (which every
// new file also sets), both to the nanosecond.
struct FileInstance {
    dev_t device = 0;
    ino_t inode = 0;
    qint64 stampSeconds = 0;
    qint64 stampNanoseconds = 0;
    bool stampIsBirth = false;

    friend bool operator==(const FileInstance &, const FileInstance &) = default;
};

namespace FileInfo {

std::optional<FileStat> stat(const QString &path);
// The file the path names once every link is followed; absent when nothing can be reached.
std::optional<FileIdentity> identity(const QString &path);
// Relative to an open directory; `name` is the entry's name in the file system's encoding.
std::optional<FileStat> statAt(int directoryFd, const char *name);

// The entry `name` of an open directory (a link is itself), as one particular file.
std::optional<FileInstance> instanceAt(int directoryFd, const char *name);

// True when a file system, or a part of one, is mounted at `path` itself: a folder, or a file
// (a single file's bind mount); a link never is.
bool isMountPoint(const QString &path);
// The same for the entry `name` of the folder open at `folderFd`, reached through it alone.
bool isMountPointAt(int folderFd, const QByteArray &name);

// A folder shown as one file: its extension is in the fixed package list (case-insensitive).
bool hasPackageExtension(QStringView name);
bool isHiddenName(QStringView name);

// The MIME type name by file name, "inode/directory" for folders; absent when unknown.
std::optional<QString> contentType(const QString &path, bool isDirectory);

QDateTime fromTimespec(const struct timespec &ts);

// When the entry's status last changed (st_ctime), in nanoseconds since the epoch. Writing a file
// moves it on, and unlike the modification date no program can set it back (`touch -r` cannot);
// a rename, a change of owner, mode or flags, and a name added or removed move it on too. The
// system stamps it from a clock that advances every few milliseconds.
qint64 statusChangeTime(const struct stat &st);

// Opens a regular file for reading (links on the way are followed), never waiting on anything
// else: a FIFO or device put in its place is opened without blocking, then refused. A descriptor
// the caller closes, or -1; `status`, when given, receives the file's status.
int openRegularFile(const QString &path, struct ::stat *status = nullptr);

// The contents of a regular file of at most `maxBytes` (opened as openRegularFile opens it);
// absent for anything else or anything larger.
std::optional<QByteArray> readSmallRegularFile(const QString &path, qint64 maxBytes);
// Everything left to read from the open descriptor `fd` (which stays open), at most `maxBytes`;
// absent on a read error or when there is more.
std::optional<QByteArray> readAll(int fd, qint64 maxBytes);

} // namespace FileInfo
