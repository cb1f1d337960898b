#pragma once

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/Paths.h"
#include "core/services/CleanRemoval.h"
#include "core/services/FileRemover.h"

#include <QString>
#include <cerrno>

// Removals from `home` as an engine's (CleanRemoval::trashMoverBeneath, CleanRemoval::
// removerBeneath), or `inner`'s where it has them, on which the item at `resisting` can neither be
// moved to the Trash nor deleted: it stays with the error "<path>: Operation not permitted", as an
// item that the owner may not touch would, in a way that stops root as well. Everything around it
// goes as the real walk takes it.
inline QString resistingError(const QString &resisting)
{
    return resisting + QStringLiteral(": ") + FileOps::errnoText(EPERM);
}

inline CleanRemoval::MoveFunction resistingMover(const QString &home, const QString &resisting,
                                                 CleanRemoval::MoveFunction inner = {})
{
    if (!inner)
        inner = CleanRemoval::trashMoverBeneath({home});
    return [resisting, inner](const QString &path, QString *error) {
        if (path == resisting) {
            if (error)
                *error = resistingError(resisting);
            return false;
        }
        return inner(path, error);
    };
}

inline FileRemover::Backend resistingBackend(const QString &home, const QString &resisting, FileRemover::Backend inner = {})
{
    FileRemover::Backend backend = inner;
    backend.moveToTrash = resistingMover(home, resisting, inner.moveToTrash);
    backend.removePermanently = [home, resisting, remove = inner.removePermanently](const QString &path, QString *error,
                                                                                  const FileOps::KeepTest &keep) {
        // The walk passes it by as it passes by what it cannot unlink; nothing records it as kept.
        const FileOps::KeepTest passing = [&](const QByteArray &walked, bool isFolder) {
            return FileNames::decode(walked) == resisting || (keep && keep(walked, isFolder));
        };
        const bool removed = remove ? remove(path, error, passing) : FileOps::removeBeneath(home, path, error, nullptr, passing);
        if (!removed || !Paths::isSameOrInside(resisting, path) || !FileOps::exists(resisting))
            return removed;
        if (error)
            *error = resistingError(resisting);
        return false;
    };
    return backend;
}
