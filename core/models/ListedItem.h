#pragma once

#include "core/models/FileItem.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileOps.h"

#include <QDateTime>
#include <QList>
#include <QMultiHash>
#include <QString>
#include <optional>

struct stat;

// What a listing saw at a path, so that a move takes that item and nothing put there since: the
// entry's type (a link is a link), its identity where the listing recorded it, and for a file its
// length, its modification time (to the millisecond, as listings keep it) and, where the listing
// recorded it, when its status last changed (FileInfo::statusChangeTime): a file rewritten in
// place with its date put back keeps its length and date but not that. A folder's dates and size
// change with what is put in it, so a folder is the same while its type and identity are.
struct ListedItem {
    enum class Type { file, folder, link, other };

    Type type = Type::file;
    qint64 length = 0;        // a file's st_size
    qint64 modifiedMSecs = 0; // a file's modification time
    std::optional<FileIdentity> identity;
    std::optional<qint64> statusChanged; // a file's, in nanoseconds

    // A regular file as a listing gave it (its identity where the walk recorded it).
    static ListedItem of(const FileItem &file);
    // What a walk saw: the status of the entry itself, a link not followed.
    static ListedItem of(const struct stat &entry);

    // Whether `now`, the status of what stands at the path (a link not followed), is this item.
    bool matches(const struct stat &now) const;
    // Whether what stands at `path` now is this item; false when nothing can be looked at there.
    bool isAt(const QString &path) const;
    // This item after a change the mover made to it itself (a lock cleared, another name of the
    // file moved), which moves its status-change time on: the time what stands at `path` has now,
    // while it is otherwise this item. Unchanged otherwise, so that it then no longer matches.
    ListedItem changedByTheMove(const QString &path) const;
    // The check a move makes on the entry just before it takes it (see FileOps::EntryCheck).
    FileOps::EntryCheck moveCheck() const;

    // Why an item that is no longer the one listed stayed where it is.
    static QString changedMessage()
    {
        return QStringLiteral("It changed after the scan compared it, so it was not moved.");
    }

    friend bool operator==(const ListedItem &, const ListedItem &) = default;
};

// The listed items of one move, taken one after another. Moving one name of a file moves the
// file's status-change time on, so its other names still to go take the time it has right after
// that move (ListedItem::changedByTheMove): two names of one file chosen together both go.
class ListedBatch
{
public:
    // The next item to go, at the path it was listed at; absent: an item moved unchecked.
    void add(const QString &path, const std::optional<ListedItem> &item);
    const std::optional<ListedItem> &at(qsizetype i) const { return m_items.at(i).item; }
    // The item at `i` reached the Trash.
    void moved(qsizetype i);
    // The item at `i` went and took names of these files with it (a folder deleted with what it
    // held, a file of several names deleted): the items still to go that are those files take the
    // time each has now.
    void namesTaken(qsizetype i, const QList<FileIdentity> &files);

private:
    struct Entry {
        QString path;
        std::optional<ListedItem> item;
    };
    QList<Entry> m_items;
    QMultiHash<FileIdentity, qsizetype> m_names; // the files listed, each by the items that name it
};
