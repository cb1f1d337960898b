#pragma once

#include <QString>

// File-system operations that every removal in the program goes through. A symbolic link is
// always removed itself and never followed or walked through.
namespace FileOps {

// True when something (a dangling link included) is at the path.
bool exists(const QString &path);

// Removes a file, a link or a whole folder tree. Walks with descriptors relative to each
// folder (O_NOFOLLOW), so a link met anywhere is unlinked, never entered. Carries on past
// entries it cannot remove; returns false with the first error when anything is left.
// `bytesRemoved`, when given, grows by the allocated size of each entry actually removed.
bool removeRecursively(const QString &path, QString *error = nullptr, qint64 *bytesRemoved = nullptr);

// Moves the item to the freedesktop Trash (the home Trash, or the volume's Trash folder) with
// its .trashinfo, creating the home Trash where missing. A symbolic link (also a dangling one)
// moves itself; its target is never touched. Fails, leaving the item in place, when no record
// can be written for it.
bool moveToTrash(const QString &path, QString *error = nullptr, QString *pathInTrash = nullptr);

} // namespace FileOps
