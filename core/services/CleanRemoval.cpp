#include "core/services/CleanRemoval.h"

#include "core/platform/FileInfo.h"
#include "core/platform/FileLocks.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Mounts.h"
#include "core/platform/Paths.h"
#include "core/platform/FileNames.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileRemover.h"
#include "core/services/FileMeasurement.h"
#include "core/services/Preferences.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace CleanRemoval {
namespace {

using FileMeasurement::childPath;
using FileMeasurement::DirectoryEntry;
using FileMeasurement::directoryEntries;

// Strictly inside, by the program's one containment predicate.
bool isInside(const QString &path, const QString &folder)
{
    return path != folder && Paths::isSameOrInside(path, folder);
}

// The exclusions of `touching` (standardised) strictly inside `standardized`.
QStringList entriesBelow(const QStringList &touching, const QString &standardized)
{
    QStringList below;
    for (const QString &entry : touching) {
        if (isInside(entry, standardized))
            below.append(entry);
    }
    return below;
}

// `standardized` is the standardised form of `path`; `excluded` the standardised exclusions that
// touch it.
void removeKeeping(const QString &path, const QString &standardized, const QStringList &excluded,
                   const RemoveFunction &remove, const FileOps::KeepTest &keep, RemovalOutcome &outcome)
{
    for (const QString &entry : excluded) {
        if (Paths::isSameOrInside(standardized, entry)) {
            outcome.kept.append({path, FileRemoverError::exclusionProtected(Paths::standardizedPath(path))});
            return;
        }
    }
    const QStringList below = entriesBelow(excluded, standardized);
    // Something inside must stay: only a real folder can hold it, and it is not entered through a
    // link (directoryEntries does not follow one at `path`).
    const std::optional<QList<DirectoryEntry>> entries =
        below.isEmpty() ? std::nullopt : directoryEntries(path, /*followLink=*/false);
    if (!entries) {
        QString error;
        if (!remove(path, &error, &outcome.bytesFreed, keep)) {
            if (!outcome.failed)
                outcome.error = error;
            outcome.failed = true;
        }
        return;
    }
    // The folder itself stays, for what is kept inside it.
    // The standardised form is composed (NFC), as the exclusions are; a name on disk may not be.
    for (const DirectoryEntry &entry : *entries)
        removeKeeping(childPath(path, entry.name),
                      childPath(standardized, entry.name.normalized(QString::NormalizationForm_C)), below, remove,
                      keep, outcome);
}

// `standardized` is the standardised form of `path`; `mounts` the standardised mount points
// inside the item being moved.
bool moveKeeping(const QString &path, const QString &standardized, ExclusionWatch &watch, const FileOps::KeepTest &keep,
                 const QStringList &mounts, const MoveFunction &move, QString *error)
{
    const std::optional<FileStat> found = FileInfo::stat(path);
    const bool isFolder = found && found->isDirectory && !found->isSymlink;
    // Asked afresh before each piece: an exclusion stored meanwhile counts from here on.
    if (keep(FileNames::encode(path), isFolder))
        return true;
    if (mounts.contains(standardized)) {
        watch.keepMountPoint(path);
        return true;
    }
    // What must stay inside: the excluded items, and the mount points, which split a folder the
    // same way.
    const QStringList below = isFolder ? entriesBelow(watch.touching(), standardized) + entriesBelow(mounts, standardized)
                                       : QStringList{};
    std::optional<QList<DirectoryEntry>> entries;
    bool holdsExcluded = false;
    if (!below.isEmpty()) {
        entries = directoryEntries(path, /*followLink=*/false);
        // The standardised form is composed (NFC), as the exclusions are; a name on disk may not be.
        for (const DirectoryEntry &entry : entries.value_or(QList<DirectoryEntry>{})) {
            const QString child = childPath(standardized, entry.name.normalized(QString::NormalizationForm_C));
            holdsExcluded |= std::any_of(below.cbegin(), below.cend(),
                                         [&](const QString &excluded) { return Paths::isSameOrInside(excluded, child); });
        }
    }
    if (below.isEmpty() || (entries && !holdsExcluded)) {
        QString failure;
        if (move(path, &failure))
            return true;
        // A volume mounted at the piece or inside it as it moved: the mover left it where it was,
        // or put it back, and it stays or goes around the mount as if that had been there first.
        if (FileInfo::isMountPoint(path)) {
            watch.keepMountPoint(path);
            return true;
        }
        if (isFolder) {
            QStringList now = mounts;
            for (const QString &mountPoint : Mounts::mountPointsInside(path)) {
                if (const QString point = Paths::standardizedPath(mountPoint); !now.contains(point))
                    now.append(point);
            }
            if (now.size() > mounts.size())
                return moveKeeping(path, standardized, watch, keep, now, move, error);
        }
        if (error && error->isEmpty())
            *error = failure;
        return false;
    }
    if (!entries) {
        // What lies inside cannot be told apart: the folder stays whole, excluded item and all.
        if (error && error->isEmpty())
            *error = path + QStringLiteral(": ") + FileOps::errnoText(errno);
        return false;
    }
    bool movedAll = true;
    for (const DirectoryEntry &entry : *entries) {
        movedAll &= moveKeeping(childPath(path, entry.name),
                                childPath(standardized, entry.name.normalized(QString::NormalizationForm_C)), watch, keep,
                                mounts, move, error);
    }
    return movedAll;
}

} // namespace

bool moveKeepingExclusions(const QString &path, ExclusionWatch &watch, const MoveFunction &move, QString *error)
{
    // Something mounted at the item itself stays whole: no rename takes a mount away.
    if (FileInfo::isMountPoint(path)) {
        watch.keepMountPoint(path);
        return true;
    }
    QStringList mounts;
    for (const QString &mountPoint : Mounts::mountPointsInside(path))
        mounts.append(Paths::standardizedPath(mountPoint));
    return moveKeeping(path, Paths::standardizedPath(path), watch, watch.keepTest(), mounts, move, error);
}

RemoveFunction defaultRemoveFunction()
{
    return [](const QString &path, QString *error, qint64 *bytesRemoved, const FileOps::KeepTest &keep) {
        return FileOps::removeRecursively(path, error, bytesRemoved, keep);
    };
}

std::optional<QString> trustedFolderOf(const QStringList &trustedFolders, const QString &path)
{
    const QString standardized = Paths::standardizedPath(path);
    std::optional<QString> trusted;
    qsizetype depth = -1;
    for (const QString &folder : trustedFolders) {
        const QString standardizedFolder = Paths::standardizedPath(folder);
        if (isInside(standardized, standardizedFolder) && standardizedFolder.size() > depth) {
            trusted = folder;
            depth = standardizedFolder.size();
        }
    }
    return trusted;
}

RemoveFunction removerBeneath(const QStringList &trustedFolders)
{
    return [trustedFolders](const QString &path, QString *error, qint64 *bytesRemoved, const FileOps::KeepTest &keep) {
        // Outside every trusted folder: removeBeneath refuses it.
        const QString trusted = trustedFolderOf(trustedFolders, path).value_or(trustedFolders.value(0));
        return FileOps::removeBeneath(trusted, path, error, bytesRemoved, keep);
    };
}

std::function<void(const QString &path)> lockClearerBeneath(const QStringList &trustedFolders)
{
    return [trustedFolders](const QString &path) {
        const std::optional<QString> trusted = trustedFolderOf(trustedFolders, path);
        if (!trusted)
            return;
        QByteArray name;
        const int folderFd = FileOps::openParentBeneath(*trusted, path, &name);
        if (folderFd < 0)
            return;
        FileLocks::clearAt(folderFd, name);
        ::close(folderFd);
    };
}

std::function<bool(const QString &path, QString *error)>
trashMoverBeneath(const QStringList &trustedFolders, const FreedesktopTrash::MountPointTest &isMountPoint,
                  const FileOps::TrashMoveSeam &seam)
{
    return [trustedFolders, isMountPoint, seam](const QString &path, QString *error) {
        const std::optional<QString> trusted = trustedFolderOf(trustedFolders, path);
        QByteArray name;
        const int folderFd = trusted ? FileOps::openParentBeneath(*trusted, path, &name, error) : -1;
        if (folderFd < 0) {
            if (!trusted && error)
                *error = path + QStringLiteral(": ") + FileOps::errnoText(EINVAL);
            return false;
        }
        const bool moved = FreedesktopTrash::moveEntryToTrash(folderFd, name, path, error, nullptr, isMountPoint, seam);
        ::close(folderFd);
        return moved;
    };
}

QStringList trustedFolders(const QString &homePath, const QList<Paths::XdgBase> &bases)
{
    QStringList folders{homePath};
    for (const Paths::XdgBase base : bases) {
        const QString folder = Paths::xdgBaseFolder(base, homePath);
        if (Paths::standardizedPath(folder) != Paths::standardizedPath(Paths::defaultXdgBaseFolder(base, homePath)))
            folders.append(folder);
    }
    return folders;
}

ExclusionWatch::ExclusionWatch(const QString &path)
    : m_path(path)
    , m_standardized(Paths::standardizedPath(path))
{
    refresh();
}

FileOps::KeepTest ExclusionWatch::keepTest()
{
    return FileOps::KeepTest([this](const QByteArray &walked, bool isFolder) { return keep(walked, isFolder); },
                             [this](const QByteArray &walked) { keepMountPoint(FileNames::decode(walked)); });
}

void ExclusionWatch::keepMountPoint(const QString &path)
{
    const KeptItem item = KeptItem::mountPoint(path);
    if (!m_kept.contains(item))
        m_kept.append(item);
}

void ExclusionWatch::refresh()
{
    // Asking the revision costs a look at the store file; reading the list again only follows a change.
    const quint64 revision = Preferences::shared().revision();
    if (revision == m_revision)
        return;
    m_revision = revision;
    ExclusionManager &exclusions = ExclusionManager::shared();
    // Once unknown, the rest of this removal stays: what it would have kept cannot be told.
    if (!m_unknown) {
        m_unknown = exclusions.unknownReason();
        if (m_unknown)
            m_kept.append({m_path, FileRemoverError::exclusionsUnknown(m_standardized, *m_unknown)});
    }
    QStringList touching;
    for (const QString &entry : exclusions.allExclusions()) {
        const QString standardizedEntry = Paths::standardizedPath(entry);
        if (Paths::isSameOrInside(standardizedEntry, m_standardized) || Paths::isSameOrInside(m_standardized, standardizedEntry))
            touching.append(standardizedEntry);
    }
    m_touching = touching;
}

bool ExclusionWatch::keep(const QByteArray &walked, bool)
{
    // Once unknown, everything left stays: no need to look again.
    if (m_unknown)
        return true;
    // Before every entry, files too: emptying a folder of thousands of files takes seconds, and
    // an exclusion stored meanwhile keeps what is left of it.
    refresh();
    if (m_unknown)
        return true;
    if (m_touching.isEmpty())
        return false;
    const QString path = FileNames::decode(walked);
    const QString standardized = Paths::standardizedPath(path);
    const auto entry = std::find_if(m_touching.cbegin(), m_touching.cend(),
                                    [&](const QString &excluded) { return Paths::isSameOrInside(standardized, excluded); });
    if (entry == m_touching.cend())
        return false;
    // Named as the walk reached it: the excluded item, as many names below the path given as the
    // exclusion lies below its standardised form; the path itself when the exclusion holds it.
    QString kept = m_path;
    if (isInside(*entry, m_standardized)) {
        const QString base = Paths::withoutTrailingSlashes(m_path);
        const qsizetype depth = entry->split(u'/', Qt::SkipEmptyParts).size()
                                - m_standardized.split(u'/', Qt::SkipEmptyParts).size();
        kept = base + u'/' + path.mid(base.size()).split(u'/', Qt::SkipEmptyParts).mid(0, depth).join(u'/');
    }
    const KeptItem item{kept, FileRemoverError::exclusionProtected(Paths::standardizedPath(kept))};
    if (!m_kept.contains(item))
        m_kept.append(item);
    return true;
}

RemovalOutcome removeKeepingExclusions(const QString &path, const RemoveFunction &remove)
{
    const QString standardized = Paths::standardizedPath(path);
    ExclusionWatch watch(path);
    RemovalOutcome outcome;
    // While the user's folders are unknown, any of them may lie inside: nothing is removed, and
    // the watch says why.
    if (watch.unknownReason()) {
        outcome.kept = watch.kept();
        return outcome;
    }
    // A copy: the watch reads the list again as the walk goes.
    const QStringList touching = watch.touching();
    removeKeeping(path, standardized, touching, remove, watch.keepTest(), outcome);
    // What the walk kept besides the exclusions known at its start, and the rest once the list
    // became unknown on the way.
    for (const KeptItem &kept : watch.kept()) {
        if (!outcome.kept.contains(kept))
            outcome.kept.append(kept);
    }
    return outcome;
}

} // namespace CleanRemoval
