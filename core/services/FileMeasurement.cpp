#include "core/services/FileMeasurement.h"
#include "core/platform/FileNames.h"

#include "core/platform/FileInfo.h"

#include <QFile>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileMeasurement {
namespace {

struct WalkRules {
    bool skipHidden = false;
    bool skipPackageContents = false;
    bool countFolders = false; // each folder inside adds its own blocks too
    const QList<QByteArray> *skippedChildren = nullptr; // names left out at the top of the walk only
    // Where the names of files with several names are collected, to be counted once the walk
    // has met them all (SharedFileTally); none: every name counts its file's blocks.
    SharedFiles *names = nullptr;
};

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Sums the allocated size of every non-folder entry below the folder open at `fd`, which this
// function takes over and closes.
qint64 sumBelow(int fd, const WalkRules &rules, const std::stop_token &stop)
{
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    qint64 total = 0;
    while (struct dirent *entry = ::readdir(dir)) {
        if (stop.stop_requested())
            break;
        const char *name = entry->d_name;
        if (isDotOrDotDot(name) || (rules.skipHidden && name[0] == '.'))
            continue;
        if (rules.skippedChildren && rules.skippedChildren->contains(QByteArray(name)))
            continue;

        bool isDirectory = entry->d_type == DT_DIR;
        if (!isDirectory) {
            struct stat st;
            if (::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
                continue; // unreadable or vanished: adds nothing
            isDirectory = S_ISDIR(st.st_mode);
            if (!isDirectory) {
                const qint64 blocks = static_cast<qint64>(st.st_blocks) * 512;
                // Only files with several names cost a look-up; the rest count at once.
                if (rules.names && st.st_nlink > 1)
                    rules.names->append(SharedFile{{st.st_dev, st.st_ino}, blocks, quint32(st.st_nlink), 1});
                else
                    total += blocks;
                continue;
            }
        }
        // A package is one item: its own entry (a folder, so no size) is all it adds.
        if (rules.skipPackageContents && FileInfo::hasPackageExtension(FileNames::decode(name)))
            continue;
        const int childFd = ::openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (childFd >= 0) {
            struct stat own;
            if (rules.countFolders && ::fstat(childFd, &own) == 0)
                total += static_cast<qint64>(own.st_blocks) * 512;
            WalkRules inner = rules;
            inner.skippedChildren = nullptr;
            total += sumBelow(childFd, inner, stop);
        }
    }
    ::closedir(dir);
    return total;
}

qint64 sumBelowPath(const QByteArray &encoded, const WalkRules &rules, const std::stop_token &stop)
{
    const int fd = ::open(encoded.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd < 0 ? 0 : sumBelow(fd, rules, stop);
}

// sizeOfItem's walk, with files of several names counted in `names` when given.
qint64 measureItem(const QString &path, const QStringList &leftOutChildren, SharedFiles *names, const std::stop_token &stop)
{
    const QByteArray encoded = FileNames::encode(path);
    struct stat st;
    if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode))
        return static_cast<qint64>(st.st_size);
    QList<QByteArray> leftOut;
    for (const QString &name : leftOutChildren)
        leftOut.append(FileNames::encode(name));
    return sumBelowPath(encoded,
                        WalkRules{.skipHidden = true,
                                  .skipPackageContents = true,
                                  .skippedChildren = leftOut.isEmpty() ? nullptr : &leftOut,
                                  .names = names},
                        stop);
}

// allocatedSizeOfTree's walk, with files of several names counted in `names` when given.
qint64 measureTree(const QString &folder, SharedFiles *names, const std::stop_token &stop)
{
    const QByteArray encoded = FileNames::encode(folder);
    if (encoded.isEmpty())
        return 0;
    return sumBelowPath(encoded, WalkRules{.skipHidden = false, .skipPackageContents = false, .names = names}, stop);
}

template <typename Walk>
Offered offered(Walk walk)
{
    SharedFiles names;
    Offered result;
    result.bytes = walk(&names);
    SharedFileTally tally;
    result.bytes += tally.add(std::move(names));
    result.sharedElsewhere = tally.outside();
    return result;
}

} // namespace

qint64 sizeOfItem(const QString &path, std::stop_token stop) { return measureItem(path, {}, nullptr, stop); }

qint64 sizeOfItem(const QString &path, const QStringList &leftOutChildren, std::stop_token stop)
{
    return measureItem(path, leftOutChildren, nullptr, stop);
}

Offered offerOfItem(const QString &path, const QStringList &leftOutChildren, std::stop_token stop)
{
    return offered([&](SharedFiles *names) { return measureItem(path, leftOutChildren, names, stop); });
}

Offered offerOfTree(const QString &folder, std::stop_token stop)
{
    return offered([&](SharedFiles *names) { return measureTree(folder, names, stop); });
}

qint64 allocatedSizeOfEntry(const QString &path)
{
    const QByteArray encoded = FileNames::encode(path);
    struct stat st;
    if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0)
        return 0;
    return static_cast<qint64>(st.st_blocks) * 512;
}

qint64 allocatedSizeOfTree(const QString &folder, std::stop_token stop) { return measureTree(folder, nullptr, stop); }

ItemExtent extentOfItem(const QString &path)
{
    struct stat st;
    const QByteArray encoded = FileNames::encode(path);
    if (encoded.isEmpty() || ::lstat(encoded.constData(), &st) != 0)
        return {};
    const qint64 own = static_cast<qint64>(st.st_blocks) * 512;
    if (!S_ISDIR(st.st_mode))
        return {own, static_cast<qint64>(st.st_size)};
    const qint64 whole =
        own + sumBelowPath(encoded, WalkRules{.skipHidden = false, .skipPackageContents = false, .countFolders = true}, {});
    return {whole, whole};
}

std::optional<QDateTime> modificationDate(const QString &path)
{
    const std::optional<FileStat> info = FileInfo::stat(path);
    if (!info || !info->modified.isValid())
        return std::nullopt;
    return info->modified;
}

QThreadPool *measurementPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // never destroyed: no exit-time ordering with Qt's own globals
        p->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        return p;
    }();
    return pool;
}

std::optional<QList<DirectoryEntry>> directoryEntries(const QString &folder, bool followLink)
{
    const QByteArray encoded = FileNames::encode(folder);
    if (encoded.isEmpty())
        return std::nullopt;
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(encoded.constData(), flags);
    if (fd < 0)
        return std::nullopt;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return std::nullopt;
    }
    const int dirFd = ::dirfd(dir);
    QList<DirectoryEntry> entries;
    while (struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (isDotOrDotDot(name))
            continue;
        bool isDirectory = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st;
            isDirectory = ::fstatat(dirFd, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        entries.append(DirectoryEntry{FileNames::decode(name), isDirectory});
    }
    ::closedir(dir);
    return entries;
}

QString childPath(const QString &folder, const QString &name)
{
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

} // namespace FileMeasurement
