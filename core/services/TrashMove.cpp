#include "core/services/TrashMove.h"

#include "core/models/ListedItem.h"
#include "core/platform/Console.h"

namespace TrashMove {

RemovalResult moveFiles(const QList<FileItem> &files, const FileRemover::Backend &backend)
{
    RemovalResult result;
    ListedBatch listed;
    for (const FileItem &file : files)
        listed.add(file.path(), ListedItem::of(file));
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = files.at(i).path();
        FileRemover::EntryRemoval done;
        if (const std::optional<RemovalError> error = FileRemover::trashListedItem(path, *listed.at(i), backend, &done)) {
            Console::printLine(QStringLiteral("Failed to trash file: ") + error->description());
            result.addFailure(path, error->description());
            continue;
        }
        // Removed or moved by another program since it was listed: nothing of it went to the
        // Trash, and the user is told so rather than shown it as moved.
        if (done.wasGone) {
            Console::printLine(QStringLiteral("File already gone: ") + path);
            result.addGone(path);
            continue;
        }
        listed.moved(i);
        // What the move took, on the listing's scale (lengths).
        result.bytesFreed += done.lengthMoved;
    }
    return result;
}

} // namespace TrashMove
