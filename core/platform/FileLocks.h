#pragma once

#include <QString>

// Clears what stops the owner from deleting an item: the immutable attribute (only a process
// with the capability can clear it; for others this part does nothing) and missing owner
// permissions on folders. Links are never followed and linked folders never entered; group and
// world bits are never touched, and plain files keep their mode (deleting them needs none).
namespace FileLocks {

// The item itself and, for a folder, everything beneath it on the mount of the folder that holds
// the item, as a removal of it stays there: nothing mounted inside is touched (Mounts::Boundary).
// Every failure is ignored.
void clear(const QString &path);

// The same for the entry `name` of the folder open at `folderFd`.
void clearAt(int folderFd, const QByteArray &name);

// True when the item (never a link's target) carries the immutable attribute.
bool isImmutable(const QString &path);
// Sets or clears the immutable attribute of a file or folder; false when not permitted or
// not supported by the file system.
bool setImmutable(const QString &path, bool immutable);

} // namespace FileLocks
