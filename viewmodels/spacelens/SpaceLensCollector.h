#pragma once

#include "core/models/SpaceLensNode.h"
#include "core/services/FileMeasurement.h"
#include "core/services/RemovalResult.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <functional>

// The nodes the user gathered for the Trash, in the order they were added. A node is held
// once: a second node with its id, or one that lies inside a folder already gathered (by
// path), adds nothing, and gathering a folder drops what was gathered inside it, so the total
// counts every byte once. Beside each node it keeps what moving it frees once it is measured
// (setOffer), and forgets that with the node. Main thread only.
class SpaceLensCollector
{
public:
    const QList<SpaceLensNode> &nodes() const { return m_nodes; }
    bool isEmpty() const { return m_nodes.isEmpty(); }
    int count() const { return int(m_nodes.size()); }
    // The nodes' sizes as the walk listed them.
    qint64 totalSize() const;

    // What moving the gathered nodes to the Trash frees once it is emptied, as the move counts it
    // (SpaceLensTrash::offerOf of each): a file of several names once all its names are gathered,
    // and until then in `shared`, with the files that keep a name elsewhere. A node not measured
    // yet adds nothing, and `measured` is false then.
    struct Offer {
        qint64 bytes = 0;
        qint64 shared = 0;
        bool measured = true;
    };
    Offer offer() const;
    // Keeps what moving the gathered node `id` frees; false when no such node is gathered.
    bool setOffer(const QUuid &id, FileMeasurement::Offered offer);

    bool contains(const QUuid &id) const;
    // Whether the path is gathered, itself or inside a gathered folder.
    bool covers(const QString &path) const;
    QStringList ids() const;

    // Each returns whether the collector changed.
    bool add(const SpaceLensNode &node);
    bool remove(const QUuid &id);
    bool clear();

private:
    void forgetOffersOfNodesGone();

    QList<SpaceLensNode> m_nodes;
    QHash<QUuid, FileMeasurement::Offered> m_offers; // of gathered nodes only
};

// What a move of gathered nodes to the Trash did: the bytes that went and the count of the nodes
// that went whole, and every node that did not with the reason. A node that was already gone when
// its turn came (RemovalFailure::gone) is neither moved nor failed: nothing of it is left
// anywhere. Every excluded item kept where it was (the node itself, or each one inside it while
// the rest went) is named itself and counted apart from the failures, as every report counts it;
// a node that kept one and could not move something else counts among the failures as well.
struct CollectorTrashResult {
    qint64 bytesMoved = 0;
    int movedCount = 0;
    QList<RemovalFailure> failures;

    // The nodes still where they were, but those kept because they are excluded or mount points.
    int failedCount() const;
    int goneCount() const;
    // The excluded items kept (CleanupReport::isKeptExcluded).
    int keptCount() const;
    // The mount points kept inside the nodes, with the folders that hold them
    // (CleanupReport::isKeptMountPoint): nothing mounted goes to the Trash.
    int keptMountPointCount() const;
    RemovalResult removal() const { return {bytesMoved, failures}; }

    friend bool operator==(const CollectorTrashResult &, const CollectorTrashResult &) = default;
};

namespace SpaceLensTrash {

// What moving the node's item to the Trash frees once the Trash is emptied, as moveNodes counts
// it: everything inside, hidden entries and the folders' own blocks included, but what an
// exclusion keeps inside it, what lies beyond a mount point inside it and the folders that hold
// either, which stay (FileMeasurement::offerOfRemoval); a file with a name elsewhere is shared.
// An item the deletion layer refuses frees nothing. Blocking; `stop` ends the walk early.
FileMeasurement::Offered offerOf(const SpaceLensNode &node, std::stop_token stop = {});

// Moves one item to the Trash; false with a message when it stayed.
using MoveToTrash = std::function<bool(const QString &path, QString *error)>;

// Moves each node to the Trash in order, through the deletion layer's checks first: a refused
// node counts as a failure with the refusal's message and is not touched, and so does one whose
// path holds something else than the walk saw there (SpaceLensNode::listed: another type, another
// file or folder, a file of another size or date or rewritten since), with
// ListedItem::changedMessage(), also when it is swapped in while the node moves. An excluded
// item inside a node stays where it is with the folders that hold it, and the rest of the node
// goes around it piece by piece (FileRemover::removeItem): each kept item is reported with its
// reason in the refusal's words, and apart from them what else of the node could not be moved,
// with its error. Each failure is printed ("Failed to trash item <url>: <reason>") and the rest
// go on. A node that nothing is at any more, before its move or after a failed one, is reported
// as gone ("Item already gone: <url>") and counts for nothing. A moved node counts what the move
// took, measured as it went, as emptying the Trash frees it (FileMeasurement::ItemExtent::freed:
// a file of several names once all of them went, in one node or several), not its size at the walk.
// Blocking: run it off the main thread. `move` moves one item whole; empty: the freedesktop Trash
// (the pieces of a node reached from the folder that holds it through real folders only), and
// `seam` is handed to its checked move of each node (see FileOps::TrashMoveSeam).
CollectorTrashResult moveNodes(const QList<SpaceLensNode> &nodes, const MoveToTrash &move = {},
                               const FileOps::TrashMoveSeam &seam = {});

} // namespace SpaceLensTrash
