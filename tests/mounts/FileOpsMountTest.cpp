#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/CleanRemoval.h"
#include "core/services/FileRemover.h"
#include "core/services/FileMeasurement.h"
#include "tests/mounts/MountedInside.h"
#include "tests/support/AdministratorRemoval.h"
#include "tests/support/AllocatedSize.h"

#include <fcntl.h>
#include <functional>
#include <sstream>
#include <unistd.h>

namespace {

// One of the walks every permanent removal goes through.
using Walk = std::function<bool(const QString &trusted, const QString &path, QString *error, qint64 *bytes,
                                const FileOps::KeepTest &keep)>;

struct WalkCase {
    const char *name;
    Walk walk;
};

const WalkCase walks[] = {
    {"removeRecursively",
     [](const QString &, const QString &path, QString *error, qint64 *bytes, const FileOps::KeepTest &keep) {
         return FileOps::removeRecursively(path, error, bytes, keep);
     }},
    {"removeBeneath",
     [](const QString &trusted, const QString &path, QString *error, qint64 *bytes, const FileOps::KeepTest &keep) {
         return FileOps::removeBeneath(trusted, path, error, bytes, keep);
     }},
    {"removeEntryAt",
     [](const QString &trusted, const QString &path, QString *error, qint64 *bytes, const FileOps::KeepTest &keep) {
         QByteArray name;
         const int folderFd = FileOps::openParentBeneath(trusted, path, &name, error);
         if (folderFd < 0)
             return false;
         const bool removed = FileOps::removeEntryAt(folderFd, name, path, error, bytes, keep);
         ::close(folderFd);
         return removed;
     }},
};

class FileOpsMountTest : public MountedInsideTest,
                         public ::testing::WithParamInterface<std::tuple<MountKind, const WalkCase *>>
{
protected:
    MountKind kind() const { return std::get<0>(GetParam()); }
    const Walk &walk() const { return std::get<1>(GetParam())->walk; }

    // victim/ with files beside and around the mount point victim/inner/mnt.
    void writeVictim()
    {
        home.writeSizedFile(QStringLiteral("victim/a.bin"), 20000);
        home.writeSizedFile(QStringLiteral("victim/inner/b.bin"), 30000);
        home.writeSizedFile(QStringLiteral("victim/inner/sub/d.bin"), 9000);
        home.writeSizedFile(QStringLiteral("victim/other/deep/c.bin"), 50000);
    }

    void expectOnlyTheMountAndWhatHoldsItStay()
    {
        expectVolumeUntouched(home.filePath(QStringLiteral("victim/inner/mnt")), m_volume);
        for (const char *gone : {"victim/a.bin", "victim/inner/b.bin", "victim/inner/sub", "victim/other"})
            EXPECT_FALSE(FileOps::exists(home.filePath(QLatin1String(gone)))) << gone;
        EXPECT_TRUE(QFileInfo(home.filePath(QStringLiteral("victim/inner"))).isDir());
    }

    void mountInside()
    {
        m_volumeFile = mountVolume(kind(), home.filePath(QStringLiteral("victim/inner/mnt")));
        m_volume = contentsOf(m_volumeFile);
        ASSERT_EQ(m_volume.size(), 40 * 1024);
    }

    QString m_volumeFile;
    QByteArray m_volume;
};

} // namespace

// A permanent removal never enters what is mounted inside the item, a bind mount of a folder of
// the same file system included (same device): the mount point and the folders that hold it stay,
// everything else goes, the walk tells its listener of the mount point and the bytes it reports
// are what left the disk. With nobody listening it fails naming the mount point, having removed
// the same. The item itself a mount point stays whole.
TEST_P(FileOpsMountTest, AWalkKeepsAMountPointAndWhatHoldsItAndCountsWhatLeft)
{
    const QString victim = home.filePath(QStringLiteral("victim"));
    const QString mountPoint = home.filePath(QStringLiteral("victim/inner/mnt"));
    writeVictim();
    mountInside();

    QStringList told;
    const FileOps::KeepTest listening({}, [&](const QByteArray &path) { told.append(FileNames::decode(path)); });
    const qint64 before = du(victim);
    QString error;
    qint64 bytes = 0;
    EXPECT_TRUE(walk()(home.path(), victim, &error, &bytes, listening)) << error.toStdString();
    EXPECT_EQ(told, QStringList{mountPoint});
    expectOnlyTheMountAndWhatHoldsItStay();
    EXPECT_EQ(bytes, before - du(victim));

    writeVictim();
    bytes = 0;
    EXPECT_FALSE(walk()(home.path(), victim, &error, &bytes, {}));
    EXPECT_EQ(error, FileOps::mountPointLeft(mountPoint));
    expectOnlyTheMountAndWhatHoldsItStay();

    told.clear();
    bytes = 0;
    EXPECT_TRUE(walk()(home.path(), mountPoint, &error, &bytes, listening)) << error.toStdString();
    EXPECT_EQ(told, QStringList{mountPoint});
    EXPECT_EQ(bytes, 0);
    EXPECT_EQ(contentsOf(m_volumeFile), m_volume);
    EXPECT_TRUE(isMountedAt(mountPoint));
}

// A volume mounted on a folder after the walk looked at it, as it is about to enter it, is told
// by the folder the walk opened: it stays, and is told as the others are.
TEST_P(FileOpsMountTest, AVolumeMountedAsTheWalkReachesItStaysToo)
{
    const QString victim = home.filePath(QStringLiteral("victim"));
    const QString mountPoint = home.filePath(QStringLiteral("victim/inner/mnt"));
    writeVictim();
    home.makeDir(QStringLiteral("victim/inner/mnt"));
    QByteArray volume;
    QStringList told;
    const FileOps::KeepTest mountingOnTheWay(
        [&](const QByteArray &walked, bool isFolder) {
            if (isFolder && FileNames::decode(walked) == mountPoint && volume.isEmpty()) {
                m_volumeFile = mountVolume(kind(), mountPoint);
                volume = contentsOf(m_volumeFile);
            }
            return false;
        },
        [&](const QByteArray &path) { told.append(FileNames::decode(path)); });
    QString error;
    EXPECT_TRUE(walk()(home.path(), victim, &error, nullptr, mountingOnTheWay)) << error.toStdString();
    ASSERT_FALSE(volume.isEmpty()) << "the walk never reached the folder";
    m_volume = volume;
    EXPECT_EQ(told, QStringList{mountPoint});
    expectOnlyTheMountAndWhatHoldsItStay();
}

// What a folder is measured at leaves out what lies beyond a mount inside it, the folders that
// hold it adding nothing of their own to what its removal frees: each figure is what its removal
// takes from the disk.
TEST_P(FileOpsMountTest, AFolderIsMeasuredWithoutWhatLiesBeyondAMount)
{
    const QString victim = home.filePath(QStringLiteral("victim"));
    writeVictim();
    home.writeSizedFile(QStringLiteral("victim/.hidden/h.bin"), 7000);
    mountInside();

    qint64 fileBlocks = 0;
    for (const char *file : {"victim/a.bin", "victim/inner/b.bin", "victim/inner/sub/d.bin", "victim/other/deep/c.bin"})
        fileBlocks += allocatedSize(home.filePath(QLatin1String(file)));
    const qint64 hiddenBlocks = allocatedSize(home.filePath(QStringLiteral("victim/.hidden/h.bin")));

    const FileMeasurement::Offered tree = FileMeasurement::offerOfTree(victim);
    const FileMeasurement::Offered emptying = FileMeasurement::offerOfItem(victim);
    const FileMeasurement::ItemExtent extent = FileMeasurement::extentOfItem(victim);
    const qint64 entry = FileMeasurement::offerOfEntry(victim).bytes;
    // The listing's figures count the files alone: no folder, and no hidden one for sizeOfItem.
    EXPECT_EQ(FileMeasurement::sizeOfItem(victim), fileBlocks);
    EXPECT_EQ(FileMeasurement::allocatedSizeOfTree(victim), fileBlocks + hiddenBlocks);

    const qint64 before = du(victim);
    QString error;
    ASSERT_TRUE(walk()(home.path(), victim, &error, nullptr, FileOps::KeepTest({}, [](const QByteArray &) {})))
        << error.toStdString();
    const qint64 left = before - du(victim);
    EXPECT_EQ(tree.bytes, left);
    EXPECT_EQ(emptying.bytes, left);
    EXPECT_EQ(extent.freed, left);
    EXPECT_EQ(entry, left);
}

INSTANTIATE_TEST_SUITE_P(MountKindsAndWalks, FileOpsMountTest,
                         ::testing::Combine(::testing::ValuesIn(allMountKinds),
                                            ::testing::Values(&walks[0], &walks[1], &walks[2])),
                         [](const auto &info) {
                             std::ostringstream name;
                             name << std::get<0>(info.param) << '_' << std::get<1>(info.param)->name;
                             return name.str();
                         });

// Removal stays on the mount of the folder that holds the item: a tmpfs inside stays with what is
// on it, and so does one that is the item itself.
TEST_F(MountedInsideTest, RemovalStaysOnTheFileSystemOfTheFolderThatHoldsTheItem)
{
    home.writeFile(QStringLiteral("Cache/app/a.bin"), "a");
    const QString innerMount = home.filePath(QStringLiteral("Cache/app/mounted"));
    const QString wholeMount = home.filePath(QStringLiteral("Cache/whole"));
    mountVolume(MountKind::tmpfs, innerMount);
    mountVolume(MountKind::tmpfs, wholeMount);
    const QString onMount = home.writeFile(QStringLiteral("Cache/app/mounted/data.bin"), "on another file system");
    const QString onWhole = home.writeFile(QStringLiteral("Cache/whole/data.bin"), "the item itself is a mount");

    for (const bool beneath : {true, false}) {
        SCOPED_TRACE(beneath ? "removeBeneath" : "removeRecursively");
        home.writeFile(QStringLiteral("Cache/app/b.bin"), "b");
        QString error;
        const QString app = home.filePath(QStringLiteral("Cache/app"));
        const bool removed = beneath ? FileOps::removeBeneath(home.path(), app, &error) : FileOps::removeRecursively(app, &error);
        EXPECT_FALSE(removed);
        EXPECT_EQ(error, FileOps::mountPointLeft(innerMount));
        EXPECT_TRUE(QFile::exists(onMount));
        EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Cache/app/b.bin"))));

        EXPECT_FALSE(beneath ? FileOps::removeBeneath(home.path(), wholeMount, &error) : FileOps::removeRecursively(wholeMount, &error));
        EXPECT_EQ(error, FileOps::mountPointLeft(wholeMount));
        EXPECT_TRUE(QFile::exists(onWhole));
    }
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Cache/app/a.bin"))));
}

// The movers to the Trash take an item whole: they refuse a mounted folder or a single file's bind
// mount, and a folder that holds one, which would go into the Trash still mounted (and emptying
// the Trash would reach through it). Asked by path, and from the folder that holds it reached
// from a trusted folder.
TEST_F(MountedInsideTest, TheTrashMoversRefuseAMountedFolderAndAFolderThatHoldsOne)
{
    // The mounted folders lie on a volume of their own too, so that whatever a move did would
    // stay on it: nothing may reach the Trash of the volume that holds the temporary folders.
    const QString volume = home.filePath(QStringLiteral("Volume"));
    mountVolume(MountKind::tmpfs, volume);
    const QString uid = QString::number(::getuid());
    const QStringList trashes{FreedesktopTrash::homeTrashPath(), volume + QStringLiteral("/.Trash-") + uid};
    const std::function<bool(const QString &, QString *)> movers[] = {
        [](const QString &path, QString *error) { return FileOps::moveToTrash(path + u'/', error); },
        CleanRemoval::trashMoverBeneath({home.path()}),
    };
    // Each kind of volume on a folder, and a single file's bind mount, which is a mount point too.
    const std::optional<MountKind> mountings[] = {MountKind::sameFileSystem, MountKind::tmpfs, MountKind::outsideTheHome,
                                                  std::nullopt};
    for (const std::optional<MountKind> &kind : mountings) {
        SCOPED_TRACE(kind ? ::testing::PrintToString(*kind) : std::string("aFile"));
        const QString mounted = volume + (kind ? QStringLiteral("/holder/disk") : QStringLiteral("/holder/disk.bin"));
        const QString inside = kind ? mountVolume(*kind, mounted) : mounted;
        if (!kind)
            mountFile(mounted);
        const QByteArray contents = contentsOf(inside);
        for (const auto &move : movers) {
            QString error;
            EXPECT_FALSE(move(mounted, &error));
            EXPECT_EQ(error, mounted + (kind ? QStringLiteral(": a mounted folder cannot be moved to the Trash")
                                             : QStringLiteral(": a mounted file cannot be moved to the Trash")));
            EXPECT_FALSE(move(volume + QStringLiteral("/holder"), &error));
            EXPECT_EQ(error, volume + QStringLiteral("/holder: holds a mount point of another volume, ") + mounted
                                 + QStringLiteral(", and cannot be moved to the Trash whole"));
        }
        EXPECT_EQ(contentsOf(inside), contents);
        EXPECT_TRUE(isMountedAt(mounted));
        for (const QString &trash : trashes)
            EXPECT_FALSE(FileOps::exists(trash)) << trash.toStdString();
        PrivateMounts::detachAllUnder(mounted);
    }
}

// The administrator removal (rm, for an application the walk could not remove) would walk into
// what is mounted inside: an application that holds a mount point is never handed to it, and
// the mount point is named as kept.
TEST_F(MountedInsideTest, AnApplicationThatHoldsAMountIsNeverHandedToTheAdministratorRemoval)
{
    for (const MountKind kind : allMountKinds) {
        SCOPED_TRACE(::testing::PrintToString(kind));
        const QString bundle = home.filePath(QStringLiteral("Applications/Tool.app"));
        home.writeFile(QStringLiteral("Applications/Tool.app/Contents/binary"), "b");
        const QString mountPoint = bundle + QStringLiteral("/Contents/Resources/mnt");
        const QString inside = mountVolume(kind, mountPoint);
        const QByteArray contents = contentsOf(inside);
        // The walk stops before it reaches the mount point.
        AdministratorRemoval administrator(home.filePath(QStringLiteral("Applications")));

        FileRemover::EntryRemoval done;
        const std::optional<RemovalError> error = FileRemover::removeItem(bundle, false, administrator.backend, &done);
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->description(), QStringLiteral("Permission denied"));
        EXPECT_TRUE(administrator.runs.isEmpty());
        EXPECT_EQ(done.kept, (QList<KeptItem>{{mountPoint, FileRemoverError::mountPointProtected(mountPoint)}}));
        EXPECT_EQ(contentsOf(inside), contents);
        EXPECT_TRUE(QFile::exists(bundle + QStringLiteral("/Contents/binary")));
        PrivateMounts::detachAllUnder(bundle);
        FileOps::removeRecursively(bundle);
    }
}

namespace {

// A volume mounted between a move's last look at the item and its rename.
struct CarriedCase {
    const char *name;
    // Through the movers' own mover from a trusted folder (CleanRemoval::trashMoverBeneath), else
    // by path (FileOps::moveToTrash).
    bool beneath;
    // Where: on an empty folder inside the folder moved, on the folder itself, or a single file
    // bind-mounted on the file moved.
    enum class At { inside, theFolder, theFile } at;
    // Another folder takes the item's name just after the rename, so nothing can go back there.
    bool nameTakenAgain = false;
    // The item's name (a file's takes ".bin" after it).
    const char *item = "item";
};

void PrintTo(const CarriedCase &c, std::ostream *out) { *out << c.name; }

class CarriedMountTest : public MountedInsideTest, public ::testing::WithParamInterface<CarriedCase>
{
};

} // namespace

// A volume mounted on the item or inside it after the move's last look and before its rename never
// stays in the Trash: a rename refuses a mount point itself, and a folder that took one along goes
// back to its name with it, its record dropped, the move refused in the words of a folder that held
// one from the start. When its name is taken again meanwhile, it stays in the Trash with its record
// and the words say where, rather than replace what stands there.
TEST_P(CarriedMountTest, AVolumeMountedAsTheItemMovesIsNeverLeftInTheTrash)
{
    const CarriedCase &c = GetParam();
    const bool file = c.at == CarriedCase::At::theFile;
    const QString name = QString::fromUtf8(c.item) + (file ? QStringLiteral(".bin") : QString());
    const QString item = home.filePath(QStringLiteral("Stuff/") + name);
    const QString mountPoint = c.at == CarriedCase::At::inside ? item + QStringLiteral("/inner/m") : item;
    if (file) {
        home.writeSizedFile(QStringLiteral("Stuff/") + name, 20000);
    } else {
        home.writeSizedFile(QStringLiteral("Stuff/") + name + QStringLiteral("/a.bin"), 20000);
        home.makeDir(QStringLiteral("Stuff/") + name + QStringLiteral("/inner/m"));
    }
    const QString trash = FreedesktopTrash::homeTrashPath();
    QByteArray held;
    const FileOps::TrashMoveSeam seam = [&](FileOps::TrashMoveStep step, const QString &path) {
        if (path != item)
            return;
        if (step == FileOps::TrashMoveStep::checked && held.isEmpty())
            held = file ? mountFile(mountPoint) : contentsOf(mountVolume(MountKind::outsideTheHome, mountPoint));
        else if (step == FileOps::TrashMoveStep::renamed && c.nameTakenAgain)
            home.writeFile(QStringLiteral("Stuff/") + name + QStringLiteral("/taken.txt"), "taken again");
    };

    QString error;
    const bool moved = c.beneath ? CleanRemoval::trashMoverBeneath({home.path()}, {}, seam)(item, &error)
                                 : FileOps::moveToTrash(item, &error, nullptr, {}, seam);

    EXPECT_FALSE(moved);
    ASSERT_FALSE(held.isEmpty()) << "the move never came to its rename";
    const QString refusal = c.at == CarriedCase::At::inside
                                ? item + QStringLiteral(": holds a mount point of another volume, ") + mountPoint
                                      + QStringLiteral(", and cannot be moved to the Trash whole")
                                : item + (file ? QStringLiteral(": a mounted file cannot be moved to the Trash")
                                               : QStringLiteral(": a mounted folder cannot be moved to the Trash"));
    const QString inTrash = FreedesktopTrash::filesFolder(trash) + u'/' + name;
    if (c.nameTakenAgain) {
        EXPECT_EQ(error, refusal + QStringLiteral(" It went to the Trash as it was being mounted and stays there, as ")
                             + inTrash + QStringLiteral(": ") + item + QStringLiteral(": ") + FileOps::errnoText(EEXIST));
        EXPECT_EQ(contentsOf(item + QStringLiteral("/taken.txt")), QByteArray("taken again"));
        EXPECT_EQ(contentsOf(inTrash + QStringLiteral("/a.bin")), QByteArray(20000, 'x'));
        EXPECT_TRUE(FileOps::exists(FreedesktopTrash::infoFile(trash, name))) << "its record went";
        PrivateMounts::detachAllUnder(trash);
        return;
    }
    EXPECT_EQ(error, refusal);
    if (file) {
        EXPECT_TRUE(isMountedAt(mountPoint));
        EXPECT_EQ(contentsOf(mountPoint), held);
    } else {
        expectVolumeUntouched(mountPoint, held);
    }
    PrivateMounts::detachAllUnder(mountPoint);
    EXPECT_EQ(contentsOf(file ? item : item + QStringLiteral("/a.bin")), QByteArray(20000, 'x'));
    EXPECT_FALSE(FileOps::exists(inTrash));
    EXPECT_FALSE(FileOps::exists(FreedesktopTrash::infoFile(trash, name)));
}

INSTANTIATE_TEST_SUITE_P(
    MountedAsItMoves, CarriedMountTest,
    ::testing::Values(CarriedCase{"InsideByPath", false, CarriedCase::At::inside},
                      CarriedCase{"InsideFromATrustedFolder", true, CarriedCase::At::inside},
                      CarriedCase{"OnTheFolderByPath", false, CarriedCase::At::theFolder},
                      CarriedCase{"OnTheFolderFromATrustedFolder", true, CarriedCase::At::theFolder},
                      CarriedCase{"OnTheFileByPath", false, CarriedCase::At::theFile},
                      CarriedCase{"OnTheFileFromATrustedFolder", true, CarriedCase::At::theFile},
                      CarriedCase{"InsideAndTheNameTakenAgainByPath", false, CarriedCase::At::inside, true},
                      CarriedCase{"InsideAndTheNameTakenAgainFromATrustedFolder", true, CarriedCase::At::inside, true},
                      CarriedCase{"InsideAFolderWithAnOddName", false, CarriedCase::At::inside, false, "i tem\n\\134x"},
                      CarriedCase{"InsideAFolderWithAnOddNameTakenAgain", true, CarriedCase::At::inside, true, "i tem\n\\134x"}),
    [](const ::testing::TestParamInfo<CarriedCase> &info) { return std::string(info.param.name); });
