#include "viewmodels/spacelens/SpaceLensCollector.h"

#include "core/models/ListedItem.h"
#include "core/platform/Console.h"
#include "core/platform/FileOps.h"
#include "core/platform/Paths.h"
#include "core/services/FileMeasurement.h"
#include "core/services/FileRemover.h"

#include <algorithm>

qint64 SpaceLensCollector::totalSize() const
{
    qint64 total = 0;
    for (const SpaceLensNode &node : m_nodes)
        total += std::max<qint64>(node.size, 0);
    return total;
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
    return true;
}

bool SpaceLensCollector::remove(const QUuid &id)
{
    return m_nodes.removeIf([&](const SpaceLensNode &node) { return node.id == id; }) > 0;
}

bool SpaceLensCollector::clear()
{
    if (m_nodes.isEmpty())
        return false;
    m_nodes.clear();
    return true;
}

namespace SpaceLensTrash {

namespace {

// Moves the node's item, and only while it is what the walk saw there (ListedItem): looked at by
// its path, then by the real mover again through its folder just before the rename.
bool moveAsListed(const SpaceLensNode &node, const MoveToTrash &move, QString *error)
{
    if (node.listed && !node.listed->isAt(node.path)) {
        *error = ListedItem::changedMessage();
        return false;
    }
    if (move)
        return move(node.path, error);
    return FileOps::moveToTrash(node.path, error, nullptr, node.listed ? node.listed->moveCheck() : FileOps::EntryCheck());
}

} // namespace

CollectorTrashResult moveNodes(const QList<SpaceLensNode> &nodes, const MoveToTrash &move)
{
    CollectorTrashResult result;
    for (const SpaceLensNode &node : nodes) {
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
        QString error;
        bool moved = false;
        qint64 moving = 0;
        if (const std::optional<FileRemoverError> refusal = FileRemover::validateDeletionTarget(node.path)) {
            error = refusal->description();
        } else {
            if (gone())
                continue;
            // What the move takes is what stands there now, measured as the walk measured it: a
            // link put in a node's place goes as the link, a folder with what it holds now.
            moving = FileMeasurement::extentOfItem(node.path).allocated;
            moved = moveAsListed(node, move, &error);
            if (!moved && gone())
                continue;
        }
        if (!moved) {
            if (error.isEmpty())
                error = QStringLiteral("The item could not be moved to the Trash.");
            Console::printLine(QStringLiteral("Failed to trash item %1: %2").arg(node.url().toString(), error));
            result.failures.append({node.path, error});
            continue;
        }
        result.bytesMoved += moving;
        ++result.movedCount;
    }
    return result;
}

} // namespace SpaceLensTrash
