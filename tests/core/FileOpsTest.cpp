/*
 * Exercises the platform layer's removal, Trash and process helpers against real files in a
 * temporary home provided by the fixture. The removal tests check that symbolic links are removed
 * and never followed, that removal continues past a failure, and that freed bytes count only data
 * whose last hard link goes. The removal-beneath tests add a containing folder that the item must
 * lie strictly inside, with no link on the way and no crossing onto another file system. The Trash
 * tests cover the home Trash, shared-volume Trash folders chosen by ownership and mode, records
 * that are claimed and then released on failure, and rechecks of the item just before and after
 * the rename. Tests needing root, a mount or the immutable flag skip when those are not available.
 */
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Process.h"
#include "tests/support/ImmutableFlag.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/LoopMount.h"
#include "core/services/FileRemover.h"
#include "core/services/CleanRemoval.h"
#include "core/models/ListedItem.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/ChangedAfterScan.h"
#include "tests/support/SwappedNames.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <ostream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Every test uses the fixture's `home` helper to build paths, folders and files under a fresh
// temporary home, so each test starts from an empty tree.
class FileOpsTest : public TempHomeTest {};

TEST_F(FileOpsTest, RemovalUnlinksLinksAndNeverWalksThroughThem)
{
    // The folder outside Target is reached only through a symbolic link placed inside Target, so
    // it survives only if removal unlinks the link instead of descending through it.
    const QString outside = home.makeDir(QStringLiteral("Keep"));
    home.writeFile(QStringLiteral("Keep/precious.txt"), "keep me");
    home.writeSizedFile(QStringLiteral("Target/a/b/file.bin"), 20000);
    ASSERT_TRUE(QFile::link(outside, home.filePath(QStringLiteral("Target/a/linkToKeep"))));
    // This link points at a path that never exists, so removal must handle an entry whose target
    // cannot be inspected.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("nowhere")), home.filePath(QStringLiteral("Target/dangling"))));

    QString error;
    qint64 bytes = 0;
    EXPECT_TRUE(FileOps::removeRecursively(home.filePath(QStringLiteral("Target")), &error, &bytes)) << error.toStdString();
    EXPECT_FALSE(FileOps::exists(home.filePath(QStringLiteral("Target"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Keep/precious.txt"))));
    // The reported total must cover at least the one 20000-byte file; it may be larger because the
    // folders' own allocation can count too.
    EXPECT_GE(bytes, 20000);
}

TEST_F(FileOpsTest, ALinkGivenDirectlyIsRemovedItselfEvenWhenDangling)
{
    const QString target = home.makeDir(QStringLiteral("Real"));
    const QString link = home.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(target, link));
    // Given directly, the link is the item: only the link goes, and the folder it names is kept.
    EXPECT_TRUE(FileOps::removeRecursively(link));
    EXPECT_TRUE(QDir(target).exists());

    const QString dangling = home.filePath(QStringLiteral("dangling"));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("gone")), dangling));
    // FileOps::exists must report a dangling link as present, which QFile::exists would not, since
    // that checks the link's target.
    EXPECT_TRUE(FileOps::exists(dangling));
    EXPECT_TRUE(FileOps::removeRecursively(dangling));
    EXPECT_FALSE(FileOps::exists(dangling));
}

TEST_F(FileOpsTest, ALinkNamedWithATrailingSlashOrDotIsNeverFollowed)
{
    home.writeFile(QStringLiteral("Real/sub/keep.txt"), "keep");
    home.writeFile(QStringLiteral("Real/keep2.txt"), "keep");
    const QString link = home.filePath(QStringLiteral("link"));
    // Each pass remakes the link because the previous pass removed it; the suffixes would make
    // path resolution follow the link into Real.
    for (const QString &suffix : {QStringLiteral("/"), QStringLiteral("//"), QStringLiteral("/.")}) {
        ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Real")), link));
        QString error;
        EXPECT_TRUE(FileOps::removeRecursively(link + suffix, &error)) << error.toStdString();
        EXPECT_FALSE(FileOps::exists(link)) << "the link itself goes, written " << suffix.toStdString();
        EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Real/sub/keep.txt"))));
        EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Real/keep2.txt"))));
    }
    // ".." names whatever the kernel finds above the link's target: refused like rm does.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Real/sub")), link));
    QString error;
    // Unlike the suffixes above, "/.." is refused outright with an error, and nothing under Real
    // is touched.
    EXPECT_FALSE(FileOps::removeRecursively(link + QStringLiteral("/.."), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Real/keep2.txt"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Real/sub/keep.txt"))));
}

TEST_F(FileOpsTest, PartialFailureCarriesOnAndReportsTheFirstError)
{
    home.writeFile(QStringLiteral("T/stuck/locked.txt"), "x");
    home.writeFile(QStringLiteral("T/free.txt"), "y");
    home.writeFile(QStringLiteral("T/stuck/loose.txt"), "z");
    // The flag is held for the object's lifetime, so the locked file cannot be unlinked during
    // removal and the test cleanup can still delete it afterwards.
    ImmutableFlag flag(home.filePath(QStringLiteral("T/stuck/locked.txt")));
    if (!flag.isSet())
        GTEST_SKIP() << "cannot set the immutable flag here (needs the capability and a file system that has it)";
    QString error;
    qint64 bytes = 0;
    // Removal returns false because one entry stayed, yet its siblings and the file next to it in
    // the same folder are still removed.
    EXPECT_FALSE(FileOps::removeRecursively(home.filePath(QStringLiteral("T")), &error, &bytes));
    // The error names the first entry that failed, here the locked file.
    EXPECT_TRUE(error.contains(QStringLiteral("locked.txt"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("T/free.txt"))));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("T/stuck/loose.txt"))));
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("T/stuck/locked.txt"))));
    EXPECT_GT(bytes, 0) << "what was removed is counted";
}

TEST_F(FileOpsTest, AFileWithOtherLinksCountsOnlyWhenItsLastLinkGoes)
{
    const QString keep = home.writeSizedFile(QStringLiteral("Keep/original.bin"), 40000);
    const QString own = home.writeSizedFile(QStringLiteral("Target/own.bin"), 12000);
    const QString pair = home.writeSizedFile(QStringLiteral("Target/pair-a.bin"), 8000);
    home.makeDir(QStringLiteral("Target/sub"));
    // A raw ::link makes a hard link; QFile::link would make a symbolic one, which is not what
    // this test measures.
    const auto hardLink = [](const QString &existing, const QString &added) {
        return ::link(QFile::encodeName(existing).constData(), QFile::encodeName(added).constData()) == 0;
    };
    // shared.bin is a second link to data whose first link lies outside Target, so deleting it
    // frees nothing.
    ASSERT_TRUE(hardLink(keep, home.filePath(QStringLiteral("Target/shared.bin"))));
    // Both links of pair's data lie inside Target, so the data is freed when the second of them
    // goes and counts exactly once.
    ASSERT_TRUE(hardLink(pair, home.filePath(QStringLiteral("Target/sub/pair-b.bin"))));
    // What really goes: the folders, the file of its own, and the pair's data once (both its
    // links are inside). The data of the file linked from outside stays on disk.
    const qint64 freedForReal = allocatedSize(home.filePath(QStringLiteral("Target"))) + allocatedSize(home.filePath(QStringLiteral("Target/sub")))
                                + allocatedSize(own) + allocatedSize(pair);

    QString error;
    qint64 bytes = 0;
    // The expected total equals the sum below exactly, so neither shared.bin nor the second link
    // of the pair may add to it.
    ASSERT_TRUE(FileOps::removeRecursively(home.filePath(QStringLiteral("Target")), &error, &bytes)) << error.toStdString();
    EXPECT_EQ(bytes, freedForReal);
    EXPECT_TRUE(QFile::exists(keep));

    // A single file given directly: nothing freed while another link holds its data.
    const QString alias = home.filePath(QStringLiteral("alias.bin"));
    ASSERT_TRUE(hardLink(keep, alias));
    bytes = 0;
    // While keep still links the data, removing alias frees nothing and the count stays 0.
    ASSERT_TRUE(FileOps::removeRecursively(alias, &error, &bytes));
    EXPECT_EQ(bytes, 0);
    const qint64 keepBytes = allocatedSize(keep);
    // With alias gone keep is the last link, so its removal reports the file's whole allocated
    // size.
    ASSERT_TRUE(FileOps::removeRecursively(keep, &error, &bytes));
    EXPECT_EQ(bytes, keepBytes);
}

// ---- Removal beneath a trusted folder -------------------------------------------------------

struct SwapCase {
    // Used as the test-name suffix and in failure messages.
    const char *label;
    const char *linkedLevel; // the folder replaced by a link into a decoy tree of the same shape
    // True only when the link replaces the item itself, which removal then unlinks; at any higher
    // level removal is refused.
    bool removesTheLinkItself;
};

// Googletest calls this overload to print a parameter in failure messages, so only the label is
// shown.
void PrintTo(const SwapCase &c, std::ostream *os) { *os << c.label; }

// Parameterised over the folder level that becomes a link into a copy of the same tree under
// Decoy.
class RemovalBeneathTest : public FileOpsTest, public ::testing::WithParamInterface<SwapCase> {};

TEST_P(RemovalBeneathTest, ALinkAtAnyLevelBelowTheTrustedFolderIsNeverFollowed)
{
    // The item lies three levels below home, so there are three places where a link can stand in
    // for a real folder.
    const QString item = QStringLiteral("Library/Caches/com.example.app");
    home.writeFile(item + QStringLiteral("/cache.db"), "cache");
    const QString precious = home.writeFile(QStringLiteral("Decoy/") + item + QStringLiteral("/precious.txt"), "keep");
    const QString level = QString::fromUtf8(GetParam().linkedLevel);
    // The real folder at the chosen level is deleted first so that its name is free for the link,
    // which resolves to the same relative shape under Decoy.
    ASSERT_TRUE(FileOps::removeRecursively(home.filePath(level)));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Decoy/") + level), home.filePath(level)));

    QString error;
    qint64 bytes = 0;
    // home.path() is the folder that every component below it must be opened from, one level at a
    // time.
    const bool removed = FileOps::removeBeneath(home.path(), home.filePath(item), &error, &bytes);
    // Whatever the level, precious.txt in the decoy tree must stay, since reaching it would mean
    // following the link.
    EXPECT_TRUE(QFile::exists(precious));
    if (GetParam().removesTheLinkItself) {
        EXPECT_TRUE(removed) << error.toStdString();
        EXPECT_FALSE(FileOps::exists(home.filePath(item)));
    } else {
        EXPECT_FALSE(removed);
        // The link is named and said to be one, not the item behind it taken for a missing folder.
        EXPECT_EQ(error, home.filePath(level) + QStringLiteral(": a link, not a folder; left alone"));
        // A refusal at a link above the item removes nothing, so no bytes are reported.
        EXPECT_EQ(bytes, 0);
        EXPECT_TRUE(FileOps::exists(home.filePath(level)));
    }
}

// Three cases: the link directly below home, the link in the middle, and the link replacing the
// item itself.
INSTANTIATE_TEST_SUITE_P(
    Levels, RemovalBeneathTest,
    ::testing::Values(SwapCase{"childOfTheTrustedFolder", "Library", false},
                      SwapCase{"folderInTheMiddle", "Library/Caches", false},
                      SwapCase{"theItemItself", "Library/Caches/com.example.app", true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(FileOpsTest, RemovalBeneathRefusesWhatIsNotStrictlyInsideTheTrustedFolder)
{
    // Each path in the loop below resolves either to the containing folder itself or outside it,
    // or is not an absolute path.
    const QString trusted = home.makeDir(QStringLiteral("Trusted"));
    const QString inside = home.writeFile(QStringLiteral("Trusted/a/file.txt"), "x");
    const QString sibling = home.writeFile(QStringLiteral("TrustedData/file.txt"), "x");
    const QString outside = home.writeFile(QStringLiteral("Other/file.txt"), "x");
    // TrustedData shares a string prefix with Trusted, so a plain prefix test would accept it;
    // "/a/.." resolves to the containing folder itself, and "/a/../../Other" escapes it.
    for (const QString &path : {trusted, trusted + u'/', sibling, outside, trusted + QStringLiteral("/a/../../Other/file.txt"),
                                trusted + QStringLiteral("/a/.."), QStringLiteral("Trusted/a/file.txt"), QString()}) {
        QString error;
        // Each refused path must also come with a non-empty error message.
        EXPECT_FALSE(FileOps::removeBeneath(trusted, path, &error)) << path.toStdString();
        EXPECT_FALSE(error.isEmpty()) << path.toStdString();
    }
    // The three files survive every refused request in the loop above.
    EXPECT_TRUE(QFile::exists(inside));
    EXPECT_TRUE(QFile::exists(sibling));
    EXPECT_TRUE(QFile::exists(outside));
    // Written with a trailing slash, doubled or "." components, the item is still found.
    QString error;
    // Both arguments are normalised before the comparison, so "//./a/" still names Trusted/a;
    // afterwards Trusted itself remains.
    EXPECT_TRUE(FileOps::removeBeneath(trusted + u'/', trusted + QStringLiteral("//./a/"), &error)) << error.toStdString();
    EXPECT_FALSE(FileOps::exists(home.filePath(QStringLiteral("Trusted/a"))));
    EXPECT_TRUE(QDir(trusted).exists());
}

TEST_F(FileOpsTest, OpeningAFolderBeneathATrustedOneRefusesALinkOnTheWay)
{
    home.makeDir(QStringLiteral("Root/a/b"));
    home.makeDir(QStringLiteral("Elsewhere/b"));
    // Success hands back an open descriptor, which the caller must close.
    const int fd = FileOps::openFolderBeneath(home.filePath(QStringLiteral("Root")), home.filePath(QStringLiteral("Root/a/b")));
    EXPECT_GE(fd, 0);
    if (fd >= 0)
        ::close(fd);
    ASSERT_TRUE(FileOps::removeRecursively(home.filePath(QStringLiteral("Root/a"))));
    // Root/a becomes a link to Elsewhere, which has its own b, so a lookup that followed links
    // would succeed.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Elsewhere")), home.filePath(QStringLiteral("Root/a"))));
    // Both the deeper folder and the link itself are refused, each with a negative result.
    EXPECT_LT(FileOps::openFolderBeneath(home.filePath(QStringLiteral("Root")), home.filePath(QStringLiteral("Root/a/b"))), 0);
    EXPECT_LT(FileOps::openFolderBeneath(home.filePath(QStringLiteral("Root")), home.filePath(QStringLiteral("Root/a"))), 0);
}

// A tmpfs mounted at a folder for the life of the object (needs root).
class TmpfsMount
{
public:
    // Creates the folder first so that the mount point exists; mounts only when the effective uid
    // is 0, otherwise the object simply reports not mounted.
    explicit TmpfsMount(const QString &folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        if (::geteuid() == 0)
            m_mounted = Process::run(QStringLiteral("/usr/bin/mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                                        QStringLiteral("tmpfs"), folder})
                            .succeeded();
    }
    // Unmounts only what this object mounted. Objects declared later are destroyed first, so a
    // mount nested inside another is undone before its parent.
    ~TmpfsMount()
    {
        if (m_mounted)
            Process::run(QStringLiteral("/usr/bin/umount"), {m_folder});
    }
    bool isMounted() const { return m_mounted; }

private:
    QString m_folder;
    // Stays false unless the mount command ran and succeeded.
    bool m_mounted = false;
};

TEST_F(FileOpsTest, RemovalStaysOnTheFileSystemOfTheFolderThatHoldsTheItem)
{
    // a.bin is written before any mount, so it lies on the home file system under Cache/app.
    home.writeFile(QStringLiteral("Cache/app/a.bin"), "a");
    // The tmpfs sits inside the item, so removal of Cache/app meets a different file system part
    // way down.
    TmpfsMount inner(home.filePath(QStringLiteral("Cache/app/mounted")));
    // Here the folder asked for is the mount point itself.
    TmpfsMount whole(home.filePath(QStringLiteral("Cache/whole")));
    if (!inner.isMounted() || !whole.isMounted())
        GTEST_SKIP() << "needs root to mount a tmpfs";
    const QString onMount = home.writeFile(QStringLiteral("Cache/app/mounted/data.bin"), "on another file system");
    const QString onWhole = home.writeFile(QStringLiteral("Cache/whole/data.bin"), "the item itself is a mount");

    // Both entry points are run against the same layout, and each must behave the same way.
    for (const bool beneath : {true, false}) {
        SCOPED_TRACE(beneath ? "removeBeneath" : "removeRecursively");
        // b.bin is written again on each pass because the previous pass removed it.
        home.writeFile(QStringLiteral("Cache/app/b.bin"), "b");
        QString error;
        const QString app = home.filePath(QStringLiteral("Cache/app"));
        const bool removed = beneath ? FileOps::removeBeneath(home.path(), app, &error) : FileOps::removeRecursively(app, &error);
        // The result is false because the mounted folder stayed, yet entries on the item's own
        // file system are still removed.
        EXPECT_FALSE(removed);
        EXPECT_TRUE(error.contains(QStringLiteral("different file system"))) << error.toStdString();
        EXPECT_TRUE(QFile::exists(onMount));
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Cache/app/b.bin"))));

        const QString wholeMount = home.filePath(QStringLiteral("Cache/whole"));
        // A folder that is itself a mount point is refused, and its contents stay.
        EXPECT_FALSE(beneath ? FileOps::removeBeneath(home.path(), wholeMount, &error) : FileOps::removeRecursively(wholeMount, &error));
        EXPECT_TRUE(QFile::exists(onWhole));
    }
    // a.bin was removed on the first pass, together with b.bin.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Cache/app/a.bin"))));
}

TEST_F(FileOpsTest, AMountedFolderIsNotMovedToTheTrashAndTheRefusalNamesIt)
{
    // The mounted folder lies on a volume of its own too, so that whatever a move did would stay
    // on it: nothing may reach the Trash of the volume that holds the temporary folders.
    TmpfsMount volume(home.filePath(QStringLiteral("Volume")));
    if (!volume.isMounted())
        GTEST_SKIP() << "needs root to mount a tmpfs";
    // Root was shown to be available by the first mount, so this one must succeed too.
    TmpfsMount disk(home.filePath(QStringLiteral("Volume/disk")));
    ASSERT_TRUE(disk.isMounted());
    const QString mounted = home.filePath(QStringLiteral("Volume/disk"));
    const QString inside = home.writeFile(QStringLiteral("Volume/disk/movie.mkv"), "movie");

    // Asked by path, and from the folder that holds it reached from a trusted folder.
    const std::function<bool(const QString &, QString *)> movers[] = {
        [](const QString &path, QString *error) { return FileOps::moveToTrash(path + u'/', error); },
        CleanRemoval::trashMoverBeneath({home.path()}),
    };
    for (const auto &move : movers) {
        QString error;
        EXPECT_FALSE(move(mounted, &error));
        // Both movers must give exactly this message, naming the path that was asked for.
        EXPECT_EQ(error, mounted + QStringLiteral(": a mounted folder cannot be moved to the Trash"));
    }
    EXPECT_TRUE(QFile::exists(inside));
    const QString uid = QString::number(::getuid());
    // Neither the home Trash nor a per-user Trash on the outer volume may have been created.
    for (const QString &trash : {FreedesktopTrash::homeTrashPath(), home.filePath(QStringLiteral("Volume/.Trash-")) + uid})
        EXPECT_FALSE(FileOps::exists(trash)) << trash.toStdString();
}

// The same refusal of the mover that reaches the item from a trusted folder (the uninstaller's),
// the mount table stood in for, so that it is caught wherever the suite runs: the mounted folder
// stays whole and no Trash is made for it, while a folder beside it that is not mounted goes.
TEST_F(FileOpsTest, TheTrustedFolderTrashMoverRefusesAMountedFolderWhereverTheSuiteRuns)
{
    const QString mounted = home.makeDir(QStringLiteral("Media/disk"));
    const QString inside = home.writeFile(QStringLiteral("Media/disk/movie.mkv"), "movie");
    const QString plain = home.makeDir(QStringLiteral("Media/plain"));
    // The stub makes only the chosen folder count as a mount point, which lets this run without
    // root or a real mount.
    const FreedesktopTrash::MountPointTest isMountPoint = [&](const QString &path) { return path == mounted; };
    const auto move = CleanRemoval::trashMoverBeneath({home.path()}, isMountPoint);

    QString error;
    EXPECT_FALSE(move(mounted, &error));
    EXPECT_EQ(error, mounted + QStringLiteral(": a mounted folder cannot be moved to the Trash"));
    EXPECT_TRUE(QFile::exists(inside));
    // The refusal must come before any Trash folder is made for the mounted folder.
    EXPECT_FALSE(FileOps::exists(FreedesktopTrash::homeTrashPath())) << "a Trash was made for the mounted folder";

    // The folder beside it passes the same stub and lands in the home Trash under its own name.
    EXPECT_TRUE(move(plain, &error)) << error.toStdString();
    EXPECT_FALSE(FileOps::exists(plain));
    EXPECT_TRUE(FileOps::exists(FreedesktopTrash::homeTrashPath() + QStringLiteral("/files/plain")));
}

TEST_F(FileOpsTest, MoveToTrashLandsInTheHomeTrashWithItsInfo)
{
    const QString file = home.writeFile(QStringLiteral("Documents/report.txt"), "text");
    QString error;
    QString inTrash;
    // The third argument receives the path under which the item now lies in the Trash.
    ASSERT_TRUE(FileOps::moveToTrash(file, &error, &inTrash)) << error.toStdString();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(inTrash.startsWith(home.path() + QStringLiteral("/.local/share/Trash/files/")));
    EXPECT_TRUE(QFile::exists(home.path() + QStringLiteral("/.local/share/Trash/info/report.txt.trashinfo")));
    // Asked a second time, the item is gone, so the move fails with a message.
    EXPECT_FALSE(FileOps::moveToTrash(file, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(FileOpsTest, MovingTheSameNameTwiceKeepsBothEntriesAndRecords)
{
    QStringList landed;
    for (int i = 0; i < 2; ++i) {
        // Both folders are called report, so the second move must pick a different name in the
        // Trash.
        const QString folder = home.makeDir(QStringLiteral("Place%1/report").arg(i));
        home.writeFile(QStringLiteral("Place%1/report/inside.txt").arg(i), QByteArray::number(i));
        QString error;
        QString inTrash;
        ASSERT_TRUE(FileOps::moveToTrash(folder, &error, &inTrash)) << error.toStdString();
        EXPECT_FALSE(FileOps::exists(folder));
        landed.append(inTrash);
    }
    // The two entries land under different names, so neither overwrote the other.
    ASSERT_NE(landed[0], landed[1]);
    for (int i = 0; i < 2; ++i) {
        QFile inside(landed[i] + QStringLiteral("/inside.txt"));
        ASSERT_TRUE(inside.open(QIODevice::ReadOnly));
        EXPECT_EQ(inside.readAll(), QByteArray::number(i));
        // The record's file name is the Trash entry's name plus ".trashinfo", whatever suffix the
        // entry was given.
        const QString record = home.path() + QStringLiteral("/.local/share/Trash/info/") + QFileInfo(landed[i]).fileName()
                               + QStringLiteral(".trashinfo");
        QFile info(record);
        ASSERT_TRUE(info.open(QIODevice::ReadOnly)) << record.toStdString();
        // The original path is stored percent-encoded, keeping "/" as it is; each record must name
        // its own Place folder.
        EXPECT_TRUE(info.readAll().contains("Path=" + QUrl::toPercentEncoding(home.filePath(QStringLiteral("Place%1/report").arg(i)), "/")));
    }
}

// A volume whose top folder everyone may write (as a /tmp on tmpfs), where another local user
// (simulated by giving folders to another uid) may have made Trash folders first. A move lands
// only in a per-user Trash folder that is the user's own, else nowhere.
struct VolumeLayout {
    const char *name;
    // Builds the layout at volume top `top` for the string uid `uid` before the move is asked for.
    std::function<void(const QString &top, const QString &uid)> prepare;
    // For example ".Trash-<uid>" with uid 1000 becomes top + "/.Trash-1000".
    std::optional<QString> landsIn; // the Trash folder, "<uid>" standing for the user id; none: refused
    // Layouts with this set need root for the chown, and they are skipped otherwise.
    bool anotherUsers = false;      // gives a folder to another uid
};

void PrintTo(const VolumeLayout &layout, std::ostream *os) { *os << layout.name; }

// Sets the mode explicitly after mkpath, because mkpath applies the umask. With an owner, both the
// uid and the gid become that id; an ASSERT failure here ends only this helper, not the calling
// test.
void makeFolder(const QString &path, mode_t mode, std::optional<uid_t> owner = std::nullopt)
{
    QDir().mkpath(path);
    ::chmod(QFile::encodeName(path).constData(), mode);
    if (owner) {
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), *owner, *owner), 0) << "another user's folder";
    }
}

// An id that differs from the real uid, used only as an owner that is not the user; giving it
// needs root.
uid_t anotherUser() { return ::getuid() + 4242; }

// Makes `trash` with its "files" and "info" (owner only, the user's own), then lets `adjust` spoil them.
void makeTrash(const QString &trash)
{
    // All three folders are made at 0700, which is the mode a usable Trash is expected to have in
    // the tests below.
    makeFolder(trash, 0700);
    makeFolder(trash + QStringLiteral("/files"), 0700);
    makeFolder(trash + QStringLiteral("/info"), 0700);
}

// lstat keeps a link from being followed, and the mask keeps the permission bits together with
// setuid, setgid and sticky.
mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

const QList<VolumeLayout> &volumeLayouts()
{
    // A function-local static, so that both the parameterised test and the loop over mounted
    // volumes share one list that outlives every reference to it. With a sticky .Trash, the user's
    // own subfolder in it is used; when that subfolder belongs to another uid, or .Trash lacks the
    // sticky bit, the move falls back to .Trash-<uid>.
    static const QList<VolumeLayout> layouts{
        {"nothing there yet", [](const QString &, const QString &) {}, QStringLiteral(".Trash-<uid>")},
        {"another user's .Trash-<uid>",
         [](const QString &t, const QString &u) {
             makeTrash(t + QStringLiteral("/.Trash-") + u);
             // Only the top folder is given away; its files and info subfolders remain the user's.
             ASSERT_EQ(::lchown(QFile::encodeName(t + QStringLiteral("/.Trash-") + u).constData(), anotherUser(), anotherUser()), 0);
         },
         std::nullopt, true},
        {"a .Trash-<uid> that everyone may write",
         [](const QString &t, const QString &u) {
             // Made properly first, then opened to everyone with 0777, so only the mode makes it
             // unusable.
             makeTrash(t + QStringLiteral("/.Trash-") + u);
             ::chmod(QFile::encodeName(t + QStringLiteral("/.Trash-") + u).constData(), 0777);
         },
         std::nullopt},
        {"another user's files folder in the user's .Trash-<uid>",
         [](const QString &t, const QString &u) {
             makeTrash(t + QStringLiteral("/.Trash-") + u);
             // makeFolder on an existing path only changes its mode and owner, so this gives the
             // files subfolder to another uid.
             makeFolder(t + QStringLiteral("/.Trash-") + u + QStringLiteral("/files"), 0700, anotherUser());
         },
         std::nullopt, true},
        {"a group-writable info folder in the user's .Trash-<uid>",
         [](const QString &t, const QString &u) {
             makeTrash(t + QStringLiteral("/.Trash-") + u);
             // Group write on info alone is enough for the whole Trash to be refused.
             makeFolder(t + QStringLiteral("/.Trash-") + u + QStringLiteral("/info"), 0770);
         },
         std::nullopt},
        {"another user's folder in a sticky .Trash",
         [](const QString &t, const QString &u) {
             // 01777 is world-writable with the sticky bit set, like /tmp.
             makeFolder(t + QStringLiteral("/.Trash"), 01777);
             makeTrash(t + QStringLiteral("/.Trash/") + u);
             // The per-user folder inside .Trash belongs to someone else, so the expected result
             // falls back to .Trash-<uid> at the top.
             ASSERT_EQ(::lchown(QFile::encodeName(t + QStringLiteral("/.Trash/") + u).constData(), anotherUser(), anotherUser()), 0);
         },
         QStringLiteral(".Trash-<uid>"), true},
        {"a sticky .Trash", [](const QString &t, const QString &) { makeFolder(t + QStringLiteral("/.Trash"), 01777); },
         QStringLiteral(".Trash/<uid>")},
        {"a .Trash without the sticky bit",
         [](const QString &t, const QString &) { makeFolder(t + QStringLiteral("/.Trash"), 0777); },
         QStringLiteral(".Trash-<uid>")},
    };
    return layouts;
}

// The folder a move to a volume's Trash picks (and makes), asked of a plain folder standing for
// the volume: this much runs as any user.
class VolumeTrashLayoutTest : public FileOpsTest, public ::testing::WithParamInterface<VolumeLayout> {};

TEST_P(VolumeTrashLayoutTest, AMoveWouldUseOnlyAFolderOfTheUsersOwn)
{
    const VolumeLayout &layout = GetParam();
    // Layouts that need no chown still run for any user.
    if (layout.anotherUsers && ::geteuid() != 0)
        GTEST_SKIP() << "needs root to give folders to another user";
    const QString top = home.makeDir(QStringLiteral("Volume"));
    ::chmod(QFile::encodeName(top).constData(), 01777);
    const QString uid = QString::number(::getuid());
    layout.prepare(top, uid);

    // Only folders that pass the ownership and mode checks come back; with a landing place,
    // exactly one must come back.
    const std::vector<FreedesktopTrash::OpenTrash> usable = FreedesktopTrash::openVolumeTrashes(top, ::getuid(), true);
    if (!layout.landsIn) {
        EXPECT_TRUE(usable.empty());
        return;
    }
    ASSERT_EQ(usable.size(), 1u);
    // With uid 1000 and ".Trash/<uid>", this gives top + "/.Trash/1000".
    const QString trash = top + u'/' + QString(*layout.landsIn).replace(QStringLiteral("<uid>"), uid);
    EXPECT_EQ(usable.front().path(), trash);
    // The chosen Trash and its two subfolders must all be owner-only at 0700, whether they were
    // found or made.
    for (const QString &folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")})
        EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SharedVolume, VolumeTrashLayoutTest, ::testing::ValuesIn(volumeLayouts()),
                         [](const ::testing::TestParamInfo<VolumeLayout> &info) {
                             std::string name = info.param.name;
                             // Googletest accepts only letters, digits and underscores in names,
                             // so "another user's .Trash-<uid>" becomes
                             // "another_user_s__Trash__uid_".
                             for (char &c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// The whole move on a mounted volume, which finds its Trash through the mount table.
TEST_F(FileOpsTest, AMoveToASharedVolumesTrashUsesOnlyAFolderOfTheUsersOwn)
{
    // A real ext4 image mounted on a loop device, so the move has to find the volume's Trash
    // through the mount table.
    LoopMount volume(LoopMount::Kind::ext4);
    if (volume.skipReason())
        GTEST_SKIP() << volume.skipReason();
    const QString top = volume.mountPoint();
    ::chmod(QFile::encodeName(top).constData(), 01777);
    const QString uid = QString::number(::getuid());
    for (const VolumeLayout &layout : volumeLayouts()) {
        SCOPED_TRACE(layout.name);
        // Each layout starts from an empty volume, because the previous layout left its Trash
        // folders and files behind.
        for (const QString &name : QDir(top).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            ASSERT_TRUE(FileOps::removeRecursively(top + u'/' + name));
        layout.prepare(top, uid);
        const QString item = top + QStringLiteral("/movie.mkv");
        {
            QFile file(item);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("movie");
        }

        // The whole removal path is exercised; a result without a value means the item went.
        const std::optional<RemovalError> error = FileRemover::removeItem(item, true);
        if (!layout.landsIn) {
            // Nowhere to go: the item stays where it was, and nothing went into any folder.
            ASSERT_TRUE(error.has_value());
            EXPECT_TRUE(QFile::exists(item));
            // Both per-user places are checked, so neither the refused Trash nor the fallback
            // received the file or its record.
            for (const QString &trash : {top + QStringLiteral("/.Trash-") + uid, top + QStringLiteral("/.Trash/") + uid}) {
                EXPECT_FALSE(QFile::exists(trash + QStringLiteral("/files/movie.mkv")));
                EXPECT_FALSE(QFile::exists(trash + QStringLiteral("/info/movie.mkv.trashinfo")));
            }
            continue;
        }
        // description() is read only when the ASSERT fails, that is, when an error is present.
        ASSERT_FALSE(error.has_value()) << error->description().toStdString();
        const QString trash = top + u'/' + QString(*layout.landsIn).replace(QStringLiteral("<uid>"), uid);
        EXPECT_FALSE(QFile::exists(item));
        EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/movie.mkv")));
        EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/info/movie.mkv.trashinfo")));
        // Same mode check as in the layout test, now after a real move onto the mounted volume.
        for (const QString &folder : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")})
            EXPECT_EQ(modeOf(folder), mode_t(0700)) << folder.toStdString();
    }
}

// Runs `move` in a child process and waits up to 20 s: a move that never returns must fail the
// test, not hang the suite. The child's answer is its exit status (0 moved, 1 refused).
enum class MoveOutcome { moved, refused, hung };

void PrintTo(MoveOutcome outcome, std::ostream *os)
{
    *os << (outcome == MoveOutcome::moved ? "moved" : outcome == MoveOutcome::refused ? "refused" : "hung");
}

MoveOutcome moveInChild(const QString &path)
{
    // The child makes the move and ends with _exit, so it runs no atexit handlers and none of the
    // parent's test teardown.
    const pid_t child = ::fork();
    if (child == 0) {
        QString error;
        const bool moved = FileOps::moveToTrash(path, &error);
        ::_exit(moved ? 0 : (error.isEmpty() ? 2 : 1));
    }
    // 2000 polls of 10 ms each give the 20 s limit.
    for (int waited = 0; waited < 2000; ++waited) {
        int status = 0;
        if (::waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? MoveOutcome::moved
                   : WIFEXITED(status) && WEXITSTATUS(status) == 1 ? MoveOutcome::refused
                                                                    : MoveOutcome::hung;
        ::usleep(10000);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return MoveOutcome::hung;
}

TEST_F(FileOpsTest, AnItemWhoseTrashRecordCannotBeWrittenStaysAndTheMoveReturns)
{
    // A name that fits the folder but leaves no room for ".trashinfo" after it.
    const QString longName = home.writeFile(QStringLiteral("Documents/") + QString(250, u'a'), "x");
    // The move returns with a refusal rather than blocking, and the file stays.
    EXPECT_EQ(moveInChild(longName), MoveOutcome::refused);
    EXPECT_TRUE(QFile::exists(longName));

    // A record folder that takes no new file (here: immutable; also read-only, full or not ours).
    const QString file = home.writeFile(QStringLiteral("Documents/report.txt"), "text");
    const QString trash = home.path() + QStringLiteral("/.local/share/Trash");
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/info")));
    ASSERT_TRUE(QDir().mkpath(trash + QStringLiteral("/files")));
    // The info folder is made first and then frozen, so the move gets as far as trying to create
    // the record there.
    ImmutableFlag locked(trash + QStringLiteral("/info"));
    if (!locked.isSet())
        GTEST_SKIP() << "cannot set the immutable flag here (needs the capability and a file system that has it)";
    EXPECT_EQ(moveInChild(file), MoveOutcome::refused);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(FileOpsTest, AFailedMoveToTheTrashLeavesNoRecordBehind)
{
    // The record is claimed first; the move itself then fails (the item's folder is immutable,
    // which stops even root from renaming out of it). The claimed record must go again.
    const QString file = home.writeFile(QStringLiteral("Frozen/report.txt"), "text");
    const QString trash = FreedesktopTrash::homeTrashPath();
    // The Trash exists before the item's folder is frozen, so any leftover record or entry would
    // show up in the checks below.
    ASSERT_TRUE(FreedesktopTrash::ensureHomeTrash());
    ImmutableFlag frozen(home.filePath(QStringLiteral("Frozen")));
    if (!frozen.isSet())
        GTEST_SKIP() << "cannot set the immutable flag here (needs the capability and a file system that has it)";
    QString error;
    EXPECT_FALSE(FileOps::moveToTrash(file, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFile::exists(file));
    // Both the records folder and the files folder must be empty, so the claimed record was
    // deleted again after the rename failed.
    EXPECT_TRUE(QDir(trash + QStringLiteral("/info")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(FreedesktopTrash::filesFolder(trash)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// A move that checks what it takes looks again through the item's folder just before the rename:
// a file swapped in after the first look stays, and no record of it is left in the Trash.
TEST_F(FileOpsTest, AMoveChecksWhatItTakesAgainJustBeforeTheRename)
{
    const QString path = home.writeSizedFile(QStringLiteral("Downloads/chosen.iso"), 8192);
    // The status captured now is what later looks are compared against.
    const ListedItem listed = ListedItem::of(ChangedAfterScan::statusAt(path));
    struct stat swapped {};
    int looks = 0;
    // Runs the listed item's check and then, on the first look only, replaces the file with one of
    // the same size and modification time, so only its identity differs.
    const FileOps::EntryCheck check = [&](const struct stat &now) {
        const std::optional<QString> refusal = listed.moveCheck()(now);
        // The refusal is computed before the swap, so the first look passes and the second sees
        // the new file.
        if (++looks == 1) {
            ChangedAfterScan::replaceWithFile(path, 8192, now.st_mtim);
            swapped = ChangedAfterScan::statusAt(path);
        }
        return refusal;
    };
    QString error;
    EXPECT_FALSE(FileOps::moveToTrash(path, &error, nullptr, check));
    EXPECT_EQ(error, ListedItem::changedMessage());
    // Exactly two looks are made: one at the start and one just before the rename.
    EXPECT_EQ(looks, 2);
    // The file swapped in is still at its path with the status recorded after the swap.
    EXPECT_TRUE(ChangedAfterScan::stillThere(path, swapped));
    const QString trash = FreedesktopTrash::homeTrashPath();
    EXPECT_TRUE(QDir(trash + QStringLiteral("/info")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(FreedesktopTrash::filesFolder(trash)).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));

    // The file that was listed, untouched, goes.
    const ListedItem now = ListedItem::of(swapped);
    EXPECT_TRUE(FileOps::moveToTrash(path, &error, nullptr, now.moveCheck())) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
}

// Another program exchanges the item's name with a lookalike's (of the same size and date) after
// the move's last look and before its rename, so the rename takes the lookalike: the look in the
// Trash finds it, it goes back to the name it was taken from, its record goes, and the listed item
// stays where the exchange put it. Should that name be taken again by then, the lookalike stays
// in the Trash with its record, where it can be put back from: nothing is overwritten or lost.
struct ExchangeCase {
    // Used as the test-name suffix and in failure messages.
    const char *name;
    bool folder;
    // When set, something else takes the item's name before the lookalike can be put back.
    bool nameTakenAgain;
};

void PrintTo(const ExchangeCase &c, std::ostream *out) { *out << c.name; }

class SwappedBeforeTheRenameTest : public FileOpsTest, public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(SwappedBeforeTheRenameTest, OnlyTheListedItemCanStayInTheTrash)
{
    using namespace ChangedAfterScan;
    const ExchangeCase &c = GetParam();
    const QString item = home.filePath(QStringLiteral("Downloads/chosen"));
    const QString decoy = home.filePath(QStringLiteral("Elsewhere/chosen"));
    if (c.folder) {
        // Listed and lookalike contents are filled with different bytes, 'l' and 'd', so their
        // fingerprints tell them apart.
        home.writeSizedFile(QStringLiteral("Downloads/chosen/inside.bin"), 8192, 'l');
        home.writeSizedFile(QStringLiteral("Elsewhere/chosen/inside.bin"), 8192, 'd');
    } else {
        home.writeSizedFile(QStringLiteral("Downloads/chosen"), 8192, 'l');
        home.writeSizedFile(QStringLiteral("Elsewhere/chosen"), 8192, 'd');
    }
    // Both get the same date, so that size and date alone cannot tell the lookalike from the
    // listed item.
    setDate(item, listedDate());
    setDate(decoy, listedDate());
    const ListedItem listed = ListedItem::of(statusAt(item));
    const auto listedContents = SwappedNames::fingerprint(item);
    const auto decoyContents = SwappedNames::fingerprint(decoy);
    // The lookalike's inode is kept to recognise it later, wherever it ends up.
    const struct stat decoyStatus = statusAt(decoy);

    QString error;
    // The last argument is a hook that exchanges the two names once, between the final check and
    // the rename.
    EXPECT_FALSE(FileOps::moveToTrash(item, &error, nullptr, listed.moveCheck(),
                                      SwappedNames::swapOnce(item, decoy, c.nameTakenAgain)));

    // After the exchange, the lookalike's old path holds the listed item's contents, and the move
    // leaves it there.
    EXPECT_EQ(SwappedNames::fingerprint(decoy), listedContents) << "the listed item stays where the exchange put it";
    const QString trash = FreedesktopTrash::homeTrashPath();
    const auto entries = [](const QString &folder) {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    };
    if (!c.nameTakenAgain) {
        EXPECT_EQ(error, ListedItem::changedMessage());
        struct stat back {};
        // FileNames::encode turns the path into the bytes that lstat needs.
        EXPECT_EQ(::lstat(FileNames::encode(item).constData(), &back), 0);
        // The same inode proves that the very object taken into the Trash was put back, not a
        // copy.
        EXPECT_EQ(back.st_ino, decoyStatus.st_ino) << "the lookalike is back under the name it was taken from";
        EXPECT_EQ(SwappedNames::fingerprint(item), decoyContents);
        EXPECT_TRUE(entries(FreedesktopTrash::filesFolder(trash)).isEmpty());
        EXPECT_TRUE(entries(trash + QStringLiteral("/info")).isEmpty()) << "no record is left";
        return;
    }
    const QString inTrash = FreedesktopTrash::filesFolder(trash) + QStringLiteral("/chosen");
    // The message adds where the lookalike stays and why it could not go back, ending with the
    // error text from the failed return.
    EXPECT_EQ(error, ListedItem::changedMessage()
                         + QStringLiteral(" What was put in its place went to the Trash instead and stays there, as ")
                         + inTrash + QStringLiteral(": ") + item + QStringLiteral(": File exists"));
    QFile taken(item);
    EXPECT_TRUE(taken.open(QIODevice::ReadOnly));
    EXPECT_EQ(taken.readAll(), "taken again") << "what took the name again is left as it is";
    // The lookalike lies in the Trash under its original name, with its contents intact.
    EXPECT_EQ(SwappedNames::fingerprint(inTrash), decoyContents);
    struct stat moved {};
    EXPECT_EQ(::lstat(FileNames::encode(inTrash).constData(), &moved), 0);
    EXPECT_EQ(moved.st_ino, decoyStatus.st_ino);
    // A deletion date can still be read for the entry, so its record was kept.
    EXPECT_TRUE(FreedesktopTrash::deletionDate(trash, QStringLiteral("chosen")).has_value())
        << "its record stays, so that it can be put back";
}

// Three cases: a file, a folder, and a file whose name is taken again before it can go back.
INSTANTIATE_TEST_SUITE_P(Exchanged, SwappedBeforeTheRenameTest,
                         ::testing::Values(ExchangeCase{"AFile", false, false}, ExchangeCase{"AFolder", true, false},
                                           ExchangeCase{"AFileWhoseNameIsTakenAgain", false, true}),
                         [](const ::testing::TestParamInfo<ExchangeCase> &info) { return std::string(info.param.name); });

TEST_F(FileOpsTest, ProcessRunsByAbsolutePathWithArguments)
{
    // The arguments reach the program without a shell, so the space stays inside one argument and
    // "$HOME" is not expanded; echo joins them with a space and adds a newline.
    const ProcessResult echo = Process::run(QStringLiteral("/bin/echo"), {QStringLiteral("a b"), QStringLiteral("$HOME")});
    EXPECT_TRUE(echo.succeeded());
    EXPECT_EQ(echo.standardOutput, QByteArray("a b $HOME\n"));

    // A bare program name is not started, just like an absolute path that does not exist.
    EXPECT_FALSE(Process::run(QStringLiteral("echo"), {}).started);
    EXPECT_FALSE(Process::run(QStringLiteral("/no/such/tool"), {}).started);

    const ProcessResult failing = Process::run(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")});
    EXPECT_TRUE(failing.started);
    // A non-zero exit status is reported, and succeeded() is then false even though the process
    // started.
    EXPECT_EQ(failing.exitCode, 3);
    EXPECT_FALSE(failing.succeeded());

    // With the third argument at 200, a 5-second sleep is cut off and reported as timed out.
    const ProcessResult slow = Process::run(QStringLiteral("/bin/sleep"), {QStringLiteral("5")}, 200);
    EXPECT_TRUE(slow.timedOut);
    EXPECT_FALSE(slow.succeeded());
}

} // namespace
