#pragma once

#include "core/models/FileItem.h"
#include "core/models/SharedFiles.h"

#include <QList>
#include <QString>
#include <QUuid>

// A Trash entry as the dashboard and Smart Clean offer it: the entry as the Trash lists it (its
// listed size is what the Trash screen's list, sorts and filters use) and what deleting it for
// good frees, which is what they promise.
struct TrashOffer {
    FileItem item;
    // The blocks that deleting the entry alone frees: a file's (none while it has names outside
    // the entry), a folder's own and everything inside it, hidden entries and package contents
    // included (FileMeasurement::offerOfEntry).
    qint64 size = 0;
    // The files it holds only some names of, left out of `size`.
    SharedFiles sharedFiles{};

    QUuid id() const { return item.id; }
    QString path() const { return item.path(); }

    // The entries alone, in the same order.
    static QList<FileItem> itemsOf(const QList<TrashOffer> &offers)
    {
        QList<FileItem> items;
        items.reserve(offers.size());
        for (const TrashOffer &offer : offers)
            items.append(offer.item);
        return items;
    }
};
