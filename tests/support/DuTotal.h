#pragma once

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

// The byte count `du -s` prints for `path` with `options` (say "-sB1", or "-sxB1" and
// "--exclude=<path>" entries), measured by du itself; -1 when du cannot be run.
inline qint64 duTotal(const QString &path, QStringList options)
{
    const QString du = QStandardPaths::findExecutable(QStringLiteral("du"));
    if (du.isEmpty())
        return -1;
    options.append(path);
    QProcess process;
    process.start(du, options);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().split('\t').value(0).toLongLong();
}

// What the items at `paths` occupy on disk, each with everything inside it, as du counts them
// (the folders' own blocks, a file by its blocks rather than its length): what removing them
// frees. -1 when du cannot be run.
inline qint64 bytesOnDisk(const QStringList &paths)
{
    qint64 total = 0;
    for (const QString &path : paths) {
        const qint64 bytes = duTotal(path, {QStringLiteral("-sB1")});
        if (bytes < 0)
            return -1;
        total += bytes;
    }
    return total;
}
