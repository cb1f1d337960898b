/*
 * Enters a mount namespace of the process's own and makes mounts only inside it. enterNamespace()
 * records the new namespace's inode in g_namespace, or on each failure a reason in g_skipReason.
 * inPrivateNamespace() compares the calling thread's /proc/self/ns/mnt inode with it, so every
 * mount, unmount and detach is refused where that differs. Mount owns one mount and detaches it
 * when destroyed; detachAllUnder() clears whatever a test left below a folder.
 */
#include "tests/support/PrivateMounts.h"

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/Mounts.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PrivateMounts {
namespace {

const char *g_skipReason = "the test executable's main did not enter a private mount namespace";
// Zero means none entered: currentNamespace() also gives zero when it cannot tell, so
// inPrivateNamespace() demands a nonzero match.
ino_t g_namespace = 0; // the private namespace entered

ino_t currentNamespace()
{
    // A namespace is told by the inode of its /proc/self/ns/mnt link.
    struct stat st;
    return ::stat("/proc/self/ns/mnt", &st) == 0 ? st.st_ino : 0;
}

bool writeFile(const char *path, const QByteArray &text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // A short write counts as failure; the uid and gid maps must be given whole in one write.
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == ssize_t(text.size());
    ::close(fd);
    return written;
}

// Inside the private namespace, and in it still (every thread started since is).
bool inPrivateNamespace() { return g_namespace != 0 && currentNamespace() == g_namespace; }

void enterNamespace(bool userNamespace)
{
    const ino_t original = currentNamespace();
    if (original == 0) {
        g_skipReason = "no /proc/self/ns/mnt to tell a private mount namespace by";
        return;
    }
    // Read before unshare: once in a new user namespace, the ids no longer read as the user's own
    // until they are mapped.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    // Root first tries a mount namespace alone, which keeps the process's users as they are.
    bool entered = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0;
    if (!entered && !userNamespace) {
        g_skipReason = ::geteuid() == 0 ? "cannot make a private mount namespace here (unshare refused; a container that "
                                          "forbids it)"
                                        : "only root makes a private mount namespace for these tests";
        return;
    }
    if (!entered) {
        // An ordinary user (or root without the right to): a user namespace of its own lets it.
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
            g_skipReason = "cannot make a private mount namespace here (unshare refused; a container or a "
                           "system that forbids user namespaces)";
            return;
        }
        // setgroups must be denied before an unprivileged process may write gid_map; each map, for
        // example "1000 1000 1", maps that one id to itself.
        if (!writeFile("/proc/self/setgroups", "deny")
            || !writeFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            || !writeFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1")) {
            g_skipReason = "cannot map the user into a user namespace of its own";
            return;
        }
    }
    // Nothing mounted here may reach the namespace it came from.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
        g_skipReason = "cannot make the mounts of the new namespace private";
        return;
    }
    // Compared with the namespace before, so an unshare that changed nothing is not taken for a
    // private namespace.
    const ino_t now = currentNamespace();
    if (now == 0 || now == original) {
        g_skipReason = "the mount namespace did not change";
        return;
    }
    g_namespace = now;
    // Cleared only here, once every step has succeeded, so skipReason() reports nothing to skip
    // for.
    g_skipReason = nullptr;
}

} // namespace

void enter() { enterNamespace(true); }

void enterKeepingUsers() { enterNamespace(false); }

// When enter succeeded but the caller is no longer inside, no reason was recorded, so a general
// one is given.
const char *skipReason() { return inPrivateNamespace() ? nullptr : (g_skipReason ? g_skipReason : "not in the private mount namespace"); }

Mount Mount::bind(const QString &source, const QString &target)
{
    Mount made;
    made.m_target = target;
    if (!inPrivateNamespace()) {
        made.m_error = QStringLiteral("refused outside the private mount namespace");
        return made;
    }
    // MS_BIND without MS_REC: only the mount at source is bound, not those below it.
    made.m_mounted = ::mount(FileNames::encode(source).constData(), FileNames::encode(target).constData(), nullptr,
                             MS_BIND, nullptr) == 0;
    if (!made.m_mounted)
        made.m_error = QStringLiteral("bind mount: ") + FileOps::errnoText(errno);
    return made;
}

Mount Mount::tmpfs(const QString &target)
{
    Mount made;
    made.m_target = target;
    if (!inPrivateNamespace()) {
        made.m_error = QStringLiteral("refused outside the private mount namespace");
        return made;
    }
    // A 16 MiB tmpfs whose root folder has mode 0700.
    made.m_mounted =
        ::mount("tmpfs", FileNames::encode(target).constData(), "tmpfs", 0, "size=16m,mode=0700") == 0;
    if (!made.m_mounted)
        made.m_error = QStringLiteral("tmpfs: ") + FileOps::errnoText(errno);
    return made;
}

// The moved-from object ends with m_mounted false, so its destructor unmounts nothing.
Mount::Mount(Mount &&other) noexcept
    : m_target(std::move(other.m_target))
    , m_mounted(std::exchange(other.m_mounted, false))
    , m_error(std::move(other.m_error))
{
}

Mount::~Mount()
{
    // MNT_DETACH unmounts even a mount still in use, letting it go once the last user leaves.
    if (m_mounted && inPrivateNamespace())
        ::umount2(FileNames::encode(m_target).constData(), MNT_DETACH);
}

void detachAllUnder(const QString &folder)
{
    if (!inPrivateNamespace())
        return;
    // A folder that no longer resolves has nothing detached; one reached through a symbolic link
    // is compared by its real path.
    char *resolved = ::realpath(FileNames::encode(folder).constData(), nullptr);
    if (!resolved)
        return;
    const QByteArray real(resolved);
    std::free(resolved);
    QList<QByteArray> below;
    for (const QByteArray &point : Mounts::mountPoints()) {
        // The appended slash keeps /a/bc from counting as below /a/b.
        if (point == real || point.startsWith(real + '/'))
            below.append(point);
    }
    // The deepest first, and each as often as it is listed (mounts stacked on one folder).
    std::sort(below.begin(), below.end(), [](const QByteArray &a, const QByteArray &b) { return a.size() > b.size(); });
    // Failures are ignored: whatever stays mounted is left to the removal that follows.
    for (const QByteArray &point : below)
        ::umount2(point.constData(), MNT_DETACH);
}

} // namespace PrivateMounts
