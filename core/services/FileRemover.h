#pragma once

#include "core/models/ListedItem.h"
#include "core/models/SharedFiles.h"
#include "core/platform/FileOps.h"
#include "core/platform/Process.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

// A refusal of the deletion safety layer. Each path it carries is the standardised path of
// the refused target, except a path that is not absolute, which is carried as given.
class FileRemoverError
{
public:
    enum class Case { criticalPathProtected, exclusionProtected, emptyPath, relativePath, exclusionsUnknown, mountPointProtected };

    static FileRemoverError criticalPathProtected(const QString &path) { return {Case::criticalPathProtected, path}; }
    static FileRemoverError exclusionProtected(const QString &path) { return {Case::exclusionProtected, path}; }
    static FileRemoverError emptyPath() { return {Case::emptyPath, {}}; }
    static FileRemoverError relativePath(const QString &path) { return {Case::relativePath, path}; }
    // The user's excluded folders cannot be read now (`reason`, from ExclusionManager): whether
    // the path is one of them is not known.
    static FileRemoverError exclusionsUnknown(const QString &path, const QString &reason)
    {
        return {Case::exclusionsUnknown, path, reason};
    }
    // Another volume is mounted at `path` (a disk, a tmpfs, a bind mount of a folder), inside the
    // item a removal or a move was given or the item itself: no removal enters it and no move
    // carries it, so it stays with the folders that hold it.
    static FileRemoverError mountPointProtected(const QString &path) { return {Case::mountPointProtected, path}; }

    Case errorCase() const { return m_case; }
    QString path() const { return m_path; }
    // Why the exclusions are not known (exclusionsUnknown); empty for the other cases.
    QString reason() const { return m_reason; }
    QString description() const;
    // The refusal of `path` that concerns the exclusion list (exclusionProtected, or
    // exclusionsUnknown with its reason) read back from its description, for reports that hold
    // only the words; absent for any other words. The path is matched as given and standardised.
    static std::optional<FileRemoverError> exclusionRefusalIn(const QString &path, const QString &description);

    friend bool operator==(const FileRemoverError &, const FileRemoverError &) = default;

private:
    FileRemoverError(Case c, QString path, QString reason = {})
        : m_case(c)
        , m_path(std::move(path))
        , m_reason(std::move(reason))
    {
    }

    Case m_case;
    QString m_path;
    QString m_reason;
};

// Something a removal left where it is on purpose, and why, in the deletion layer's words: named
// as the removal reached it (the item given itself when all of it stayed). The exclusion list
// names it (FileRemoverError::exclusionProtected, naming its standardised path): kept as the user
// chose, no failure. Or the exclusion list could not be read (exclusionsUnknown, naming the item
// given): the rest of the item stayed with it, since any of it might be excluded, and that is a
// failure, the user did not choose it. A removal names every item it keeps, each once; another
// reason to keep something is a refusal case of its own, chosen or not by isChosen.
struct KeptItem {
    QString path;
    FileRemoverError reason;

    // Whether it stays as the user chose, and the removal did not fail for it: what the exclusion
    // list names, and what the user mounted inside the item (FileRemoverError::mountPointProtected),
    // which no removal enters.
    bool isChosen() const
    {
        return reason.errorCase() == FileRemoverError::Case::exclusionProtected
               || reason.errorCase() == FileRemoverError::Case::mountPointProtected;
    }

    // The top of another mount met inside a chosen item: it stays, with every folder that holds it.
    static KeptItem mountPoint(const QString &path) { return {path, FileRemoverError::mountPointProtected(path)}; }

    friend bool operator==(const KeptItem &, const KeptItem &) = default;
};

// Why a removal failed: a refusal, the file system's error of the last attempt, the
// privileged removal's plain error (domain "TallowbrackenFileRemover", code 1), or the failure
// of the package manager that removes an application it installed (domain
// "TallowbrackenPackageManager", code 1).
class RemovalError
{
public:
    enum class Kind { refused, fileSystem, privileged, packageManager };

    static QString privilegedDomain() { return QStringLiteral("TallowbrackenFileRemover"); }

    RemovalError(const FileRemoverError &refusal) // NOLINT: a refusal is a removal error
        : m_kind(Kind::refused)
        , m_refusal(refusal)
        , m_description(refusal.description())
    {
    }
    static RemovalError fileSystem(const QString &message) { return RemovalError(Kind::fileSystem, message); }
    static RemovalError privileged(const QString &message) { return RemovalError(Kind::privileged, message); }
    static RemovalError packageManager(const QString &message) { return RemovalError(Kind::packageManager, message); }

    Kind kind() const { return m_kind; }
    const std::optional<FileRemoverError> &refusal() const { return m_refusal; }
    // A refusal because the exclusion list names the item, or an item the removal kept inside
    // it while the rest went (the refusal's path names it): an excluded one, or a mount point.
    bool keptExcluded() const
    {
        return m_refusal
               && (m_refusal->errorCase() == FileRemoverError::Case::exclusionProtected
                   || m_refusal->errorCase() == FileRemoverError::Case::mountPointProtected);
    }
    // "FileRemoverError" for refusals, "FileSystem" for file-system errors, or the privileged or
    // package-manager domain.
    QString domain() const;
    // The refusal's case number, 1 for the privileged and package-manager errors, 0 for
    // file-system errors.
    int code() const;
    QString description() const { return m_description; }

private:
    RemovalError(Kind kind, QString description)
        : m_kind(kind)
        , m_description(std::move(description))
    {
    }

    Kind m_kind;
    std::optional<FileRemoverError> m_refusal;
    QString m_description;
};

// The one gate through which the Trash manager and the uninstaller delete files. Every
// operation first validates the target: a path that is not absolute is refused (it would name
// whatever lies below the working folder), then the critical system locations, the home folder
// and its standard folders, and the exclusion list; nothing is touched when it is refused. While
// the user's excluded folders cannot be read (ExclusionManager::unknownReason), every target
// is refused: any of them might be one.
//
// Removal never reports a failure as success: a removal asked for the Trash either lands in the
// Trash or leaves the item where it was; a permanent removal either deletes it or fails with
// the deletion's error. Links are removed themselves and never followed. Only an item under the
// applications folder that resists permanent deletion is handed to the administrator removal.
// Synchronous, stateless and thread-safe: callers run it on their own worker thread.
namespace FileRemover {

// What the removal uses to act on the disk; tests swap parts of it. Every step that changes the
// disk goes through it. Empty functions mean the real operations (FileOps::moveToTrash,
// FileOps::removeRecursively, FileOps::removeEntryAt, FileLocks::clear, Process::run).
struct Backend {
    QString applicationsFolder = QStringLiteral("/Applications");
    QString pkexecProgram = QStringLiteral("/usr/bin/pkexec");
    ProcessRunner runner;
    std::function<bool(const QString &path, QString *error)> moveToTrash;
    // Leaves in place what `keep` keeps, as FileOps::removeRecursively does.
    std::function<bool(const QString &path, QString *error, const FileOps::KeepTest &keep)> removePermanently;
    // `bytesRemoved` grows as FileOps::removeEntryAt's does.
    std::function<bool(int folderFd, const QByteArray &name, const QString &path, QString *error, qint64 *bytesRemoved)>
        removeEntryAt;
    std::function<void(const QString &path)> clearLocks;
    // Handed to the real movers' moves, a listed item's checked move and each piece's (see
    // FileOps::TrashMoveSeam).
    FileOps::TrashMoveSeam trashMoveSeam;
};

// The preference that chooses the mode when a caller passes none.
inline QString moveToTrashPreferenceKey() { return QStringLiteral("moveToTrash"); }

// Matched exactly after standardisation: the product's locations and their Linux counterparts.
const QSet<QString> &criticalPaths();

// The home folder and its protected standard folders, standardised (computed at each call).
QSet<QString> protectedHomeFolders();

std::optional<FileRemoverError> validateDeletionTarget(const QUrl &url);
std::optional<FileRemoverError> validateDeletionTarget(const QString &path);

// Validates, then removes. `moveToTrash` absent means the "moveToTrash" preference (absent
// there too: the Trash). Succeeds when nothing is at the path (a dangling link is something),
// also when the removal failed because another program took the item away meanwhile; `wasGone`,
// when given, says that this removal found nothing to take, so nothing of it counts as removed.
// Either removal leaves what the exclusion list names inside the item where it is (with the
// folders that hold it), also when it is stored while the removal runs (CleanRemoval::
// ExclusionWatch); nothing more goes once the list becomes unknown. A move to the Trash then
// takes the rest piece by piece, each an entry of its own (CleanRemoval::moveKeepingExclusions);
// the backend moves each piece, and without one of its own a piece is reached from the folder
// that holds the item through real folders only.
// The error is what could not go: a refusal of the item (nothing was touched), else the first
// piece that could not be removed or moved, with its error. When the only things left were kept
// on purpose, it is the refusal of the first kept item that fails the removal, else of the first
// one, so that an error alone never passes a partial removal for a whole one. EntryRemoval::kept
// names every kept item (EntryRemoval::failureBesideKept tells the failure apart from them).
[[nodiscard]] std::optional<RemovalError> removeItem(const QUrl &url, std::optional<bool> moveToTrash = std::nullopt,
                                                     const Backend &backend = {}, bool *wasGone = nullptr);
[[nodiscard]] std::optional<RemovalError> removeItem(const QString &path, std::optional<bool> moveToTrash = std::nullopt,
                                                     const Backend &backend = {}, bool *wasGone = nullptr);

// What a removal did besides succeeding or failing.
struct EntryRemoval {
    // Nothing was there when the removal began: another program removed it first.
    bool wasGone = false;
    // What this removal freed: the allocated bytes it unlinked (see FileOps::removeEntryAt: a file
    // of several names only with its last), or of what it moved to the Trash, what emptying that
    // frees of it (FileMeasurement::ItemExtent::freed of what stood at each path as it went: a link
    // counts as itself, a folder with everything inside it, a file of several names once all of
    // them went). 0 when it found nothing; a removal that failed, or was refused for an excluded
    // item it kept inside, tells what went before it stopped or around what it kept.
    qint64 bytesRemoved = 0;
    // Of a move to the Trash, the files of several names that what went holds only some names
    // of, with how many: none of them counts in bytesRemoved. A caller that moves several items
    // adds these up over them (SharedFileTally), and a file counts once all its names went.
    SharedFiles sharedMoved;
    // Of a move to the Trash by removeItem, the length of what went
    // (FileMeasurement::ItemExtent::length: a link put there counts its own), the pieces moved
    // around a kept item included; 0 otherwise.
    qint64 lengthMoved = 0;
    // Every item the removal left where it is on purpose, each once with its reason, in the order
    // it met them: the item itself when the exclusion list names it or cannot be read, each item
    // inside that the list names (also one stored while the removal ran), the item once the list
    // became unknown on the way, and each mount point inside the item (the item itself when it is
    // one), which stays with the folders that hold it. What went around them counts in the
    // figures above.
    QList<KeptItem> kept;

    // What a removal that returned `error` with this could not remove or move besides what `kept`
    // names: `error`, unless it only is the refusal of a kept item.
    std::optional<RemovalError> failureBesideKept(const std::optional<RemovalError> &error) const;
};

// The same, telling in `done` also what went.
[[nodiscard]] std::optional<RemovalError> removeItem(const QUrl &url, std::optional<bool> moveToTrash,
                                                     const Backend &backend, EntryRemoval *done);
[[nodiscard]] std::optional<RemovalError> removeItem(const QString &path, std::optional<bool> moveToTrash,
                                                     const Backend &backend, EntryRemoval *done);

// Validates, then moves to the Trash the item at `path` only while it is the item `listed` saw
// (ListedItem::matches), asked by the path and, by the real mover, again through the folder's
// descriptor just before the rename and of what the rename took: anything else there is left
// untouched (or put back) and the removal fails with ListedItem::changedMessage(). A backend's
// mover is asked only after the path's check. Clearing the item's locks moves its status-change
// time on: after that the item is the listed one while all else about it is.
[[nodiscard]] std::optional<RemovalError> trashListedItem(const QString &path, const ListedItem &listed,
                                                          const Backend &backend = {}, EntryRemoval *done = nullptr);

// Validates `path`, then deletes for good the entry `name` of the folder open at `folderFd`,
// which the caller opened and checked as the folder that holds `path`: the entry is reached
// through that descriptor alone, so a folder on the way swapped for a link leads nowhere.
// Succeeds when nothing is there; never falls back to the administrator removal. A mount point
// inside stays with the folders that hold it, and the removal is refused naming it
// (FileRemoverError::mountPointProtected) once the rest went. `done`, when given, says which it
// was and what went.
[[nodiscard]] std::optional<RemovalError> removeEntryAt(int folderFd, const QByteArray &name, const QString &path,
                                                        const Backend &backend = {}, EntryRemoval *done = nullptr);

// Clears what stops the owner from deleting the item (see FileLocks::clear). Never fails.
void clearLocks(const QString &path);

// Validates, then removes with administrator rights. Refuses (with the privileged error)
// anything that is not inside the applications folder once links in its folders are resolved.
[[nodiscard]] std::optional<RemovalError> removePrivileged(const QString &path, const Backend &backend = {});

} // namespace FileRemover
