/*
 * Finds the current user's processes by walking /proc and reading each one's exe link, then keeps
 * those whose executable lies in a given folder, in a ".app" folder whose Info.plist declares an
 * identifier, or in a Flatpak sandbox. userProcesses does the walk and takes a predicate;
 * inBundle, withBundleIdentifier and flatpakApplications differ in the predicate they pass.
 * isRunning re-reads the exe link, and terminate and forceTerminate send their signal only when it
 * still matches the path the process was found with.
 */
#include "core/platform/RunningApplications.h"
#include "core/platform/FileNames.h"

#include "core/platform/Flatpak.h"
#include "core/platform/Paths.h"
#include "core/platform/PropertyList.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RunningApplications {
namespace {

// A function-local static, so every default procRoot argument refers to the same string.
const QString &systemProcRoot()
{
    static const QString root = QStringLiteral("/proc");
    return root;
}

QString procPath(pid_t pid, const char *leaf, const QString &procRoot = systemProcRoot())
{
    return QStringLiteral("%1/%2/%3").arg(procRoot).arg(pid).arg(QLatin1String(leaf));
}

// The executable's path; the kernel marks a replaced or deleted file with " (deleted)".
QString executableOf(pid_t pid, const QString &procRoot = systemProcRoot())
{
    // readlink does not add a terminating NUL; a result that fills the whole 4096-byte buffer may
    // be cut short, so it is refused like an error.
    QByteArray target(4096, '\0');
    const QByteArray link = FileNames::encode(procPath(pid, "exe", procRoot));
    const ssize_t length = ::readlink(link.constData(), target.data(), static_cast<size_t>(target.size()));
    if (length <= 0 || length >= target.size())
        return {};
    target.truncate(length);
    QString path = FileNames::decode(target);
    if (path.endsWith(QLatin1String(" (deleted)")))
        path.chop(10);
    return path;
}

bool isZombie(pid_t pid, const QString &procRoot = systemProcRoot())
{
    QFile stat(procPath(pid, "stat", procRoot));
    if (!stat.open(QIODevice::ReadOnly))
        return true; // gone
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')'); // the command name may hold spaces and ')'
    // The state letter sits two places after the last ')', e.g. "42 (a) b) R 1" gives 'R'; Z
    // (zombie) and X (dead) count as gone, and so does a line too short to hold a state.
    return close < 0 || close + 2 >= line.size() || line.at(close + 2) == 'Z' || line.at(close + 2) == 'X';
}

bool sendSignal(const RunningApplication &application, int signal)
{
    if (!isRunning(application))
        return false;
    return ::kill(application.pid, signal) == 0;
}

// Every live process of the current user but this one, with its executable, for which
// `keep(executable, pid)` holds.
template <typename Keep>
QList<RunningApplication> userProcesses(Keep keep, const QString &procRoot = systemProcRoot())
{
    QList<RunningApplication> result;
    const uid_t user = ::getuid();
    const QByteArray root = FileNames::encode(procRoot);
    DIR *proc = ::opendir(root.constData());
    if (!proc)
        return result;
    while (struct dirent *entry = ::readdir(proc)) {
        char *end = nullptr;
        // "self" parses as 0 and "12ab" leaves end on a letter, so entries that are not plain
        // positive numbers are passed over.
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0' || pid == ::getpid())
            continue;
        struct stat st;
        const QByteArray dir = root + '/' + entry->d_name;
        // The /proc/<pid> folder is owned by the process's user.
        if (::stat(dir.constData(), &st) != 0 || st.st_uid != user)
            continue;
        const QString executable = executableOf(static_cast<pid_t>(pid), procRoot);
        if (executable.isEmpty() || !keep(executable, static_cast<pid_t>(pid))
            || isZombie(static_cast<pid_t>(pid), procRoot))
            continue;
        result.append(RunningApplication{static_cast<pid_t>(pid), executable});
    }
    ::closedir(proc);
    return result;
}

} // namespace

QList<RunningApplication> inBundle(const QString &bundlePath)
{
    // The kernel reports executables by their real path, links resolved.
    QString prefix = QFileInfo(bundlePath).canonicalFilePath();
    // canonicalFilePath is empty for a path that no longer exists; the standardized form is
    // matched instead.
    if (prefix.isEmpty())
        prefix = Paths::standardizedPath(bundlePath);
    // An empty or root prefix would match every process.
    if (prefix.isEmpty() || prefix == QLatin1String("/"))
        return {};
    // The trailing slash keeps "/Apps/Foo.app" from matching "/Apps/Foo.app2/x".
    prefix += u'/';
    return userProcesses([&prefix](const QString &executable, pid_t) { return executable.startsWith(prefix); });
}

QString enclosingBundle(const QString &executablePath)
{
    // Walks components from the end, so the innermost match wins: "/A/B.app/Contents/MacOS/b"
    // checks "MacOS", then "Contents", then "B.app" and returns "/A/B.app"; nameLength > 4 rules
    // out a name that is only ".app".
    qsizetype end = executablePath.lastIndexOf(u'/');
    while (end > 0) {
        const qsizetype start = executablePath.lastIndexOf(u'/', end - 1);
        const qsizetype nameLength = end - start - 1;
        if (nameLength > 4 && QStringView(executablePath).mid(start + 1, nameLength).endsWith(QLatin1String(".app")))
            return executablePath.left(end);
        // A negative start means the first component of a relative path was just checked.
        if (start < 0)
            break;
        end = start;
    }
    return {};
}

QList<RunningApplication> withBundleIdentifier(const QString &bundleID, const QString &procRoot)
{
    if (bundleID.isEmpty())
        return {};
    const bool flatpakID = Flatpak::isValidApplicationId(bundleID);
    // One Info.plist read per bundle, however many of its processes run.
    QHash<QString, bool> declares;
    return userProcesses([&](const QString &executable, pid_t pid) {
        const QString bundle = enclosingBundle(executable);
        if (bundle.isEmpty())
            return flatpakID && Flatpak::applicationOfProcess(pid, procRoot) == bundleID;
        auto found = declares.constFind(bundle);
        if (found == declares.cend()) {
            const QVariant identifier = PropertyList::bundleInfo(bundle).value(QStringLiteral("CFBundleIdentifier"));
            // An identifier that is not a string counts as not declaring it.
            found = declares.insert(bundle, identifier.typeId() == QMetaType::QString && identifier.toString() == bundleID);
        }
        return *found;
    }, procRoot);
}

QSet<QString> flatpakApplications(const QString &procRoot)
{
    QSet<QString> ids;
    userProcesses([&](const QString &executable, pid_t pid) {
        // Programs of the host, bundles among them, run outside any sandbox.
        if (enclosingBundle(executable).isEmpty()) {
            const QString id = Flatpak::applicationOfProcess(pid, procRoot);
            if (!id.isEmpty())
                ids.insert(id);
        }
        // Always false: the walk is used only to fill ids, so no list is built.
        return false;
    }, procRoot);
    return ids;
}

bool isRunning(const RunningApplication &application)
{
    if (application.pid <= 0 || isZombie(application.pid))
        return false;
    return executableOf(application.pid) == application.executablePath;
}

bool terminate(const RunningApplication &application) { return sendSignal(application, SIGTERM); }

bool forceTerminate(const RunningApplication &application) { return sendSignal(application, SIGKILL); }

} // namespace RunningApplications
