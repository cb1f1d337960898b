#include "viewmodels/duplicates/DuplicateMoves.h"

#include "core/models/ListedItem.h"
#include "core/platform/Console.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/services/FileMeasurement.h"
#include "core/services/FileRemover.h"

#include <algorithm>

namespace DuplicateMoves {

namespace {

void leave(Outcome &outcome, const FileItem &file, const QString &message)
{
    outcome.removal.addFailure(file.path(), message);
    Console::printLine(QStringLiteral("Failed to trash duplicate file: %1 (%2)").arg(message, file.path()));
}

// Another volume's file was mounted at the copy's path (a single file's bind mount) as it moved,
// which no move takes: it stays, named as every mount point a removal keeps.
bool leaveIfMounted(Outcome &outcome, const FileItem &file)
{
    if (!FileInfo::isMountPoint(file.path()))
        return false;
    leave(outcome, file, FileRemoverError::mountPointProtected(file.path()).description());
    return true;
}

// Removed or moved by another program after the scan: nothing of it is left to move.
void leaveGone(Outcome &outcome, const FileItem &file)
{
    outcome.gone.insert(file.id);
    outcome.removal.addGone(file.path());
    Console::printLine(QStringLiteral("Duplicate file already gone: %1").arg(file.path()));
}

// A copy that is not the file the scan compared any more: gone, or changed and still there.
void noteChanged(Outcome &outcome, const FileItem &file)
{
    if (FileOps::isGone(file.path()))
        outcome.gone.insert(file.id);
    else
        outcome.changed.insert(file.id);
}

// The copy as the scan compared it: a regular file of its listed size and date, and where the
// scan recorded them, the very file the scan read and its contents as read.
ListedItem compared(const FileItem &file, const GroupMove &group)
{
    ListedItem listed = ListedItem::of(file);
    for (const DuplicateGroup::ScannedFile &scanned : group.scannedFiles) {
        if (scanned.fileID == file.id) {
            listed.identity = scanned.identity;
            listed.statusChanged = scanned.statusChanged;
        }
    }
    return listed;
}

// The file the copy's path names now, while that is still the copy the scan compared.
std::optional<FileIdentity> unchangedIdentity(const FileItem &file, const GroupMove &group)
{
    if (!compared(file, group).isAt(file.path()))
        return std::nullopt;
    return FileInfo::identity(file.path());
}

} // namespace

Outcome moveToTrash(const QList<GroupMove> &moves, const Mover &mover, const FileOps::TrashMoveSeam &seam)
{
    Outcome outcome;
    for (const GroupMove &group : moves) {
        if (group.moving.isEmpty())
            continue;
        // What the moving copies' names reach now, whatever they are: a kept name that reaches one
        // of them keeps nothing.
        QList<FileIdentity> movingFiles;
        for (const FileItem &file : group.moving) {
            if (const std::optional<FileIdentity> identity = FileInfo::identity(file.path()))
                movingFiles.append(*identity);
        }
        bool keepsACopy = false;
        for (const FileItem &kept : group.kept) {
            const std::optional<FileIdentity> identity = unchangedIdentity(kept, group);
            if (identity && !movingFiles.contains(*identity))
                keepsACopy = true;
            else
                noteChanged(outcome, kept);
        }
        for (const FileItem &file : group.moving) {
            if (!unchangedIdentity(file, group)) {
                if (FileOps::isGone(file.path())) {
                    leaveGone(outcome, file);
                } else {
                    outcome.changed.insert(file.id);
                    leave(outcome, file, ListedItem::changedMessage());
                }
                continue;
            }
            if (!keepsACopy) {
                leave(outcome, file, QStringLiteral("The copy kept in its group changed after the scan, so this one was not moved."));
                continue;
            }
            // The removal gate's rules: an excluded file stays, and none moves while the exclusions
            // cannot be read.
            if (const std::optional<FileRemoverError> refusal = FileRemover::validateDeletionTarget(file.path())) {
                leave(outcome, file, refusal->description());
                continue;
            }
            // What the move takes is what the path holds as it goes, on the listing's scale.
            const qint64 moving = FileMeasurement::extentOfItem(file.path()).length;
            // The real mover looks again through the copy's folder just before it renames it.
            QString error;
            if (!(mover ? mover(file.path(), &error)
                        : FileOps::moveToTrash(file.path(), &error, nullptr, compared(file, group).moveCheck(), seam))) {
                // Another file swapped in as it moved stays, and the copy is no longer at its path.
                if (!unchangedIdentity(file, group))
                    noteChanged(outcome, file);
                if (!leaveIfMounted(outcome, file))
                    leave(outcome, file, error.isEmpty() ? QStringLiteral("It could not be moved to the Trash.") : error);
                continue;
            }
            outcome.moved.insert(file.id);
            outcome.removal.bytesFreed += moving;
        }
    }
    return outcome;
}

} // namespace DuplicateMoves
