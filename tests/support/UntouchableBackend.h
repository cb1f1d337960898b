/*
 * Builds a FileRemover::Backend whose four callbacks each record a GoogleTest failure naming what
 * was asked, then report failure (false, or a default ProcessResult). A refusal test using it
 * passes only if none of them is reached.
 */
#pragma once

#include "core/platform/Process.h"
#include "core/services/FileRemover.h"

#include <QStringList>
#include <gtest/gtest.h>

// A removal backend whose every operation fails the test: for refusals, which must touch nothing.
inline FileRemover::Backend untouchableBackend()
{
    FileRemover::Backend backend;
    backend.moveToTrash = [](const QString &path, QString *) {
        ADD_FAILURE() << "moved to the Trash: " << path.toStdString();
        return false;
    };
    // ADD_FAILURE is used because GoogleTest's ASSERT macros cannot return from a lambda that
    // returns a value.
    backend.removePermanently = [](const QString &path, QString *, const FileOps::KeepTest &) {
        ADD_FAILURE() << "deleted: " << path.toStdString();
        return false;
    };
    backend.clearLocks = [](const QString &path) { ADD_FAILURE() << "cleared the locks of " << path.toStdString(); };
    backend.runner = [](const QString &program, const QStringList &arguments, int) {
        ADD_FAILURE() << "ran " << program.toStdString() << ' ' << arguments.join(u' ').toStdString();
        return ProcessResult{};
    };
    return backend;
}
