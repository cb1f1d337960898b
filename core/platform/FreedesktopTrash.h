#pragma once

#include "core/platform/FileOps.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <sys/types.h>
#include <vector>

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

// A Trash folder that passed its checks, held open: every later step goes through the
// descriptors of its "files" and "info" folders, so that a folder renamed or swapped for a link
// after the check leads nowhere. Move-only; closes its descriptors.
class OpenTrash
{
public:
    OpenTrash() = default;
    OpenTrash(QString path, int filesFd, int infoFd);
    OpenTrash(OpenTrash &&other) noexcept;
    OpenTrash &operator=(OpenTrash &&other) noexcept;
    ~OpenTrash();
    OpenTrash(const OpenTrash &) = delete;
    OpenTrash &operator=(const OpenTrash &) = delete;

    // The Trash folder as it was named when opened.
    QString path() const { return m_path; }
    int filesFd() const { return m_files; }
    // -1 when the Trash has no "info" folder (its entries then have no records).
    int infoFd() const { return m_info; }

    // The DeletionDate of the record of entry `name` (local time); absent when there is no
    // record, it is not a regular file, or it holds no valid date.
    std::optional<QDateTime> deletionDate(const QByteArray &name) const;
    // Removes the record of entry `name`; true when it is gone afterwards.
    bool removeInfo(const QByteArray &name) const;

private:
    void close();

    QString m_path;
    int m_files = -1;
    int m_info = -1;
};

// The home Trash, opened: the Trash folder (not a link) and its "files" and "info" as real
// folders. `create` makes what is missing (owner only) and needs "info"; otherwise a missing
// "info" is allowed. Absent when there is no such Trash.
std::optional<OpenTrash> openHomeTrash(bool create);

// The per-user Trash folders of user `uid` on the volume mounted at `mountPoint`, in the order
// they are used: <mount>/.Trash/<uid> when <mount>/.Trash is a real folder (not a link) with the
// sticky bit, then <mount>/.Trash-<uid>. A per-user folder counts only when it and its "files"
// and "info" are real folders owned by `uid` that neither group nor others may write: anything
// else another user could have made first, filled, or could swap while it is used. `create`
// makes what is missing (mode 0700) and gives the first usable folder alone; otherwise every
// usable one that exists, a missing "info" allowed.
std::vector<OpenTrash> openVolumeTrashes(const QString &mountPoint, uid_t uid, bool create);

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

// Whether a folder is a mount point; tests stand in for the mount table with it.
using MountPointTest = std::function<bool(const QString &path)>;

// Moves an item into the Trash of its volume (the home Trash for the home folder's volume; on
// another volume the first usable per-user Trash folder, made where missing), writing its
// .trashinfo first under a name no other mover can take. Fails, moving nothing, when the volume
// has no usable Trash folder or the item is a mount point ("<path>: a mounted folder cannot be
// moved to the Trash", "<path>: a mounted file cannot be moved to the Trash" for a file's bind
// mount), or a folder that holds one, which would go along still mounted ("<path>: holds a mount
// point of another volume, <mount point>, and cannot be moved to the Trash whole"; the mount table
// is read for each folder moved). A volume mounted at the item or inside it between that look and
// the rename is found after the rename, in the Trash (the mount table read again): the item goes
// back to its name, never over what stands there by now, its record is dropped, and the move
// fails with the same words; when that name is taken again it stays in the Trash with its record,
// and the words say so. A link moves itself; its target is never touched. Gives up with the error
// when the record cannot be written (a name too long for it, a record folder that takes no file),
// leaving the item where it was. An empty `isMountPoint` is FileInfo::isMountPoint.
// `check` is asked about the entry as it is first looked at and again through its folder's
// descriptor just before the rename (see FileOps::EntryCheck); what the rename took is then looked
// at in the Trash. Another entry than the one the check passed (swapped in between the two calls)
// that the check refuses goes back to its name, never over what stands there by now, its record
// is dropped, and the move fails with the check's words; when that name is taken again it stays
// in the Trash with its record, and the words say so. `seam` runs between those steps.
bool moveItemToTrash(const QString &path, QString *error = nullptr, QString *pathInTrash = nullptr,
                     const MountPointTest &isMountPoint = {}, const FileOps::EntryCheck &check = {},
                     const FileOps::TrashMoveSeam &seam = {});

// The same for the entry `name` of the folder open at `folderFd`, which the caller reached and
// checked itself: the entry is looked at and renamed through that descriptor alone, so a folder
// above it swapped for a link since leads nowhere. `path` is where the entry is (absolute): the
// record keeps it, errors name it, and the volume's Trash is looked for from it. Refuses a name
// that is empty, ".", ".." or holds a "/". An empty `isMountPoint` is FileInfo::isMountPointAt
// on the entry through the descriptor; one given is asked about `path`. `seam` runs as for
// moveItemToTrash.
bool moveEntryToTrash(int folderFd, const QByteArray &name, const QString &path, QString *error = nullptr,
                      QString *pathInTrash = nullptr, const MountPointTest &isMountPoint = {},
                      const FileOps::TrashMoveSeam &seam = {});

// The same for a symbolic link only (also one whose target is gone).
bool moveLinkToTrash(const QString &path, QString *error = nullptr, QString *pathInTrash = nullptr);

} // namespace FreedesktopTrash
