#pragma once

#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Paths.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace CleanRemoval {

// How the cleaning engines delete: a whole item, links removed themselves and never followed
// (FileOps::removeRecursively). Tests substitute a remover that fails on chosen paths.
using RemoveFunction = std::function<bool(const QString &path, QString *error, qint64 *bytesRemoved)>;

RemoveFunction defaultRemoveFunction();

// The engines' own remover: each item is reached from the deepest of `trustedFolders` that holds
// it, one folder at a time and never through a link (FileOps::removeBeneath), so a folder on the
// way swapped for a link after a scan leads nowhere. The trusted folders themselves are opened as
// named (a configured XDG folder may be a link). Items outside every trusted folder are refused.
RemoveFunction removerBeneath(const QStringList &trustedFolders);

// The deepest of `trustedFolders` that holds `path` (compared standardised); absent when none does.
std::optional<QString> trustedFolderOf(const QStringList &trustedFolders, const QString &path);

// Clears what stops the owner from deleting an item (FileLocks::clearAt) through the folder that
// holds it, reached as removerBeneath reaches it; an item that cannot be reached so (outside every
// trusted folder, or behind a link) is left as it is.
std::function<void(const QString &path)> lockClearerBeneath(const QStringList &trustedFolders);

// Moves an item into the Trash (FreedesktopTrash::moveEntryToTrash) from the folder that holds
// it, reached as removerBeneath reaches it: an item outside every trusted folder, or behind a
// link, is refused and stays where it is. `isMountPoint`: tests stand in for the mount table with
// it (empty: the real one).
std::function<bool(const QString &path, QString *error)>
trashMoverBeneath(const QStringList &trustedFolders, const FreedesktopTrash::MountPointTest &isMountPoint = {});

// The folders a clean-up below the home folder trusts: the home folder, and each of the given
// XDG folders that is configured elsewhere than its default place. The default folders (such as
// ~/.cache) are reached from the home folder like ~/Library, so one swapped for a link leads nowhere.
QStringList trustedFolders(const QString &homePath, const QList<Paths::XdgBase> &bases);

struct RemovalOutcome {
    bool failed = false;     // something that should have gone is left; `error` tells the first
    bool keptExcluded = false; // excluded items inside were left on purpose
    QStringList kept;          // those items, as reached from the path given (the path itself when it is one)
    QString error;
    qint64 bytesFreed = 0;   // as the remover reports it

    bool removedAll() const { return !failed && !keptExcluded; }
};

// Removes `path` with `remove`, but never an excluded item below it: when the exclusion list
// holds something inside `path`, the folders leading to it stay and everything else in them is
// removed. Callers test `path` itself against the exclusion list first. While the exclusion
// list cannot be read (ExclusionManager::unknownReason) nothing is removed: the outcome fails
// with the refusal's words.
RemovalOutcome removeKeepingExclusions(const QString &path, const RemoveFunction &remove);

} // namespace CleanRemoval
