/*
 * Records what stood at a path when it was listed and checks that the same entry is still there
 * before a move. ListedBatch keeps entries in order and indexes files by identity, so that moving
 * one entry refreshes later entries that name the same file.
 */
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
    // A FileItem yields only file or folder, never link, and carries identity and status-change
    // time only when its walk recorded them.
    listed.type = file.isDirectory ? Type::folder : Type::file;
    listed.length = file.size;
    listed.modifiedMSecs = file.dateModified.toMSecsSinceEpoch();
    if (const std::optional<SeenFile> seen = file.seen()) {
        listed.identity = seen->identity;
        listed.statusChanged = seen->statusChanged;
    }
    return listed;
}

ListedItem ListedItem::of(const struct stat &entry)
{
    ListedItem listed;
    listed.type = typeOf(entry.st_mode);
    listed.length = qint64(entry.st_size);
    listed.modifiedMSecs = milliseconds(entry.st_mtim);
    listed.identity = FileIdentity{entry.st_dev, entry.st_ino};
    // Only regular files keep a status-change time, so matches compares that time for files alone.
    if (listed.type == Type::file)
        listed.statusChanged = FileInfo::statusChangeTime(entry);
    return listed;
}

bool ListedItem::matches(const struct stat &now) const
{
    if (typeOf(now.st_mode) != type)
        return false;
    if (identity && *identity != FileIdentity{now.st_dev, now.st_ino})
        return false;
    // A folder, link or other entry matches on type and identity alone.
    if (type != Type::file)
        return true;
    return qint64(now.st_size) == length && milliseconds(now.st_mtim) == modifiedMSecs
           && (!statusChanged || *statusChanged == FileInfo::statusChangeTime(now));
}

bool ListedItem::isAt(const QString &path) const
{
    struct stat now;
    return ::lstat(FileNames::encode(path).constData(), &now) == 0 && matches(now);
}

ListedItem ListedItem::changedByTheMove(const QString &path) const
{
    struct stat now;
    if (!statusChanged || ::lstat(FileNames::encode(path).constData(), &now) != 0)
        return *this;
    // A move that takes another name of the same file can change that file's status-change time,
    // because its link count changes. The new time is accepted only if type, identity, size and
    // modification time still match; otherwise the old record stands and the check will fail.
    ListedItem changed = *this;
    changed.statusChanged = FileInfo::statusChangeTime(now);
    return changed.matches(now) ? changed : *this;
}

FileOps::EntryCheck ListedItem::moveCheck() const
{
    return [listed = *this](const struct stat &now) -> std::optional<QString> {
        if (listed.matches(now))
            return std::nullopt;
        return changedMessage();
    };
}

void ListedBatch::add(const QString &path, const std::optional<ListedItem> &item)
{
    if (item && item->type == ListedItem::Type::file && item->identity)
        m_names.insert(*item->identity, m_items.size());
    m_items.append({path, item});
}

void ListedBatch::moved(qsizetype i)
{
    const std::optional<ListedItem> &went = m_items.at(i).item;
    if (!went || went->type != ListedItem::Type::file || !went->identity)
        return;
    namesTaken(i, {*went->identity});
}

void ListedBatch::namesTaken(qsizetype i, const QList<FileIdentity> &files)
{
    for (const FileIdentity &file : files) {
        // Visits every entry recorded for that identity and refreshes only those after i: with
        // entries 0 and 2 naming one file, moving entry 0 refreshes entry 2 and leaves entry 0
        // alone.
        for (auto it = m_names.constFind(file); it != m_names.cend() && it.key() == file; ++it) {
            if (*it > i)
                m_items[*it].item = m_items[*it].item->changedByTheMove(m_items[*it].path);
        }
    }
}
