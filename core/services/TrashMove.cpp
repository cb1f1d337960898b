#include "core/services/TrashMove.h"

#include "core/platform/Console.h"

namespace TrashMove {

RemovalResult moveFiles(const QList<FileItem> &files, const FileRemover::Backend &backend)
{
    RemovalResult result;
    for (const FileItem &file : files) {
        const QString path = file.path();
        bool wasGone = false;
        if (const std::optional<RemovalError> error = FileRemover::removeItem(path, true, backend, &wasGone)) {
            Console::printLine(QStringLiteral("Failed to trash file: ") + error->description());
            result.addFailure(path, error->description());
            continue;
        }
        // Removed or moved by another program since it was listed: nothing of it went to the
        // Trash, and the user is told so rather than shown it as moved.
        if (wasGone) {
            Console::printLine(QStringLiteral("File already gone: ") + path);
            result.addGone(path);
            continue;
        }
        result.bytesFreed += file.size;
    }
    return result;
}

} // namespace TrashMove
