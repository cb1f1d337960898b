#pragma once

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/services/CleanRemoval.h"
#include "core/services/FileRemover.h"
#include "tests/support/Exclusions.h"
#include "tests/support/PreferencesClient.h"

#include <QString>
#include <atomic>
#include <gtest/gtest.h>

// One exclusion stored while a removal runs, once: by this process (as its Settings window stores
// it) or by another instance of the program (the preferences client, which appends "0" to the
// name it is given: `path` ends in "0" then). For the test executables that define
// TALLOWBRACKEN_PREFERENCES_CLIENT.
class MidWalkExclusion
{
public:
    MidWalkExclusion(QString path, bool byAnotherInstance)
        : m_path(std::move(path))
        , m_byAnotherInstance(byAnotherInstance)
    {
    }

    // Stores it now, unless it is stored already.
    void store()
    {
        if (m_stored.exchange(true))
            return;
        if (m_byAnotherInstance)
            EXPECT_EQ(runPreferencesClient({QStringLiteral("add-exclusions"), m_path.chopped(1), QStringLiteral("1")}), 0);
        else
            setExclusions({m_path});
    }
    bool stored() const { return m_stored; }

    // The walk's keep test, which stores the exclusion just as the walk is about to enter the
    // folder `reached` and then asks `keep`, as the walk asks before it enters each folder.
    FileOps::KeepTest storingAt(const QString &reached, FileOps::KeepTest keep)
    {
        return [this, reached, keep = std::move(keep)](const QByteArray &walked, bool isFolder) {
            if (isFolder && FileNames::decode(walked) == reached)
                store();
            return keep(walked, isFolder);
        };
    }

    // The engines' remover from `home` (CleanRemoval::removerBeneath), storing the exclusion as
    // its first removal starts, or, with `reached`, as its walk is about to enter that folder.
    CleanRemoval::RemoveFunction remover(const QString &home, const QString &reached = {})
    {
        return [this, reached, remove = CleanRemoval::removerBeneath({home})](const QString &path, QString *error,
                                                                              qint64 *bytes, const FileOps::KeepTest &keep) {
            if (reached.isEmpty())
                store();
            return remove(path, error, bytes, storingAt(reached, keep));
        };
    }

    // The engines' mover to the Trash from `home` (CleanRemoval::trashMoverBeneath), storing the
    // exclusion as its first move starts.
    CleanRemoval::MoveFunction trashMover(const QString &home)
    {
        return [this, move = CleanRemoval::trashMoverBeneath({home})](const QString &path, QString *error) {
            store();
            return move(path, error);
        };
    }

    // A removal backend confined to `home` as an engine's is, storing the exclusion as its first
    // move to the Trash or permanent removal starts.
    FileRemover::Backend backend(const QString &home)
    {
        FileRemover::Backend backend;
        backend.moveToTrash = trashMover(home);
        backend.removePermanently = [remove = remover(home)](const QString &path, QString *error,
                                                             const FileOps::KeepTest &keep) {
            return remove(path, error, nullptr, keep);
        };
        return backend;
    }

private:
    QString m_path;
    bool m_byAnotherInstance;
    std::atomic<bool> m_stored = false;
};
