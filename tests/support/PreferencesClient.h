#pragma once

#include <QProcess>
#include <QStringList>
#include <memory>

// A second instance of the program on this test's preferences file: the `preferences_client`
// helper, run in the test's temporary home (it inherits HOME and the XDG folders). Only for the
// test executables that define TALLOWBRACKEN_PREFERENCES_CLIENT.
inline std::unique_ptr<QProcess> startPreferencesClient(const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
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

inline int runPreferencesClient(const QStringList &arguments)
{
    return finishPreferencesClient(*startPreferencesClient(arguments));
}
