#pragma once

#include "core/models/VolumeCapacity.h"
#include "core/platform/Mounts.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// The mounted volumes, from the mount table, and their capacities and labels, from QStorageInfo.
// Pseudo file systems, read-only system mounts and bind mounts of folders are never offered as
// disks, and a volume mounted twice is one disk; a volume is internal unless the block layer
// marks its disk removable.
namespace Volumes {

// One mounted volume as the system reports it.
struct MountedVolume {
    QString mountPoint;
    QString name;                   // the file system's label; often empty here
    bool propertiesReadable = true; // false: the volume is listed but its figures cannot be read
    bool isInternal = true;
    qint64 totalCapacity = 0;
    qint64 availableCapacity = 0;
    // The other places where the volume, or a folder of it, is mounted (a bind mount, the volume
    // mounted twice): what lies there lies on this volume. They are not offered by themselves.
    QStringList alsoMountedAt = {};
};

struct CapacityReading {
    std::optional<VolumeCapacity> capacity;
    QString error; // why the read failed
};

// The name the whole program shows for a volume: its file system's label; without one, "System
// Disk" for "/" and the last component of the mount point for any other volume.
QString displayName(const QString &mountPoint, const QString &label);

// Which volume holds a path, by name: the innermost of the given volumes whose mount point holds
// it, else "/". Built from a list of mounted volumes (the system's, or a test's); immutable, so
// one table can be shared between threads.
class VolumeNames
{
public:
    explicit VolumeNames(const QList<MountedVolume> &volumes);

    QString nameForPath(const QString &path) const;
    // The name of "/", which holds every path no other volume holds.
    const QString &rootName() const { return m_rootName; }

    // The offered mounts of this system, read again only after the mount table changed (the
    // kernel flags /proc/self/mountinfo on every mount and unmount). Safe from any thread; a
    // caller naming many paths takes the table once.
    static std::shared_ptr<const VolumeNames> system();

private:
    struct Entry {
        QString mountPoint;
        QString name;
    };
    QList<Entry> m_entries; // innermost (longest) mount points first
    QString m_rootName;
};

// Whether a mount is a disk the user can be shown: never the kernel's pseudo file systems
// (by type, or under /proc, /sys, /dev, /run other than /run/media), nothing hidden, and no
// read-only mount outside the places where removable media are mounted. "/" is always offered.
bool isOfferedMount(const QString &mountPoint, const QString &fileSystemType, bool isReadOnly);

// A disk among the mounts of a mount table.
struct OfferedMount {
    QString mountPoint;
    QString source; // what was mounted ("/dev/sdb1")
    QStringList alsoMountedAt; // as MountedVolume's
};

// The disks a mount table shows, in its order: one for each file system that is mounted whole
// (the mount shows its top, or the top of the btrfs subvolume it mounts; a bind mount of a
// folder shows a part of one and is no disk) where isOfferedMount allows and in sight (nothing
// is mounted over it or over a mount it lies in), at the first such mount where it is mounted
// more than once, and at "/" where that is one of them. Its other mounts in sight, whole or of
// a folder, offered or not, are named in `alsoMountedAt`.
QList<OfferedMount> offeredMounts(const QList<Mounts::TableEntry> &table);

// True when the block device's disk says it is removable in sysfs ("1" in its `removable`
// file; a partition asks its parent disk). False when that cannot be read.
bool isRemovableDevice(const QString &device, const QString &sysClassBlock = QStringLiteral("/sys/class/block"));

// The offered mounts in the system's order (offeredMounts of this process's mount table), less a
// volume other than "/" that holds no room at all (a pseudo file system by another name); nullopt
// when the system gives no list at all.
std::optional<QList<MountedVolume>> mountedVolumes();

// The capacity of the volume that holds `path`.
CapacityReading readCapacity(const QString &path);

// Where a volume state object gets its facts; tests pass their own.
struct Source {
    std::function<std::optional<QList<MountedVolume>>()> listVolumes;
    std::function<CapacityReading(const QString &path)> readCapacity;

    static Source system();
};

} // namespace Volumes
