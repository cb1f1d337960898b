#include "tests/support/ScratchFolder.h"

#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"

#include <QDir>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens the folder `name` of the folder open at `parentFd`, without following a link; a folder
// its owner may not enter gets the owner's rights first.
int openOwnFolder(int parentFd, const char *name)
{
    int fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0 && errno == EACCES && ::fchmodat(parentFd, name, S_IRWXU, 0) == 0)
        fd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

// Gives the owner every right on the folder open at `fd` and on each folder below it.
void makeOwnerWritable(int fd)
{
    ::fchmod(fd, S_IRWXU);
    const int listFd = ::dup(fd);
    DIR *dir = listFd < 0 ? nullptr : ::fdopendir(listFd);
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const struct dirent *entry = ::readdir(dir)) {
        const QByteArrayView name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat st;
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode))
            continue;
        const int child = openOwnFolder(fd, entry->d_name);
        if (child >= 0) {
            makeOwnerWritable(child);
            ::close(child);
        }
    }
    ::closedir(dir);
}

} // namespace

ScratchFolder::ScratchFolder(const QString &templatePath)
    : m_dir(templatePath.isEmpty() ? QDir::tempPath() + QStringLiteral("/tallowbracken-test-XXXXXX") : templatePath)
{
    m_dir.setAutoRemove(false);
}

ScratchFolder::~ScratchFolder()
{
    if (m_dir.isValid())
        removeScratchTree(m_dir.path());
}

void removeScratchTree(const QString &path)
{
    const int fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        makeOwnerWritable(fd);
        ::close(fd);
    }
    FileOps::removeRecursively(path);
}
