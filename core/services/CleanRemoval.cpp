#include "core/services/CleanRemoval.h"

#include "core/platform/FileLocks.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Paths.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileRemover.h"
#include "core/services/FileMeasurement.h"

#include <QStringList>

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

// `standardized` is the standardised form of `path`; `kept` the standardised exclusions that
// touch it.
void removeKeeping(const QString &path, const QString &standardized, const QStringList &kept,
                   const RemoveFunction &remove, RemovalOutcome &outcome)
{
    for (const QString &entry : kept) {
        if (Paths::isSameOrInside(standardized, entry)) {
            outcome.keptExcluded = true;
            outcome.kept.append(path);
            return;
        }
    }
    QStringList below;
    for (const QString &entry : kept) {
        if (isInside(entry, standardized))
            below.append(entry);
    }
    // Something inside must stay: only a real folder can hold it, and it is not entered through a
    // link (directoryEntries does not follow one at `path`).
    const std::optional<QList<DirectoryEntry>> entries =
        below.isEmpty() ? std::nullopt : directoryEntries(path, /*followLink=*/false);
    if (!entries) {
        QString error;
        if (!remove(path, &error, &outcome.bytesFreed)) {
            if (!outcome.failed)
                outcome.error = error;
            outcome.failed = true;
        }
        return;
    }
    outcome.keptExcluded = true; // the folder itself stays
    // The standardised form is composed (NFC), as the exclusions are; a name on disk may not be.
    for (const DirectoryEntry &entry : *entries)
        removeKeeping(childPath(path, entry.name),
                      childPath(standardized, entry.name.normalized(QString::NormalizationForm_C)), below, remove,
                      outcome);
}

} // namespace

RemoveFunction defaultRemoveFunction()
{
    return [](const QString &path, QString *error, qint64 *bytesRemoved) {
        return FileOps::removeRecursively(path, error, bytesRemoved);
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
    return [trustedFolders](const QString &path, QString *error, qint64 *bytesRemoved) {
        // Outside every trusted folder: removeBeneath refuses it.
        const QString trusted = trustedFolderOf(trustedFolders, path).value_or(trustedFolders.value(0));
        return FileOps::removeBeneath(trusted, path, error, bytesRemoved);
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
trashMoverBeneath(const QStringList &trustedFolders, const FreedesktopTrash::MountPointTest &isMountPoint)
{
    return [trustedFolders, isMountPoint](const QString &path, QString *error) {
        const std::optional<QString> trusted = trustedFolderOf(trustedFolders, path);
        QByteArray name;
        const int folderFd = trusted ? FileOps::openParentBeneath(*trusted, path, &name, error) : -1;
        if (folderFd < 0) {
            if (!trusted && error)
                *error = path + QStringLiteral(": ") + FileOps::errnoText(EINVAL);
            return false;
        }
        const bool moved = FreedesktopTrash::moveEntryToTrash(folderFd, name, path, error, nullptr, isMountPoint);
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

RemovalOutcome removeKeepingExclusions(const QString &path, const RemoveFunction &remove)
{
    const QString standardized = Paths::standardizedPath(path);
    // While the user's folders are unknown, any of them may lie inside: nothing is removed.
    if (const std::optional<QString> unknown = ExclusionManager::shared().unknownReason()) {
        RemovalOutcome refused;
        refused.failed = true;
        refused.error = FileRemoverError::exclusionsUnknown(standardized, *unknown).description();
        return refused;
    }
    QStringList kept;
    for (const QString &entry : ExclusionManager::shared().allExclusions()) {
        const QString standardizedEntry = Paths::standardizedPath(entry);
        if (Paths::isSameOrInside(standardizedEntry, standardized) || Paths::isSameOrInside(standardized, standardizedEntry))
            kept.append(standardizedEntry);
    }
    RemovalOutcome outcome;
    removeKeeping(path, standardized, kept, remove, outcome);
    return outcome;
}

} // namespace CleanRemoval
