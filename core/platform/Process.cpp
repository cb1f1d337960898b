#include "core/platform/Process.h"

#include "core/platform/FileNames.h"

#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>

namespace Process {

namespace {

ProcessResult runWithChannels(const QString &program, const QStringList &arguments, int timeoutMs,
                              QProcess::ProcessChannelMode channels)
{
    ProcessResult result;
    const QFileInfo info(program);
    if (!info.isAbsolute()) {
        result.errorString = QStringLiteral("Program path is not absolute: ") + program;
        return result;
    }
    if (!info.exists() || !info.isExecutable()) {
        result.errorString = QStringLiteral("Program not found: ") + program;
        return result;
    }
    // QProcess hands arguments over as UTF-8, which has no form for a name's bytes that are not
    // UTF-8: the program would receive a different name, maybe another file's. Such a run is
    // refused.
    for (const QString &argument : arguments) {
        if (FileNames::hasRawBytes(argument)) {
            result.errorString = QStringLiteral("Cannot pass a name that is not UTF-8 to a program: ")
                                 + FileNames::displayName(argument);
            return result;
        }
    }

    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(channels);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(5000)) {
        result.errorString = process.errorString();
        return result;
    }
    result.started = true;
    process.closeWriteChannel();

    if (!process.waitForFinished(timeoutMs)) {
        result.timedOut = true;
        result.errorString = QStringLiteral("Timed out after %1 ms").arg(timeoutMs);
        process.kill();
        process.waitForFinished(2000);
    }
    result.standardOutput = process.readAllStandardOutput();
    if (channels != QProcess::MergedChannels)
        result.standardError = process.readAllStandardError();
    if (!result.timedOut) {
        if (process.exitStatus() == QProcess::CrashExit) {
            result.exitCode = -1;
            result.errorString = process.errorString();
        } else {
            result.exitCode = process.exitCode();
        }
    }
    return result;
}

} // namespace

ProcessResult run(const QString &program, const QStringList &arguments, int timeoutMs)
{
    return runWithChannels(program, arguments, timeoutMs, QProcess::SeparateChannels);
}

ProcessResult runMerged(const QString &program, const QStringList &arguments, int timeoutMs)
{
    return runWithChannels(program, arguments, timeoutMs, QProcess::MergedChannels);
}

void launch(const QString &program, const QStringList &arguments, QObject *context,
            std::function<void(const QString &why)> failed)
{
    // Told through the context's event loop, also when it is known at once: the caller hears of
    // a failure after this returns, and not at all once the context is gone.
    const auto fail = [context = QPointer<QObject>(context), failed](const QString &why) {
        if (context && failed)
            QMetaObject::invokeMethod(context, [failed, why] { failed(why); }, Qt::QueuedConnection);
    };
    if (!QFileInfo(program).isAbsolute()) {
        fail(QStringLiteral("%1 is not an absolute path").arg(program));
        return;
    }
    // No parent: a program still running when this process ends is left to run, which
    // destroying its QProcess would prevent (that kills the program, and says so on our output).
    auto *process = new QProcess;
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::errorOccurred, process, [process, program, fail](QProcess::ProcessError error) {
        // A crash is told by finished(); no other error concerns a program with no channels.
        if (error != QProcess::FailedToStart)
            return;
        // Qt names the call that failed ("execvp: No such file or directory"); the reason is enough.
        QString reason = process->errorString();
        reason.remove(QRegularExpression(QStringLiteral("^exec\\w*: ")));
        fail(QStringLiteral("%1 could not be started: %2").arg(program, reason));
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process, [process, program, fail](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::CrashExit)
            fail(QStringLiteral("%1 crashed").arg(program));
        else if (exitCode != 0)
            fail(QStringLiteral("%1 exited with status %2").arg(program).arg(exitCode));
        process->deleteLater();
    });
    process->start();
}

} // namespace Process
