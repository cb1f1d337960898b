/*
 * Exercises how mounts become the disks a user is offered and how the current volume's state is
 * kept. Pure cases feed single mount entries to Volumes::isOfferedMount, and whole
 * /proc/self/mountinfo texts through Mounts::tableOf and Volumes::offeredMounts; the result then
 * builds a VolumeNames to check which disk name a path resolves to. A temporary sysfs-like tree
 * checks removable detection. VolumeInfo is driven through FakeSystem, whose two callbacks script
 * the disk list and the capacity readings while counting calls, to check listing, refresh signals,
 * failure reporting and timers. The last tests read the real system and, where a loop mount can be
 * made, follow a mount and its unmount.
 */
#include "core/platform/Volumes.h"
#include "core/services/VolumeInfo.h"
#include "tests/support/LoopMount.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// Which mounts are offered as disks

struct MountCase {
    // offered is what isOfferedMount must return for this mount point, filesystem type and
    // read-only flag.
    const char *mountPoint;
    const char *type;
    bool readOnly;
    bool offered;
};

// Prints the case as, for example, "/usr (ext4, ro)". This makes a failing row recognisable, since
// this table's generated test names are only indexes.
void PrintTo(const MountCase &c, std::ostream *os)
{
    *os << c.mountPoint << " (" << c.type << (c.readOnly ? ", ro)" : ")");
}

class MountRules : public ::testing::TestWithParam<MountCase> {};

TEST_P(MountRules, OfferOnlyDisksTheUserCanUse)
{
    const MountCase &c = GetParam();
    EXPECT_EQ(Volumes::isOfferedMount(QString::fromUtf8(c.mountPoint), QString::fromUtf8(c.type), c.readOnly), c.offered);
}

// The rows offer mounts under /, /home, /boot, /mnt, /media and /run/media, read-only ones
// included. They reject pseudo filesystems, anything under /proc, /sys, /dev, /tmp, /run/user,
// /run/lock or /snap, a read-only /usr, a hidden folder in a home, and a relative mount point.
// "/proc2" shows that prefixes are matched a whole path component at a time.
INSTANTIATE_TEST_SUITE_P(
    Table, MountRules,
    ::testing::Values(MountCase{"/", "ext4", false, true}, MountCase{"/", "overlay", true, true},
                      MountCase{"/home", "ext4", false, true}, MountCase{"/boot/efi", "vfat", false, true},
                      MountCase{"/mnt/data", "xfs", false, true}, MountCase{"/media/me/DVD", "iso9660", true, true},
                      MountCase{"/mnt/archive", "ext4", true, true}, MountCase{"/run/media/me/USB", "exfat", false, true},
                      MountCase{"/proc2", "ext4", false, true}, // a name that merely begins like a pseudo folder
                      MountCase{"/proc", "proc", false, false}, MountCase{"/sys", "sysfs", false, false},
                      MountCase{"/sys/fs/cgroup/cpu", "cgroup", false, false},
                      MountCase{"/dev/shm", "tmpfs", false, false}, MountCase{"/dev/sda9", "ext4", false, false},
                      MountCase{"/tmp", "tmpfs", false, false}, MountCase{"/run/user/1000", "tmpfs", false, false},
                      MountCase{"/run/lock", "ext4", false, false}, MountCase{"/snap/core/17", "squashfs", true, false},
                      MountCase{"/usr", "ext4", true, false}, MountCase{"/home/me/.cache/doc", "fuse.portal", false, false},
                      MountCase{"/home/me/.secret", "ext4", false, false}, MountCase{"relative", "ext4", false, false}));

// ---------------------------------------------------------------------------------------------
// Which mounts of a mount table are disks, and which disk holds a path

struct DiskTableCase {
    // name labels the case; table is handed to Mounts::tableOf as raw bytes.
    const char *name;
    const char *table; // lines of /proc/self/mountinfo
    // Each disk as "<mount point> from <source>", then " also at <mount point>" for each other
    // place it (or a folder of it) is mounted.
    std::vector<const char *> disks;
    // A path and the name of the volume that holds it.
    std::vector<std::pair<const char *, const char *>> names;
};

void PrintTo(const DiskTableCase &c, std::ostream *os) { *os << c.name; }

class DiskTable : public ::testing::TestWithParam<DiskTableCase> {};

// A bind mount of a folder shows a part of a disk, not a disk, and a disk mounted twice is one
// disk: the location menu listed each as a disk of its own, under the name of its last folder and
// with the figures of the disk that holds it. What lies there goes by that disk's name.
TEST_P(DiskTable, ListsEachDiskOnceAndNamesWhatIsMountedElsewhereByItsDisk)
{
    const DiskTableCase &c = GetParam();
    // Only the parsed table reaches offeredMounts, so every expectation follows from the text of
    // c.table alone.
    const QList<Volumes::OfferedMount> offered = Volumes::offeredMounts(Mounts::tableOf(QByteArray(c.table)));
    QStringList disks;
    QList<Volumes::MountedVolume> volumes;
    for (const Volumes::OfferedMount &disk : offered) {
        QString line = disk.mountPoint + QStringLiteral(" from ") + disk.source;
        for (const QString &other : disk.alsoMountedAt)
            line += QStringLiteral(" also at ") + other;
        disks.append(line);
        // The VolumeNames below is built from mount points and their other places only, with every
        // other field left at its default. A name it returns therefore comes from the mount point
        // itself or, for "/", the fixed "System Disk".
        Volumes::MountedVolume volume;
        volume.mountPoint = disk.mountPoint;
        volume.alsoMountedAt = disk.alsoMountedAt;
        volumes.append(volume);
    }
    QStringList expected;
    for (const char *disk : c.disks)
        expected.append(QString::fromUtf8(disk));
    // In every row the disks keep table order, and each disk's alsoMountedAt keeps the order in
    // which its other mounts appear.
    EXPECT_EQ(disks, expected);

    // nameForPath resolves a path to the disk whose mount point or other place holds it, so a path
    // under a bind mount gets the name of the disk it came from.
    const Volumes::VolumeNames names(volumes);
    for (const auto &[path, name] : c.names)
        EXPECT_EQ(names.nameForPath(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

// Each mountinfo line holds mount id, parent id, major:minor device, root within the filesystem,
// mount point, options, optional tags, a "-", type, source and super options. Mounts sharing a
// device number fold into one disk whatever their root, as the bind and btrfs rows show. "/" stays
// the disk when listed second, and is listed even when its root is a folder. A mount covered by a
// later one at the same point drops out together with mounts inside it, \040 decodes to a space,
// and blank or unparsable lines are skipped.
INSTANTIATE_TEST_SUITE_P(
    Tables, DiskTable,
    ::testing::Values(
        DiskTableCase{"ADesktop",
                      "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
                      "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
                      "24 22 0:22 / /sys rw shared:2 - sysfs sysfs rw\n"
                      "25 22 0:5 / /dev rw shared:3 - devtmpfs udev rw,size=8104000k\n"
                      "26 22 0:25 / /run rw shared:5 - tmpfs tmpfs rw\n"
                      "27 22 8:1 / /boot/efi rw shared:30 - vfat /dev/sda1 rw\n"
                      "28 22 8:3 / /home rw shared:31 - ext4 /dev/sda3 rw\n"
                      "29 26 8:17 / /run/media/me/USB rw,nosuid shared:40 - exfat /dev/sdb1 rw\n"
                      "30 22 7:1 / /snap/core/17 ro,nodev shared:50 - squashfs /dev/loop1 ro\n"
                      "31 28 0:60 / /home/me/.cache/doc rw - fuse.portal portal rw\n",
                      {"/ from /dev/sda2", "/boot/efi from /dev/sda1", "/home from /dev/sda3",
                       "/run/media/me/USB from /dev/sdb1"},
                      {{"/home/me/a.txt", "home"}, {"/etc/hosts", "System Disk"}, {"/run/media/me/USB/b", "USB"}}},
        // The menu: several folders named "bm" and two named "share" bound elsewhere.
        DiskTableCase{"BindMountsOfFolders",
                      "22 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
                      "40 22 254:0 /tmp/t1/bm /tmp/t2/bm rw,relatime - ext4 /dev/vda rw\n"
                      "41 22 254:0 /tmp/t3/bm /srv/bm rw,relatime - ext4 /dev/vda rw\n"
                      "42 22 254:0 /usr/share /home/me/share rw,relatime - ext4 /dev/vda rw\n"
                      "43 22 254:0 /usr/share /mnt/share ro,relatime - ext4 /dev/vda rw\n"
                      "44 22 254:0 /etc/hosts /srv/hosts rw,relatime - ext4 /dev/vda rw\n",
                      {"/ from /dev/vda also at /tmp/t2/bm also at /srv/bm also at /home/me/share also at /mnt/share also at /srv/hosts"},
                      {{"/srv/bm/x", "System Disk"}, {"/mnt/share/doc", "System Disk"}}},
        DiskTableCase{"ADiskMountedTwiceAndAFolderOfItBound",
                      "22 1 254:0 / / rw - ext4 /dev/vda rw\n"
                      "50 22 8:17 / /media/me/Backup rw,nosuid - ext4 /dev/sdb1 rw\n"
                      "51 22 8:17 / /mnt/backup rw - ext4 /dev/sdb1 rw\n"
                      "52 22 8:17 /photos /home/me/Photos rw - ext4 /dev/sdb1 rw\n",
                      {"/ from /dev/vda", "/media/me/Backup from /dev/sdb1 also at /mnt/backup also at /home/me/Photos"},
                      {{"/home/me/Photos/a.jpg", "Backup"}, {"/mnt/backup/b", "Backup"}, {"/home/me/notes.txt", "System Disk"}}},
        DiskTableCase{"AFolderOfTheSystemDiskBoundInsideAnotherDisk",
                      "22 1 254:0 / / rw - ext4 /dev/vda rw\n"
                      "50 22 8:17 / /mnt/data rw - xfs /dev/sdb1 rw\n"
                      "51 50 254:0 /home/me/work /mnt/data/work rw - ext4 /dev/vda rw\n",
                      {"/ from /dev/vda also at /mnt/data/work", "/mnt/data from /dev/sdb1"},
                      {{"/mnt/data/work/x", "System Disk"}, {"/mnt/data/y", "data"}}},
        DiskTableCase{"BtrfsSubvolumes",
                      "22 1 0:31 /@ / rw,relatime - btrfs /dev/nvme0n1p2 rw,ssd,subvolid=256,subvol=/@\n"
                      "23 22 0:31 /@home /home rw,relatime - btrfs /dev/nvme0n1p2 rw,ssd,subvolid=257,subvol=/@home\n"
                      "24 22 0:40 /@data /media/me/Data rw - btrfs /dev/sdb1 rw,subvolid=258,subvol=/@data\n"
                      "25 22 0:40 /@data/projects /srv/projects rw - btrfs /dev/sdb1 rw,subvolid=258,subvol=/@data\n"
                      "26 22 0:41 /my\\040vol /media/me/Spaced rw - btrfs /dev/sdc1 rw,subvolid=259,subvol=/my\\040vol\n",
                      {"/ from /dev/nvme0n1p2 also at /home", "/media/me/Data from /dev/sdb1 also at /srv/projects",
                       "/media/me/Spaced from /dev/sdc1"},
                      {{"/home/me/x", "System Disk"}, {"/srv/projects/a", "Data"}}},
        DiskTableCase{"ARootThatIsAFolderOfItsDisk",
                      "300 299 8:2 /var/lib/machines/box / rw - ext4 /dev/sda2 rw\n"
                      "301 300 0:51 / /proc rw - proc proc rw\n",
                      {"/ from /dev/sda2"},
                      {}},
        DiskTableCase{"TheSystemDiskListedAfterAnotherMountOfIt",
                      "80 1 254:0 / /mnt/system rw - ext4 /dev/vda rw\n"
                      "81 1 254:0 / / rw - ext4 /dev/vda rw\n",
                      {"/ from /dev/vda also at /mnt/system"},
                      {{"/mnt/system/etc", "System Disk"}}},
        // What is mounted over is out of sight, and so is what was mounted inside it.
        DiskTableCase{"MountedOver",
                      "22 1 254:0 / / rw - ext4 /dev/vda rw\n"
                      "60 22 8:17 / /mnt/a rw - ext4 /dev/sdb1 rw\n"
                      "61 60 8:33 / /mnt/a/inner rw - ext4 /dev/sdc1 rw\n"
                      "62 60 8:49 / /mnt/a rw - ext4 /dev/sdd1 rw\n"
                      "63 22 8:65 / /mnt/b rw - ext4 /dev/sde1 rw\n"
                      "64 63 0:70 / /mnt/b rw - tmpfs tmpfs rw\n",
                      {"/ from /dev/vda", "/mnt/a from /dev/sdd1"},
                      {{"/mnt/a/inner/x", "a"}}},
        DiskTableCase{"EscapedNamesAndLinesThatNameNoMount",
                      "22 1 254:0 / / rw - ext4 /dev/vda rw\n"
                      "\n"
                      "garbage\n"
                      "70 22 8:17 / /media/me/My\\040Disk rw - ext4 /dev/disk/by-label/My\\040Disk rw\n",
                      {"/ from /dev/vda", "/media/me/My Disk from /dev/disk/by-label/My Disk"},
                      {{"/media/me/My Disk/a", "My Disk"}}}),
    [](const ::testing::TestParamInfo<DiskTableCase> &info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Removable disks from a sysfs-like tree

class RemovableFlag : public TempHomeTest
{
protected:
    // Builds sys/devices with a removable disk sdb holding partition sdb1, a disk vda flagged 0,
    // and nvme0n1 with no flag. It then links each name under sys/class/block to its device folder
    // by a path relative to class/block, as sysfs does.
    void SetUp() override
    {
        // devices/usb/sdb (removable) with partition sdb1, devices/pci/vda (fixed), devices/pci/nvme0n1 (no flag)
        home.writeFile(QStringLiteral("sys/devices/usb/sdb/removable"), "1\n");
        home.writeFile(QStringLiteral("sys/devices/usb/sdb/sdb1/partition"), "1\n");
        home.writeFile(QStringLiteral("sys/devices/pci/vda/removable"), "0\n");
        home.makeDir(QStringLiteral("sys/devices/pci/nvme0n1"));
        const QString classBlock = home.makeDir(QStringLiteral("sys/class/block"));
        // ASSERT inside SetUp ends it on the first failed link, and gtest then skips the test body
        // instead of running it on a half-built tree.
        for (const auto &[name, target] : {std::pair{"sdb", "../../devices/usb/sdb"},
                                           std::pair{"sdb1", "../../devices/usb/sdb/sdb1"},
                                           std::pair{"vda", "../../devices/pci/vda"},
                                           std::pair{"nvme0n1", "../../devices/pci/nvme0n1"}})
            ASSERT_TRUE(QFile::link(QString::fromLatin1(target), classBlock + u'/' + QString::fromLatin1(name)));
        // sys is the class/block folder that isRemovableDevice is given to look device names up
        // in.
        sys = classBlock;
    }
    QString sys;
};

// sdb1 has a partition file but no removable file, yet is expected removable, so a partition takes
// its disk's flag. A missing flag, an unknown name, a non-device source like tmpfs and an empty
// string all count as not removable.
TEST_F(RemovableFlag, ReadsTheDiskFlagAndCountsEverythingElseAsInternal)
{
    EXPECT_TRUE(Volumes::isRemovableDevice(QStringLiteral("/dev/sdb"), sys));
    EXPECT_TRUE(Volumes::isRemovableDevice(QStringLiteral("/dev/sdb1"), sys)) << "a partition asks its disk";
    EXPECT_FALSE(Volumes::isRemovableDevice(QStringLiteral("/dev/vda"), sys));
    EXPECT_FALSE(Volumes::isRemovableDevice(QStringLiteral("/dev/nvme0n1"), sys)) << "no flag: internal";
    EXPECT_FALSE(Volumes::isRemovableDevice(QStringLiteral("/dev/sdz"), sys)) << "unknown device: internal";
    EXPECT_FALSE(Volumes::isRemovableDevice(QStringLiteral("tmpfs"), sys));
    EXPECT_FALSE(Volumes::isRemovableDevice(QString(), sys));
}

// ---------------------------------------------------------------------------------------------
// The volume state over a scripted system

struct FakeSystem {
    // volumes is what the listing callback returns. std::nullopt gives VolumeInfo no list at all;
    // the default is an empty list.
    std::optional<QList<Volumes::MountedVolume>> volumes = QList<Volumes::MountedVolume>{};
    // A path with no entry reads as no capacity with the error text "gone", which the failure
    // tests expect in printed messages.
    QHash<QString, Volumes::CapacityReading> capacities; // by path
    // listCalls and capacityReads record each callback call, so tests can check when VolumeInfo
    // lists and when it reads.
    int listCalls = 0;
    QStringList capacityReads;

    // Both callbacks capture this, so the FakeSystem must outlive every VolumeInfo given its
    // Source; each test declares system first so that it is destroyed last. Later edits to volumes
    // or capacities show on the next call.
    Volumes::Source source()
    {
        return Volumes::Source{[this] {
                                   ++listCalls;
                                   return volumes;
                               },
                               [this](const QString &path) {
                                   capacityReads.append(path);
                                   return capacities.value(path, Volumes::CapacityReading{std::nullopt, "gone"});
                               }};
    }

    // Builds a listed volume whose defaults are no name, zero capacities and an internal disk,
    // with the other MountedVolume fields at their own defaults.
    static Volumes::MountedVolume volume(const QString &mountPoint, const QString &name = {}, qint64 total = 0,
                                         qint64 available = 0, bool internal = true)
    {
        Volumes::MountedVolume v;
        v.mountPoint = mountPoint;
        v.name = name;
        v.totalCapacity = total;
        v.availableCapacity = available;
        v.isInternal = internal;
        return v;
    }

    // Stores a successful reading with both the important and opportunistic availability equal to
    // available, and the current time as timestamp. Comparing whole VolumeCapacity values
    // therefore includes that timestamp.
    void setCapacity(const QString &path, qint64 total, qint64 available)
    {
        VolumeCapacity c;
        c.totalCapacity = total;
        c.availableCapacity = available;
        c.availableForImportant = available;
        c.availableForOpportunistic = available;
        c.timestamp = QDateTime::currentDateTime();
        capacities.insert(path, Volumes::CapacityReading{c, {}});
    }
};

// Renders each disk as "name@path", for example "System Disk@/", so one list comparison covers
// both order and naming.
QStringList names(const QList<MountedDisk> &disks)
{
    QStringList out;
    for (const MountedDisk &d : disks)
        out.append(d.name + u'@' + d.path());
    return out;
}

TEST(VolumeInfo, CreationListsDisksAndReadsNoCapacity)
{
    FakeSystem system;
    system.volumes = QList{FakeSystem::volume("/", {}, 1000, 400), FakeSystem::volume("/mnt/Backup", {}, 50, 5, false),
                           FakeSystem::volume("/media/me/CAMERA", "EOS_DIGITAL", 8, 2, false)};
    Volumes::MountedVolume unreadable = FakeSystem::volume("/mnt/broken");
    unreadable.propertiesReadable = false;
    system.volumes->append(unreadable);

    // Construction lists the volumes but reads no capacity, so QML sees no capacity until a
    // refresh.
    VolumeInfo info(QUrl::fromLocalFile("/"), system.source());
    EXPECT_FALSE(info.hasCapacity());
    EXPECT_TRUE(system.capacityReads.isEmpty());
    EXPECT_FALSE(info.property("capacity").isValid()) << "QML sees no capacity yet";
    // The unreadable volume (propertiesReadable false) is left out. The unnamed root becomes
    // "System Disk", the unnamed /mnt/Backup takes its last path component, and the camera keeps
    // its label. Listed figures and the internal flag pass through unchanged.
    EXPECT_EQ(names(info.availableDisks()),
              (QStringList{"System Disk@/", "Backup@/mnt/Backup", "EOS_DIGITAL@/media/me/CAMERA"}));
    const MountedDisk &backup = info.availableDisks().at(1);
    EXPECT_FALSE(backup.isInternal);
    EXPECT_EQ(backup.totalCapacity, 50);
    EXPECT_EQ(backup.availableCapacity, 5);
    EXPECT_EQ(info.property("availableDisks").toList().size(), 3);
    EXPECT_EQ(info.currentVolumeName(), QStringLiteral("System Disk"));
}

TEST(VolumeInfo, TheStartupVolumeIsAlwaysListedFirst)
{
    FakeSystem system;
    // Listing yields nothing, yet the root entry is still offered.
    system.volumes = std::nullopt;
    VolumeInfo none(QUrl::fromLocalFile("/"), system.source());
    EXPECT_EQ(names(none.availableDisks()), QStringList{"System Disk@/"}) << "no list at all: the root entry alone";

    // A list without "/" gets a synthesised root in front: internal, with zero figures until a
    // capacity is read.
    system.volumes = QList{FakeSystem::volume("/data", {}, 10, 1)};
    VolumeInfo some(QUrl::fromLocalFile("/"), system.source());
    EXPECT_EQ(names(some.availableDisks()), (QStringList{"System Disk@/", "data@/data"}));
    EXPECT_TRUE(some.availableDisks().first().isInternal);
    EXPECT_EQ(some.availableDisks().first().totalCapacity, 0) << "no capacity read yet";

    // A listed "/" is not moved to the front, and its label "Fedora" replaces "System Disk" as the
    // current volume's name.
    system.volumes = QList{FakeSystem::volume("/data"), FakeSystem::volume("/", "Fedora")};
    VolumeInfo named(QUrl::fromLocalFile("/"), system.source());
    EXPECT_EQ(names(named.availableDisks()), (QStringList{"data@/data", "Fedora@/"})) << "listed: kept in place";
    EXPECT_EQ(named.currentVolumeName(), QStringLiteral("Fedora")) << "a labelled root goes by its label";
}

TEST(VolumeInfo, RefreshAnnouncesCapacityAlwaysAndDisksOnlyWhenTheyChange)
{
    FakeSystem system;
    system.volumes = QList{FakeSystem::volume("/", {}, 1000, 400)};
    system.setCapacity("/", 1000, 400);
    VolumeInfo info(QUrl::fromLocalFile("/"), system.source());
    QSignalSpy capacity(&info, &VolumeInfo::capacityChanged);
    QSignalSpy disks(&info, &VolumeInfo::availableDisksChanged);

    // Each refresh lists the disks and then reads the capacity. capacityChanged fires for every
    // successful read even when the figures are unchanged, here twice, while availableDisksChanged
    // stays silent as long as the listed volumes are equal.
    info.refresh();
    info.refresh();
    EXPECT_EQ(capacity.size(), 2);
    EXPECT_EQ(disks.size(), 0);
    ASSERT_TRUE(info.hasCapacity());
    EXPECT_EQ(info.capacity()->totalCapacity, 1000);
    EXPECT_EQ(info.property("capacity").value<VolumeCapacity>().availableCapacity, 400);

    // Editing a listed figure makes the next list differ, so the third refresh announces the disks
    // once. The count of 4 is one list at construction plus one per refresh.
    system.volumes->first().availableCapacity = 300;
    info.refresh();
    EXPECT_EQ(disks.size(), 1);
    EXPECT_EQ(system.listCalls, 4) << "each refresh lists the disks before it reads the capacity";
}

TEST(VolumeInfo, AFailedCapacityReadKeepsTheOldFiguresAndSaysSo)
{
    FakeSystem system;
    system.volumes = QList{FakeSystem::volume("/"), FakeSystem::volume("/mnt/ext")};
    system.setCapacity("/", 1000, 400);
    VolumeInfo info(QUrl::fromLocalFile("/"), system.source());
    info.refresh();
    // Copied before the switch, so the later comparison covers every field, the timestamp
    // included.
    const VolumeCapacity before = *info.capacity();

    // The new URL has no entry in capacities, so its read returns "gone".
    info.setCurrentVolumeURL(QUrl::fromLocalFile("/mnt/ext")); // no capacity for it
    QSignalSpy capacity(&info, &VolumeInfo::capacityChanged);
    // The failure is printed to stdout as one line naming the URL and the error; gtest's internal
    // capture functions let the test compare it exactly.
    testing::internal::CaptureStdout();
    info.refresh();
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed, "VolumeInfo: Failed to fetch capacity for file:///mnt/ext: gone\n");
    EXPECT_TRUE(capacity.isEmpty());
    // The held capacity is still the reading of "/", not cleared, and no capacityChanged fires.
    EXPECT_EQ(*info.capacity(), before) << "old figures, old timestamp";
}

// Read every few seconds, a "/" whose capacity cannot be read says so once, and its figures are
// not known (rather than still being read) until a reading succeeds; a reading of another volume
// held meanwhile is no figure of this one.
TEST(VolumeInfo, ACapacityThatKeepsFailingIsPrintedOnceAndIsNotKnown)
{
    FakeSystem system;
    system.volumes = QList{FakeSystem::volume("/mnt/ext")};
    VolumeInfo info(QUrl::fromLocalFile("/"), system.source());
    // capacityUnknown starts false, meaning a reading is still pending. It turns true only after a
    // failed read while no figures of the current volume are held.
    QSignalSpy unknown(&info, &VolumeInfo::capacityUnknownChanged);
    EXPECT_FALSE(info.capacityUnknown()) << "not read yet: still being read";

    testing::internal::CaptureStdout();
    for (int i = 0; i < 3; ++i)
        info.refresh();
    // Three failures in a row print one line and raise capacityUnknown once, as the spy's single
    // signal shows.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VolumeInfo: Failed to fetch capacity for file:///: gone\n");
    EXPECT_TRUE(info.capacityUnknown());
    EXPECT_TRUE(info.property("capacityUnknown").toBool());
    EXPECT_EQ(unknown.size(), 1);

    // A success clears capacityUnknown, which fires its second signal, and gives currentCapacity a
    // value.
    system.setCapacity("/", 1000, 400);
    info.refresh();
    EXPECT_FALSE(info.capacityUnknown());
    EXPECT_EQ(unknown.size(), 2);
    ASSERT_TRUE(info.currentCapacity());

    // A failure after a success keeps the figures just read, and is a new spell: printed again.
    system.capacities.remove("/");
    testing::internal::CaptureStdout();
    info.refresh();
    info.refresh();
    // The second failure of this spell prints nothing more, so exactly one line is captured.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VolumeInfo: Failed to fetch capacity for file:///: gone\n");
    EXPECT_FALSE(info.capacityUnknown()) << "the last figures of this volume are still held";

    // Another volume that cannot be read: the held figures are the other volume's.
    info.setCurrentVolumeURL(QUrl::fromLocalFile("/mnt/ext"));
    // currentCapacity is empty after the switch because the held reading belongs to "/", while
    // capacity() and hasCapacity still return that reading.
    EXPECT_FALSE(info.currentCapacity());
    EXPECT_FALSE(info.capacityUnknown()) << "being read";
    testing::internal::CaptureStdout();
    info.refresh();
    info.refresh();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "VolumeInfo: Failed to fetch capacity for file:///mnt/ext: gone\n");
    // Once reads of /mnt/ext fail, capacityUnknown is true again, and the spell again printed a
    // single line.
    EXPECT_TRUE(info.capacityUnknown());
    EXPECT_TRUE(info.hasCapacity()) << "the capacity itself keeps the old reading";
}

TEST(VolumeInfo, TheSynthesisedRootCarriesTheLastCapacityRead)
{
    FakeSystem system;
    // The current volume "/Volumes/External" is listed but "/" is not, so a "System Disk" root is
    // synthesised ahead of it.
    system.volumes = QList{FakeSystem::volume("/Volumes/External", "External")};
    system.setCapacity("/Volumes/External", 5000, 1234);
    VolumeInfo info(QUrl::fromLocalFile("/Volumes/External"), system.source());
    EXPECT_EQ(info.currentVolumeName(), QStringLiteral("External"));
    info.refresh(); // the list is rebuilt before the read: still zeros
    EXPECT_EQ(info.availableDisks().first().totalCapacity, 0);
    // The second refresh rebuilds the list after the first read, so the synthesised root now shows
    // the 5000 and 1234 of the current volume's reading.
    info.refresh();
    EXPECT_EQ(info.availableDisks().first().name, QStringLiteral("System Disk"));
    EXPECT_EQ(info.availableDisks().first().totalCapacity, 5000);
    EXPECT_EQ(info.availableDisks().first().availableCapacity, 1234);
}

TEST(VolumeInfo, CurrentVolumeNotifiesOnChangeOnly)
{
    FakeSystem system;
    VolumeInfo info(QUrl::fromLocalFile("/"), system.source());
    QSignalSpy url(&info, &VolumeInfo::currentVolumeURLChanged);
    QSignalSpy name(&info, &VolumeInfo::currentVolumeNameChanged);
    // Setting the URL already held emits nothing.
    info.setCurrentVolumeURL(QUrl::fromLocalFile("/"));
    EXPECT_TRUE(url.isEmpty());
    // With FakeSystem's default empty list, /srv/Photos matches no volume, and the URL and name
    // signals each fire once.
    info.setCurrentVolumeURL(QUrl::fromLocalFile("/srv/Photos"));
    EXPECT_EQ(url.size(), 1);
    EXPECT_EQ(name.size(), 1);
    EXPECT_EQ(info.currentVolumeName(), QStringLiteral("Photos")) << "not listed: its last path component";
    EXPECT_TRUE(system.capacityReads.isEmpty()) << "switching does not refresh by itself";
}

TEST(VolumeInfo, MonitoringTwiceLeavesOneTimerWithTheSecondInterval)
{
    FakeSystem system;
    system.setCapacity("/", 1, 1);
    VolumeInfo info(QUrl::fromLocalFile("/"), system.source());
    QSignalSpy monitoring(&info, &VolumeInfo::isMonitoringChanged);
    // startMonitoring refreshes at once, so one capacity read follows even with an hour-long
    // interval.
    info.startMonitoring(3'600'000);
    EXPECT_EQ(system.capacityReads.size(), 1) << "refreshes at once";
    // A second start refreshes again and replaces the interval. isMonitoringChanged fires only for
    // the first start, because monitoring was already on.
    info.startMonitoring(5);
    EXPECT_EQ(system.capacityReads.size(), 2);
    EXPECT_EQ(monitoring.size(), 1);

    QSignalSpy capacity(&info, &VolumeInfo::capacityChanged);
    // Waits up to 100 × 100 ms for three capacity signals. Only a 5 ms timer can deliver them in
    // that time, since the hour-long one would not fire.
    for (int i = 0; i < 100 && capacity.size() < 3; ++i)
        capacity.wait(100);
    EXPECT_GE(capacity.size(), 3) << "the short interval of the second start applies";
    // The timers are found as QObject children of info, and exactly one must be running, so the
    // second start does not leave a second active timer.
    int active = 0;
    for (QTimer *timer : info.findChildren<QTimer *>())
        active += timer->isActive() ? 1 : 0;
    EXPECT_EQ(active, 1);

    info.stopMonitoring();
    EXPECT_FALSE(info.isMonitoring());
}

// The real system: read-only queries, nothing is walked.
TEST(SystemVolumes, TheRootVolumeIsListedAndReadable)
{
    // Reads the machine's own mount table. The result must exist, must include "/", and must offer
    // nothing whose mount point begins with /proc or /sys.
    const auto volumes = Volumes::mountedVolumes();
    ASSERT_TRUE(volumes.has_value());
    const bool hasRoot = std::any_of(volumes->cbegin(), volumes->cend(),
                                     [](const Volumes::MountedVolume &v) { return v.mountPoint == QLatin1String("/"); });
    EXPECT_TRUE(hasRoot);
    for (const Volumes::MountedVolume &v : *volumes)
        EXPECT_FALSE(v.mountPoint.startsWith(QLatin1String("/proc")) || v.mountPoint.startsWith(QLatin1String("/sys")))
            << v.mountPoint.toStdString();

    // Reading "/" must succeed, with a positive total and no more available than the total; on
    // failure the error text is shown. A path that is not mounted gives no capacity and a
    // non-empty error.
    const Volumes::CapacityReading root = Volumes::readCapacity(QStringLiteral("/"));
    ASSERT_TRUE(root.capacity.has_value()) << root.error.toStdString();
    EXPECT_GT(root.capacity->totalCapacity, 0);
    EXPECT_LE(root.capacity->availableCapacity, root.capacity->totalCapacity);

    const Volumes::CapacityReading missing = Volumes::readCapacity(QStringLiteral("/no/such/volume/here"));
    EXPECT_FALSE(missing.capacity.has_value());
    EXPECT_FALSE(missing.error.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// The system's volume names follow mounts and unmounts

TEST(SystemVolumeNames, FollowAMountAndItsUnmount)
{
    // file and outside are declared outside the block, so they stay usable after the LoopMount
    // goes out of scope at the block's end.
    QString file;
    QString outside;
    {
        // system() is called once before the mount, so a table already exists. The checks then
        // show that it picks up the later mount and unmount instead of keeping that first reading.
        Volumes::VolumeNames::system(); // a table read before the mount
        LoopMount volume(LoopMount::Kind::btrfs);
        // The test is skipped, with LoopMount's own reason, whenever it reports one.
        if (volume.skipReason())
            GTEST_SKIP() << volume.skipReason();
        file = volume.path(QStringLiteral("a.txt"));
        // outside is the parent of the folder holding a.txt, two absolutePath steps up from the
        // file.
        outside = QFileInfo(QFileInfo(file).absolutePath()).absolutePath();
        // An unlabelled volume goes by its mount point's last component.
        EXPECT_EQ(Volumes::VolumeNames::system()->nameForPath(file), QStringLiteral("mnt"));
    }
    const auto afterwards = Volumes::VolumeNames::system();
    // After the block, file's path must resolve to the same volume name as outside, that is the
    // name of whatever holds the former mount point.
    EXPECT_EQ(afterwards->nameForPath(file), afterwards->nameForPath(outside)) << "unmounted: its folder's volume again";
}

} // namespace
