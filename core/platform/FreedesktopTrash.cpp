#include "core/platform/FreedesktopTrash.h"
#include "core/platform/FileNames.h"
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
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FreedesktopTrash {
namespace {

QString errnoText(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

bool lstatPath(const QString &path, struct stat &st) { return ::lstat(FileNames::encode(path).constData(), &st) == 0; }

bool isRealFolder(const QString &path)
{
    struct stat st;
    return lstatPath(path, st) && S_ISDIR(st.st_mode);
}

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

// Creates a folder for the owner alone, or accepts an existing real folder.
bool ensurePrivateFolder(const QString &path)
{
    if (::mkdir(FileNames::encode(path).constData(), 0700) == 0)
        return true;
    return errno == EEXIST && isRealFolder(path);
}

// The Trash folder that a link at `path` (on device `device`) goes to, created as needed.
QString trashFolderFor(const QString &path, dev_t device, QString *error)
{
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    QDir().mkpath(dataHome);
    struct stat st;
    if (lstatPath(dataHome, st) && st.st_dev == device) {
        const QString home = homeTrashPath();
        if (ensurePrivateFolder(home))
            return home;
        if (error)
            *error = QStringLiteral("Cannot create the Trash folder ") + home;
        return {};
    }

    // QStorageInfo converts names lossily: ask about the nearest folder whose name it keeps (the
    // item's device was checked above, and a mount point's own name is rarely such a name).
    QString folder = QFileInfo(path).absolutePath();
    while (FileNames::hasRawBytes(folder) && folder.size() > 1)
        folder = QFileInfo(folder).path();
    const QString root = QStorageInfo(folder).rootPath();
    const QStringList existing = volumeTrashPaths(root, ::getuid());
    if (!existing.isEmpty())
        return existing.first();
    const QString userTrash = (root == QLatin1String("/") ? QString() : root) + QStringLiteral("/.Trash-")
                              + QString::number(::getuid());
    if (ensurePrivateFolder(userTrash))
        return userTrash;
    if (error)
        *error = QStringLiteral("Cannot create the Trash folder ") + userTrash;
    return {};
}

// rename that never replaces an entry already in the Trash. File systems without the kernel's
// no-replace flag (NFS, some FUSE ones) get a check before a plain rename instead.
bool renameWithoutReplacing(const QString &from, const QString &to)
{
    const QByteArray source = FileNames::encode(from);
    const QByteArray target = FileNames::encode(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    struct stat st;
    if (::lstat(target.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.constData(), target.constData()) == 0;
}

} // namespace

QString homeTrashPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
}

bool ensureHomeTrash()
{
    QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString trash = homeTrashPath();
    return ensurePrivateFolder(trash) && ensurePrivateFolder(filesFolder(trash))
           && ensurePrivateFolder(trash + QStringLiteral("/info"));
}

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

bool hasFilesFolder(const QString &trashPath) { return isRealFolder(filesFolder(trashPath)); }

QStringList volumeTrashPaths(const QString &mountPoint, uid_t uid)
{
    QString root = mountPoint;
    while (root.endsWith(u'/'))
        root.chop(1);
    const QString uidText = QString::number(uid);
    QStringList result;

    const QString shared = root + QStringLiteral("/.Trash");
    struct stat st;
    // A shared .Trash must be a real sticky folder, or other users could plant entries in ours.
    if (lstatPath(shared, st) && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX)) {
        const QString perUser = shared + u'/' + uidText;
        if (isRealFolder(perUser) && hasFilesFolder(perUser))
            result.append(perUser);
    }
    const QString own = root + QStringLiteral("/.Trash-") + uidText;
    if (isRealFolder(own) && hasFilesFolder(own))
        result.append(own);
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
    const QByteArray encoded = FileNames::encode(infoFile(trashPath, name));
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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

bool removeInfo(const QString &trashPath, const QString &name)
{
    const QByteArray encoded = FileNames::encode(infoFile(trashPath, name));
    return ::unlink(encoded.constData()) == 0 || errno == ENOENT;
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

bool moveItemToTrash(const QString &path, QString *error, QString *pathInTrash)
{
    auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    const QString absolute = QFileInfo(path).absoluteFilePath();
    struct stat st;
    if (!lstatPath(absolute, st))
        return fail(absolute + QStringLiteral(": ") + errnoText(errno));

    QString reason;
    const QString trash = trashFolderFor(absolute, st.st_dev, &reason);
    if (trash.isEmpty())
        return fail(reason);
    if (!ensurePrivateFolder(filesFolder(trash)) || !ensurePrivateFolder(trash + QStringLiteral("/info")))
        return fail(QStringLiteral("Cannot create the Trash folder ") + trash);

    const QString name = QFileInfo(absolute).fileName();
    // In a volume's own Trash the record names the item relative to the volume's top folder, so
    // that the disk restores to wherever it is mounted next time.
    const QString top = topFolderOf(trash);
    QString recorded = absolute;
    if (top == QLatin1String("/"))
        recorded = absolute.mid(1);
    else if (!top.isEmpty() && absolute.startsWith(top + u'/'))
        recorded = absolute.mid(top.size() + 1);
    const QByteArray info = "[Trash Info]\nPath=" + FileNames::encode(recorded).toPercentEncoding("/") + "\nDeletionDate="
                            + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toUtf8()
                            + "\n";
    for (int attempt = 0; attempt < 10000; ++attempt) {
        const QString candidate = attempt == 0 ? name : QStringLiteral("%1 (%2)").arg(name).arg(attempt);
        const QByteArray infoPath = FileNames::encode(infoFile(trash, candidate));
        // The info file is claimed first so that two movers never pick the same name.
        const int fd = ::open(infoPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return fail(FileNames::decode(infoPath) + QStringLiteral(": ") + errnoText(errno));
        }
        const bool written = ::write(fd, info.constData(), size_t(info.size())) == ssize_t(info.size());
        ::close(fd);
        const QString target = filesFolder(trash) + u'/' + candidate;
        if (written && renameWithoutReplacing(absolute, target)) {
            if (pathInTrash)
                *pathInTrash = target;
            if (error)
                error->clear();
            return true;
        }
        const int code = written ? errno : EIO;
        ::unlink(infoPath.constData());
        if (code != EEXIST)
            return fail(absolute + QStringLiteral(": ") + errnoText(code));
    }
    return fail(absolute + QStringLiteral(": no free name in the Trash"));
}

} // namespace FreedesktopTrash
