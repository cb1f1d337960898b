#pragma once

#include "core/platform/FileOps.h"
#include "core/platform/Process.h"
#include "core/services/FileRemover.h"

#include <QList>
#include <QString>
#include <QStringList>

// A deletion backend for the administrator removal: its own permanent removal fails with
// "Permission denied" and removes nothing, so that an item inside `applications` is handed to the
// administrator removal, whose runs are recorded and carried out here (the item removed when
// `result` succeeds and `removeOnSuccess`). Not to be copied or moved: the backend refers to it.
class AdministratorRemoval
{
public:
    struct Run {
        QString program;
        QStringList arguments;
    };

    explicit AdministratorRemoval(const QString &applicationsFolder)
        : applications(applicationsFolder)
    {
        backend.applicationsFolder = applications;
        backend.removePermanently = [](const QString &, QString *error, const FileOps::KeepTest &) {
            *error = QStringLiteral("Permission denied");
            return false;
        };
        backend.runner = [this](const QString &program, const QStringList &arguments, int) {
            runs.append({program, arguments});
            if (result.succeeded() && removeOnSuccess)
                FileOps::removeRecursively(arguments.last());
            return result;
        };
        result.started = true;
        result.exitCode = 0;
    }
    AdministratorRemoval(const AdministratorRemoval &) = delete;
    AdministratorRemoval &operator=(const AdministratorRemoval &) = delete;

    QString applications;
    FileRemover::Backend backend;
    QList<Run> runs;
    ProcessResult result;
    bool removeOnSuccess = true;
};
