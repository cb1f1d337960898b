#pragma once

#include "core/models/DuplicateGroup.h"
#include "core/models/FileItem.h"
#include "core/platform/FileOps.h"
#include "core/services/RemovalResult.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>

// Moves the marked copies of duplicate groups to the Trash, never the last copy of one: a copy
// is moved only while it still has the size and modification time it was compared with (and,
// where the scan recorded it, the status-change time it had as it was read: contents rewritten
// since with the date put back count as changed), and only while a copy its group keeps is
// unchanged so too (otherwise the one sure copy of those contents could end up in the Trash).
// The real mover looks again just before and just after the rename (FileOps::moveToTrash with
// the copy's check): a file swapped in meanwhile stays. A kept copy counts only while its path
// names another file than every moving copy's path (a folder swapped for a link can make two
// names reach one file) and, where the scan recorded it, the file the scan read. Runs on any
// thread; one file after another.
namespace DuplicateMoves {

// One group's part of a move: the copies that go and the ones that stay.
struct GroupMove {
    QList<FileItem> kept;
    QList<FileItem> moving;
    // The files the scan read (DuplicateGroup::scannedFiles); a copy without one is judged by
    // its size and modification time alone.
    QList<DuplicateGroup::ScannedFile> scannedFiles = {};
};

struct Outcome {
    RemovalResult removal; // the bytes moved, and each copy left behind with the reason
    QSet<QUuid> moved;     // now in the Trash
    QSet<QUuid> gone;      // no longer there: another program removed or moved them
    // Changed since the scan (marked or kept) and still there: no longer known to be copies
    // until a scan compares them again.
    QSet<QUuid> changed;
};

// Moves a path to the Trash; false with a reason when it could not.
using Mover = std::function<bool(const QString &path, QString *error)>;

// Empty `mover`: the freedesktop Trash, whose checked move of each copy is handed `seam` (see
// FileOps::TrashMoveSeam). Each failure is also printed as one line.
Outcome moveToTrash(const QList<GroupMove> &moves, const Mover &mover = {}, const FileOps::TrashMoveSeam &seam = {});

} // namespace DuplicateMoves

Q_DECLARE_METATYPE(DuplicateMoves::Outcome)
