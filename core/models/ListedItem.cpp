#include "core/models/ListedItem.h"

#include "core/platform/FileNames.h"

#include <sys/stat.h>

namespace {

ListedItem::Type typeOf(mode_t mode)
{
    if (S_ISREG(mode))
        return ListedItem::Type::file;
    if (S_ISDIR(mode))
        return ListedItem::Type::folder;
    if (S_ISLNK(mode))
        return ListedItem::Type::link;
    return ListedItem::Type::other;
}

// As the walks keep a date: whole milliseconds.
qint64 milliseconds(const struct timespec &ts) { return qint64(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000; }

} // namespace

ListedItem ListedItem::of(const FileItem &file)
{
    ListedItem listed;
    listed.type = file.isDirectory ? Type::folder : Type::file;
    listed.length = file.size;
    listed.modifiedMSecs = file.dateModified.toMSecsSinceEpoch();
    listed.identity = file.identity();
    return listed;
}

ListedItem ListedItem::of(const struct stat &entry)
{
    ListedItem listed;
    listed.type = typeOf(entry.st_mode);
    listed.length = qint64(entry.st_size);
    listed.modifiedMSecs = milliseconds(entry.st_mtim);
    listed.identity = FileIdentity{entry.st_dev, entry.st_ino};
    return listed;
}

bool ListedItem::matches(const struct stat &now) const
{
    if (typeOf(now.st_mode) != type)
        return false;
    if (identity && *identity != FileIdentity{now.st_dev, now.st_ino})
        return false;
    return type != Type::file || (qint64(now.st_size) == length && milliseconds(now.st_mtim) == modifiedMSecs);
}

bool ListedItem::isAt(const QString &path) const
{
    struct stat now;
    return ::lstat(FileNames::encode(path).constData(), &now) == 0 && matches(now);
}

FileOps::EntryCheck ListedItem::moveCheck() const
{
    return [listed = *this](const struct stat &now) -> std::optional<QString> {
        if (listed.matches(now))
            return std::nullopt;
        return changedMessage();
    };
}
