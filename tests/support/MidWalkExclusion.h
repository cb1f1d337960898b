#pragma once

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/services/CleanRemoval.h"
#include "core/services/FileRemover.h"
#include "core/services/Preferences.h"
#include "tests/support/Exclusions.h"
#include "tests/support/PreferencesClient.h"

#include <QFile>
#include <QString>
#include <atomic>
#include <memory>
#include <gtest/gtest.h>

// Exclusions stored while a removal runs, once: by this process (as its Settings window stores
// them) or by another instance of the program (the preferences client, which appends "0" to the
// name it is given: each path ends in "0" then); or, instead, garbage written over the store, so
// that the exclusions become unknown. For the test executables that define
// TALLOWBRACKEN_PREFERENCES_CLIENT.
class MidWalkExclusion
{
public:
    enum class Writer { thisProcess, anotherInstance, garbage };

    // The moment the walk's keep test stores it: as it is asked about `reached` (before the walk
    // enters that folder or unlinks that file); with `fileNumber`, as it is asked about the
    // fileNumber-th file directly inside the folder `reached`. `afterTheAnswer`: once that answer
    // is given, as the walk is about to act on it.
    struct Moment {
        QString reached;
        int fileNumber = 0;
        bool afterTheAnswer = false;
    };

    MidWalkExclusion(QStringList paths, Writer writer)
        : m_paths(std::move(paths))
        , m_writer(writer)
    {
    }
    MidWalkExclusion(QString path, Writer writer)
        : MidWalkExclusion(QStringList{std::move(path)}, writer)
    {
    }
    MidWalkExclusion(QString path, bool byAnotherInstance)
        : MidWalkExclusion(std::move(path), byAnotherInstance ? Writer::anotherInstance : Writer::thisProcess)
    {
    }

    // Stores it now, unless it is stored already.
    void store()
    {
        if (m_stored.exchange(true))
            return;
        switch (m_writer) {
        case Writer::thisProcess:
            setExclusions(m_paths);
            break;
        case Writer::anotherInstance:
            for (const QString &path : std::as_const(m_paths))
                EXPECT_EQ(runPreferencesClient({QStringLiteral("add-exclusions"), path.chopped(1), QStringLiteral("1")}), 0);
            break;
        case Writer::garbage: {
            QFile file(Preferences::shared().storePath());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write("not what a preferences file holds");
            break;
        }
        }
    }
    bool stored() const { return m_stored; }

    // The walk's keep test, which stores the exclusion at `moment` and asks `keep`, as the walk
    // asks before it enters each folder and unlinks each file.
    FileOps::KeepTest storingAt(Moment moment, FileOps::KeepTest keep)
    {
        return [this, moment = std::move(moment), keep = std::move(keep),
                files = 0](const QByteArray &walked, bool isFolder) mutable {
            const QString path = FileNames::decode(walked);
            bool now = path == moment.reached;
            if (moment.fileNumber > 0) {
                now = !isFolder && path.startsWith(moment.reached + u'/')
                      && !path.mid(moment.reached.size() + 1).contains(u'/') && ++files == moment.fileNumber;
            }
            if (now && !moment.afterTheAnswer)
                store();
            const bool kept = keep(walked, isFolder);
            if (now && moment.afterTheAnswer)
                store();
            return kept;
        };
    }

    // The engines' remover from `home` (CleanRemoval::removerBeneath), storing the exclusion as
    // its first removal starts, or, with a moment, as its walk reaches it.
    CleanRemoval::RemoveFunction remover(const QString &home, const QString &reached = {})
    {
        return remover(home, Moment{reached});
    }
    CleanRemoval::RemoveFunction remover(const QString &home, const Moment &moment)
    {
        return [this, moment, remove = CleanRemoval::removerBeneath({home})](const QString &path, QString *error,
                                                                             qint64 *bytes, const FileOps::KeepTest &keep) {
            if (moment.reached.isEmpty())
                store();
            return remove(path, error, bytes, storingAt(moment, keep));
        };
    }

    // The engines' mover to the Trash from `home` (CleanRemoval::trashMoverBeneath), storing the
    // exclusion as its first move starts, or as soon as it has moved `afterMoves` items.
    CleanRemoval::MoveFunction trashMover(const QString &home, int afterMoves = 0)
    {
        return [this, afterMoves, moves = std::make_shared<std::atomic<int>>(0),
                move = CleanRemoval::trashMoverBeneath({home})](const QString &path, QString *error) {
            if (afterMoves == 0)
                store();
            const bool moved = move(path, error);
            if (moved && ++*moves == afterMoves)
                store();
            return moved;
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
    QStringList m_paths;
    Writer m_writer;
    std::atomic<bool> m_stored = false;
};
