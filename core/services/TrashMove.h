#pragma once

#include "core/models/FileItem.h"
#include "core/services/FileRemover.h"
#include "core/services/RemovalResult.h"

#include <QList>

// Moves chosen files to the user's Trash through the deletion safety layer (FileRemover), one
// after another in list order, carrying on past failures. Only the file that was listed moves
// (FileRemover::trashListedItem: the same file where the walk recorded it, of the listed size and
// date, not written to since); anything else in its place stays and is reported with
// ListedItem::changedMessage(). Two names of one file chosen together both go (ListedBatch). A
// file in the Trash counts by the length the move took (FileRemover::EntryRemoval::lengthMoved).
// Each one that could not be moved prints "Failed to trash file: " with the reason and is
// reported in the result, and one that was no longer there is reported as gone
// (RemovalResult::addGone).
// Synchronous and stateless: callers run it on a worker thread.
namespace TrashMove {

RemovalResult moveFiles(const QList<FileItem> &files, const FileRemover::Backend &backend = {});

} // namespace TrashMove
