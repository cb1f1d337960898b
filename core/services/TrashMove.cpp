#include "core/services/TrashMove.h"

#include "core/platform/Console.h"

namespace TrashMove {

RemovalResult moveFiles(const QList<FileItem> &files, const FileRemover::Backend &backend)
{
    RemovalResult result;
    for (const FileItem &file : files) {
        const QString path = file.path();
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
