#include "core/platform/Volumes.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"

#include "core/platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

QString displayName(const QString &mountPoint, const QString &label)
{
    if (!label.isEmpty())
        return label;
    if (Paths::withoutTrailingSlashes(mountPoint) == QLatin1String("/"))
        return QStringLiteral("System Disk");
    return Paths::lastComponent(mountPoint).toString();
}

VolumeNames::VolumeNames(const QList<MountedVolume> &volumes)
    : m_rootName(displayName(QStringLiteral("/"), {}))
{
    for (const MountedVolume &volume : volumes) {
        const QString mountPoint = Paths::withoutTrailingSlashes(volume.mountPoint);
        if (mountPoint == QLatin1String("/"))
            m_rootName = displayName(mountPoint, volume.name);
        else if (mountPoint.startsWith(u'/'))
            m_entries.append({mountPoint, displayName(mountPoint, volume.name)});
    }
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
    bool stale = !current;
    if (mountTable >= 0) {
        pollfd watch{mountTable, POLLPRI, 0};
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
