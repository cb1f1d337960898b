#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// Runs a program by absolute path with a fixed argument list: never a shell, never a command
// text. Output is drained while the process runs. Blocking; call it off the main thread
// unless the caller is meant to wait.
struct ProcessResult {
    bool started = false;  // false: missing, not executable, or failed to launch
    bool timedOut = false; // killed after the timeout
    int exitCode = -1;
    QByteArray standardOutput;
    QByteArray standardError;
    QString errorString; // why it did not start or did not finish

    bool succeeded() const { return started && !timedOut && exitCode == 0; }
};

namespace Process {

ProcessResult run(const QString &program, const QStringList &arguments, int timeoutMs = 30000);

// As run(), with standard error written into the same stream as standard output, in the order
// the program wrote them (`standardError` stays empty). A negative timeout waits for the end.
ProcessResult runMerged(const QString &program, const QStringList &arguments, int timeoutMs = 30000);

// Starts a program that goes on by itself (a settings window, say) and returns at once. Its input
// and output are the null device: nothing it prints reaches ours. `failed` runs on the calling
// thread, at most once and only while `context` lives (none: nobody is told), with why it failed ("<program> exited
// with status 1", "<program> could not be started: …", "<program> crashed"); a program that
// keeps running, or ends with status 0, has not failed. One still running when this process
// ends goes on running.
void launch(const QString &program, const QStringList &arguments, QObject *context,
            std::function<void(const QString &why)> failed);

} // namespace Process

// Engines take a runner so tests can substitute fake programs.
using ProcessRunner = std::function<ProcessResult(const QString &program, const QStringList &arguments, int timeoutMs)>;
