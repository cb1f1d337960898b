/*
 * Implements TempHome. The constructor creates the scratch folder (under the default temporary
 * folder, or under one that uid 65534 can reach), keeps the HOME it found, then points HOME and
 * the XDG folders at the new folder and reopens the preferences there. The destructor points
 * everything back at the kept HOME. The fixture writers turn a relative path into one inside the
 * home, create missing parent folders first, and throw std::runtime_error on any failure, so a
 * test stops instead of running on a fixture that is not there.
 */
#include "tests/support/TempHome.h"

#include "core/platform/FileNames.h"
#include "core/services/Preferences.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/OtherUser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

void pointEnvironmentAt(const QString &home)
{
    pointHomeEnvironmentAt(home);
    // Both XDG folders exist before the preferences are reopened, so a fresh home already has its
    // config and data folders.
    QDir().mkpath(home + QStringLiteral("/.config"));
    QDir().mkpath(home + QStringLiteral("/.local/share"));
    Preferences::shared().reload();
}

// The template of the home's folder; empty for the default one in the temporary folder.
QString homeTemplate(TempHome::ReachedBy reachedBy)
{
    // An empty template makes ScratchFolder fall back to the application's default temporary
    // folder.
    if (reachedBy == TempHome::ReachedBy::ThisUser)
        return QString();
    // An empty answer means no candidate folder is reachable by the other user; throwing stops the
    // test before any home is made.
    const QString base = OtherUser::reachableTemporaryFolder();
    if (base.isEmpty())
        throw std::runtime_error("no temporary folder that uid 65534 can reach, nor /tmp, /var/tmp or /dev/shm");
    // QTemporaryDir replaces the trailing XXXXXX with random characters, so each home gets a
    // distinct name under the reachable base.
    return base + QStringLiteral("/tallowbracken-test-XXXXXX");
}

} // namespace

TempHome::TempHome(ReachedBy reachedBy)
    : m_dir(homeTemplate(reachedBy))
    , m_previousHome(qgetenv("HOME"))
{
    // Throwing here keeps HOME from ever pointing at a folder that does not exist.
    if (!m_dir.isValid())
        throw std::runtime_error("cannot create a temporary home folder");
    pointEnvironmentAt(m_dir.path());
}

TempHome::~TempHome()
{
    // Back to the process-wide temporary home that the test main set up.
    pointEnvironmentAt(QFile::decodeName(m_previousHome));
}

QString TempHome::filePath(const QString &relative) const { return m_dir.filePath(relative); }

QString TempHome::makeDir(const QString &relative) const
{
    const QString p = filePath(relative);
    // mkpath creates every missing parent, and a folder that is already there is not an error.
    QDir().mkpath(p);
    return p;
}

QString TempHome::writeFile(const QString &relative, const QByteArray &contents) const
{
    const QString p = filePath(relative);
    // Parents are made first, so a nested path such as "Library/Caches/x/blob" can be opened.
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile file(p);
    // A short write counts as failure: the count QFile reports must equal the size of the
    // contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(contents) != contents.size())
        throw std::runtime_error("cannot write fixture file");
    return p;
}

QString TempHome::writeFileNamedBytes(const QString &relativeFolder, const QByteArray &name, const QByteArray &contents,
                                      qint64 size) const
{
    const QString folder = makeDir(relativeFolder);
    // The name is appended as raw bytes to the encoded folder, so bytes that are not UTF-8 reach
    // open() unchanged.
    const QByteArray path = FileNames::encode(folder) + '/' + name;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // ftruncate runs only when `size` exceeds the contents, and it extends the file with a hole:
    // with 4 bytes of contents and size 4096, 4092 unwritten bytes follow. A smaller size leaves
    // the file exactly as it was written.
    const bool written = fd >= 0 && ::write(fd, contents.constData(), contents.size()) == contents.size()
                         && (size <= contents.size() || ::ftruncate(fd, size) == 0);
    // The descriptor is closed whether or not writing succeeded, before any throw.
    if (fd >= 0)
        ::close(fd);
    if (!written)
        throw std::runtime_error("cannot write fixture file");
    return FileNames::decode(path);
}

QString TempHome::writeSizedFile(const QString &relative, qint64 size, char fill) const
{
    const QString p = filePath(relative);
    QDir().mkpath(QFileInfo(p).absolutePath());
    QFile file(p);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write fixture file");
    // Writes in 64 KiB chunks; size 150000 gives writes of 65536, 65536 and 18928. A size of zero
    // or less writes nothing and leaves an empty file.
    const QByteArray chunk(64 * 1024, fill);
    qint64 left = size;
    while (left > 0) {
        const qint64 n = std::min<qint64>(left, chunk.size());
        if (file.write(chunk.constData(), n) != n)
            throw std::runtime_error("cannot write fixture file");
        left -= n;
    }
    return p;
}
