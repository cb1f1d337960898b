#pragma once

#include <QHash>
#include <QList>
#include <QString>

// Adds up the sizes of listed folders so that every byte counts once. Folders come a group at a
// time: the folders of one group are the rows of one engine, which keeps them apart (its rows
// may nest, as the logs and the crash reports inside them, but then the outer row's size
// leaves the inner one out). Against what earlier groups counted, a folder that is or lies inside
// a counted folder adds nothing, and a folder that holds counted folders adds only what lies
// outside them. A folder without a path is counted whole and never compared.
class DistinctBytes
{
public:
    struct Folder {
        QString path;
        qint64 size = 0;
    };

    // Adds one group's folders on behalf of `owner` (any number the caller chooses; groups added
    // one folder at a time share one); returns the bytes they add to the total. When
    // `countedByOthers` is given, the bytes of these folders that another owner's folders counted
    // first (the size of a folder that lies inside one of those, the size of each of those that
    // lies inside a folder here) are added to it under that owner.
    qint64 addGroup(const QList<Folder> &folders, int owner = -1, QHash<int, qint64> *countedByOthers = nullptr);
    qint64 total() const { return m_total; }

private:
    struct Counted {
        Folder folder; // the standardised path
        int owner = -1;
    };
    QList<Counted> m_counted; // none inside another group's
    qint64 m_total = 0;
};
