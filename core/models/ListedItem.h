#pragma once

#include "core/models/FileItem.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileOps.h"

#include <QDateTime>
#include <QString>
#include <optional>

struct stat;

// What a listing saw at a path, so that a move takes that item and nothing put there since: the
// entry's type (a link is a link), its identity where the listing recorded it, and for a file its
// length and modification time (to the millisecond, as listings keep it). A folder's date and
// size change with what is put in it, so a folder is the same while its type and identity are.
struct ListedItem {
    enum class Type { file, folder, link, other };

    Type type = Type::file;
    qint64 length = 0;        // a file's st_size
    qint64 modifiedMSecs = 0; // a file's modification time
    std::optional<FileIdentity> identity;

    // A regular file as a listing gave it (its identity where the walk recorded it).
    static ListedItem of(const FileItem &file);
    // What a walk saw: the status of the entry itself, a link not followed.
    static ListedItem of(const struct stat &entry);

    // Whether `now`, the status of what stands at the path (a link not followed), is this item.
    bool matches(const struct stat &now) const;
    // Whether what stands at `path` now is this item; false when nothing can be looked at there.
    bool isAt(const QString &path) const;
    // The check a move makes on the entry just before it takes it (see FileOps::EntryCheck).
    FileOps::EntryCheck moveCheck() const;

    // Why an item that is no longer the one listed stayed where it is.
    static QString changedMessage()
    {
        return QStringLiteral("It changed after the scan compared it, so it was not moved.");
    }

    friend bool operator==(const ListedItem &, const ListedItem &) = default;
};
