#pragma once

#include "core/models/SharedFiles.h"

#include <QHash>
#include <QList>
#include <QString>

// Adds up the sizes of listed folders so that every byte counts once. Folders come a group at a
// time: the folders of one group are the rows of one engine, which keeps them apart (its rows
// may nest, as the logs and the crash reports inside them, but then the outer row's size
// leaves the inner one out). Against what earlier groups counted, a folder that is or lies inside
// a counted folder adds nothing, and a folder that holds counted folders adds only what lies
// outside them. A folder without a path is counted whole and never compared.
// A file with several names that a folder shares with files elsewhere (SharedFiles) counts once,
// in the group whose folder brings its last name; until then it is shared.
class DistinctBytes
{
public:
    struct Folder {
        QString path;
        qint64 size = 0;
        SharedFiles shared{}; // the files it holds only some names of, left out of `size`
    };

    // The folder of a listed record (its `path` and `size`, and its `sharedFiles` where it has them).
    template <typename Record>
    static Folder folderOf(const Record &record)
    {
        Folder folder;
        if constexpr (requires { record.path(); })
            folder.path = record.path();
        else
            folder.path = record.path;
        folder.size = record.size;
        if constexpr (requires { record.sharedFiles; })
            folder.shared = record.sharedFiles;
        return folder;
    }
    // What `records` free together, offered as one group.
    template <typename Record>
    static qint64 offeredBytes(const QList<Record> &records)
    {
        DistinctBytes counted;
        counted.addGroup(foldersOf(records));
        return counted.total();
    }
    template <typename Record>
    static QList<Folder> foldersOf(const QList<Record> &records)
    {
        QList<Folder> folders;
        folders.reserve(records.size());
        for (const Record &record : records)
            folders.append(folderOf(record));
        return folders;
    }

    // Adds one group's folders on behalf of `owner` (any number the caller chooses; groups added
    // one folder at a time share one); returns the bytes they add to the total. When
    // `countedByOthers` is given, the bytes of these folders that another owner's folders counted
    // first (the size of a folder that lies inside one of those, the size of each of those that
    // lies inside a folder here) are added to it under that owner. When `namesCompleted` is given,
    // the blocks of the shared files whose last names these folders bring (counted in what they
    // add, though no folder's size holds them) are added to it.
    qint64 addGroup(const QList<Folder> &folders, int owner = -1, QHash<int, qint64> *countedByOthers = nullptr,
                    qint64 *namesCompleted = nullptr);
    qint64 total() const { return m_total; }
    // The files of the folders added that still have names outside them, each once: left out of
    // the total.
    qint64 sharedBytes() const { return m_names.outsideBytes(); }

private:
    // The names of shared files a folder brings; returns the blocks of the files they complete.
    qint64 addNames(const SharedFiles &names, qint64 *completed);

    struct Counted {
        Folder folder; // the standardised path
        int owner = -1;
    };
    QList<Counted> m_counted; // none inside another group's
    qint64 m_total = 0;
    SharedFileTally m_names;
};
