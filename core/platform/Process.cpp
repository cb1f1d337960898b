#include "core/platform/Process.h"

#include "core/platform/FileNames.h"

#include <QFileInfo>
#include <QProcess>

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

} // namespace Process
