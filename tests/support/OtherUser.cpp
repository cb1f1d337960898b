/*
 * Lets root's tests act as OtherUser. become() clears the supplementary groups, then sets the gid
 * before the uid, because once the uid is no longer root the gid can no longer be changed.
 * reachableTemporaryFolder() asks reaches() in a forked child, so this process and its threads
 * keep root's rights, and it keeps the first answer for the life of the process.
 */
#include "tests/support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool become()
{
    return ::setgroups(0, nullptr) == 0 && ::setgid(OtherUser::id) == 0 && ::setuid(OtherUser::id) == 0;
}

// Whether the user can enter `folder`, asked in a child process that becomes it (this one may
// run threads, whose rights must stay root's).
bool reaches(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(become() && ::access(path.constData(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    // Retries a wait cut short by a signal; when fork failed, child is negative and the loop is
    // skipped.
    while (child > 0 && ::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return child > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

void OtherUser::becomeInChild()
{
    if (become())
        return;
    // Only write and _exit here: after fork in a process that may run threads, the child must keep
    // to async-signal-safe calls.
    static const char line[] = "cannot become uid 65534\n";
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line, sizeof line - 1);
    ::_exit(126);
}

QString OtherUser::reachableTemporaryFolder()
{
    static const QString found = [] {
        // Without root no user is switched, so the temporary folder serves as it is.
        if (::geteuid() != 0)
            return QDir::tempPath();
        for (const QString &folder : {QDir::tempPath(), QStringLiteral("/tmp"), QStringLiteral("/var/tmp"), QStringLiteral("/dev/shm")}) {
            if (QFileInfo(folder).isDir() && reaches(folder))
                return folder;
        }
        return QString();
    }();
    return found;
}
