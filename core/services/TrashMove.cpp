#include "core/services/TrashMove.h"

#include "core/platform/Console.h"
#include "core/platform/FileOps.h"

namespace TrashMove {

RemovalResult moveFiles(const QList<FileItem> &files, const FileRemover::Backend &backend)
{
    RemovalResult result;
    for (const FileItem &file : files) {
        const QString path = file.path();
        // Removed or moved by another program since it was listed: nothing of it went to the
        // Trash, and the user is told so rather than shown it as moved.
        if (FileOps::isGone(path)) {
            Console::printLine(QStringLiteral("File already gone: ") + path);
            result.addGone(path);
            continue;
        }
        if (const std::optional<RemovalError> error = FileRemover::removeItem(path, true, backend)) {
            Console::printLine(QStringLiteral("Failed to trash file: ") + error->description());
            result.addFailure(path, error->description());
            continue;
        }
        result.bytesFreed += file.size;
    }
    return result;
}

} // namespace TrashMove
