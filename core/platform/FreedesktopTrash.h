#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>
#include <sys/types.h>

// The freedesktop Trash: the home Trash ($XDG_DATA_HOME/Trash) and the per-user Trash folders
// of other volumes (<mount>/.Trash/<uid>, <mount>/.Trash-<uid>). A Trash folder holds the
// entries in "files" and one "info/<name>.trashinfo" per entry. Safe to call from any thread.
namespace FreedesktopTrash {

// The home Trash folder (its "files" and "info" are inside).
QString homeTrashPath();

// Creates the home Trash with its "files" and "info" folders (owner only) where missing;
// false when they cannot be made or something other than a folder is in the way.
bool ensureHomeTrash();

// True when `path` names an entry directly inside the "files" folder of a Trash folder (the
// home Trash, a <mount>/.Trash-<uid> or a <mount>/.Trash/<uid>).
bool isTrashEntryPath(const QString &path);

// The mount points of the mounted volumes, in the system's order, without duplicates and
// without the kernel's pseudo file systems (/proc, /sys, /dev, /run and their like).
QStringList mountedVolumes();

// The per-user Trash folders of the volume mounted at `mountPoint` that exist and may be used:
// <mount>/.Trash/<uid> when .Trash is a real folder with the sticky bit, then
// <mount>/.Trash-<uid>. No component may be a symbolic link and each must hold a "files" folder.
QStringList volumeTrashPaths(const QString &mountPoint, uid_t uid);

// True when `trashPath/files` is a real folder (not a link).
bool hasFilesFolder(const QString &trashPath);

inline QString filesFolder(const QString &trashPath) { return trashPath + QStringLiteral("/files"); }
inline QString infoFile(const QString &trashPath, const QString &name)
{
    return trashPath + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo");
}

// The DeletionDate recorded in the entry's .trashinfo (local time), absent when the file is
// missing, not a regular file, or holds no valid date.
std::optional<QDateTime> deletionDate(const QString &trashPath, const QString &name);

// Parses the text of a .trashinfo file.
std::optional<QDateTime> parseDeletionDate(const QByteArray &contents);

// The item's original location from the text of a .trashinfo file: its "Path=" is absolute, or
// (in a volume's own Trash folder) relative to the volume's top folder `topFolder`.
std::optional<QString> parseOriginalPath(const QByteArray &contents, const QString &topFolder);

// The top folder of the volume a per-user volume Trash folder belongs to (the folder holding
// ".Trash-<uid>", or the one holding ".Trash/<uid>"); empty for the home Trash and anything else.
QString topFolderOf(const QString &trashPath);

// Removes the entry's .trashinfo; true when it is gone afterwards.
bool removeInfo(const QString &trashPath, const QString &name);

// Moves an item into the Trash of its volume (the home Trash for the home folder's volume),
// writing its .trashinfo first under a name no other mover can take. A link moves itself; its
// target is never touched. Gives up with the error when the record cannot be written (a name
// too long for it, a record folder that takes no file), leaving the item where it was.
bool moveItemToTrash(const QString &path, QString *error = nullptr, QString *pathInTrash = nullptr);

// The same for a symbolic link only (also one whose target is gone).
bool moveLinkToTrash(const QString &path, QString *error = nullptr, QString *pathInTrash = nullptr);

} // namespace FreedesktopTrash
