#include "core/platform/PrivilegedRemoval.h"
#include "core/platform/FileNames.h"

#include <QFile>

#include <sys/stat.h>

namespace PrivilegedRemoval {
namespace {

// Waiting for the user at the credentials prompt can take a while; a hung agent must not
// block the removal forever.
constexpr int timeoutMs = 15 * 60 * 1000;

QString genericFailure() { return QStringLiteral("Privileged removal failed."); }

QString lastLine(const QByteArray &text)
{
    const QList<QByteArray> lines = text.trimmed().split('\n');
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const QString line = QString::fromLocal8Bit(it->trimmed());
        if (!line.isEmpty())
            return line;
    }
    return {};
}

} // namespace

QString defaultPkexecProgram() { return QStringLiteral("/usr/bin/pkexec"); }
QString removeProgram() { return QStringLiteral("/bin/rm"); }

QStringList arguments(const QString &path)
{
    // Never onto another file system mounted inside, should one be mounted after the caller
    // looked (rm tells it by the device only).
    return {removeProgram(), QStringLiteral("-rf"), QStringLiteral("--one-file-system"), QStringLiteral("--"), path};
}

std::optional<QString> run(const QString &path, const ProcessRunner &runner, const QString &pkexecProgram)
{
    const ProcessResult result =
        runner ? runner(pkexecProgram, arguments(path), timeoutMs) : Process::run(pkexecProgram, arguments(path), timeoutMs);
    if (!result.started)
        return genericFailure();
    if (!result.succeeded()) {
        const QString message = lastLine(result.standardError);
        return message.isEmpty() ? genericFailure() : message;
    }
    // rm reports success only when the path is gone; make sure before telling the caller so.
    struct stat st;
    if (::lstat(FileNames::encode(path).constData(), &st) == 0)
        return genericFailure();
    return std::nullopt;
}

} // namespace PrivilegedRemoval
