#include "core/platform/FileInfo.h"
#include "core/platform/Mounts.h"
#include "tests/mounts/MountedInside.h"

#include <fcntl.h>
#include <unistd.h>

struct MountTableCase {
    const char *line;
    QByteArray mountPoint; // empty: the line names none
};

// The mount table writes a space, a tab, a newline and a backslash in a mount point as three
// octal digits; anything else after a backslash is itself.
TEST(MountTable, MountPointsAreReadWithTheirEscapesUndone)
{
    const MountTableCase cases[] = {
        {"36 35 98:0 /mnt1 /mnt2 rw,noatime master:1 - ext3 /dev/root rw,errors=continue", "/mnt2"},
        {"22 1 0:21 / / rw,relatime shared:1 - ext4 /dev/vda rw", "/"},
        {"40 22 0:33 / /home/u/My\\040Disk rw - tmpfs tmpfs rw", "/home/u/My Disk"},
        {"41 22 0:34 / /a\\011b\\012c\\134d rw - tmpfs tmpfs rw", "/a\tb\nc\\d"},
        {"42 22 0:35 / /odd\\9x\\04 rw - tmpfs tmpfs rw", "/odd\\9x\\04"},
        {"43 22 0:36 /deleted /x//deleted rw - ext4 /dev/vda rw", "/x//deleted"},
        {"", ""},
        {"garbage", ""},
    };
    for (const MountTableCase &c : cases) {
        SCOPED_TRACE(c.line);
        const QList<QByteArray> points = Mounts::mountPointsOf(QByteArray(c.line) + '\n');
        if (c.mountPoint.isEmpty())
            EXPECT_TRUE(points.isEmpty());
        else
            EXPECT_EQ(points, QList<QByteArray>{c.mountPoint});
    }
}

struct BoundaryCase {
    MountKind kind;
    Mounts::Boundary::Source source;
};

std::ostream &operator<<(std::ostream &out, const BoundaryCase &c)
{
    return out << c.kind << (c.source == Mounts::Boundary::Source::kernel ? "/kernel" : "/table");
}

class MountBoundaryTest : public MountedInsideTest, public ::testing::WithParamInterface<BoundaryCase>
{
};

// The top of a mount is told from the folder a walk starts in, by the kernel's mount ids or, as
// on a kernel without them, by the mount table: a bind mount of a folder of the same file system
// too, which has the device of the folder around it. A plain folder beside it, and the folder
// the bind mount shows (where it lies itself), are no mounts.
TEST_P(MountBoundaryTest, TellsTheTopOfAMountAndNothingElse)
{
    if (GetParam().source == Mounts::Boundary::Source::kernel) {
        struct stat st;
        std::optional<quint64> mountId;
        ASSERT_TRUE(Mounts::statAt(AT_FDCWD, FileNames::encode(home.path()).constData(), st, mountId));
        if (!mountId)
            GTEST_SKIP() << "the kernel gives no mount ids here (statx's STATX_MNT_ID, Linux 5.8 and later): the "
                            "rows that tell a mount by them have nothing to tell it by";
    }
    const QString mountPoint = home.filePath(QStringLiteral("victim/inner/mnt"));
    mountVolume(GetParam().kind, mountPoint);
    home.makeDir(QStringLiteral("victim/plain"));

    const int victim = ::open(FileNames::encode(home.filePath(QStringLiteral("victim"))).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(victim, 0);
    const Mounts::Boundary boundary(victim, GetParam().source);
    const auto crosses = [&](const char *name) {
        struct stat st;
        std::optional<quint64> mountId;
        EXPECT_TRUE(Mounts::statAt(victim, name, st, mountId)) << name;
        const int fd = ::openat(victim, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        EXPECT_GE(fd, 0) << name;
        struct stat opened;
        std::optional<quint64> openedId;
        EXPECT_TRUE(Mounts::statAt(fd, "", opened, openedId));
        const bool crossed = boundary.crossedInto(fd, opened, openedId);
        // Told by the entry's own status where the mount ids or the devices tell it.
        if (GetParam().source == Mounts::Boundary::Source::kernel || GetParam().kind == MountKind::tmpfs) {
            EXPECT_EQ(boundary.crossedBy(st, mountId), crossed) << name;
        }
        ::close(fd);
        return crossed;
    };
    EXPECT_TRUE(crosses("inner/mnt"));
    EXPECT_FALSE(crosses("inner"));
    EXPECT_FALSE(crosses("plain"));
    ::close(victim);

    EXPECT_TRUE(FileInfo::isMountPoint(mountPoint));
    EXPECT_FALSE(FileInfo::isMountPoint(home.filePath(QStringLiteral("victim/inner"))));
    EXPECT_EQ(Mounts::mountPointsInside(home.filePath(QStringLiteral("victim"))), QStringList{mountPoint});
    EXPECT_EQ(Mounts::mountPointsInside(home.filePath(QStringLiteral("victim/plain"))), QStringList{});
}

const BoundaryCase boundaryCases[] = {
    {MountKind::sameFileSystem, Mounts::Boundary::Source::kernel}, {MountKind::sameFileSystem, Mounts::Boundary::Source::table},
    {MountKind::tmpfs, Mounts::Boundary::Source::kernel},          {MountKind::tmpfs, Mounts::Boundary::Source::table},
    {MountKind::outsideTheHome, Mounts::Boundary::Source::kernel}, {MountKind::outsideTheHome, Mounts::Boundary::Source::table},
};
INSTANTIATE_TEST_SUITE_P(MountKinds, MountBoundaryTest, ::testing::ValuesIn(boundaryCases));

struct AtOrInsideCase {
    std::optional<MountKind> kind; // absent: a single file bind-mounted from outside the home
    Mounts::Boundary::Source source;
};

std::ostream &operator<<(std::ostream &out, const AtOrInsideCase &c)
{
    if (c.kind)
        out << *c.kind;
    else
        out << "aFile";
    return out << (c.source == Mounts::Boundary::Source::kernel ? "/kernel" : "/table");
}

class MountAtOrInsideTest : public MountedInsideTest, public ::testing::WithParamInterface<AtOrInsideCase>
{
};

// What a move looks for in the Trash after its rename: the mount point at the entry asked about,
// told by the kernel's mount ids or, as on a kernel without them, by the device number and the
// mount table (a bind mount of the same file system too); else the first mount point inside it, a
// name with a space, a newline and a backslash before digits read back whole. A plain folder or file
// beside it, and the folders that hold it, are asked about and hold none.
TEST_P(MountAtOrInsideTest, TellsTheMountAtTheEntryOrInsideItAndNothingElse)
{
    const AtOrInsideCase &c = GetParam();
    const QByteArray name = c.kind ? QByteArray("m a\nb\\134c") : QByteArray("m a\nb\\134c.bin");
    const QString inner = home.makeDir(QStringLiteral("victim/inner"));
    const QString mountPoint = inner + u'/' + FileNames::decode(name);
    if (c.kind)
        mountVolume(*c.kind, mountPoint);
    else
        mountFile(mountPoint);
    home.makeDir(QStringLiteral("victim/plain"));
    home.writeFile(QStringLiteral("victim/plain.bin"), "p");

    const auto ask = [&](const QString &folder, const QByteArray &entry) {
        const int fd = ::open(FileNames::encode(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        const std::optional<QString> found =
            Mounts::mountPointAtOrInsideAt(fd, entry, folder + u'/' + FileNames::decode(entry), c.source);
        ::close(fd);
        return found;
    };
    EXPECT_EQ(ask(inner, name), std::optional<QString>(mountPoint)) << "the entry itself";
    EXPECT_EQ(ask(home.filePath(QStringLiteral("victim")), "inner"), std::optional<QString>(mountPoint));
    EXPECT_EQ(ask(home.path(), "victim"), std::optional<QString>(mountPoint));
    EXPECT_EQ(ask(home.filePath(QStringLiteral("victim")), "plain"), std::nullopt);
    EXPECT_EQ(ask(home.filePath(QStringLiteral("victim")), "plain.bin"), std::nullopt);
    EXPECT_EQ(ask(home.filePath(QStringLiteral("victim")), "missing"), std::nullopt);
    EXPECT_TRUE(FileInfo::isMountPoint(mountPoint));
    EXPECT_FALSE(FileInfo::isMountPoint(home.filePath(QStringLiteral("victim/plain.bin"))));
}

const AtOrInsideCase atOrInsideCases[] = {
    {MountKind::sameFileSystem, Mounts::Boundary::Source::kernel}, {MountKind::sameFileSystem, Mounts::Boundary::Source::table},
    {MountKind::tmpfs, Mounts::Boundary::Source::kernel},          {MountKind::tmpfs, Mounts::Boundary::Source::table},
    {MountKind::outsideTheHome, Mounts::Boundary::Source::kernel}, {MountKind::outsideTheHome, Mounts::Boundary::Source::table},
    {std::nullopt, Mounts::Boundary::Source::kernel},              {std::nullopt, Mounts::Boundary::Source::table},
};
INSTANTIATE_TEST_SUITE_P(MountKinds, MountAtOrInsideTest, ::testing::ValuesIn(atOrInsideCases));
