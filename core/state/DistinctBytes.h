#pragma once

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

    // Adds one group's folders; returns the bytes they add to the total.
    qint64 addGroup(const QList<Folder> &folders);
    qint64 total() const { return m_total; }

private:
    QList<Folder> m_counted; // standardised paths of the folders counted, none inside another group's
    qint64 m_total = 0;
};
