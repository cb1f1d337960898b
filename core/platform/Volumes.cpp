/*
 * Turns the kernel's mount table into the disks the program offers and names the volume that holds
 * any path. offeredMounts keeps the entries that are in sight, show a whole file system and pass
 * isOfferedMount, and folds every mount of one device into a single disk; mountedVolumes adds
 * QStorageInfo's label and figures and sysfs's removable flag. VolumeNames orders mount points
 * longest first so that a path's innermost volume is found first, and system() keeps one shared
 * instance behind a mutex, rebuilding it when /proc/self/mountinfo is flagged as changed.
 * readCapacity reads one path's volume on its own.
 */
#include "core/platform/Volumes.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"

#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/statvfs.h>

namespace Volumes {

namespace {

bool isUnder(const QString &path, QLatin1String root)
{
    return Paths::isSameOrInside(path, QString(root));
}

const QSet<QString> &pseudoFileSystemTypes()
{
    // Built once, on the first call; later calls share the same set.
    static const QSet<QString> types = {
        QStringLiteral("proc"),       QStringLiteral("sysfs"),       QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"),     QStringLiteral("tmpfs"),       QStringLiteral("ramfs"),
        QStringLiteral("cgroup"),     QStringLiteral("cgroup2"),     QStringLiteral("securityfs"),
        QStringLiteral("pstore"),     QStringLiteral("debugfs"),     QStringLiteral("tracefs"),
        QStringLiteral("configfs"),   QStringLiteral("fusectl"),     QStringLiteral("mqueue"),
        QStringLiteral("hugetlbfs"),  QStringLiteral("bpf"),         QStringLiteral("autofs"),
        QStringLiteral("binfmt_misc"), QStringLiteral("efivarfs"),   QStringLiteral("nsfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("selinuxfs"),   QStringLiteral("fuse.gvfsd-fuse"),
        QStringLiteral("fuse.portal"), QStringLiteral("rootfs"),
    };
    return types;
}

bool isRemovableMediaLocation(const QString &mountPoint)
{
    // The places where a read-only mount is still offered, such as a mounted optical disc.
    return isUnder(mountPoint, QLatin1String("/media")) || isUnder(mountPoint, QLatin1String("/run/media"))
        || isUnder(mountPoint, QLatin1String("/mnt"));
}

// Whether the mount shows its file system whole: from its top, or from the top of the btrfs
// subvolume it mounts ("subvol=/@home" among the file system's options, and root "/@home").
bool showsWholeFileSystem(const Mounts::TableEntry &entry)
{
    if (entry.root == "/")
        return true;
    for (const QByteArray &option : entry.superOptions) {
        // mid(7) skips "subvol="; with "subvol=/@home" and root "/@home" the mount shows the
        // subvolume whole, while a bind mount of "/@home/me/Music" does not match.
        if (option.startsWith("subvol=") && option.mid(7) == entry.root)
            return true;
    }
    return false;
}

// Which entries of the table are in sight: neither mounted over (a mount at the same point on
// top of it) nor lying in a mount that is.
QList<bool> entriesInSight(const QList<Mounts::TableEntry> &table)
{
    // Position of each entry by mount id; should an id repeat, the last entry wins.
    QHash<quint64, qsizetype> byId;
    for (qsizetype i = 0; i < table.size(); ++i)
        byId.insert(table.at(i).id, i);
    const auto parentOf = [&](const Mounts::TableEntry &entry) -> const Mounts::TableEntry * {
        const auto found = byId.constFind(entry.parentId);
        // An entry naming itself as parent is treated as having none, so the upward walk below
        // cannot stall on it.
        return found == byId.cend() || entry.parentId == entry.id ? nullptr : &table.at(*found);
    };
    QSet<quint64> covered;
    for (const Mounts::TableEntry &entry : table) {
        // A child at its parent's own mount point is stacked on it: mount 40 at /mnt/usb with
        // child 41 also at /mnt/usb marks 40 covered.
        if (const Mounts::TableEntry *parent = parentOf(entry); parent && parent->mountPoint == entry.mountPoint)
            covered.insert(parent->id);
    }
    QList<bool> inSight;
    inSight.reserve(table.size());
    for (const Mounts::TableEntry &entry : table) {
        bool shown = !covered.contains(entry.id);
        // Up through the mounts it lies in; one it is stacked on is covered by itself. Bounded,
        // so that a table read while it changed cannot make a loop.
        const Mounts::TableEntry *at = &entry;
        for (qsizetype steps = 0; shown && steps < table.size(); ++steps) {
            const Mounts::TableEntry *parent = parentOf(*at);
            if (!parent)
                break;
            // A parent at the same mount point is one this mount is stacked on, and covered only
            // by it, so it does not hide it; /mnt/usb/a inside covered mount 40 is hidden.
            if (parent->mountPoint != at->mountPoint && covered.contains(parent->id))
                shown = false;
            at = parent;
        }
        inSight.append(shown);
    }
    return inSight;
}

QString readFlagFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // At most 16 bytes are read; an unreadable file gives an empty string, which never equals "1".
    return QString::fromLatin1(file.read(16)).trimmed();
}

} // namespace

QString displayName(const QString &mountPoint, const QString &label)
{
    if (!label.isEmpty())
        return label;
    if (Paths::withoutTrailingSlashes(mountPoint) == QLatin1String("/"))
        return QStringLiteral("System Disk");
    return Paths::lastComponent(mountPoint).toString();
}

// Starts as "System Disk", so a list without "/" still names the root.
VolumeNames::VolumeNames(const QList<MountedVolume> &volumes)
    : m_rootName(displayName(QStringLiteral("/"), {}))
{
    for (const MountedVolume &volume : volumes) {
        const QString mountPoint = Paths::withoutTrailingSlashes(volume.mountPoint);
        const QString name = displayName(mountPoint, volume.name);
        // A relative mount point is neither the root nor stored.
        if (mountPoint == QLatin1String("/"))
            m_rootName = name;
        else if (mountPoint.startsWith(u'/'))
            m_entries.append({mountPoint, name});
        // What lies where the volume or a folder of it is mounted again goes by its name too.
        for (const QString &other : volume.alsoMountedAt) {
            const QString point = Paths::withoutTrailingSlashes(other);
            if (point.startsWith(u'/') && point != QLatin1String("/"))
                m_entries.append({point, name});
        }
    }
    // Longest first so nameForPath's first match is the innermost: "/home/me/data" is tried before
    // "/home". The stable sort keeps equal lengths in list order.
    std::stable_sort(m_entries.begin(), m_entries.end(),
                     [](const Entry &a, const Entry &b) { return a.mountPoint.size() > b.mountPoint.size(); });
}

QString VolumeNames::nameForPath(const QString &path) const
{
    for (const Entry &entry : m_entries) {
        if (Paths::isSameOrInside(path, entry.mountPoint))
            return entry.name;
    }
    return m_rootName;
}

std::shared_ptr<const VolumeNames> VolumeNames::system()
{
    static QMutex mutex;
    static std::shared_ptr<const VolumeNames> current;
    // Kept open for the life of the process: poll() flags it after every mount and unmount.
    static const int mountTable = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);

    QMutexLocker lock(&mutex);
    // The first call always builds the table.
    bool stale = !current;
    if (mountTable >= 0) {
        pollfd watch{mountTable, POLLPRI, 0};
        // A zero timeout never blocks; the kernel raises POLLPRI (or POLLERR) on the open table
        // after a mount or unmount.
        if (::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR)))
            stale = true;
    }
    if (stale)
        current = std::make_shared<const VolumeNames>(mountedVolumes().value_or(QList<MountedVolume>{}));
    return current;
}

bool isOfferedMount(const QString &mountPoint, const QString &fileSystemType, bool isReadOnly)
{
    if (mountPoint == QLatin1String("/"))
        return true;
    if (!mountPoint.startsWith(u'/'))
        return false;
    if (pseudoFileSystemTypes().contains(fileSystemType))
        return false;
    if (isUnder(mountPoint, QLatin1String("/proc")) || isUnder(mountPoint, QLatin1String("/sys"))
        || isUnder(mountPoint, QLatin1String("/dev")))
        return false;
    if (isUnder(mountPoint, QLatin1String("/run")) && !isUnder(mountPoint, QLatin1String("/run/media")))
        return false;
    // Any component starting with a dot hides the mount: "/home/me/.cache/x" is left out.
    const QStringList parts = mountPoint.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part.startsWith(u'.'))
            return false;
    }
    // A read-only mount at /snap/core/1 is left out; one under /media is kept.
    if (isReadOnly && !isRemovableMediaLocation(mountPoint))
        return false;
    return true;
}

QList<OfferedMount> offeredMounts(const QList<Mounts::TableEntry> &table)
{
    const QList<bool> inSight = entriesInSight(table);
    QList<OfferedMount> disks;
    QHash<dev_t, qsizetype> diskOfDevice;
    for (qsizetype i = 0; i < table.size(); ++i) {
        const Mounts::TableEntry &entry = table.at(i);
        const QString mountPoint = FileNames::decode(entry.mountPoint);
        const bool isRoot = mountPoint == QLatin1String("/");
        // The root skips the wholeness test, so "/" is offered even when it mounts a subvolume by
        // another root.
        if (!inSight.at(i) || (!isRoot && !showsWholeFileSystem(entry))
            || !isOfferedMount(mountPoint, QString::fromUtf8(entry.fileSystemType), entry.readOnly))
            continue;
        // A device already offered yields no second disk; should its later mount be "/", the disk
        // takes "/" and the earlier point lands in alsoMountedAt below.
        if (const auto found = diskOfDevice.constFind(entry.device); found != diskOfDevice.cend()) {
            // The startup volume goes by "/" wherever else it is mounted first.
            if (isRoot)
                disks[*found].mountPoint = mountPoint;
            continue;
        }
        diskOfDevice.insert(entry.device, disks.size());
        disks.append({mountPoint, FileNames::decode(entry.source), {}});
    }
    // A second pass, because a disk's chosen point is known only once the whole table has been
    // seen; every in-sight mount of an offered device, bind mounts and refused mounts included, is
    // listed once, apart from the chosen point.
    for (qsizetype i = 0; i < table.size(); ++i) {
        const auto found = diskOfDevice.constFind(table.at(i).device);
        if (!inSight.at(i) || found == diskOfDevice.cend())
            continue;
        OfferedMount &disk = disks[*found];
        const QString mountPoint = FileNames::decode(table.at(i).mountPoint);
        if (mountPoint != disk.mountPoint && !disk.alsoMountedAt.contains(mountPoint))
            disk.alsoMountedAt.append(mountPoint);
    }
    return disks;
}

bool isRemovableDevice(const QString &device, const QString &sysClassBlock)
{
    // A source outside /dev (a network share, a pseudo file system's name) counts as not
    // removable.
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // /dev/mapper/name and /dev/disk/by-*/… are links to the kernel's own node name.
    QString node = QFileInfo(device).canonicalFilePath();
    // canonicalFilePath is empty for a missing node; the name as given is then tried.
    if (node.isEmpty())
        node = device;
    const QString name = QFileInfo(node).fileName();
    if (name.isEmpty())
        return false;
    // The sysfs entry is a link into the device tree; resolving it makes its parent the disk, so
    // sdb1 resolving to …/block/sdb/sdb1, with a "partition" file, reads …/block/sdb/removable.
    const QString entry = QFileInfo(sysClassBlock + u'/' + name).canonicalFilePath();
    if (entry.isEmpty())
        return false;
    QString flag;
    if (QFileInfo::exists(entry + QStringLiteral("/partition")))
        flag = readFlagFile(QFileInfo(entry).absolutePath() + QStringLiteral("/removable"));
    else
        flag = readFlagFile(entry + QStringLiteral("/removable"));
    return flag == QLatin1String("1");
}

std::optional<QList<MountedVolume>> mountedVolumes()
{
    const QList<Mounts::TableEntry> table = Mounts::table();
    // An empty table is taken as no list at all, not as a system without disks.
    if (table.isEmpty())
        return std::nullopt;
    QList<MountedVolume> volumes;
    for (const OfferedMount &disk : offeredMounts(table)) {
        const QStorageInfo storage(disk.mountPoint);
        MountedVolume volume;
        volume.mountPoint = disk.mountPoint;
        volume.name = storage.name();
        volume.propertiesReadable = storage.isValid() && storage.isReady();
        // Only a readable volume reporting 0 bytes is dropped; an unreadable one stays listed with
        // propertiesReadable false.
        if (volume.propertiesReadable && storage.bytesTotal() == 0 && disk.mountPoint != QLatin1String("/"))
            continue;
        volume.isInternal = !isRemovableDevice(disk.source);
        // Clamped so a failed reading never shows a negative capacity.
        volume.totalCapacity = std::max<qint64>(0, storage.bytesTotal());
        volume.availableCapacity = std::max<qint64>(0, storage.bytesAvailable());
        volume.alsoMountedAt = disk.alsoMountedAt;
        volumes.append(volume);
    }
    return volumes;
}

CapacityReading readCapacity(const QString &path)
{
    CapacityReading reading;
    struct statvfs probe {};
    // statvfs runs first because its errno names why the volume cannot be read; QStorageInfo's
    // failure below carries no reason.
    if (::statvfs(FileNames::encode(path).constData(), &probe) != 0) {
        reading.error = FileOps::errnoText(errno);
        return reading;
    }
    QStorageInfo storage(path);
    if (!storage.isValid() || !storage.isReady()) {
        reading.error = QStringLiteral("The volume's capacity could not be read.");
        return reading;
    }
    VolumeCapacity capacity;
    capacity.totalCapacity = std::max<qint64>(0, storage.bytesTotal());
    capacity.availableCapacity = std::max<qint64>(0, storage.bytesAvailable());
    // Both figures repeat the plain available space, since no separate one is read for either.
    capacity.availableForImportant = capacity.availableCapacity;
    capacity.availableForOpportunistic = capacity.availableCapacity;
    capacity.timestamp = QDateTime::currentDateTime();
    capacity.fileSystemType = QString::fromLatin1(storage.fileSystemType());
    reading.capacity = capacity;
    return reading;
}

Source Source::system()
{
    return Source{&Volumes::mountedVolumes, &Volumes::readCapacity};
}

} // namespace Volumes
