#include "core/platform/FreedesktopTrash.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/Mounts.h"
#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace FreedesktopTrash {
namespace {

using FileOps::errnoText;

bool lstatPath(const QString &path, struct stat &st) { return ::lstat(FileNames::encode(path).constData(), &st) == 0; }

bool isPseudoFileSystem(const QStorageInfo &volume)
{
    static const QSet<QByteArray> pseudoTypes{
        "proc",   "sysfs",    "devtmpfs", "devpts",  "cgroup",      "cgroup2", "securityfs",
        "pstore", "debugfs",  "tracefs",  "configfs", "fusectl",    "mqueue",  "hugetlbfs",
        "bpf",    "autofs",   "binfmt_misc", "efivarfs", "nsfs",    "rpc_pipefs", "selinuxfs",
    };
    if (pseudoTypes.contains(volume.fileSystemType()))
        return true;
    const QString root = volume.rootPath();
    for (const char *pseudoRoot : {"/proc", "/sys", "/dev", "/run"}) {
        const QString prefix = QLatin1String(pseudoRoot);
        if (root == prefix || root.startsWith(prefix + u'/'))
            return true;
    }
    return false;
}

// A per-user Trash folder level that no one else may have made or may change.
bool isPrivateFolder(const struct stat &st, uid_t uid)
{
    return S_ISDIR(st.st_mode) && st.st_uid == uid && (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Opens the folder `name` inside the folder open at `parentFd`, never through a link, made first
// (mode 0700) when `create`. With `owner`, it must be a private folder of that user. -1 (errno
// set) when it cannot be opened so.
int openLevel(int parentFd, const char *name, bool create, std::optional<uid_t> owner)
{
    if (create && ::mkdirat(parentFd, name, 0700) != 0 && errno != EEXIST)
        return -1;
    const int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || (owner && !isPrivateFolder(st, *owner))) {
        ::close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}

// Opens the Trash folder `name` inside the folder open at `parentFd` with its "files" and "info"
// (see openLevel). Without `create` a missing "info" is allowed.
std::optional<OpenTrash> openTrashAt(int parentFd, const QByteArray &name, const QString &path, bool create,
                                     std::optional<uid_t> owner)
{
    const int trashFd = openLevel(parentFd, name.constData(), create, owner);
    if (trashFd < 0)
        return std::nullopt;
    const int files = openLevel(trashFd, "files", create, owner);
    const int info = openLevel(trashFd, "info", create, owner);
    const bool infoMissing = info < 0 && errno == ENOENT;
    ::close(trashFd);
    if (files >= 0 && (info >= 0 || (infoMissing && !create)))
        return OpenTrash(path, files, info);
    if (files >= 0)
        ::close(files);
    if (info >= 0)
        ::close(info);
    return std::nullopt;
}

// The Trash folder that an item on device `device` goes to, opened (and made as needed).
std::optional<OpenTrash> trashFolderFor(const QString &path, dev_t device, QString *error)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(dataHome);
    struct stat st;
    if (lstatPath(dataHome, st) && st.st_dev == device) {
        if (std::optional<OpenTrash> home = openHomeTrash(true))
            return home;
        if (error)
            *error = QStringLiteral("Cannot create the Trash folder ") + homeTrashPath();
        return std::nullopt;
    }

    // QStorageInfo converts names lossily: ask about the nearest folder whose name it keeps (the
    // item's device was checked above, and a mount point's own name is rarely such a name).
    QString folder = QFileInfo(path).absolutePath();
    while (FileNames::hasRawBytes(folder) && folder.size() > 1)
        folder = QFileInfo(folder).path();
    const QString root = QStorageInfo(folder).rootPath();
    std::vector<OpenTrash> usable = openVolumeTrashes(root, ::getuid(), true);
    if (!usable.empty())
        return std::move(usable.front());
    if (error)
        *error = root + QStringLiteral(": the volume has no usable Trash folder");
    return std::nullopt;
}

// rename of the entry `fromName` of the folder open at `fromFd` into the folder open at
// `folderFd` that never replaces an entry already in the Trash. File systems without the
// kernel's no-replace flag (NFS, some FUSE ones) get a check before a plain rename instead.
bool renameWithoutReplacing(int fromFd, const QByteArray &fromName, int folderFd, const QByteArray &name)
{
    if (::renameat2(fromFd, fromName.constData(), folderFd, name.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st;
    if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromFd, fromName.constData(), folderFd, name.constData()) == 0;
}

// The DeletionDate of the record `file`, relative to the folder open at `folderFd`; the record
// itself is never reached through a link.
std::optional<QDateTime> readDeletionDate(int folderFd, const QByteArray &file)
{
    const int fd = ::openat(folderFd, file.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct stat st;
    QByteArray contents;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        // An info file is a few lines; a bigger one is not ours to read in full.
        contents.resize(16 * 1024);
        qsizetype filled = 0;
        while (filled < contents.size()) {
            const ssize_t n = ::read(fd, contents.data() + filled, size_t(contents.size() - filled));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            filled += n;
        }
        contents.truncate(filled);
    }
    ::close(fd);
    return parseDeletionDate(contents);
}

QByteArray recordName(const QByteArray &entryName) { return entryName + ".trashinfo"; }

} // namespace

QString homeTrashPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool ensureHomeTrash() { return openHomeTrash(true).has_value(); }

bool isTrashEntryPath(const QString &path)
{
    const QFileInfo entry(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QFileInfo files(entry.path());
    if (files.fileName() != QLatin1String("files"))
        return false;
    const QString trash = files.path();
    if (trash == QDir::cleanPath(homeTrashPath()))
        return true;
    const QFileInfo trashInfo(trash);
    const QString uid = QString::number(::getuid());
    if (trashInfo.fileName() == QStringLiteral(".Trash-") + uid)
        return true;
    return trashInfo.fileName() == uid && QFileInfo(trashInfo.path()).fileName() == QLatin1String(".Trash");
}

QStringList mountedVolumes()
{
    QStringList result;
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady() || isPseudoFileSystem(volume))
            continue;
        const QString root = volume.rootPath();
        if (!root.isEmpty() && !result.contains(root))
            result.append(root);
    }
    return result;
}

OpenTrash::OpenTrash(QString path, int filesFd, int infoFd)
    : m_path(std::move(path))
    , m_files(filesFd)
    , m_info(infoFd)
{
}

OpenTrash::OpenTrash(OpenTrash &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_files(std::exchange(other.m_files, -1))
    , m_info(std::exchange(other.m_info, -1))
{
}

OpenTrash &OpenTrash::operator=(OpenTrash &&other) noexcept
{
    if (this != &other) {
        close();
        m_path = std::move(other.m_path);
        m_files = std::exchange(other.m_files, -1);
        m_info = std::exchange(other.m_info, -1);
    }
    return *this;
}

OpenTrash::~OpenTrash() { close(); }

void OpenTrash::close()
{
    for (int *fd : {&m_files, &m_info}) {
        if (*fd >= 0)
            ::close(*fd);
        *fd = -1;
    }
}

std::optional<QDateTime> OpenTrash::deletionDate(const QByteArray &name) const
{
    if (m_info < 0)
        return std::nullopt;
    return readDeletionDate(m_info, recordName(name));
}

bool OpenTrash::removeInfo(const QByteArray &name) const
{
    return m_info < 0 || ::unlinkat(m_info, recordName(name).constData(), 0) == 0 || errno == ENOENT;
}

std::optional<OpenTrash> openHomeTrash(bool create)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (create)
        QDir().mkpath(dataHome);
    // The data folder is the user's own and may be a link; the Trash inside it may not.
    const int parent = ::open(FileNames::encode(dataHome).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0)
        return std::nullopt;
    std::optional<OpenTrash> trash = openTrashAt(parent, "Trash", homeTrashPath(), create, std::nullopt);
    ::close(parent);
    return trash;
}

std::vector<OpenTrash> openVolumeTrashes(const QString &mountPoint, uid_t uid, bool create)
{
    QString root = mountPoint; // "/" becomes empty: the Trash folders are then "/.Trash…"
    while (root.endsWith(u'/'))
        root.chop(1);
    std::vector<OpenTrash> result;
    const int top = ::open(root.isEmpty() ? "/" : FileNames::encode(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (top < 0)
        return result;
    const QByteArray uidText = QByteArray::number(uid);

    // A shared .Trash counts only as a real sticky folder: there no user can remove or rename
    // another's folder.
    const int shared = ::openat(top, ".Trash", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (shared >= 0) {
        struct stat st;
        if (::fstat(shared, &st) == 0 && (st.st_mode & S_ISVTX)) {
            if (std::optional<OpenTrash> perUser = openTrashAt(shared, uidText, root + QStringLiteral("/.Trash/")
                                                                                     + QString::fromLatin1(uidText),
                                                               create, uid))
                result.push_back(std::move(*perUser));
        }
        ::close(shared);
    }
    if (!create || result.empty()) {
        if (std::optional<OpenTrash> own = openTrashAt(top, ".Trash-" + uidText,
                                                       root + QStringLiteral("/.Trash-") + QString::fromLatin1(uidText),
                                                       create, uid))
            result.push_back(std::move(*own));
    }
    ::close(top);
    return result;
}

namespace {

// The value of `key` in the record's "[Trash Info]" group, absent when there is none.
std::optional<QByteArray> infoValue(const QByteArray &contents, const QByteArray &key)
{
    bool inInfoGroup = false;
    for (QByteArray line : contents.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inInfoGroup = line == "[Trash Info]";
            continue;
        }
        if (inInfoGroup && line.startsWith(key) && line.size() > key.size() && line.at(key.size()) == '=')
            return line.mid(key.size() + 1).trimmed();
    }
    return std::nullopt;
}

} // namespace

std::optional<QDateTime> parseDeletionDate(const QByteArray &contents)
{
    const std::optional<QByteArray> value = infoValue(contents, "DeletionDate");
    if (!value)
        return std::nullopt;
    QDateTime date = QDateTime::fromString(QString::fromUtf8(*value), Qt::ISODate);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> parseOriginalPath(const QByteArray &contents, const QString &topFolder)
{
    const std::optional<QByteArray> value = infoValue(contents, "Path");
    if (!value || value->isEmpty())
        return std::nullopt;
    const QString path = FileNames::decode(QByteArray::fromPercentEncoding(*value));
    if (path.startsWith(u'/'))
        return path;
    return (topFolder == QLatin1String("/") ? QString() : Paths::withoutTrailingSlashes(topFolder)) + u'/' + path;
}

QString topFolderOf(const QString &trashPath)
{
    const QString trash = Paths::withoutTrailingSlashes(trashPath);
    if (trash == Paths::withoutTrailingSlashes(homeTrashPath()))
        return {};
    const QString uid = QString::number(::getuid());
    const QString name = Paths::lastComponent(trash).toString();
    QString parent = trash.left(trash.size() - name.size() - 1);
    if (name == QStringLiteral(".Trash-") + uid)
        return parent.isEmpty() ? QStringLiteral("/") : parent;
    if (name == uid && Paths::lastComponent(parent) == QLatin1String(".Trash")) {
        parent.chop(7);
        return parent.isEmpty() ? QStringLiteral("/") : parent;
    }
    return {};
}

std::optional<QDateTime> deletionDate(const QString &trashPath, const QString &name)
{
    return readDeletionDate(AT_FDCWD, FileNames::encode(infoFile(trashPath, name)));
}

bool moveLinkToTrash(const QString &path, QString *error, QString *pathInTrash)
{
    struct stat st;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (lstatPath(absolute, st) && !S_ISLNK(st.st_mode)) {
        if (error)
            *error = absolute + QStringLiteral(": not a symbolic link");
        return false;
    }
    return moveItemToTrash(path, error, pathInTrash);
}

namespace {

bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Why the entry `name` of the folder open at `folderFd` must stay, asked of what stands there
// now (its status in `now`); absent when `check` lets it go.
std::optional<QString> refusalAt(int folderFd, const QByteArray &name, const QString &absolute,
                                 const FileOps::EntryCheck &check, struct stat &now)
{
    if (::fstatat(folderFd, name.constData(), &now, AT_SYMLINK_NOFOLLOW) != 0)
        return absolute + QStringLiteral(": ") + errnoText(errno);
    return check(now);
}

// The same entry: the rename itself moves an entry's status-change time on.
bool isSameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && (a.st_mode & S_IFMT) == (b.st_mode & S_IFMT);
}

// Why the mount point at `absolute` (a folder, or a file's bind mount) stays: no rename takes a
// mount away, and the Trash looked for would be the one of the volume around it.
QString mountPointRefusal(const QString &absolute, bool isFolder)
{
    return absolute + (isFolder ? QStringLiteral(": a mounted folder cannot be moved to the Trash")
                                : QStringLiteral(": a mounted file cannot be moved to the Trash"));
}

// Why the folder at `absolute` cannot move whole: the mount point `inside` it would go along into
// the Trash, still mounted, and emptying the Trash would reach through it.
QString holdsMountWords(const QString &absolute, const QString &inside)
{
    return absolute + QStringLiteral(": holds a mount point of another volume, ") + inside
           + QStringLiteral(", and cannot be moved to the Trash whole");
}

// The same for the folder `name` of the folder open at `folderFd` (at `absolute`), asked of the
// mount table; absent when nothing is mounted inside.
std::optional<QString> holdsMountRefusal(int folderFd, const QByteArray &name, const QString &absolute)
{
    const std::optional<QString> inside = Mounts::mountPointInsideAt(folderFd, name, absolute);
    if (!inside)
        return std::nullopt;
    return holdsMountWords(absolute, *inside);
}

// Why the entry `name` that a rename just took into the Trash's files folder open at `filesFd`
// must go back to `absolute`, where it was: a volume mounted at it or inside it between the last
// look before the rename and the rename itself went along, still mounted. Absent when nothing is
// mounted there.
std::optional<QString> carriedMountRefusal(int filesFd, const QByteArray &name, const QString &absolute, bool isFolder)
{
    const std::optional<QString> mounted = Mounts::mountPointAtOrInsideAt(filesFd, name, absolute);
    if (!mounted)
        return std::nullopt;
    return *mounted == absolute ? mountPointRefusal(absolute, isFolder) : holdsMountWords(absolute, *mounted);
}

// Moves the entry `name` of the folder open at `folderFd` (found at `st`, checked not to be a
// mount point) into the Trash of its volume, unless it is a folder that holds one (see
// holdsMountRefusal); `absolute` is where it is, for the record and errors. What the rename took
// is looked at in the Trash for a volume mounted since (see carriedMountRefusal).
// `check`, when given, is asked again just before the rename, and of what the rename took when
// that is another entry (see moveItemToTrash).
bool moveCheckedEntry(int folderFd, const QByteArray &name, const QString &absolute, const struct stat &st,
                      QString *error, QString *pathInTrash, const FileOps::EntryCheck &check = {},
                      const FileOps::TrashMoveSeam &seam = {})
{
    auto fail = [error](const QString &text) { return failWith(error, text); };
    if (const std::optional<QString> refusal = S_ISDIR(st.st_mode) ? holdsMountRefusal(folderFd, name, absolute) : std::nullopt)
        return fail(*refusal);
    QString reason;
    const std::optional<OpenTrash> trash = trashFolderFor(absolute, st.st_dev, &reason);
    if (!trash)
        return fail(reason);

    const QString shownName = FileNames::decode(name);
    // In a volume's own Trash the record names the item relative to the volume's top folder, so
    // that the disk restores to wherever it is mounted next time.
    const QString top = topFolderOf(trash->path());
    QString recorded = absolute;
    if (top == QLatin1String("/"))
        recorded = absolute.mid(1);
    else if (!top.isEmpty() && absolute.startsWith(top + u'/'))
        recorded = absolute.mid(top.size() + 1);
    const QByteArray info = "[Trash Info]\nPath=" + FileNames::encode(recorded).toPercentEncoding("/") + "\nDeletionDate="
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8()
                            + "\n";
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const QString candidate = attempt == 0 ? shownName : QStringLiteral("%1 (%2)").arg(shownName).arg(attempt);
        const QByteArray entryName = attempt == 0 ? name : FileNames::encode(candidate);
        const QByteArray record = recordName(entryName);
        // The info file is claimed first so that two movers never pick the same name.
        const int fd = ::openat(trash->infoFd(), record.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(infoFile(trash->path(), candidate) + QStringLiteral(": ") + errnoText(errno));
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == ssize_t(info.size());
        ::close(fd);
        // As near the rename as it can be: what is renamed is what was just looked at, unless
        // it is swapped within these two calls, which the look after the rename finds.
        struct stat checked {};
        if (const std::optional<QString> refusal = check ? refusalAt(folderFd, name, absolute, check, checked)
                                                         : std::nullopt) {
            ::unlinkat(trash->infoFd(), record.constData(), 0);
            return fail(*refusal);
        }
        if (seam)
            seam(FileOps::TrashMoveStep::checked, absolute);
        if (written && renameWithoutReplacing(folderFd, name, trash->filesFd(), entryName)) {
            const QString inTrash = filesFolder(trash->path()) + u'/' + candidate;
            if (seam)
                seam(FileOps::TrashMoveStep::renamed, absolute);
            // What the rename took goes back to the name it was taken from, never over anything
            // that stands there by now, and the move fails with `refusal`. When that name is taken
            // again (or a mount holds the entry where it is), it stays in the Trash with its
            // record, from where it can be put back, rather than replace what stands there or be
            // lost; `stays` begins the words that say so.
            const auto putBack = [&](const QString &refusal, const QString &stays) {
                if (renameWithoutReplacing(trash->filesFd(), entryName, folderFd, name)) {
                    ::unlinkat(trash->infoFd(), record.constData(), 0);
                    return fail(refusal);
                }
                const int code = errno;
                return fail(refusal + stays + inTrash + QStringLiteral(": ") + absolute + QStringLiteral(": ")
                            + errnoText(code));
            };
            // A volume mounted at the entry or inside it after the last look before the rename
            // came along: it goes back with the volume, so that nothing mounted stays in the Trash
            // for anyone to empty through. Looked at first, since a volume mounted at the entry
            // hides the entry from the look below.
            if (const std::optional<QString> refusal =
                    carriedMountRefusal(trash->filesFd(), entryName, absolute, S_ISDIR(st.st_mode)))
                return putBack(*refusal, QStringLiteral(" It went to the Trash as it was being mounted and stays there, as "));
            if (check) {
                struct stat moved;
                if (::fstatat(trash->filesFd(), entryName.constData(), &moved, AT_SYMLINK_NOFOLLOW) != 0) {
                    const int code = errno;
                    ::unlinkat(trash->infoFd(), record.constData(), 0);
                    return fail(inTrash + QStringLiteral(": ") + errnoText(code));
                }
                // Swapped in after the last look: it goes back.
                if (const std::optional<QString> refusal = isSameEntry(moved, checked) ? std::nullopt : check(moved))
                    return putBack(*refusal, QStringLiteral(" What was put in its place went to the Trash instead and stays there, as "));
            }
            if (pathInTrash)
                *pathInTrash = inTrash;
            if (error)
                error->clear();
            return true;
        }
        const int code = written ? errno : EIO;
        ::unlinkat(trash->infoFd(), record.constData(), 0);
        // Mounted on after the last look: a rename never takes a mount point.
        if (code == EBUSY && FileInfo::isMountPointAt(folderFd, name))
            return fail(mountPointRefusal(absolute, S_ISDIR(st.st_mode)));
        if (code != EEXIST)
            return fail(absolute + QStringLiteral(": ") + errnoText(code));
    }
    return fail(absolute + QStringLiteral(": no free name in the Trash"));
}

} // namespace

bool moveItemToTrash(const QString &path, QString *error, QString *pathInTrash, const MountPointTest &isMountPoint,
                     const FileOps::EntryCheck &check, const FileOps::TrashMoveSeam &seam)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat st;
    if (!lstatPath(absolute, st))
        return failWith(error, absolute + QStringLiteral(": ") + errnoText(errno));
    if (const std::optional<QString> refusal = check ? check(st) : std::nullopt)
        return failWith(error, *refusal);
    // A mount point (a folder, or a file's bind mount) is the top of another file system or a
    // view of one.
    if (isMountPoint ? isMountPoint(absolute) : FileInfo::isMountPoint(absolute))
        return failWith(error, mountPointRefusal(absolute, S_ISDIR(st.st_mode)));
    // The folder that holds the item is taken as the caller named it.
    const QFileInfo item(absolute);
    const int folderFd = ::open(FileNames::encode(item.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return failWith(error, absolute + QStringLiteral(": ") + errnoText(errno));
    const bool moved =
        moveCheckedEntry(folderFd, FileNames::encode(item.fileName()), absolute, st, error, pathInTrash, check, seam);
    ::close(folderFd);
    return moved;
}

bool moveEntryToTrash(int folderFd, const QByteArray &name, const QString &path, QString *error, QString *pathInTrash,
                      const MountPointTest &isMountPoint, const FileOps::TrashMoveSeam &seam)
{
    struct stat st;
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/'))
        return failWith(error, path + QStringLiteral(": ") + errnoText(EINVAL));
    if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return failWith(error, path + QStringLiteral(": ") + errnoText(errno));
    if (isMountPoint ? isMountPoint(path) : FileInfo::isMountPointAt(folderFd, name))
        return failWith(error, mountPointRefusal(path, S_ISDIR(st.st_mode)));
    return moveCheckedEntry(folderFd, name, path, st, error, pathInTrash, {}, seam);
}

} // namespace FreedesktopTrash
