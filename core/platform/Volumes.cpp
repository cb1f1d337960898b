#include "core/platform/Volumes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>
#include <sys/statvfs.h>

namespace Volumes {

namespace {

bool isUnder(const QString &path, QLatin1String root)
{
    return path == root || path.startsWith(root + u'/');
}

const QSet<QString> &pseudoFileSystemTypes()
{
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
    return isUnder(mountPoint, QLatin1String("/media")) || isUnder(mountPoint, QLatin1String("/run/media"))
        || isUnder(mountPoint, QLatin1String("/mnt"));
}

QString readFlagFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(16)).trimmed();
}

} // namespace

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
    const QStringList parts = mountPoint.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part.startsWith(u'.'))
            return false;
    }
    if (isReadOnly && !isRemovableMediaLocation(mountPoint))
        return false;
    return true;
}

bool isRemovableDevice(const QString &device, const QString &sysClassBlock)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return false;
    // /dev/mapper/name and /dev/disk/by-*/… are links to the kernel's own node name.
    QString node = QFileInfo(device).canonicalFilePath();
    if (node.isEmpty())
        node = device;
    const QString name = QFileInfo(node).fileName();
    if (name.isEmpty())
        return false;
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
    const QList<QStorageInfo> all = QStorageInfo::mountedVolumes();
    QList<MountedVolume> volumes;
    for (const QStorageInfo &storage : all) {
        const QString mountPoint = storage.rootPath();
        if (!isOfferedMount(mountPoint, QString::fromLatin1(storage.fileSystemType()), storage.isReadOnly()))
            continue;
        // Bind mounts of single files (a container's /etc/hosts) are not volumes.
        if (!QFileInfo(mountPoint).isDir())
            continue;
        MountedVolume volume;
        volume.mountPoint = mountPoint;
        volume.name = storage.name();
        volume.propertiesReadable = storage.isValid() && storage.isReady();
        volume.isInternal = !isRemovableDevice(QString::fromLocal8Bit(storage.device()));
        volume.totalCapacity = std::max<qint64>(0, storage.bytesTotal());
        volume.availableCapacity = std::max<qint64>(0, storage.bytesAvailable());
        volumes.append(volume);
    }
    return volumes;
}

CapacityReading readCapacity(const QString &path)
{
    CapacityReading reading;
    struct statvfs probe {};
    if (::statvfs(QFile::encodeName(path).constData(), &probe) != 0) {
        reading.error = QString::fromLocal8Bit(std::strerror(errno));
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
    capacity.availableForImportant = capacity.availableCapacity;
    capacity.availableForOpportunistic = capacity.availableCapacity;
    capacity.timestamp = QDateTime::currentDateTime();
    reading.capacity = capacity;
    return reading;
}

Source Source::system()
{
    return Source{&Volumes::mountedVolumes, &Volumes::readCapacity};
}

} // namespace Volumes
