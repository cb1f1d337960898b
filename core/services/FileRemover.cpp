#include "core/services/FileRemover.h"
#include "core/platform/FileNames.h"

#include "core/platform/FileLocks.h"
#include "core/platform/FileOps.h"
#include "core/platform/Mounts.h"
#include "core/platform/Paths.h"
#include "core/platform/PrivilegedRemoval.h"
#include "core/services/CleanRemoval.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileMeasurement.h"
#include "core/services/Preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <sys/stat.h>

QString FileRemoverError::description() const
{
    switch (m_case) {
    case Case::criticalPathProtected:
        return QStringLiteral("Operation blocked: '") + m_path
               + QStringLiteral("' is a protected system or root directory and cannot be deleted.");
    case Case::exclusionProtected:
        return QStringLiteral("Operation blocked: '") + m_path + QStringLiteral("' is in the exclusion list.");
    case Case::emptyPath:
        return QStringLiteral("Operation blocked: Target URL or path is empty.");
    case Case::relativePath:
        return QStringLiteral("Operation blocked: '") + m_path + QStringLiteral("' is not an absolute path.");
    case Case::exclusionsUnknown:
        return QStringLiteral("Operation blocked: '") + m_path + QStringLiteral("' was left where it is. ") + m_reason;
    case Case::mountPointProtected:
        return QStringLiteral("Operation blocked: '") + m_path + QStringLiteral("' is a mount point of another volume.");
    }
    return {};
}

std::optional<FileRemoverError> FileRemoverError::exclusionRefusalIn(const QString &path, const QString &description)
{
    for (const QString &named : {Paths::standardizedPath(path), path}) {
        if (description == exclusionProtected(named).description())
            return exclusionProtected(named);
        const QString unknownWords = exclusionsUnknown(named, {}).description();
        if (description.size() > unknownWords.size() && description.startsWith(unknownWords))
            return exclusionsUnknown(named, description.mid(unknownWords.size()));
    }
    return std::nullopt;
}

QString RemovalError::domain() const
{
    switch (m_kind) {
    case Kind::refused: return QStringLiteral("FileRemoverError");
    case Kind::fileSystem: return QStringLiteral("FileSystem");
    case Kind::privileged: return privilegedDomain();
    case Kind::packageManager: return QStringLiteral("TallowbrackenPackageManager");
    }
    return {};
}

int RemovalError::code() const
{
    switch (m_kind) {
    case Kind::refused: return m_refusal ? int(m_refusal->errorCase()) : 0;
    case Kind::fileSystem: return 0;
    case Kind::privileged:
    case Kind::packageManager: return 1;
    }
    return 0;
}

namespace FileRemover {
namespace {

std::optional<FileRemoverError> validateStandardized(const QString &path)
{
    if (path.isEmpty())
        return FileRemoverError::emptyPath();
    if (!path.startsWith(u'/'))
        return FileRemoverError::relativePath(path);
    if (criticalPaths().contains(path) || protectedHomeFolders().contains(path))
        return FileRemoverError::criticalPathProtected(path);
    if (ExclusionManager::shared().isExcludedStandardized(path))
        return FileRemoverError::exclusionProtected(path);
    if (const std::optional<QString> unknown = ExclusionManager::shared().unknownReason())
        return FileRemoverError::exclusionsUnknown(path, *unknown);
    return std::nullopt;
}

bool trashModeFromPreference()
{
    const QVariant stored = Preferences::shared().value(moveToTrashPreferenceKey());
    // Only a stored Boolean false chooses permanent deletion.
    return !(stored.isValid() && stored.typeId() == QMetaType::Bool && !stored.toBool());
}

// `path` is `item` or a piece inside it. Pieces are reached from the folder that holds the item
// through real folders only, never through a link, unless the backend moves them itself. `check`
// is asked of the item itself as it moves (see FileOps::moveToTrash).
bool moveToTrash(const Backend &backend, const QString &item, const QString &path, QString *error,
                 const FileOps::EntryCheck &check = {})
{
    if (backend.moveToTrash)
        return backend.moveToTrash(path, error);
    if (path == item)
        return FileOps::moveToTrash(path, error, nullptr, check, backend.trashMoveSeam);
    return CleanRemoval::trashMoverBeneath({QFileInfo(item).path()}, {}, backend.trashMoveSeam)(path, error);
}

// What a removal that went as far as it should returns: nothing when nothing was kept, else the
// refusal of the first kept item that fails it (the rest stayed once the list became unknown),
// else of the first one.
std::optional<RemovalError> keptRefusal(const QList<KeptItem> &kept)
{
    if (kept.isEmpty())
        return std::nullopt;
    const auto failing = std::find_if(kept.cbegin(), kept.cend(), [](const KeptItem &item) { return !item.isChosen(); });
    return RemovalError(failing != kept.cend() ? failing->reason : kept.first().reason);
}


void clearLocks(const Backend &backend, const QString &path)
{
    if (backend.clearLocks)
        backend.clearLocks(path);
    else
        FileLocks::clear(path);
}

// The path rm receives: the item's own name under its folder with every link in the folders
// above it resolved, so that a linked folder cannot lead the administrator removal outside the
// applications folder. Absent unless the item lies inside that folder both as written
// (standardised) and once resolved, and the resolved path passes validation.
std::optional<QString> privilegedTarget(const QString &path, const Backend &backend)
{
    const QString applications = Paths::standardizedPath(backend.applicationsFolder);
    if (applications.isEmpty() || !Paths::standardizedPath(path).startsWith(applications + u'/'))
        return std::nullopt;

    QString plain = path;
    while (plain.size() > 1 && plain.endsWith(u'/'))
        plain.chop(1);
    const qsizetype slash = plain.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    const QString name = plain.mid(slash + 1);
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;

    const QString realApplications = QFileInfo(applications).canonicalFilePath();
    const QString folder = QFileInfo(slash == 0 ? QStringLiteral("/") : plain.left(slash)).canonicalFilePath();
    if (realApplications.isEmpty() || folder.isEmpty())
        return std::nullopt;
    const QString resolved = (folder == QLatin1String("/") ? QString() : folder) + u'/' + name;
    if (!resolved.startsWith(realApplications + u'/'))
        return std::nullopt;
    if (validateStandardized(Paths::standardizedPath(resolved)))
        return std::nullopt;
    return resolved;
}

std::optional<RemovalError> runPrivileged(const QString &target, const Backend &backend)
{
    if (const std::optional<QString> failure = PrivilegedRemoval::run(target, backend.runner, backend.pkexecProgram))
        return RemovalError::privileged(*failure);
    return std::nullopt;
}

QString orDefault(const QString &error, const QString &fallback, const QString &path)
{
    return error.isEmpty() ? fallback + path : error;
}

// Validation of a path as the caller gave it. Standardising would expand a "~" and keep a
// relative path relative; the removal acts on the given text, so that text must be absolute.
std::optional<FileRemoverError> validateGiven(const QString &givenPath, const QString &standardized)
{
    if (!givenPath.isEmpty() && !givenPath.startsWith(u'/'))
        return FileRemoverError::relativePath(givenPath);
    return validateStandardized(standardized);
}

// The real removal reports what it unlinked; a backend's is told by what stood there before
// and what is left of it (what it kept, and what it could not remove: what went around a piece
// that failed counts as the real removal counts it).
bool removePermanently(const Backend &backend, const QString &path, QString *error, qint64 *bytesRemoved,
                       const FileOps::KeepTest &keep)
{
    if (!backend.removePermanently)
        return FileOps::removeRecursively(path, error, bytesRemoved, keep);
    const qint64 before = FileMeasurement::extentOfItem(path).freed;
    const bool removed = backend.removePermanently(path, error, keep);
    *bytesRemoved += std::max<qint64>(0, before - FileMeasurement::extentOfItem(path).freed);
    return removed;
}

// `listed`, for a move to the Trash: only that item goes (see trashListedItem).
std::optional<RemovalError> remove(const QString &standardized, const QString &givenPath, std::optional<bool> mode,
                                   const Backend &backend, EntryRemoval *done, const ListedItem *listed = nullptr)
{
    EntryRemoval ignored;
    EntryRemoval &removal = done ? *done : ignored;
    removal = {};
    if (const std::optional<FileRemoverError> refusal = validateGiven(givenPath, standardized)) {
        // Left whole for the exclusion list: the item itself is what was kept.
        if (refusal->errorCase() == FileRemoverError::Case::exclusionProtected
            || refusal->errorCase() == FileRemoverError::Case::exclusionsUnknown)
            removal.kept.append({givenPath, *refusal});
        return RemovalError(*refusal);
    }
    // Validation read "." and ".." and trailing slashes as text; the removal must act on that
    // same item, not on what the system finds by resolving a link before a "..", "." or "/".
    const QString plain = QDir::cleanPath(givenPath);
    // A dangling link is something and gets removed. Only "nothing there" counts as done; any
    // other failure to look goes on to the removal attempts so that it is reported.
    // After a failed attempt the same question tells an item that another program took away
    // meanwhile (the failure was not finding it) from one that is still there.
    const auto gone = [&] {
        if (!FileOps::isGone(plain))
            return false;
        removal.wasGone = true;
        return true;
    };
    if (gone())
        return std::nullopt;

    QString error;
    if (mode.value_or(trashModeFromPreference())) {
        // Something else in the listed item's place is not touched at all, its locks neither.
        std::optional<ListedItem> item = listed ? std::optional(*listed) : std::nullopt;
        const auto changed = [&] { return item && !item->isAt(plain); };
        if (changed())
            return RemovalError::fileSystem(ListedItem::changedMessage());
        // Asked for a recoverable removal: each piece reaches the Trash or stays where it is. An
        // excluded item inside stays with the folders that hold it and the rest goes around it,
        // piece by piece (also one excluded while the move runs). What went is what stood at each
        // path as it was moved: a link put there goes as a link. A file whose names are spread over
        // several pieces counts once all of them went.
        bool changedMeanwhile = false;
        SharedFileTally names;
        CleanRemoval::ExclusionWatch exclusions(plain);
        const CleanRemoval::MoveFunction movePiece = [&](const QString &piece, QString *pieceError) {
            const FileMeasurement::ItemExtent before = FileMeasurement::extentOfItem(piece);
            for (const bool locksCleared : {false, true}) {
                if (locksCleared) {
                    clearLocks(backend, piece);
                    if (item && piece == plain)
                        item = item->changedByTheMove(plain);
                }
                if (moveToTrash(backend, plain, piece, pieceError, item ? item->moveCheck() : FileOps::EntryCheck())) {
                    removal.bytesRemoved += before.freed + names.add(before.sharedElsewhere);
                    removal.lengthMoved += before.length;
                    return true;
                }
                if (FileOps::isGone(piece)) {
                    if (piece == plain)
                        removal.wasGone = true;
                    return true;
                }
                if (piece == plain && changed()) {
                    changedMeanwhile = true;
                    return false;
                }
            }
            return false;
        };
        const bool moved = CleanRemoval::moveKeepingExclusions(plain, exclusions, movePiece, &error);
        removal.kept = exclusions.kept();
        removal.sharedMoved = names.outside();
        if (moved)
            return keptRefusal(removal.kept);
        // A piece that stayed for no choice of the user's is the failure, beside what was kept;
        // the mover's own words when they say more (what it could not put back).
        if (changedMeanwhile)
            return RemovalError::fileSystem(error.startsWith(ListedItem::changedMessage()) ? error
                                                                                           : ListedItem::changedMessage());
        return RemovalError::fileSystem(orDefault(error, QStringLiteral("Could not move the item to the Trash: "), plain));
    }

    clearLocks(backend, plain);
    // The walk keeps what an exclusion names inside the item, also one stored while it runs; the
    // rest of the item is left where it is, never handed to the administrator removal.
    CleanRemoval::ExclusionWatch exclusions(plain);
    const bool removed = removePermanently(backend, plain, &error, &removal.bytesRemoved, exclusions.keepTest());
    removal.kept = exclusions.kept();
    // A permanent removal that failed once nothing is left lost the rest of the item to another
    // program: what it did delete is not known here, so none of it counts.
    if (removed || gone())
        return keptRefusal(removal.kept);
    // A piece that stayed for no choice of the user's is the failure, beside what was kept; with
    // something kept inside, the rest is never handed to the administrator removal.
    if (!removal.kept.isEmpty())
        return RemovalError::fileSystem(orDefault(error, QStringLiteral("Could not delete the item: "), plain));
    if (const std::optional<QString> target = privilegedTarget(plain, backend)) {
        // rm walks into what is mounted inside, a bind mount of the same file system too: with a
        // mount point where the walk did not reach, the rest stays with it.
        const QStringList mounted = Mounts::mountPointsInside(*target);
        for (const QString &mountPoint : mounted) {
            const QString named = plain + mountPoint.mid(target->size());
            removal.kept.append(KeptItem::mountPoint(named));
        }
        if (!mounted.isEmpty())
            return RemovalError::fileSystem(orDefault(error, QStringLiteral("Could not delete the item: "), plain));
        const qint64 rest = FileMeasurement::extentOfItem(plain).freed;
        std::optional<RemovalError> failure = runPrivileged(*target, backend);
        if (!failure)
            removal.bytesRemoved += rest;
        return failure;
    }
    return RemovalError::fileSystem(orDefault(error, QStringLiteral("Could not delete the item: "), plain));
}

} // namespace

std::optional<RemovalError> EntryRemoval::failureBesideKept(const std::optional<RemovalError> &error) const
{
    if (!error || !error->refusal())
        return error;
    const FileRemoverError &refusal = *error->refusal();
    if (std::any_of(kept.cbegin(), kept.cend(), [&](const KeptItem &item) { return item.reason == refusal; }))
        return std::nullopt;
    return error;
}

const QSet<QString> &criticalPaths()
{
    static const QSet<QString> paths{
        QStringLiteral("/"),        QStringLiteral("/System"), QStringLiteral("/Library"),
        QStringLiteral("/usr"),     QStringLiteral("/bin"),    QStringLiteral("/sbin"),
        QStringLiteral("/etc"),     QStringLiteral("/var"),    QStringLiteral("/private"),
        QStringLiteral("/private/var"), QStringLiteral("/Volumes"), QStringLiteral("/Users"),
        QStringLiteral("/Applications"),
        // The same roles on Linux.
        QStringLiteral("/home"),    QStringLiteral("/root"),   QStringLiteral("/boot"),
        QStringLiteral("/opt"),     QStringLiteral("/lib"),    QStringLiteral("/lib64"),
        QStringLiteral("/media"),   QStringLiteral("/mnt"),    QStringLiteral("/run"),
        QStringLiteral("/proc"),    QStringLiteral("/sys"),    QStringLiteral("/dev"),
        QStringLiteral("/srv"),
    };
    return paths;
}

QSet<QString> protectedHomeFolders()
{
    const QString home = Paths::standardizedPath(Paths::homePath());
    QSet<QString> folders{
        home,
        home + QStringLiteral("/Library"),
        home + QStringLiteral("/Library/Application Support"),
    };
    using Folder = Paths::StandardFolder;
    for (Folder folder : {Folder::desktop, Folder::documents, Folder::downloads, Folder::pictures, Folder::movies,
                          Folder::music}) {
        for (const QString &candidate : Paths::standardFolderCandidates(folder))
            folders.insert(candidate);
    }
    return folders;
}

std::optional<FileRemoverError> validateDeletionTarget(const QUrl &url)
{
    return validateGiven(FileNames::fromUrl(url), Paths::standardizedPath(url));
}

std::optional<FileRemoverError> validateDeletionTarget(const QString &path)
{
    return validateGiven(path, Paths::standardizedPath(path));
}

std::optional<RemovalError> removeItem(const QUrl &url, std::optional<bool> moveToTrash, const Backend &backend,
                                       bool *wasGone)
{
    EntryRemoval done;
    std::optional<RemovalError> error = remove(Paths::standardizedPath(url), FileNames::fromUrl(url), moveToTrash, backend, &done);
    if (wasGone)
        *wasGone = done.wasGone;
    return error;
}

std::optional<RemovalError> removeItem(const QString &path, std::optional<bool> moveToTrash, const Backend &backend,
                                       bool *wasGone)
{
    EntryRemoval done;
    std::optional<RemovalError> error = remove(Paths::standardizedPath(path), path, moveToTrash, backend, &done);
    if (wasGone)
        *wasGone = done.wasGone;
    return error;
}

std::optional<RemovalError> removeItem(const QUrl &url, std::optional<bool> moveToTrash, const Backend &backend,
                                       EntryRemoval *done)
{
    return remove(Paths::standardizedPath(url), FileNames::fromUrl(url), moveToTrash, backend, done);
}

std::optional<RemovalError> removeItem(const QString &path, std::optional<bool> moveToTrash, const Backend &backend,
                                       EntryRemoval *done)
{
    return remove(Paths::standardizedPath(path), path, moveToTrash, backend, done);
}

std::optional<RemovalError> trashListedItem(const QString &path, const ListedItem &listed, const Backend &backend,
                                            EntryRemoval *done)
{
    return remove(Paths::standardizedPath(path), path, true, backend, done, &listed);
}

std::optional<RemovalError> removeEntryAt(int folderFd, const QByteArray &name, const QString &path,
                                          const Backend &backend, EntryRemoval *done)
{
    if (const std::optional<FileRemoverError> refusal = validateDeletionTarget(path))
        return RemovalError(*refusal);
    EntryRemoval ignored;
    EntryRemoval &removal = done ? *done : ignored;
    if (FileOps::isGoneAt(folderFd, name)) {
        removal.wasGone = true;
        return std::nullopt;
    }
    // Through the open folder; a backend that replaces lock clearing hears of it by the path.
    if (backend.clearLocks)
        backend.clearLocks(path);
    else
        FileLocks::clearAt(folderFd, name);
    QString error;
    const FileOps::KeepTest mountPoints({}, [&](const QByteArray &walked) {
        removal.kept.append(KeptItem::mountPoint(FileNames::decode(walked)));
    });
    if (backend.removeEntryAt ? backend.removeEntryAt(folderFd, name, path, &error, &removal.bytesRemoved)
                              : FileOps::removeEntryAt(folderFd, name, path, &error, &removal.bytesRemoved, mountPoints))
        return keptRefusal(removal.kept);
    return RemovalError::fileSystem(orDefault(error, QStringLiteral("Could not delete the item: "), path));
}

void clearLocks(const QString &path) { FileLocks::clear(path); }

std::optional<RemovalError> removePrivileged(const QString &path, const Backend &backend)
{
    if (const std::optional<FileRemoverError> refusal = validateDeletionTarget(path))
        return RemovalError(*refusal);
    const std::optional<QString> target = privilegedTarget(path, backend);
    if (!target)
        return RemovalError::privileged(QStringLiteral("Privileged removal failed."));
    return runPrivileged(*target, backend);
}

} // namespace FileRemover
