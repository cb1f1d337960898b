#include "core/engines/TrashManager.h"
#include "core/platform/FileNames.h"

#include "core/platform/Console.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Paths.h"
#include "core/services/FileMeasurement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool isDotOrDotDot(const char *name) { return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0; }

QString trashFolderOf(const QString &filesFolder) { return QFileInfo(filesFolder).path(); }

// The listed "files" folder that holds `path` as one of its own entries, or an empty text. Only
// such entries are deleted: the path is taken exactly as the listing wrote it, so nothing
// deeper, no "." or "..", and nothing that only looks like a Trash from its folder names.
QString holdingTrashFolder(const QStringList &folders, const QString &path)
{
    const QString plain = Paths::withoutTrailingSlashes(path);
    const qsizetype slash = plain.lastIndexOf(u'/');
    if (slash <= 0)
        return {};
    const QString name = plain.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    const QString parent = plain.left(slash);
    return folders.contains(parent) ? parent : QString();
}

} // namespace

TrashManager::VolumeLister TrashManager::realVolumes() { return &FreedesktopTrash::mountedVolumes; }

TrashManager::TrashManager(VolumeLister volumes, FileRemover::Backend backend, uid_t userId)
    : m_volumes(std::move(volumes))
    , m_backend(std::move(backend))
    , m_userId(userId)
{
}

TrashManager::~TrashManager() { m_pool.waitForDone(); }

QFuture<QList<FileItem>> TrashManager::listTrashItems()
{
    return m_pool.submit([this] { return listNow(); });
}

QFuture<RemovalResult> TrashManager::deleteItems(const QList<FileItem> &items)
{
    return m_pool.submit([this, items] { return deleteNow(items); });
}

QStringList TrashManager::trashFolders() const
{
    QStringList candidates{FreedesktopTrash::homeTrashPath()};
    const QStringList mountPoints = m_volumes ? m_volumes() : QStringList();
    for (const QString &mountPoint : mountPoints)
        candidates += FreedesktopTrash::volumeTrashPaths(mountPoint, m_userId);

    QStringList folders;
    QSet<QPair<dev_t, ino_t>> seen;
    for (const QString &trash : candidates) {
        if (!FreedesktopTrash::hasFilesFolder(trash))
            continue;
        const QString files = QDir::cleanPath(FreedesktopTrash::filesFolder(trash));
        struct stat st;
        if (::lstat(FileNames::encode(files).constData(), &st) != 0)
            continue;
        // Bind mounts show one folder under several mount points; list (and count) it once.
        if (seen.contains({st.st_dev, st.st_ino}))
            continue;
        seen.insert({st.st_dev, st.st_ino});
        folders.append(files);
    }
    return folders;
}

QList<FileItem> TrashManager::listNow() const
{
    QList<FileItem> items;
    for (const QString &files : trashFolders())
        items += scanTrashFolder(files);
    return items;
}

QList<FileItem> TrashManager::scanTrashFolder(const QString &filesFolder)
{
    QList<FileItem> items;
    const QByteArray encodedFolder = FileNames::encode(filesFolder);
    const int fd = ::open(encodedFolder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return items;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return items;
    }
    const QString trash = trashFolderOf(filesFolder);
    const int dirFd = ::dirfd(dir);
    const QDateTime now = QDateTime::currentDateTime();
    while (struct dirent *entry = ::readdir(dir)) {
        if (isDotOrDotDot(entry->d_name) || std::strcmp(entry->d_name, ".DS_Store") == 0)
            continue;
        const std::optional<FileStat> st = FileInfo::statAt(dirFd, entry->d_name);
        if (!st)
            continue;
        const QString name = FileNames::decode(entry->d_name);
        const QString path = filesFolder + u'/' + name;

        qint64 size = 0;
        qint64 allocated = 0;
        if (st->isDirectory) {
            size = allocated = itemSize(path);
        } else {
            allocated = st->allocatedSize;
            size = std::max(st->logicalSize, allocated);
        }
        const QDateTime modified = FreedesktopTrash::deletionDate(trash, name)
                                       .value_or(st->modified.isValid() ? st->modified : now);
        const QDateTime accessed = st->accessed.isValid() ? st->accessed : now;
        items.append(FileItem::make(path, size, allocated, modified, accessed, st->isDirectory, st->isPackage,
                                    FileInfo::contentType(path, st->isDirectory)));
    }
    ::closedir(dir);
    return items;
}

qint64 TrashManager::itemSize(const QString &path)
{
    // The same walk as every other folder size of the program: hidden entries and package
    // contents skipped, links counted as themselves. The entry itself is walked even when it
    // is a package.
    return FileMeasurement::sizeOfItem(path);
}

RemovalResult TrashManager::deleteNow(const QList<FileItem> &items) const
{
    const QStringList folders = trashFolders();
    RemovalResult result;
    for (const FileItem &item : items) {
        const QString path = item.path();
        const QString folder = holdingTrashFolder(folders, path);
        if (folder.isEmpty()) {
            Console::printLine(QStringLiteral("Failed to remove trash item: ") + path
                               + QStringLiteral(", error: Operation blocked: '") + path
                               + QStringLiteral("' is not an item in the Trash."));
            result.addFailure(path, QStringLiteral("Operation blocked: '") + path + QStringLiteral("' is not an item in the Trash."));
            continue;
        }
        if (const std::optional<RemovalError> error = FileRemover::removeItem(path, false, m_backend)) {
            Console::printLine(QStringLiteral("Failed to remove trash item: ") + path + QStringLiteral(", error: ")
                               + error->description());
            result.addFailure(path, error->description());
            continue;
        }
        result.bytesFreed += item.size;
        // An entry gone for good takes its record with it.
        FreedesktopTrash::removeInfo(trashFolderOf(folder), Paths::lastComponent(path).toString());
    }
    return result;
}
