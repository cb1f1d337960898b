#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

#include "tests/support/OtherUser.h"

#include <unistd.h>

// The environment of the client: this process's. The client refuses a home outside its
// temporary folder: one made where the other user reaches it (TempHome::ReachedBy::OtherUserToo)
// may lie outside this process's, and the client's is then the folder it lies in.
inline QProcessEnvironment preferencesClientEnvironment()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QString reachable = OtherUser::reachableTemporaryFolder();
    if (!reachable.isEmpty() && QDir::homePath().startsWith(reachable + u'/'))
        env.insert(QStringLiteral("TMPDIR"), reachable);
    return env;
}

// A second instance of the program on this test's preferences file: the `preferences_client`
// helper, run in the test's temporary home (it inherits HOME and the XDG folders). Only for the
// test executables that define TALLOWBRACKEN_PREFERENCES_CLIENT.
inline std::unique_ptr<QProcess> startPreferencesClient(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setProcessEnvironment(preferencesClientEnvironment());
    process->start(QStringLiteral(TALLOWBRACKEN_PREFERENCES_CLIENT), arguments);
    return process;
}

// Waits for the client to end, if it has not yet (no time limit of its own: the test's runner
// has one); its exit code, or -1 when it did not start or crashed.
inline int finishPreferencesClient(QProcess &process)
{
    if (process.state() != QProcess::NotRunning)
        process.waitForFinished(-1);
    if (process.state() != QProcess::NotRunning || process.error() == QProcess::FailedToStart
        || process.exitStatus() != QProcess::NormalExit)
        return -1;
    return process.exitCode();
}

// Waits up to `ms` for a client to return; false (and the client ended) when it did not.
inline bool returnsWithin(QProcess &process, int ms)
{
    if (process.waitForFinished(ms))
        return true;
    process.kill();
    process.waitForFinished(-1);
    return false;
}

// Waits for a client whose change must return, with a bound far beyond any run only so that a
// change that never returns fails the test rather than hang the suite; false (and the client
// ended) when it did not return.
inline bool returnsAtAll(QProcess &process) { return returnsWithin(process, 300'000); }

inline int runPreferencesClient(const QStringList &arguments)
{
    return finishPreferencesClient(*startPreferencesClient(arguments));
}

// The client run as the owner of the test's home folder `home`, as that user's own program
// would: as root the home is given to OtherUser, who runs a copy of the client kept inside it
// (the build folder may lie where that user cannot reach; the home must lie where it can:
// TempHome::ReachedBy::OtherUserToo); otherwise as this process's own user. For what only a user
// without root's rights meets (files they may not write, which root writes all the same). Where
// the copy cannot be made or given, the process is returned unstarted and the test fails, saying
// why.
inline std::unique_ptr<QProcess> startPreferencesClientAsOwner(const QString &home, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setProcessEnvironment(preferencesClientEnvironment());
    QString program = QStringLiteral(TALLOWBRACKEN_PREFERENCES_CLIENT);
    if (::geteuid() == 0) {
        const QString copy = home + QStringLiteral("/preferences_client");
        if (!QFile::exists(copy) && !QFile::copy(program, copy)) {
            ADD_FAILURE() << "cannot copy the client to " << copy.toStdString();
            return process;
        }
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::ExeOther);
        QProcess chown;
        chown.start(QStringLiteral("/bin/chown"), {QStringLiteral("-hR"), QStringLiteral("%1:%1").arg(OtherUser::id), home});
        if (!chown.waitForFinished(-1) || chown.exitCode() != 0) {
            ADD_FAILURE() << "cannot give " << home.toStdString() << " to uid " << OtherUser::id << ": "
                          << chown.readAllStandardError().toStdString();
            return process;
        }
        program = copy;
        process->setChildProcessModifier(&OtherUser::becomeInChild);
    }
    process->start(program, arguments);
    return process;
}
