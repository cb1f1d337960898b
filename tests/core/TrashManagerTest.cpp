/*
 * Exercises TrashManager, which lists the entries of the user's freedesktop Trash folders (the
 * home Trash and each volume's .Trash-<uid> or sticky .Trash/<uid>) and deletes them for good.
 * Volumes come from an injected lister and removals go through a FileRemover::Backend, which the
 * tests replace so that they refuse, fail, or race with another program; the whole-second cases
 * also inject the inode reader and the clock. A listing has to come first: deleteItems removes
 * only entries that a listing produced and that still match what was listed, prints one line per
 * failure on stdout, and reports as freed only what left the disk. The helpers measure with lstat,
 * allocatedSize and du, and write records in the .trashinfo format.
 */
#include "core/engines/TrashManager.h"
#include "core/services/FileMeasurement.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Process.h"
#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/DuTotal.h"
#include "tests/support/Exclusions.h"
#include "tests/support/HardLinks.h"
#include "tests/support/LoopMount.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat, so a link is described by itself; on error the zero-initialised struct is returned
// unchanged.
struct stat lstatOf(const QString &path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// Access and modification time are both set to the same whole second; AT_SYMLINK_NOFOLLOW stamps a
// link itself, not its target.
void setModified(const QString &path, const QDateTime &when)
{
    const struct timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

// The DeletionDate bytes are written verbatim, so a test can plant a date that does not parse,
// such as "yesterday".
void writeInfo(const QString &trash, const QString &name, const QByteArray &deletionDate)
{
    QDir().mkpath(trash + QStringLiteral("/info"));
    QFile info(FreedesktopTrash::infoFile(trash, name));
    // ASSERT in a void helper returns from the helper only; the calling test goes on with a fatal
    // failure recorded.
    ASSERT_TRUE(info.open(QIODevice::WriteOnly));
    info.write("[Trash Info]\nPath=/somewhere/" + QFile::encodeName(name) + "\nDeletionDate=" + deletionDate + "\n");
}

// A removal backend that fails the test whenever anything would be removed.
FileRemover::Backend untouchableBackend()
{
    FileRemover::Backend backend;
    // A generic lambda, so one refusal fits both moveToTrash and removePermanently whatever their
    // trailing parameters; ADD_FAILURE records the failure without stopping the test, and false
    // makes the removal fail.
    const auto refuse = [](const QString &path, QString *, const auto &...) {
        ADD_FAILURE() << "removed " << path.toStdString();
        return false;
    };
    backend.moveToTrash = refuse;
    backend.removePermanently = refuse;
    // removeEntryAt takes a folder descriptor and an entry name, so it needs its own lambda.
    backend.removeEntryAt = [](int, const QByteArray &, const QString &path, QString *, qint64 *) {
        ADD_FAILURE() << "removed " << path.toStdString();
        return false;
    };
    return backend;
}

TrashManager::VolumeLister volumes(const QStringList &mountPoints)
{
    // The list is captured by value, so the lister stays valid after the caller's temporary list
    // is gone.
    return [mountPoints] { return mountPoints; };
}

// Returns the first entry with that name, as a pointer into the list; it is valid only while the
// list lives unchanged.
const FileItem *find(const QList<FileItem> &items, const QString &name)
{
    for (const FileItem &item : items) {
        if (item.name() == name)
            return &item;
    }
    return nullptr;
}

QStringList names(const QList<FileItem> &items)
{
    QStringList result;
    for (const FileItem &item : items)
        result.append(item.name());
    return result;
}

// What the entries hold on disk now, each with everything inside it, as du counts it: what
// deleting them frees.
qint64 heldOnDisk(const QList<FileItem> &items)
{
    QStringList paths;
    for (const FileItem &item : items)
        paths.append(item.path());
    // A negative total means du could not run; EXPECT lets the caller go on, which then fails on
    // the wrong figure.
    const qint64 held = bytesOnDisk(paths);
    EXPECT_GE(held, 0) << "du cannot be run here";
    return held;
}

class TrashManagerTest : public TempHomeTest
{
protected:
    // Resolved under the temporary home that TempHomeTest provides, which inFiles depends on.
    QString homeTrash() const { return FreedesktopTrash::homeTrashPath(); }
    QString homeFiles() const { return FreedesktopTrash::filesFolder(homeTrash()); }
    // A path inside the home Trash's "files" folder, relative to the temporary home.
    QString inFiles(const QString &relative) const
    {
        // home.writeFile takes paths relative to the home, so the files folder is made relative
        // first, e.g. "<relative files folder>/a.txt".
        return QDir(home.path()).relativeFilePath(homeFiles()) + u'/' + relative;
    }
};

TEST_F(TrashManagerTest, NoTrashFoldersGiveAnEmptyList)
{
    // With no volumes and no home Trash folder yet, the listing is empty.
    TrashManager manager(volumes({}));
    EXPECT_TRUE(manager.listTrashItems().result().isEmpty());
    ASSERT_TRUE(FreedesktopTrash::ensureHomeTrash());
    // Once the home Trash exists it is still empty, and its files folder is the only Trash folder.
    EXPECT_TRUE(manager.listTrashItems().result().isEmpty());
    EXPECT_EQ(manager.trashFolders(), QStringList{homeFiles()});
}

TEST_F(TrashManagerTest, EntriesAreSizedByAllocatedSpaceWithoutFollowingLinks)
{
    const QString small = home.writeFile(inFiles(QStringLiteral("small.txt")), "0123456789");
    const QString sparse = home.filePath(inFiles(QStringLiteral("sparse.img")));
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Growing the file without writing leaves it sparse: a logical length of 10,000,000 bytes
        // on few or no blocks.
        ASSERT_TRUE(file.resize(10 * 1000 * 1000));
    }
    // Of the two dot-files only ".localized" is expected in the listing below; ".DS_Store" is left
    // out.
    home.writeFile(inFiles(QStringLiteral(".DS_Store")), "finder");
    home.writeFile(inFiles(QStringLiteral(".localized")), "l");

    // A folder: the files of its visible entries only; folders add nothing of their own, and a
    // bundle inside is not walked.
    const QString folder = home.filePath(inFiles(QStringLiteral("Folder")));
    home.writeSizedFile(inFiles(QStringLiteral("Folder/a.bin")), 8192);
    home.writeSizedFile(inFiles(QStringLiteral("Folder/.hidden")), 100000);
    home.writeSizedFile(inFiles(QStringLiteral("Folder/.cache/big")), 100000);
    home.writeSizedFile(inFiles(QStringLiteral("Folder/sub/b.bin")), 5000);
    home.writeSizedFile(inFiles(QStringLiteral("Folder/Inner.app/Contents/big")), 200000);
    // The expected folder size counts only a.bin and sub/b.bin: ".hidden", the ".cache" folder and
    // Inner.app add nothing.
    const qint64 folderSize = allocatedSize(folder + QStringLiteral("/a.bin")) + allocatedSize(folder + QStringLiteral("/sub/b.bin"));

    // A trashed bundle is walked in full.
    const QString bundle = home.filePath(inFiles(QStringLiteral("Whole.app")));
    home.writeSizedFile(inFiles(QStringLiteral("Whole.app/Contents/big")), 200000);
    // A bundle at the top of the Trash counts its contents, unlike the one inside Folder.
    const qint64 bundleSize = allocatedSize(bundle + QStringLiteral("/Contents/big"));

    // Links count as themselves, inside a folder and at the top.
    home.writeSizedFile(QStringLiteral("Outside/huge.bin"), 1000000);
    // The link inside Folder adds its own allocated size, not the 1,000,000 bytes behind it.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Outside")), folder + QStringLiteral("/sub/link")));
    const qint64 folderWithLink = folderSize + allocatedSize(folder + QStringLiteral("/sub/link"));
    const QString topLink = home.filePath(inFiles(QStringLiteral("link-to-outside")));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Outside")), topLink));

    TrashManager manager(volumes({}));
    const QList<FileItem> items = manager.listTrashItems().result();
    QStringList listed = names(items);
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral(".localized"), QStringLiteral("Folder"), QStringLiteral("Whole.app"),
                                   QStringLiteral("link-to-outside"), QStringLiteral("small.txt"),
                                   QStringLiteral("sparse.img")}));

    const FileItem *smallItem = find(items, QStringLiteral("small.txt"));
    ASSERT_TRUE(smallItem);
    // If the file system stored tiny files inline, the allocated size could be 10 bytes or less
    // and the checks below could not tell the two figures apart.
    ASSERT_GT(allocatedSize(small), 10) << "the file system stores small files inline";
    EXPECT_EQ(smallItem->allocatedSize, allocatedSize(small));
    // size follows the allocated figure here, above the 10 bytes written; for the sparse file
    // below it is the logical length instead.
    EXPECT_EQ(smallItem->size, allocatedSize(small));
    EXPECT_FALSE(smallItem->isDirectory);

    const FileItem *sparseItem = find(items, QStringLiteral("sparse.img"));
    ASSERT_TRUE(sparseItem);
    EXPECT_LT(sparseItem->allocatedSize, 10 * 1000 * 1000);
    EXPECT_EQ(sparseItem->size, 10 * 1000 * 1000);

    const FileItem *folderItem = find(items, QStringLiteral("Folder"));
    ASSERT_TRUE(folderItem);
    EXPECT_TRUE(folderItem->isDirectory);
    EXPECT_FALSE(folderItem->isPackage);
    // Folder size and allocated size are the same sum of the visible files' blocks plus the
    // link's.
    EXPECT_EQ(folderItem->size, folderWithLink);
    EXPECT_EQ(folderItem->allocatedSize, folderWithLink);

    const FileItem *bundleItem = find(items, QStringLiteral("Whole.app"));
    ASSERT_TRUE(bundleItem);
    EXPECT_TRUE(bundleItem->isPackage);
    EXPECT_EQ(bundleItem->size, bundleSize);

    const FileItem *linkItem = find(items, QStringLiteral("link-to-outside"));
    ASSERT_TRUE(linkItem);
    EXPECT_FALSE(linkItem->isDirectory);
    // A top-level link is listed as a plain entry no bigger than one block; itemSize gives its
    // lstat length, and a missing path gives 0.
    EXPECT_LT(linkItem->size, 4096 + 1);
    EXPECT_EQ(TrashManager::itemSize(topLink), lstatOf(topLink).st_size);
    EXPECT_EQ(TrashManager::itemSize(home.filePath(QStringLiteral("missing"))), 0);
}

TEST_F(TrashManagerTest, TheTrashedDateComesFromTheRecordElseTheModificationDate)
{
    const QString dated = home.writeFile(inFiles(QStringLiteral("dated.txt")), "d");
    const QString undated = home.writeFile(inFiles(QStringLiteral("undated.txt")), "u");
    const QString broken = home.writeFile(inFiles(QStringLiteral("broken.txt")), "b");
    // A local date and time, compared below with what the listing reports.
    const QDateTime modified(QDate(2021, 6, 5), QTime(8, 9, 10));
    for (const QString &path : {dated, undated, broken})
        setModified(path, modified);
    writeInfo(homeTrash(), QStringLiteral("dated.txt"), "2024-03-01T10:20:30");
    // A record with a date that does not parse falls back to the modification time, just like an
    // entry with no record.
    writeInfo(homeTrash(), QStringLiteral("broken.txt"), "yesterday");

    const QList<FileItem> items = TrashManager(volumes({})).listTrashItems().result();
    ASSERT_EQ(items.size(), 3);
    // The record's DeletionDate is read as local time.
    EXPECT_EQ(find(items, QStringLiteral("dated.txt"))->dateModified, QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30)));
    EXPECT_EQ(find(items, QStringLiteral("undated.txt"))->dateModified, modified);
    EXPECT_EQ(find(items, QStringLiteral("broken.txt"))->dateModified, modified);
}

TEST_F(TrashManagerTest, ATrashInfoThatIsALinkOrNotAFileIsIgnored)
{
    home.writeFile(inFiles(QStringLiteral("a.txt")), "a");
    // The info folder is made by hand so that a link can take the record's place.
    home.makeDir(QDir(home.path()).relativeFilePath(homeTrash()) + QStringLiteral("/info"));
    const QString elsewhere = home.writeFile(QStringLiteral("elsewhere.trashinfo"),
                                             "[Trash Info]\nDeletionDate=2020-01-01T00:00:00\n");
    // The record name is a link to a valid record elsewhere; deletionDate must not follow it and
    // gives no date.
    ASSERT_TRUE(QFile::link(elsewhere, FreedesktopTrash::infoFile(homeTrash(), QStringLiteral("a.txt"))));
    EXPECT_FALSE(FreedesktopTrash::deletionDate(homeTrash(), QStringLiteral("a.txt")).has_value());

    // The first line must be the "[Trash Info]" header; another section gives no date even with a
    // DeletionDate key.
    EXPECT_EQ(FreedesktopTrash::parseDeletionDate("[Other]\nDeletionDate=2020-01-01T00:00:00\n"), std::nullopt);
    // CRLF line ends are accepted.
    EXPECT_EQ(FreedesktopTrash::parseDeletionDate("[Trash Info]\r\nPath=x\r\nDeletionDate=2020-01-02T03:04:05\r\n"),
              QDateTime(QDate(2020, 1, 2), QTime(3, 4, 5)));
}

TEST_F(TrashManagerTest, EachVolumeContributesItsOwnUsableTrashFolderOnce)
{
    const QString uid = QString::number(::getuid());
    ScratchFolder volumeRoot;
    ASSERT_TRUE(volumeRoot.isValid());
    auto vol = [&](const char *name) { return volumeRoot.filePath(QLatin1String(name)); };
    // Writes a file in a Trash's "files" folder; that folder and its Trash folder are the user's alone.
    auto write = [](const QString &path) {
        // Both the files folder and its Trash folder are set to 0700, since the planted cases
        // below show that group- or world-writable levels are refused.
        const QString files = QFileInfo(path).path();
        QDir().mkpath(files);
        for (const QString &folder : {files, QFileInfo(files).path()})
            ::chmod(QFile::encodeName(folder).constData(), 0700);
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write("x") == 1;
    };
    home.writeFile(inFiles(QStringLiteral("home.txt")), "h");

    // Volume A: a .Trash-<uid> folder, which is accepted.
    ASSERT_TRUE(write(vol("A") + QStringLiteral("/.Trash-") + uid + QStringLiteral("/files/a.txt")));
    // Volume B: .Trash/<uid> with .Trash made sticky and world-writable, the accepted shared form.
    ASSERT_TRUE(write(vol("B") + QStringLiteral("/.Trash/") + uid + QStringLiteral("/files/b.txt")));
    ::chmod(QFile::encodeName(vol("B") + QStringLiteral("/.Trash")).constData(), 01777);
    // Volume C: .Trash keeps mkpath's mode without the sticky bit, so its per-user folder is
    // refused.
    ASSERT_TRUE(write(vol("C") + QStringLiteral("/.Trash/") + uid + QStringLiteral("/files/not-sticky.txt")));
    QDir().mkpath(vol("D"));
    // Volume D: its .Trash-<uid> is a link to A's, which is refused.
    ASSERT_TRUE(QFile::link(vol("A") + QStringLiteral("/.Trash-") + uid, vol("D") + QStringLiteral("/.Trash-") + uid));
    // Volume E: a Trash folder named for another uid, which is not the user's.
    ASSERT_TRUE(write(vol("E") + QStringLiteral("/.Trash-%1/files/other-user.txt").arg(::getuid() + 1)));
    QDir().mkpath(vol("F"));
    // A second mount point that is a link to volume A, so its Trash is A's and must count once.
    ASSERT_TRUE(QFile::link(vol("A"), vol("A-bound-again")));

    // Volumes are given out of order: the expected folders are the home folder first, then B
    // before A in the lister's order, with C, D, E, F and the duplicate dropped.
    TrashManager manager(volumes({vol("E"), vol("B"), vol("C"), vol("D"), vol("A"), vol("A-bound-again"), vol("F")}));
    EXPECT_EQ(manager.trashFolders(),
              (QStringList{homeFiles(), vol("B") + QStringLiteral("/.Trash/") + uid + QStringLiteral("/files"),
                           vol("A") + QStringLiteral("/.Trash-") + uid + QStringLiteral("/files")}));
    // Items come out in the order of their folders.
    EXPECT_EQ(names(manager.listTrashItems().result()),
              (QStringList{QStringLiteral("home.txt"), QStringLiteral("b.txt"), QStringLiteral("a.txt")}));
}

// ---- Folders another user could have made -----------------------------------------------

// A volume whose top folder everyone may write (a /tmp on tmpfs), as a plain folder handed to the
// manager as a mount point. Another local user is simulated by giving folders to another uid,
// which needs root; what any user can make (open modes, links, a missing sticky bit) runs as
// any user.
class SharedVolumeTest : public TrashManagerTest
{
public:
    void SetUp() override
    {
        // The volume root gets mode 01777, like a /tmp that every user may write.
        ASSERT_TRUE(root.isValid());
        ::chmod(QFile::encodeName(root.path()).constData(), 01777);
        // The home Trash exists, so trashFolders always starts with the home files folder.
        ASSERT_TRUE(FreedesktopTrash::ensureHomeTrash());
    }
    // Makes `relative` (and its parents) under the volume, with the last folder's mode.
    QString folder(const QString &relative, mode_t mode = 0700) const
    {
        // Only the last folder gets `mode`; parents made by mkpath keep the default mode.
        const QString path = root.filePath(relative);
        QDir().mkpath(path);
        ::chmod(QFile::encodeName(path).constData(), mode);
        return path;
    }
    QString file(const QString &relative) const
    {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write("planted") != 7)
            ADD_FAILURE() << "cannot write " << path.toStdString();
        return path;
    }
    static void giveAway(const QString &path)
    {
        // lchown, so a link itself is given away; the ASSERT ends only this helper.
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), otherUser(), otherUser()), 0) << path.toStdString();
    }
    // Any uid other than the test's own; it need not exist.
    static uid_t otherUser() { return ::getuid() + 4242; }
    // Only root may hand files to another uid.
    static bool canGiveAway() { return ::geteuid() == 0; }
    QString uid() const { return QString::number(::getuid()); }

    ScratchFolder root;
};

struct PlantedTrash {
    const char *name;
    // Builds the layout; `trash` is the per-user folder the case is about, relative to the volume.
    std::function<void(SharedVolumeTest &, const QString &trash)> plant;
    bool sharedTrash;     // the per-user folder lies in a sticky ".Trash"
    bool anotherUsers = false; // gives a folder to another uid
};

// Lets gtest print the case by its name rather than as raw bytes.
void PrintTo(const PlantedTrash &c, std::ostream *os) { *os << c.name; }

class PlantedTrashTest : public SharedVolumeTest, public ::testing::WithParamInterface<PlantedTrash> {};

TEST_P(PlantedTrashTest, IsNeitherListedNorEmptied)
{
    const PlantedTrash &c = GetParam();
    // Cases that hand folders to another user cannot be built without root.
    if (c.anotherUsers && !canGiveAway())
        GTEST_SKIP() << "needs root to give folders to another user";
    // The shared form needs a sticky world-writable .Trash above the per-user folder.
    if (c.sharedTrash)
        folder(QStringLiteral(".Trash"), 01777);
    const QString trash = c.sharedTrash ? QStringLiteral(".Trash/") + uid() : QStringLiteral(".Trash-") + uid();
    const QString planted = file(trash + QStringLiteral("/files/planted.txt"));
    file(trash + QStringLiteral("/info/planted.txt.trashinfo"));
    // Every level is first closed to 0700, so only the case's plant step makes the layout
    // unacceptable.
    for (const QString &level : {trash, trash + QStringLiteral("/files"), trash + QStringLiteral("/info")})
        ::chmod(QFile::encodeName(root.filePath(level)).constData(), 0700);
    c.plant(*this, trash);

    const FileRemover::Backend untouchable = untouchableBackend();
    // The untouchable backend turns any removal attempt into a test failure.
    TrashManager manager(volumes({root.path()}), untouchable);
    // The planted folder is neither among the Trash folders nor listed.
    EXPECT_EQ(manager.trashFolders(), QStringList{homeFiles()});
    EXPECT_TRUE(manager.listTrashItems().result().isEmpty());

    ::testing::internal::CaptureStdout();
    // Deleting a path inside the planted Trash is refused before the backend is reached; stdout is
    // captured because the refusal prints a line.
    const RemovalResult result = manager.deleteItems({FileItem::make(planted, 7, 7, {}, {}, false, false)}).result();
    ::testing::internal::GetCapturedStdout();
    // One failure and the file still exists, so the refusal happened without touching it.
    EXPECT_EQ(result.failures.size(), 1);
    EXPECT_TRUE(QFile::exists(planted));
}

INSTANTIATE_TEST_SUITE_P(
    AnotherUsersOrOpenFolder, PlantedTrashTest,
    ::testing::Values(
        PlantedTrash{"TrashDashUidOfAnotherUser",
                     [](SharedVolumeTest &v, const QString &t) { SharedVolumeTest::giveAway(v.root.filePath(t)); }, false, true},
        PlantedTrash{"TrashDashUidGroupWritable",
                     [](SharedVolumeTest &v, const QString &t) { v.folder(t, 0770); }, false},
        PlantedTrash{"TrashDashUidWorldWritable",
                     [](SharedVolumeTest &v, const QString &t) { v.folder(t, 0777); }, false},
        PlantedTrash{"FilesOfAnotherUser",
                     [](SharedVolumeTest &v, const QString &t) { SharedVolumeTest::giveAway(v.root.filePath(t + QStringLiteral("/files"))); }, false, true},
        PlantedTrash{"FilesWorldWritable",
                     [](SharedVolumeTest &v, const QString &t) { v.folder(t + QStringLiteral("/files"), 0703); }, false},
        PlantedTrash{"InfoOfAnotherUser",
                     [](SharedVolumeTest &v, const QString &t) { SharedVolumeTest::giveAway(v.root.filePath(t + QStringLiteral("/info"))); }, false, true},
        PlantedTrash{"InfoGroupWritable",
                     [](SharedVolumeTest &v, const QString &t) { v.folder(t + QStringLiteral("/info"), 0730); }, false},
        PlantedTrash{"SharedTrashUidOfAnotherUser",
                     [](SharedVolumeTest &v, const QString &t) { SharedVolumeTest::giveAway(v.root.filePath(t)); }, true, true},
        PlantedTrash{"SharedTrashUidWorldWritable",
                     [](SharedVolumeTest &v, const QString &t) { v.folder(t, 0707); }, true},
        PlantedTrash{"SharedTrashUidFilesOfAnotherUser",
                     [](SharedVolumeTest &v, const QString &t) { SharedVolumeTest::giveAway(v.root.filePath(t + QStringLiteral("/files"))); }, true, true},
        PlantedTrash{"SharedTrashWithoutStickyBit",
                     [](SharedVolumeTest &v, const QString &) { v.folder(QStringLiteral(".Trash"), 0777); }, true},
        PlantedTrash{"SharedTrashALinkToAStickyFolder",
                     [](SharedVolumeTest &v, const QString &) {
                         // The shared .Trash is moved to "elsewhere" and a link put in its place:
                         // the link is refused although its target is sticky.
                         const QString shared = v.root.filePath(QStringLiteral(".Trash"));
                         ASSERT_TRUE(QFile::rename(shared, v.root.filePath(QStringLiteral("elsewhere"))));
                         ASSERT_TRUE(QFile::link(v.root.filePath(QStringLiteral("elsewhere")), shared));
                     },
                     true}),
    [](const ::testing::TestParamInfo<PlantedTrash> &info) { return std::string(info.param.name); });

TEST_F(SharedVolumeTest, TheUsersOwnFoldersBesideAPlantedOneAreListed)
{
    // The other user's folder can only be built as root.
    if (!canGiveAway())
        GTEST_SKIP() << "needs root to give folders to another user";
    // A sticky .Trash whose per-user folder another user made first, and the user's own
    // .Trash-<uid>: only the latter counts.
    folder(QStringLiteral(".Trash"), 01777);
    const QString theirs = QStringLiteral(".Trash/") + uid();
    file(theirs + QStringLiteral("/files/planted.txt"));
    // The other user's folder is given away after its file was written into it.
    giveAway(root.filePath(theirs));
    const QString own = QStringLiteral(".Trash-") + uid();
    folder(own + QStringLiteral("/files"));
    folder(own + QStringLiteral("/info"));
    ::chmod(QFile::encodeName(root.filePath(own)).constData(), 0700);
    file(own + QStringLiteral("/files/mine.txt"));

    TrashManager manager(volumes({root.path()}));
    // The sticky .Trash's per-user folder is skipped while the user's .Trash-<uid> beside it is
    // listed.
    EXPECT_EQ(manager.trashFolders(), (QStringList{homeFiles(), root.filePath(own + QStringLiteral("/files"))}));
    EXPECT_EQ(names(manager.listTrashItems().result()), QStringList{QStringLiteral("mine.txt")});
}

TEST_F(TrashManagerTest, AFilesFolderSwappedForALinkWhileEmptyingLeadsNowhere)
{
    // The user's own volume Trash; while it is emptied, its "files" folder becomes a link to a
    // folder that holds files of the same names as the entries still to go.
    ScratchFolder volume;
    ASSERT_TRUE(volume.isValid());
    // A scratch folder used as a volume, with the user's own .Trash-<uid> holding three empty
    // entries, each with a record.
    const QString trash = volume.filePath(QStringLiteral(".Trash-") + QString::number(::getuid()));
    const QString files = FreedesktopTrash::filesFolder(trash);
    for (const char *name : {"a-first.txt", "report.txt", "notes"}) {
        ASSERT_TRUE(QDir().mkpath(files));
        QFile entry(files + u'/' + QLatin1String(name));
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        writeInfo(trash, QLatin1String(name), "2024-01-01T00:00:00");
    }
    // Files with the same names as the Trash entries "report.txt" and "notes" live in Documents;
    // they must survive.
    const QString report = home.writeFile(QStringLiteral("Documents/report.txt"), "mine");
    const QString notes = home.writeFile(QStringLiteral("Documents/notes/today.txt"), "mine");

    FileRemover::Backend swapping;
    bool swapped = false;
    // On the first removal the files folder is moved aside and replaced by a link to Documents;
    // every later name is then looked up against the folder the manager holds.
    swapping.removeEntryAt = [&](int folderFd, const QByteArray &name, const QString &path, QString *error,
                                 qint64 *bytesRemoved) {
        if (!swapped) {
            swapped = QFile::rename(files, files + QStringLiteral("-before"))
                      && QFile::link(home.filePath(QStringLiteral("Documents")), files);
        }
        // The descriptor was opened before the swap, so it still refers to the folder that was
        // moved aside.
        return FileOps::removeEntryAt(folderFd, name, path, error, bytesRemoved);
    };
    TrashManager manager(volumes({volume.path()}), swapping);
    QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 3);
    // Sorted, so "a-first.txt" is removed first and the swap happens before the other two names
    // are reached.
    std::sort(items.begin(), items.end(), [](const FileItem &a, const FileItem &b) { return a.name() < b.name(); });

    ::testing::internal::CaptureStdout();
    manager.deleteItems(items).result();
    ::testing::internal::GetCapturedStdout();
    // Proves the swap really took place, so the survival checks below mean something.
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_TRUE(QFile::exists(notes));
}

// An entry that another program restored or replaced after the listing, or whose record it
// rewrote, is not the entry that was shown: it stays, and says why.
struct ChangedEntry {
    const char *name;
    std::function<void(const QString &trash)> change;
};

void PrintTo(const ChangedEntry &c, std::ostream *os) { *os << c.name; }

class ChangedEntryTest : public TrashManagerTest, public ::testing::WithParamInterface<ChangedEntry> {};

TEST_P(ChangedEntryTest, IsKeptAndReportedAsChanged)
{
    // Three listed entries with records: a file, a folder and a file that no case changes.
    home.writeFile(inFiles(QStringLiteral("same.txt")), "listed");
    writeInfo(homeTrash(), QStringLiteral("same.txt"), "2024-01-01T00:00:00");
    home.writeSizedFile(inFiles(QStringLiteral("Folder/inner.bin")), 9000);
    writeInfo(homeTrash(), QStringLiteral("Folder"), "2024-01-01T00:00:00");
    home.writeFile(inFiles(QStringLiteral("kept-as-listed.txt")), "k");
    writeInfo(homeTrash(), QStringLiteral("kept-as-listed.txt"), "2024-01-01T00:00:00");

    TrashManager manager(volumes({}));
    QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 3);
    QHash<QString, qint64> held;
    // What each entry holds is measured before the change, so the expected total matches what
    // would have been freed as listed.
    for (const FileItem &item : items)
        held.insert(item.path(), heldOnDisk({item}));
    GetParam().change(homeTrash());
    // A case can skip (no inode reuse found) or fail fatally inside its lambda; either way there
    // is nothing left to check.
    if (IsSkipped() || HasFatalFailure())
        return;
    const QString files = homeFiles();

    ::testing::internal::CaptureStdout();
    const RemovalResult result = manager.deleteItems(items).result();
    const QString output = QString::fromStdString(::testing::internal::GetCapturedStdout());

    // Which entry changed depends on the case; every other one goes.
    ASSERT_EQ(result.failures.size(), 1);
    // The case decides which entry changed, so it is read from the result.
    const QString changed = result.failures[0].path;
    EXPECT_EQ(result.failures[0].message, QStringLiteral("changed since it was listed"));
    // Exactly one printed line, for the changed entry, and nothing for the entries that went.
    EXPECT_EQ(output, QStringLiteral("Failed to remove trash item: ") + changed
                          + QStringLiteral(", error: changed since it was listed\n"));
    EXPECT_TRUE(FileOps::exists(changed));
    // The changed entry's record is kept with it.
    EXPECT_TRUE(QFile::exists(FreedesktopTrash::infoFile(homeTrash(), QFileInfo(changed).fileName())));
    qint64 expected = 0;
    for (const FileItem &item : items) {
        if (item.path() != changed)
            expected += held.value(item.path());
    }
    // Freed bytes are the sum of the other entries' pre-change figures.
    EXPECT_EQ(result.bytesFreed, expected);
    // Only the changed entry remains in the files folder.
    EXPECT_EQ(QDir(files).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{QFileInfo(changed).fileName()});
}

void replaceFile(const QString &path, const QByteArray &contents)
{
    // Made before the old one goes, so that it cannot take the old one's inode.
    QFile replacement(path + QStringLiteral(".new"));
    // The new file exists before the old one goes, so it cannot reuse the old inode; the rename
    // then replaces the old file in one step.
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write(contents);
    replacement.close();
    ASSERT_EQ(::rename(QFile::encodeName(replacement.fileName()).constData(), QFile::encodeName(path).constData()), 0);
}

// Another program deletes the listed entry and, within the same second, trashes a different
// file under its name: the new file can get the freed inode number. Files are made until one
// does (those that do not are kept aside, filling the lower numbers that other programs on the
// machine freed meanwhile); a file system that never hands a number on skips (the whole-second
// case below hands it on through the manager's seam instead).
void trashAnotherFileInTheListedInode(const QString &trash)
{
    const QString entry = FreedesktopTrash::filesFolder(trash) + QStringLiteral("/same.txt");
    // The listed entry's inode number, which the loop tries to get handed on.
    const struct stat before = lstatOf(entry);
    const QString aside = QFileInfo(trash).path() + QStringLiteral("/aside-");
    // Freeing the inode number first lets the next new file receive it.
    ASSERT_TRUE(QFile::remove(entry));
    // Up to 10,000 attempts; files that miss are moved aside and kept, so the numbers they hold
    // cannot come back.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        QFile file(entry);
        // NewOnly ensures each attempt creates a fresh file.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::NewOnly));
        file.write("a different file");
        file.close();
        if (lstatOf(entry).st_ino == before.st_ino) {
            // The rewritten record has the same date as the listed one, so only the file itself
            // differs.
            writeInfo(trash, QStringLiteral("same.txt"), "2024-01-01T00:00:00");
            return;
        }
        ASSERT_TRUE(QFile::rename(entry, aside + QString::number(attempt)));
    }
    // Reached only when no attempt received the old number.
    GTEST_SKIP() << "this file system hands no freed inode number to the next file";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChangedEntryTest,
    ::testing::Values(
        ChangedEntry{"DeletedAndAnotherFileTrashedUnderItsNameInItsInode",
                     [](const QString &trash) { trashAnotherFileInTheListedInode(trash); }},
        ChangedEntry{"RestoredAndAnotherItemTrashedUnderItsName",
                     [](const QString &trash) {
                         // Restore and re-trash: a new file under the name with a record of a
                         // later date.
                         replaceFile(FreedesktopTrash::filesFolder(trash) + QStringLiteral("/same.txt"), "a different file");
                         writeInfo(trash, QStringLiteral("same.txt"), "2024-06-01T00:00:00");
                     }},
        ChangedEntry{"ReplacedUnderTheSameRecord",
                     [](const QString &trash) {
                         // The record stays as listed and only the file is swapped.
                         replaceFile(FreedesktopTrash::filesFolder(trash) + QStringLiteral("/same.txt"), "a different file");
                     }},
        ChangedEntry{"ItsRecordRewritten",
                     [](const QString &trash) { writeInfo(trash, QStringLiteral("same.txt"), "2025-02-02T00:00:00"); }},
        ChangedEntry{"AFolderReplacedByAFile",
                     [](const QString &trash) {
                         // The folder is moved aside, a file takes its name, and the old folder is
                         // deleted, so neither its inode nor its kind matches the listing.
                         const QString folder = FreedesktopTrash::filesFolder(trash) + QStringLiteral("/Folder");
                         ASSERT_TRUE(QFile::rename(folder, folder + QStringLiteral(".old")));
                         replaceFile(folder, "not a folder");
                         ASSERT_TRUE(QDir(folder + QStringLiteral(".old")).removeRecursively());
                     }}),
    [](const ::testing::TestParamInfo<ChangedEntry> &info) { return std::string(info.param.name); });

// A file system whose stamps have whole seconds and no birth times (ext4 made with 128-byte
// inodes, older file systems) and which hands the inode number a deleted file freed to the next
// file made, as the manager reads it: every file of one name gets the inode number the first
// file of that name had. Its stamp, the second of its last change, is the second the listing
// began (those named "old-": a minute before), which the test's clock gives.
class WholeSecondFileSystem
{
public:
    // The second in which the listing happens, by the injected clock.
    static constexpr qint64 listingSecond = 1'800'000'000;

    TrashManager::InstanceReader reader() const
    {
        // The lambda holds the shared State, so the reader, the clock and tick() all work on the
        // same map and time.
        return [state = m_state](int folderFd, const char *name) -> std::optional<FileInstance> {
            std::optional<FileInstance> file = FileInfo::instanceAt(folderFd, name);
            if (!file)
                return std::nullopt;
            // try_emplace keeps the first inode seen for a name, so every later file of that name
            // reports it, as if the number were handed on.
            file->inode = state->inodes.try_emplace(QByteArray(name), file->inode).first->second;
            // Names starting with "old-" are stamped a minute before the listing second; all
            // others fall in the listing second itself.
            file->stampSeconds = QByteArray(name).startsWith("old-") ? listingSecond - 60 : listingSecond;
            file->stampNanoseconds = 0;
            // Stamps reported as change times, not birth times, with no nanoseconds.
            file->stampIsBirth = false;
            return file;
        };
    }
    TrashManager::SecondClock clock() const
    {
        return [state = m_state] { return state->now; };
    }
    // The clock moves on to the next second.
    void tick() { ++m_state->now; }

private:
    struct State {
        std::map<QByteArray, ino_t> inodes;
        qint64 now = listingSecond;
    };
    // Shared ownership, so copies of reader() and clock() handed to the manager still see tick().
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

// What another program did to "same.txt" after it was listed, and why it stays.
struct WholeSecondChange {
    const char *name;
    std::function<void(const QString &entry)> change;
    QString reason;
};

void PrintTo(const WholeSecondChange &c, std::ostream *os) { *os << c.name; }

class WholeSecondStampTest : public TrashManagerTest, public ::testing::WithParamInterface<WholeSecondChange> {};

TEST_P(WholeSecondStampTest, AnEntryThatMayNotBeTheListedOneIsKeptAndSaysWhy)
{
    home.writeFile(inFiles(QStringLiteral("same.txt")), "listed");
    writeInfo(homeTrash(), QStringLiteral("same.txt"), "2024-01-01T00:00:00");
    home.writeSizedFile(inFiles(QStringLiteral("old-folder/inner.bin")), 9000);
    writeInfo(homeTrash(), QStringLiteral("old-folder"), "2024-01-01T00:00:00");
    home.writeFile(inFiles(QStringLiteral("old-note.txt")), "n");
    writeInfo(homeTrash(), QStringLiteral("old-note.txt"), "2024-01-01T00:00:00");

    WholeSecondFileSystem fileSystem;
    // The manager gets no removal backend, the test's uid, and the injected inode reader and
    // clock.
    TrashManager manager(volumes({}), {}, ::getuid(), fileSystem.reader(), fileSystem.clock());
    const QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 3);
    const QString same = homeFiles() + QStringLiteral("/same.txt");
    // The change runs after the listing, in the same second by the clock.
    GetParam().change(same);
    if (HasFatalFailure())
        return;

    ::testing::internal::CaptureStdout();
    const RemovalResult result = manager.deleteItems(items).result();
    ::testing::internal::GetCapturedStdout();
    // Exactly one failure, for same.txt, with the case's reason. "a different file" differs in
    // size from "listed", so it counts as changed; "LISTED" has the same six bytes' length and
    // copied times, so nothing tells it apart; an untouched entry stamped in the listing second
    // cannot be told apart either.
    EXPECT_EQ(result.failures, (QList<RemovalFailure>{{same, GetParam().reason}}));
    // The kept entry is still there, whichever reason applied.
    EXPECT_TRUE(FileOps::exists(same));
    // What was trashed before the listing's second goes as listed.
    EXPECT_EQ(QDir(homeFiles()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"same.txt"});

    // Listed again in a later second, what is there now is told apart and goes, as the reason says.
    fileSystem.tick();
    // After the tick, now is one second past the entry's stamp, so the new listing can trust what
    // it sees.
    const QList<FileItem> again = manager.listTrashItems().result();
    ASSERT_EQ(again.size(), 1);
    // The entry listed again goes without a failure.
    EXPECT_TRUE(manager.deleteItems(again).result().failures.isEmpty());
    EXPECT_FALSE(FileOps::exists(same));
}

// Another file under the name, made as restoring and trashing again would (in one step, so that
// it cannot hold the old one's inode number on its own: the file system above hands it on).
void replaceEntry(const QString &entry, const QByteArray &contents, bool sameTime)
{
    // The old file's times are taken before the replacement.
    const struct stat before = lstatOf(entry);
    replaceFile(entry, contents);
    if (sameTime) {
        // Copying the old access and modification times makes a same-length replacement match the
        // listed size and time.
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(entry).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
}

// Not "changed since it was listed", which would not be true of the listed file itself.
QString notToldApart()
{
    // Unlike "changed since it was listed", this tells the user to empty the Trash again.
    return QStringLiteral("trashed in the second the Trash was listed, so it could not be told from a newer item "
                          "under its name; empty the Trash again to delete it");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, WholeSecondStampTest,
    ::testing::Values(
        WholeSecondChange{"ADifferentFileInItsInodeInTheSameSecond",
                          [](const QString &entry) { replaceEntry(entry, "a different file", false); },
                          QStringLiteral("changed since it was listed")},
        WholeSecondChange{"ADifferentFileOfItsSizeAndTimeInItsInodeInTheSameSecond",
                          [](const QString &entry) { replaceEntry(entry, "LISTED", true); }, notToldApart()},
        WholeSecondChange{"TheListedFileTrashedInTheSecondOfTheListing", [](const QString &) {}, notToldApart()}),
    [](const ::testing::TestParamInfo<WholeSecondChange> &info) { return std::string(info.param.name); });

// ---- Deleting ---------------------------------------------------------------------------

TEST_F(TrashManagerTest, DeletingCountsRemovedEntriesAndPrintsEachFailure)
{
    // Four entries with records: a folder that goes, one that vanishes, one that is excluded and
    // one whose removal fails.
    home.writeSizedFile(inFiles(QStringLiteral("Removed/data.bin")), 30000);
    writeInfo(homeTrash(), QStringLiteral("Removed"), "2024-01-01T00:00:00");
    home.writeFile(inFiles(QStringLiteral("vanished.txt")), "v");
    writeInfo(homeTrash(), QStringLiteral("vanished.txt"), "2024-01-01T00:00:00");
    const QString excluded = home.writeFile(inFiles(QStringLiteral("excluded.txt")), "e");
    writeInfo(homeTrash(), QStringLiteral("excluded.txt"), "2024-01-01T00:00:00");
    const QString stubborn = home.writeFile(inFiles(QStringLiteral("stubborn.txt")), "s");
    writeInfo(homeTrash(), QStringLiteral("stubborn.txt"), "2024-01-01T00:00:00");
    // Placing the entry on the exclusion list makes deletion refuse it before any removal.
    setExclusions({excluded});

    FileRemover::Backend backend;
    backend.removeEntryAt = [](int folderFd, const QByteArray &name, const QString &path, QString *error,
                               qint64 *bytesRemoved) {
        // The busy failure is simulated for stubborn.txt alone; everything else is removed for
        // real.
        if (path.endsWith(QLatin1String("stubborn.txt"))) {
            *error = path + QStringLiteral(": Device or resource busy");
            return false;
        }
        return FileOps::removeEntryAt(folderFd, name, path, error, bytesRemoved);
    };
    TrashManager manager(volumes({}), backend);
    QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 4);
    // Sorted by name ("Removed", "excluded.txt", "stubborn.txt", "vanished.txt"), and failures
    // below follow this order.
    std::sort(items.begin(), items.end(), [](const FileItem &a, const FileItem &b) { return a.name() < b.name(); });
    // A location that was never in the Trash.
    items.append(FileItem::make(home.path(), 777, 777, {}, {}, true, false));
    // Removed after the listing, as if by another program.
    ASSERT_TRUE(QFile::remove(homeFiles() + QStringLiteral("/vanished.txt"))); // another process was faster

    // Only "Removed" should count as freed.
    const qint64 expected = heldOnDisk({*find(items, QStringLiteral("Removed"))});
    ::testing::internal::CaptureStdout();
    const RemovalResult result = manager.deleteItems(items).result();
    const QString output = QString::fromStdString(::testing::internal::GetCapturedStdout());

    EXPECT_EQ(result.bytesFreed, expected) << "what another process deleted is not freed by this one";
    QStringList failed;
    for (const RemovalFailure &failure : result.failures)
        failed.append(failure.path);
    const QString vanished = homeFiles() + QStringLiteral("/vanished.txt");
    // Failures come in item order, with the home path, appended last, at the end.
    EXPECT_EQ(failed, (QStringList{excluded, stubborn, vanished, home.path()}));
    // The backend's message is reported as it was written.
    EXPECT_EQ(result.failures.value(1).message, stubborn + QStringLiteral(": Device or resource busy"));
    // The vanished entry is counted as gone, not as left behind.
    EXPECT_EQ(result.goneCount(), 1);
    EXPECT_FALSE(result.leftAt(vanished)) << "reported as already gone, not as still there";
    // No line is printed for the vanished entry; the excluded path and the home path print
    // "Operation blocked" lines with their own reasons.
    EXPECT_EQ(output,
              QStringLiteral("Failed to remove trash item: ") + excluded + QStringLiteral(", error: Operation blocked: '")
                  + excluded + QStringLiteral("' is in the exclusion list.\n")
                  + QStringLiteral("Failed to remove trash item: ") + stubborn + QStringLiteral(", error: ") + stubborn
                  + QStringLiteral(": Device or resource busy\n") + QStringLiteral("Failed to remove trash item: ")
                  + home.path() + QStringLiteral(", error: Operation blocked: '") + home.path()
                  + QStringLiteral("' is not an item in the Trash.\n"));

    // Only the excluded and the busy entries remain in files.
    QStringList left = QDir(homeFiles()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{QStringLiteral("excluded.txt"), QStringLiteral("stubborn.txt")}));
    // Records go with their entries, also the one of the entry that had vanished.
    left = QDir(homeTrash() + QStringLiteral("/info")).entryList(QDir::Files, QDir::Name);
    // Records go for the removed and the vanished entries; the other two keep theirs.
    EXPECT_EQ(left, (QStringList{QStringLiteral("excluded.txt.trashinfo"), QStringLiteral("stubborn.txt.trashinfo")}));
    // The home folder passed in was never touched.
    EXPECT_TRUE(QDir(home.path()).exists());
}

// Another program deletes an entry, or part of one, after the listing: before this deletion
// reaches it, as it reaches it, or while this one removes it. Only what this deletion removed
// counts as freed, and an entry of which nothing is left is reported as already gone, with no
// failure line. Both entries are listed: the folder "Project" (a.bin, b.bin) and the file
// "note.bin"; the case acts on one of them.
struct VanishingEntry {
    const char *name;
    const char *entry;
    // Runs after the listing; `entry` is the entry's path.
    std::function<void(const QString &entry)> beforeDeletion;
    // Stands in for the deletion's own removal of the entry; empty: the real one.
    std::function<bool(int folderFd, const QByteArray &name, const QString &path, QString *error, qint64 *bytesRemoved)>
        removal;
    // Whether the entry should be reported as already gone.
    bool gone;
    // What the entry frees: `b` is b.bin's allocated size, `folder` the folder's own.
    std::function<qint64(qint64 listed, qint64 b, qint64 folder)> freed;
};

void PrintTo(const VanishingEntry &c, std::ostream *os) { *os << c.name; }

class VanishingEntryTest : public TrashManagerTest, public ::testing::WithParamInterface<VanishingEntry> {};

TEST_P(VanishingEntryTest, CountsOnlyWhatThisDeletionRemoved)
{
    const VanishingEntry &c = GetParam();
    // a.bin is 72 KiB and b.bin 52 KiB inside "Project", beside a 30 KiB "note.bin".
    home.writeSizedFile(inFiles(QStringLiteral("Project/a.bin")), 72 * 1024);
    const QString b = home.writeSizedFile(inFiles(QStringLiteral("Project/b.bin")), 52 * 1024);
    writeInfo(homeTrash(), QStringLiteral("Project"), "2024-01-01T00:00:00");
    home.writeSizedFile(inFiles(QStringLiteral("note.bin")), 30 * 1024);
    writeInfo(homeTrash(), QStringLiteral("note.bin"), "2024-01-01T00:00:00");
    const qint64 bBytes = allocatedSize(b);
    // The folder's own blocks, counted separately from its files.
    const qint64 folderBytes = allocatedSize(homeFiles() + QStringLiteral("/Project"));

    const QString entry = homeFiles() + u'/' + QLatin1String(c.entry);
    FileRemover::Backend backend;
    backend.removeEntryAt = [&](int folderFd, const QByteArray &name, const QString &path, QString *error,
                                qint64 *bytesRemoved) {
        // Only the case's entry takes the case's removal; the other entry is removed for real.
        if (path == entry && c.removal)
            return c.removal(folderFd, name, path, error, bytesRemoved);
        return FileOps::removeEntryAt(folderFd, name, path, error, bytesRemoved);
    };
    TrashManager manager(volumes({}), backend);
    const QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 2);
    const FileItem *listed = find(items, QLatin1String(c.entry));
    const FileItem *other = find(items, QLatin1String(c.entry) == QLatin1String("note.bin") ? "Project" : "note.bin");
    ASSERT_TRUE(listed && other);
    // The other entry goes in full, so what it holds is measured now.
    const qint64 otherHeld = heldOnDisk({*other});
    if (c.beforeDeletion)
        c.beforeDeletion(entry);

    ::testing::internal::CaptureStdout();
    const RemovalResult result = manager.deleteItems(items).result();
    const QString output = QString::fromStdString(::testing::internal::GetCapturedStdout());

    // For example, when a.bin is taken by another program as the removal starts, the case frees b
    // plus the folder's own blocks; when the other program takes the rest mid-removal, only b
    // counts.
    EXPECT_EQ(result.bytesFreed, otherHeld + c.freed(listed->size, bBytes, folderBytes));
    if (c.gone)
        EXPECT_EQ(result.failures, (QList<RemovalFailure>{{entry, RemovalResult::goneMessage(), true}}));
    else
        EXPECT_TRUE(result.failures.isEmpty());
    // Gone entries print no failure line.
    EXPECT_EQ(output, QString()) << "nothing failed";
    // Nothing is left in files or info, in every case.
    EXPECT_TRUE(QDir(homeFiles()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(homeTrash() + QStringLiteral("/info")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        << "records go with their entries, also with one already gone";
}

// Another program's removal: everything of the entry, without counting anything.
bool removeAsAnotherProgram(const QString &path)
{
    // Removes without reporting sizes, so nothing it takes can be counted as freed by the manager.
    return QFileInfo(path).isDir() ? QDir(path).removeRecursively() : QFile::remove(path);
}

INSTANTIATE_TEST_SUITE_P(
    AfterTheListing, VanishingEntryTest,
    ::testing::Values(
        VanishingEntry{"AFileDeletedBeforeThisDeletion", "note.bin",
                       [](const QString &entry) { ASSERT_TRUE(removeAsAnotherProgram(entry)); }, {}, true,
                       [](qint64, qint64, qint64) { return qint64(0); }},
        VanishingEntry{"AFolderDeletedBeforeThisDeletion", "Project",
                       [](const QString &entry) { ASSERT_TRUE(removeAsAnotherProgram(entry)); }, {}, true,
                       [](qint64, qint64, qint64) { return qint64(0); }},
        VanishingEntry{"AFileDeletedAsThisDeletionReachedIt", "note.bin", {},
                       [](int folderFd, const QByteArray &name, const QString &path, QString *error, qint64 *bytes) {
                           // The other program takes the whole file first, so the real removal
                           // finds nothing.
                           removeAsAnotherProgram(path);
                           return FileOps::removeEntryAt(folderFd, name, path, error, bytes);
                       },
                       true, [](qint64, qint64, qint64) { return qint64(0); }},
        VanishingEntry{"AFolderEmptiedInPartAsThisDeletionReachedIt", "Project", {},
                       [](int folderFd, const QByteArray &name, const QString &path, QString *error, qint64 *bytes) {
                           // Only a.bin goes beforehand; the real removal then frees b.bin and the
                           // folder.
                           removeAsAnotherProgram(path + QStringLiteral("/a.bin"));
                           return FileOps::removeEntryAt(folderFd, name, path, error, bytes);
                       },
                       false, [](qint64, qint64 b, qint64 folder) { return b + folder; }},
        VanishingEntry{"AFolderDeletedByAnotherProgramWhileThisOneRemovedIt", "Project", {},
                       [](int folderFd, const QByteArray &name, const QString &path, QString *error, qint64 *bytes) {
                           // This deletion takes b.bin; then the other program takes the rest.
                           const int folder = ::openat(folderFd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                           // b.bin is removed through the folder's descriptor and its bytes are
                           // added to the count.
                           const bool took = FileOps::removeEntryAt(folder, "b.bin", path + QStringLiteral("/b.bin"), error, bytes);
                           ::close(folder);
                           // The other program then takes the rest, including the folder itself.
                           removeAsAnotherProgram(path);
                           EXPECT_TRUE(took);
                           *error = path + QStringLiteral(": No such file or directory");
                           // The removal reports an error as if the folder had vanished; the
                           // manager must still count b.bin and report the entry as gone.
                           return false;
                       },
                       true, [](qint64, qint64 b, qint64) { return b; }}),
    [](const ::testing::TestParamInfo<VanishingEntry> &info) { return std::string(info.param.name); });

// A folder entry that another program grew or shrank after the listing (deep inside, where its
// own folder does not change) goes as it is, and counts what it held when it went.
struct ResizedFolder {
    const char *name;
    std::function<void(TempHome &home, const QString &folder)> change;
    // The files expected inside the folder when it goes, relative to it.
    QStringList filesLeft; // inside the folder, when it goes
};

void PrintTo(const ResizedFolder &c, std::ostream *os) { *os << c.name; }

class ResizedFolderTest : public TrashManagerTest, public ::testing::WithParamInterface<ResizedFolder> {};

TEST_P(ResizedFolderTest, CountsWhatItHeldWhenItWent)
{
    // A folder of 4,000 and 20,000 bytes, one level deep.
    home.writeSizedFile(inFiles(QStringLiteral("Project/notes.txt")), 4000);
    home.writeSizedFile(inFiles(QStringLiteral("Project/build/old.o")), 20000);
    writeInfo(homeTrash(), QStringLiteral("Project"), "2024-01-01T00:00:00");
    TrashManager manager(volumes({}));
    const QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 1);
    const QString folder = items[0].path();

    // The change is made inside build/, so the entry's own folder stays the same.
    GetParam().change(home, folder);
    qint64 held = 0;
    for (const QString &file : GetParam().filesLeft)
        held += allocatedSize(folder + u'/' + file);
    // Ensures the change really moved the figure away from the listed size.
    ASSERT_NE(held, items[0].size);
    // With the blocks of the folders that hold them.
    const qint64 onDisk = heldOnDisk(items);
    EXPECT_GT(onDisk, held);

    const RemovalResult result = manager.deleteItems(items).result();
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_FALSE(FileOps::exists(folder));
    // Freed bytes are what the folder held when it went, not its listed size.
    EXPECT_EQ(result.bytesFreed, onDisk);
}

INSTANTIATE_TEST_SUITE_P(
    SinceTheListing, ResizedFolderTest,
    ::testing::Values(
        ResizedFolder{"GrewByAMebibyte",
                      [](TempHome &home, const QString &folder) {
                          // Adds a 1 MiB file deep inside.
                          home.writeSizedFile(QDir(home.path()).relativeFilePath(folder) + QStringLiteral("/build/big.o"),
                                              1024 * 1024);
                      },
                      {QStringLiteral("notes.txt"), QStringLiteral("build/old.o"), QStringLiteral("build/big.o")}},
        ResizedFolder{"Shrank",
                      [](TempHome &, const QString &folder) {
                          // Removes the only file in build/.
                          ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/build/old.o")));
                      },
                      {QStringLiteral("notes.txt")}}),
    [](const ::testing::TestParamInfo<ResizedFolder> &info) { return std::string(info.param.name); });

// Deleting one name of a file moves that file's status-change time on: another entry of the same
// deletion that is a name of it is still the entry listed and goes too, and the file's blocks
// count once, when its last name goes.
struct NamesOfOneFile {
    const char *name;
    // The file's two names, relative to the Trash's "files" folder.
    QString first;
    // Either name can lie inside a folder entry.
    QString second;
    // The entries in the order they are deleted.
    QStringList order;
};

void PrintTo(const NamesOfOneFile &c, std::ostream *os) { *os << c.name; }

class NamesOfOneFileTest : public TrashManagerTest, public ::testing::WithParamInterface<NamesOfOneFile> {};

TEST_P(NamesOfOneFileTest, BothGoInOneDeletion)
{
    const NamesOfOneFile &c = GetParam();
    const QString file = home.writeSizedFile(inFiles(c.first), 200'000);
    // A second name of the same file inside the files folder.
    ASSERT_TRUE(addHardLink(file, homeFiles() + u'/' + c.second));
    // One record per top-level entry, in deletion order.
    for (const QString &entry : c.order)
        writeInfo(homeTrash(), entry, "2024-01-01T00:00:00");
    TrashManager manager(volumes({}));
    QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(names(items).size(), c.order.size());
    // Items are sorted into the case's order, so each case removes the two names in a set order.
    std::sort(items.begin(), items.end(),
              [&](const FileItem &a, const FileItem &b) { return c.order.indexOf(a.name()) < c.order.indexOf(b.name()); });
    ASSERT_EQ(names(items), c.order);
    // du with byte blocks counts a file with two names once.
    const qint64 before = duTotal(home.path(), {QStringLiteral("-sB1")});
    ASSERT_GE(before, 0) << "du cannot be run here";
    qint64 records = 0;
    // Records are removed too but are not counted as freed, so their size is subtracted below.
    for (const FileItem &item : items)
        records += allocatedSize(FreedesktopTrash::infoFile(homeTrash(), item.name()));

    const RemovalResult result = manager.deleteItems(items).result();

    // The second name must still be taken as listed, although removing the first one moved the
    // file's status-change time.
    EXPECT_TRUE(result.failures.isEmpty()) << ::testing::PrintToString(result.failures);
    EXPECT_TRUE(QDir(homeFiles()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    // For example, two names of one 200,000-byte file: freed equals the du drop minus both
    // records, so the file's blocks count only once.
    EXPECT_EQ(result.bytesFreed, before - duTotal(home.path(), {QStringLiteral("-sB1")}) - records);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, NamesOfOneFileTest,
    ::testing::Values(NamesOfOneFile{"TwoFiles", QStringLiteral("first.bin"), QStringLiteral("second.bin"),
                                     {QStringLiteral("first.bin"), QStringLiteral("second.bin")}},
                      NamesOfOneFile{"AFolderThenAFile", QStringLiteral("Folder/shared.bin"), QStringLiteral("second.bin"),
                                     {QStringLiteral("Folder"), QStringLiteral("second.bin")}},
                      NamesOfOneFile{"AFileThenAFolder", QStringLiteral("first.bin"), QStringLiteral("Folder/shared.bin"),
                                     {QStringLiteral("first.bin"), QStringLiteral("Folder")}}),
    [](const ::testing::TestParamInfo<NamesOfOneFile> &info) { return std::string(info.param.name); });

// The screen's deletion can be queued while a newer listing (a rescan) waits before it: the
// entries it carries are still known as listed.
TEST_F(TrashManagerTest, ADeletionQueuedBehindANewerListingStillDeletesItsEntries)
{
    home.writeSizedFile(inFiles(QStringLiteral("a.bin")), 5000);
    writeInfo(homeTrash(), QStringLiteral("a.bin"), "2024-01-01T00:00:00");
    home.writeSizedFile(inFiles(QStringLiteral("Folder/b.bin")), 7000);
    writeInfo(homeTrash(), QStringLiteral("Folder"), "2024-01-01T00:00:00");
    TrashManager manager(volumes({}));
    const QList<FileItem> shown = manager.listTrashItems().result();
    ASSERT_EQ(shown.size(), 2);

    const qint64 held = heldOnDisk(shown);
    // A second listing is started but not awaited before the deletion is queued.
    const QFuture<QList<FileItem>> newer = manager.listTrashItems();
    const RemovalResult result = manager.deleteItems(shown).result();
    // The newer listing saw both entries; its completion must not make the shown ones unknown to
    // the deletion.
    EXPECT_EQ(newer.result().size(), 2);
    EXPECT_TRUE(result.failures.isEmpty());
    // Everything shown goes and its full on-disk figure is freed.
    EXPECT_EQ(result.bytesFreed, held);
    EXPECT_TRUE(QDir(homeFiles()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// What deleting an entry frees is what left the disk with it, whatever its listed size: a file's
// blocks (nothing while another name keeps its data, only what is written of a sparse file), a
// folder's own blocks with everything inside it, hidden entries and a package's contents too.
// The listing offers just that (what the dashboard and Smart Clean promise of the Trash), while
// the list keeps the entry's listed size. The entry's record is no entry: neither counts it.
struct HeldEntry {
    const char *name;
    // Makes the entry at `entry`, a path in the home Trash's "files" folder; returns the size the
    // list shows for it, or -1 when this file system cannot hold it.
    std::function<qint64(TempHome &home, const QString &entry)> make;
    bool sharedElsewhere = false; // a file of it keeps a name outside the Trash
};

void PrintTo(const HeldEntry &c, std::ostream *os) { *os << c.name; }

class HeldEntryTest : public TrashManagerTest, public ::testing::WithParamInterface<HeldEntry> {};

TEST_P(HeldEntryTest, WhatItOffersAndFreesIsWhatLeftTheDisk)
{
    const QString entry = homeFiles() + QStringLiteral("/held");
    // Each case returns the size the list should show, or -1 to skip.
    const qint64 listedSize = GetParam().make(home, entry);
    if (listedSize < 0)
        GTEST_SKIP() << "this file system does not keep sparse files";
    // A failed EXPECT inside make leaves a layout not worth measuring.
    if (HasFailure())
        return;
    writeInfo(homeTrash(), QStringLiteral("held"), "2024-01-01T00:00:00");
    // The record's blocks are subtracted below, since the record is not an entry.
    const qint64 record = allocatedSize(FreedesktopTrash::infoFile(homeTrash(), QStringLiteral("held")));
    const qint64 before = duTotal(home.path(), {QStringLiteral("-sB1")});
    if (before < 0)
        GTEST_SKIP() << "du cannot be run here";
    TrashManager manager(volumes({}));
    // Offers pair each listed item with what deleting it would free and with any files that keep
    // names elsewhere.
    const QList<TrashOffer> offers = manager.listTrashOffers().result();
    ASSERT_EQ(offers.size(), 1);
    // The item still shows the listed size, not the offered one.
    EXPECT_EQ(offers[0].item.size, listedSize) << "the list shows the listed size";

    const RemovalResult result = manager.deleteItems(TrashOffer::itemsOf(offers)).result();

    EXPECT_TRUE(result.removedAll());
    EXPECT_FALSE(FileOps::exists(entry));
    // What left the disk is the du drop over the home, less the record.
    const qint64 left = before - duTotal(home.path(), {QStringLiteral("-sB1")}) - record;
    EXPECT_EQ(result.bytesFreed, left) << "listed as " << listedSize;
    // The offer promised exactly what deleting freed.
    EXPECT_EQ(offers[0].size, left) << "what the listing offered";
    // Files with another name outside the Trash are reported exactly when the case makes them.
    EXPECT_EQ(!offers[0].sharedFiles.isEmpty(), GetParam().sharedElsewhere);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, HeldEntryTest,
    ::testing::Values(
        HeldEntry{"AFileWhoseOtherNameIsInTheDocuments",
                  [](TempHome &home, const QString &entry) {
                      const QString file = home.writeSizedFile(QDir(home.path()).relativeFilePath(entry), 4 * 1024 * 1024);
                      // The data keeps its Documents name, so deleting the entry frees almost
                      // nothing of the 4 MiB shown.
                      EXPECT_TRUE(addHardLink(file, home.filePath(QStringLiteral("Documents/report.bin"))));
                      return qint64(4 * 1024 * 1024);
                  },
                  true},
        HeldEntry{"ASparseGigabyteWithFourKibibytesWritten",
                  [](TempHome &home, const QString &entry) {
                      QFile file(home.writeSizedFile(QDir(home.path()).relativeFilePath(entry), 4096));
                      // 4,096 bytes written, then grown to 1 GiB without writing.
                      EXPECT_TRUE(file.resize(qint64(1) << 30));
                      // Under 1 MiB allocated means the holes were kept; otherwise the case is
                      // skipped.
                      return allocatedSize(entry) < qint64(1) << 20 ? qint64(1) << 30 : -1;
                  }},
        HeldEntry{"AFolderOfFoldersHiddenFilesAndAPackage",
                  [](TempHome &home, const QString &entry) {
                      const QString folder = QDir(home.path()).relativeFilePath(entry);
                      const QString a = home.writeSizedFile(folder + QStringLiteral("/a.bin"), 9000);
                      const QString b = home.writeSizedFile(folder + QStringLiteral("/sub/deeper/b.bin"), 5000);
                      home.writeSizedFile(folder + QStringLiteral("/.hidden"), 30'000);
                      home.writeSizedFile(folder + QStringLiteral("/.git/objects/x"), 2000);
                      // Hidden files, the .git folder and the package are freed with the folder
                      // but left out of the listed size.
                      home.writeSizedFile(folder + QStringLiteral("/Tool.app/Contents/big"), 70'000);
                      // The list shows the visible files alone.
                      return allocatedSize(a) + allocatedSize(b);
                  }},
        HeldEntry{"ANodeModulesOfAPackageStoresFiles",
                  [](TempHome &home, const QString &entry) {
                      const QString folder = QDir(home.path()).relativeFilePath(entry);
                      qint64 listed = 0;
                      for (const QString &package : {QStringLiteral("react"), QStringLiteral("vue"), QStringLiteral("lit"),
                                                     QStringLiteral("redux")}) {
                          // Four 1 MiB files in a store under the home, each given a second name
                          // inside the entry.
                          const QString stored =
                              home.writeSizedFile(QStringLiteral(".local/share/pnpm/store/v3/files/") + package, 1024 * 1024);
                          EXPECT_TRUE(addHardLink(stored, home.filePath(folder + u'/' + package + QStringLiteral("/index.js"))));
                          // The list shows the four files in full, although deleting frees none of
                          // their data.
                          listed += allocatedSize(stored);
                      }
                      return listed;
                  },
                  true}),
    [](const ::testing::TestParamInfo<HeldEntry> &info) { return std::string(info.param.name); });

TEST_F(TrashManagerTest, AFolderThatLostPartOfItsContentsReportsWhatIsLeftAndWhatWent)
{
    home.writeSizedFile(inFiles(QStringLiteral("locked-stuff/went.bin")), 72 * 1024);
    home.writeSizedFile(inFiles(QStringLiteral("locked-stuff/stays.bin")), 52 * 1024);
    writeInfo(homeTrash(), QStringLiteral("locked-stuff"), "2024-01-01T00:00:00");

    // The removal takes one file and then meets one it cannot remove.
    FileRemover::Backend backend;
    // The removal takes went.bin, counts its blocks, and then reports that it cannot remove
    // stays.bin.
    backend.removeEntryAt = [](int, const QByteArray &, const QString &path, QString *error, qint64 *bytesRemoved) {
        *bytesRemoved += allocatedSize(path + QStringLiteral("/went.bin"));
        QFile::remove(path + QStringLiteral("/went.bin"));
        *error = path + QStringLiteral("/stays.bin: Operation not permitted");
        return false;
    };
    TrashManager manager(volumes({}), backend);
    const QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 1);
    const QString folder = items.first().path();
    // What stays, measured the way the manager measures entries.
    const qint64 left = FileMeasurement::sizeOfItem(folder + QStringLiteral("/stays.bin"));

    ::testing::internal::CaptureStdout();
    const RemovalResult result = manager.deleteItems(items).result();
    ::testing::internal::GetCapturedStdout();
    ASSERT_TRUE(result.failedAt(folder));
    // The folder's remaining size is what is left in it.
    EXPECT_EQ(result.remainingSizes.value(folder, -1), left);
    // Freed bytes are the listed size less what remains.
    EXPECT_EQ(result.bytesFreed, items.first().size - left) << "what went counts as freed";
    // The record stays because the entry does.
    EXPECT_TRUE(QFileInfo::exists(FreedesktopTrash::infoFile(homeTrash(), QStringLiteral("locked-stuff"))));
}

TEST_F(TrashManagerTest, OnlyEntriesOfTheTrashFoldersItListsAreDeleted)
{
    // A "files" folder with an "info" beside it that is no Trash of the manager's, a file
    // elsewhere, and paths that only look as if they were in the home Trash.
    const QString lookalike = home.writeFile(QStringLiteral("Project/files/notes.txt"), "n");
    // A files/info pair outside any Trash the manager lists, with a record that must survive.
    const QString record = home.writeFile(QStringLiteral("Project/info/notes.txt.trashinfo"), "keep");
    const QString document = home.writeFile(QStringLiteral("Documents/report.txt"), "keep");
    const QString inside = home.writeFile(inFiles(QStringLiteral("Folder/inner.txt")), "keep");
    // A link inside the files folder leads into Documents; a path through it must not reach
    // report.txt.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Documents")), homeFiles() + QStringLiteral("/docs-link")));
    const QString otherUsers = home.writeFile(QStringLiteral("Volume/.Trash-0/files/theirs.txt"), "keep");
    // Paths never listed: a lookalike, plain documents, a path below a listed entry, paths through
    // a link or "..", the Trash folders themselves, another uid's Trash, and a relative path.
    const QStringList refused{
        lookalike,
        document,
        inside,
        homeFiles() + QStringLiteral("/docs-link/report.txt"),
        homeFiles() + QStringLiteral("/../info"),
        homeFiles() + QStringLiteral("/.."),
        homeFiles(),
        homeTrash(),
        otherUsers,
        QStringLiteral("files/notes.txt"),
    };
    QList<FileItem> items;
    for (const QString &path : refused)
        items.append(FileItem::make(path, 1, 1, {}, {}, false, false));

    const FileRemover::Backend untouchable = untouchableBackend();
    // The manager is told a uid other than the test's, so Volume's .Trash-0 is not its own; the
    // untouchable backend fails the test on any removal.
    TrashManager manager(volumes({home.filePath(QStringLiteral("Volume"))}), untouchable, ::getuid() + 1);
    ::testing::internal::CaptureStdout();
    const RemovalResult result = manager.deleteItems(items).result();
    EXPECT_EQ(result.bytesFreed, 0);
    // One refusal per path, each printed as "not an item in the Trash".
    EXPECT_EQ(result.failures.size(), refused.size());
    const QString output = QString::fromStdString(::testing::internal::GetCapturedStdout());
    QString expected;
    for (const QString &path : refused)
        expected += QStringLiteral("Failed to remove trash item: ") + path + QStringLiteral(", error: Operation blocked: '")
                    + path + QStringLiteral("' is not an item in the Trash.\n");
    EXPECT_EQ(output, expected);
    // The lookalike's record survives as well as every refused path.
    for (const QString &path : {lookalike, record, document, inside, otherUsers})
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString();
}

TEST_F(TrashManagerTest, WhatTheSafetyLayerTrashesIsListedAndDeletedForGood)
{
    const QString file = home.writeSizedFile(QStringLiteral("Documents/old.iso"), 70000);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    // removeItem returns no error on success; the second argument here puts the file in the home
    // Trash.
    ASSERT_FALSE(FileRemover::removeItem(file, true).has_value());

    TrashManager manager(volumes({}));
    const QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].name(), QStringLiteral("old.iso"));
    EXPECT_GE(items[0].size, 70000);
    // The date comes from the record written a moment ago, within two seconds either way.
    EXPECT_GE(items[0].dateModified, before);
    EXPECT_LE(items[0].dateModified, QDateTime::currentDateTime().addSecs(2));

    // Deleting frees the listed size and removes the record too.
    EXPECT_EQ(manager.deleteItems(items).result().bytesFreed, items[0].size);
    EXPECT_TRUE(QDir(homeFiles()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    EXPECT_TRUE(QDir(homeTrash() + QStringLiteral("/info")).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// ---- Other Trash clients ----------------------------------------------------------------

// What the desktop's own tools put in the Trash is listed, dated from their records and deleted
// with them; what this program puts there, they list.
struct OtherTrashClient {
    const char *name;
    QString program;
    QStringList arguments; // before the item's path
};

void PrintTo(const OtherTrashClient &c, std::ostream *os) { *os << c.name; }

class OtherTrashClientTest : public TrashManagerTest, public ::testing::WithParamInterface<OtherTrashClient> {};

TEST_P(OtherTrashClientTest, WhatItTrashesIsListedAndDeletedWithItsRecord)
{
    const OtherTrashClient &client = GetParam();
    // Each client is run only if its program is installed.
    if (!QFileInfo(client.program).isExecutable())
        GTEST_SKIP() << client.program.toStdString() << " is not installed";
    const QString file = home.writeSizedFile(QStringLiteral("Documents/letter.txt"), 3000);
    const QString folder = home.makeDir(QStringLiteral("Documents/Drafts"));
    home.writeSizedFile(QStringLiteral("Documents/Drafts/one.txt"), 9000);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    for (const QString &path : {file, folder}) {
        // The client is given its arguments followed by the path to trash.
        const ProcessResult trashed = Process::run(client.program, client.arguments + QStringList{path});
        ASSERT_TRUE(trashed.succeeded()) << trashed.standardError.toStdString();
    }

    TrashManager manager(volumes({}));
    QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 2);
    std::sort(items.begin(), items.end(), [](const FileItem &a, const FileItem &b) { return a.name() < b.name(); });
    EXPECT_EQ(names(items), (QStringList{QStringLiteral("Drafts"), QStringLiteral("letter.txt")}));
    for (const FileItem &item : items) {
        // Dates come from the records the client wrote.
        EXPECT_GE(item.dateModified, before) << item.name().toStdString();
        EXPECT_LE(item.dateModified, QDateTime::currentDateTime().addSecs(2)) << item.name().toStdString();
    }

    const qint64 held = heldOnDisk(items);
    const RemovalResult result = manager.deleteItems(items).result();
    EXPECT_TRUE(result.failures.isEmpty());
    // Freed bytes match what du saw before deletion.
    EXPECT_EQ(result.bytesFreed, held);
    // Both files and info are left empty, so the clients' records go with their entries.
    for (const QString &folderName : {QStringLiteral("/files"), QStringLiteral("/info")})
        EXPECT_TRUE(QDir(homeTrash() + folderName).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

INSTANTIATE_TEST_SUITE_P(
    Desktop, OtherTrashClientTest,
    ::testing::Values(OtherTrashClient{"Gio", QStringLiteral("/usr/bin/gio"), {QStringLiteral("trash")}},
                      OtherTrashClient{"TrashCli", QStringLiteral("/usr/bin/trash-put"), {}}),
    [](const ::testing::TestParamInfo<OtherTrashClient> &info) { return std::string(info.param.name); });

TEST_F(TrashManagerTest, WhatThisProgramTrashesTrashCliLists)
{
    const QString lister = QStringLiteral("/usr/bin/trash-list");
    if (!QFileInfo(lister).isExecutable())
        GTEST_SKIP() << "trash-cli is not installed";
    // A name with a non-ASCII letter and a space, which the record must percent-encode.
    const QString file = home.writeFile(QStringLiteral("Documents/caf\u00e9 notes.txt"), "n");
    ASSERT_FALSE(FileRemover::removeItem(file, true).has_value());
    const ProcessResult listed = Process::run(lister, {});
    ASSERT_TRUE(listed.succeeded()) << listed.standardError.toStdString();
    // "<date> <time> <original path>": the path read back from the percent-encoded record.
    EXPECT_TRUE(QString::fromUtf8(listed.standardOutput).trimmed().endsWith(u' ' + file)) << listed.standardOutput.toStdString();
}

// ---- A real volume ----------------------------------------------------------------------

TEST_F(TrashManagerTest, ALoopMountedVolumeHasItsOwnTrashFolder)
{
    // A real ext4 volume on a loop device; skipped where it cannot be made.
    LoopMount volume(LoopMount::Kind::ext4);
    if (volume.skipReason())
        GTEST_SKIP() << volume.skipReason();
    EXPECT_TRUE(FreedesktopTrash::mountedVolumes().contains(volume.mountPoint()));
    // Pseudo file systems such as /proc are not offered as volumes.
    EXPECT_FALSE(FreedesktopTrash::mountedVolumes().contains(QStringLiteral("/proc")));

    const QString file = volume.mountPoint() + QStringLiteral("/movie.mkv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(50000, 'm'));
    }
    // Trashing a file on the volume puts it in the volume's own .Trash-<uid>, not in the home
    // Trash.
    ASSERT_FALSE(FileRemover::removeItem(file, true).has_value());
    const QString trash = volume.mountPoint() + QStringLiteral("/.Trash-") + QString::number(::getuid());
    EXPECT_TRUE(QFile::exists(trash + QStringLiteral("/files/movie.mkv")));

    TrashManager manager(volumes({volume.mountPoint()}));
    const QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items[0].path(), trash + QStringLiteral("/files/movie.mkv"));
    // The record beside the entry carries a date.
    EXPECT_TRUE(FreedesktopTrash::deletionDate(trash, QStringLiteral("movie.mkv")).has_value());

    // Freed bytes match the listed size, and both the entry and its record are gone.
    EXPECT_EQ(manager.deleteItems(items).result().bytesFreed, items[0].size);
    EXPECT_FALSE(QFile::exists(trash + QStringLiteral("/files/movie.mkv")));
    EXPECT_FALSE(QFile::exists(FreedesktopTrash::infoFile(trash, QStringLiteral("movie.mkv"))));
}

} // namespace
