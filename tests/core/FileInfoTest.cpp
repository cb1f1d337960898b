/*
 * Tests FileInfo: one lstat-based snapshot of a path with its sizes, flags and modification time,
 * mount-point checks both by path and by folder descriptor plus name, and helpers that judge names
 * alone. It also checks that Paths resolves the home and the standard folders inside the temporary
 * home set up by TempHomeTest.
 */
#include "core/platform/FileInfo.h"
#include "core/platform/Paths.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

class FileInfoTest : public TempHomeTest {};

TEST_F(FileInfoTest, OneLstatGivesSizesFlagsAndNeverFollowsLinks)
{
    const QString file = home.writeSizedFile(QStringLiteral("a/data.bin"), 10000);
    const QString bundle = home.makeDir(QStringLiteral("a/Tool.app"));
    const QString link = home.filePath(QStringLiteral("a/link"));
    ASSERT_TRUE(QFile::link(bundle, link));

    const auto f = FileInfo::stat(file);
    ASSERT_TRUE(f.has_value());
    EXPECT_EQ(f->logicalSize, 10000);
    // The allocated size counts storage blocks, which depend on the file system, so only a lower
    // bound is checked.
    EXPECT_GE(f->allocatedSize, 8192);
    EXPECT_TRUE(f->isRegular);
    EXPECT_FALSE(f->isDirectory);
    EXPECT_TRUE(f->modified.isValid());

    const auto b = FileInfo::stat(bundle);
    ASSERT_TRUE(b.has_value());
    EXPECT_TRUE(b->isDirectory);
    // A folder whose name ends in a package extension is flagged as a package.
    EXPECT_TRUE(b->isPackage);

    const auto l = FileInfo::stat(link);
    ASSERT_TRUE(l.has_value());
    // The snapshot describes the link itself, so isDirectory stays false although the target is a
    // folder.
    EXPECT_TRUE(l->isSymlink);
    EXPECT_FALSE(l->isDirectory);

    EXPECT_FALSE(FileInfo::stat(home.filePath(QStringLiteral("missing"))).has_value());
}

// Only asks: nothing here is moved or changed, the machine's own mount points included.
TEST_F(FileInfoTest, AMountPointIsTheFolderAFileSystemIsMountedAtNeverALinkToIt)
{
    const QString folder = home.makeDir(QStringLiteral("Disk"));
    const QString file = home.writeFile(QStringLiteral("Disk/file.txt"), "f");
    const QString link = home.filePath(QStringLiteral("link-to-proc"));
    // The link points at a mount point, but a link is never one itself.
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc"), link));
    const struct {
        QString path;
        bool mounted;
    } cases[] = {
        {QStringLiteral("/"), true},
        {QStringLiteral("/proc"), true},
        {QStringLiteral("/proc/"), true},
        {QStringLiteral("/proc/self"), false},
        {home.path(), false},
        {folder, false},
        {file, false},
        {link, false},
        {home.filePath(QStringLiteral("missing")), false},
        {QString(), false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FileInfo::isMountPoint(c.path), c.mounted) << c.path.toStdString();
        // Asked through the folder that holds it (the top folder has none).
        const QFileInfo entry(QDir::cleanPath(c.path));
        if (c.path.isEmpty() || entry.fileName().isEmpty())
            continue;
        // An O_PATH descriptor is enough for the *at-style check and needs no read permission on
        // the folder.
        const int folderFd = ::open(QFile::encodeName(entry.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folderFd, 0) << entry.path().toStdString();
        EXPECT_EQ(FileInfo::isMountPointAt(folderFd, QFile::encodeName(entry.fileName())), c.mounted) << c.path.toStdString();
        ::close(folderFd);
    }
}

TEST(FileInfoNames, PackagesHiddenAndContentTypes)
{
    // The extension is matched without regard to case.
    EXPECT_TRUE(FileInfo::hasPackageExtension(u"Mail.APP"));
    EXPECT_TRUE(FileInfo::hasPackageExtension(u"Build.xcarchive"));
    EXPECT_FALSE(FileInfo::hasPackageExtension(u"notes.txt"));
    // A name that is only ".app" has no base before the dot, so it is not a package name.
    EXPECT_FALSE(FileInfo::hasPackageExtension(u".app"));
    EXPECT_TRUE(FileInfo::isHiddenName(u".git"));
    EXPECT_EQ(FileInfo::contentType(QStringLiteral("/x/photo.png"), false), QStringLiteral("image/png"));
    // With the directory flag set, the type is "inode/directory" whatever the name.
    EXPECT_EQ(FileInfo::contentType(QStringLiteral("/x/dir"), true), QStringLiteral("inode/directory"));
}

TEST_F(FileInfoTest, StandardFoldersLiveInTheTemporaryHome)
{
    EXPECT_EQ(Paths::homePath(), home.path());
    const QStringList movies = Paths::standardFolderCandidates(Paths::StandardFolder::movies);
    // Both "Videos" and "Movies" are offered as candidates for the movies folder.
    EXPECT_TRUE(movies.contains(home.path() + QStringLiteral("/Videos")));
    EXPECT_TRUE(movies.contains(home.path() + QStringLiteral("/Movies")));
    for (const QString &p : movies)
        EXPECT_TRUE(p.startsWith(home.path()));
}

} // namespace

