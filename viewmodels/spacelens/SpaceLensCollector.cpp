#include "viewmodels/spacelens/SpaceLensCollector.h"

#include "core/models/ListedItem.h"
#include "core/platform/Console.h"
#include "core/platform/FileOps.h"
#include "core/platform/Paths.h"
#include "core/services/FileRemover.h"
#include "viewmodels/shared/CleanupReport.h"

#include <algorithm>

qint64 SpaceLensCollector::totalSize() const
{
    qint64 total = 0;
    for (const SpaceLensNode &node : m_nodes)
        total += std::max<qint64>(node.size, 0);
    return total;
}

SpaceLensCollector::Offer SpaceLensCollector::offer() const
{
    Offer offer;
    SharedFileTally names;
    for (const SpaceLensNode &node : m_nodes) {
        const auto found = m_offers.constFind(node.id);
        if (found == m_offers.cend()) {
            offer.measured = false;
            continue;
        }
        offer.bytes += std::max<qint64>(found->bytes, 0) + names.add(found->sharedElsewhere);
    }
    offer.shared = names.outsideBytes();
    return offer;
}

bool SpaceLensCollector::setOffer(const QUuid &id, FileMeasurement::Offered offer)
{
    if (!contains(id))
        return false;
    m_offers.insert(id, std::move(offer));
    return true;
}

void SpaceLensCollector::forgetOffersOfNodesGone()
{
    m_offers.removeIf([this](const QHash<QUuid, FileMeasurement::Offered>::iterator entry) { return !contains(entry.key()); });
}

bool SpaceLensCollector::contains(const QUuid &id) const
{
    return std::any_of(m_nodes.cbegin(), m_nodes.cend(), [&](const SpaceLensNode &node) { return node.id == id; });
}

bool SpaceLensCollector::covers(const QString &path) const
{
    return std::any_of(m_nodes.cbegin(), m_nodes.cend(),
                       [&](const SpaceLensNode &node) { return Paths::isSameOrInside(path, node.path); });
}

QStringList SpaceLensCollector::ids() const
{
    QStringList result;
    result.reserve(m_nodes.size());
    for (const SpaceLensNode &node : m_nodes)
        result.append(node.idText());
    return result;
}

bool SpaceLensCollector::add(const SpaceLensNode &node)
{
    if (node.id.isNull() || contains(node.id) || covers(node.path))
        return false;
    m_nodes.removeIf([&](const SpaceLensNode &held) { return Paths::isSameOrInside(held.path, node.path); });
    m_nodes.append(node);
    forgetOffersOfNodesGone();
    return true;
}

bool SpaceLensCollector::remove(const QUuid &id)
{
    if (m_nodes.removeIf([&](const SpaceLensNode &node) { return node.id == id; }) == 0)
        return false;
    forgetOffersOfNodesGone();
    return true;
}

bool SpaceLensCollector::clear()
{
    if (m_nodes.isEmpty())
        return false;
    m_nodes.clear();
    m_offers.clear();
    return true;
}

// Counted as every report counts them (CleanupReport::countsOf); the collector leaves no link.
int CollectorTrashResult::failedCount() const
{
    const CleanupReport::Counts counts = CleanupReport::countsOf(removal());
    return counts.stays + counts.linked;
}

int CollectorTrashResult::goneCount() const { return CleanupReport::countsOf(removal()).gone; }
int CollectorTrashResult::keptCount() const { return CleanupReport::countsOf(removal()).kept; }
int CollectorTrashResult::keptMountPointCount() const { return CleanupReport::countsOf(removal()).mountPoints; }

namespace SpaceLensTrash {

FileMeasurement::Offered offerOf(const SpaceLensNode &node, std::stop_token stop)
{
    if (FileRemover::validateDeletionTarget(node.path))
        return {};
    return FileMeasurement::offerOfRemoval(node.path, stop);
}

namespace {

// Moves the node's item through the deletion layer, which keeps an excluded item inside it where
// it is (with the folders that hold it) and moves the rest piece by piece, and only while the item
// is what the walk saw there (SpaceLensNode::listed): looked at by its path, then by the real
// mover again through its folder just before the rename. Absent when all of it went. `done`
// tells what went, measured as it went (as the walk measures: a link put in a node's place goes
// as the link, a folder with what it holds now).
std::optional<RemovalError> moveKeepingExclusions(const SpaceLensNode &node, const std::optional<ListedItem> &listed,
                                                  const MoveToTrash &move, const FileOps::TrashMoveSeam &seam,
                                                  FileRemover::EntryRemoval *done)
{
    FileRemover::Backend backend;
    backend.moveToTrash = move;
    backend.trashMoveSeam = seam;
    // The Disk Explorer clears no lock: what will not move stays as it is.
    backend.clearLocks = [](const QString &) {};
    if (listed)
        return FileRemover::trashListedItem(node.path, *listed, backend, done);
    return FileRemover::removeItem(node.path, true, backend, done);
}

} // namespace

CollectorTrashResult moveNodes(const QList<SpaceLensNode> &nodes, const MoveToTrash &move,
                               const FileOps::TrashMoveSeam &seam)
{
    CollectorTrashResult result;
    // A file whose names lie in several nodes counts once all of them went.
    SharedFileTally moved;
    ListedBatch listed;
    for (const SpaceLensNode &node : nodes)
        listed.add(node.path, node.listed);
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const SpaceLensNode &node = nodes.at(i);
        // Removed or moved by another program since the walk: nothing of it is left to move, and
        // it is said so rather than shown as still there. Asked again after a failed move, the
        // same question tells an item taken away meanwhile from one that stayed.
        const auto gone = [&] {
            if (!FileOps::isGone(node.path))
                return false;
            Console::printLine(QStringLiteral("Item already gone: %1").arg(node.url().toString()));
            result.failures.append({node.path, RemovalResult::goneMessage(), true});
            return true;
        };
        std::optional<RemovalError> failure;
        FileRemover::EntryRemoval done;
        if (const std::optional<FileRemoverError> refusal = FileRemover::validateDeletionTarget(node.path)) {
            failure = RemovalError(*refusal);
        } else {
            if (gone())
                continue;
            // What could not go, apart from what was kept on purpose.
            failure = done.failureBesideKept(moveKeepingExclusions(node, listed.at(i), move, seam, &done));
            if ((done.wasGone || failure) && gone())
                continue;
        }
        // What went counts, also around an excluded item kept inside.
        result.bytesMoved += done.bytesRemoved + moved.add(std::move(done.sharedMoved));
        // What could not go, then each item kept, named itself with its reason, so that one the
        // user excluded counts as kept.
        RemovalResult left;
        if (failure)
            left.addFailure(node.path, *failure);
        for (const KeptItem &kept : done.kept)
            left.addKept(kept);
        for (const RemovalFailure &item : std::as_const(left.failures))
            Console::printLine(QStringLiteral("Failed to trash item %1: %2").arg(node.url().toString(), item.message));
        result.failures.append(left.failures);
        // The item itself went: another name of its file still to go is still the one listed.
        if (!failure && !done.wasGone)
            listed.moved(i);
        if (left.failures.isEmpty())
            ++result.movedCount;
    }
    return result;
}

} // namespace SpaceLensTrash
