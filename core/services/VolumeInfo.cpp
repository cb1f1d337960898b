/*
 * Keeps the current volume's capacity and the list of mounted disks for the main window, reading
 * both through the injected Volumes::Source. refresh re-lists the disks and then reads the current
 * volume's capacity, and startMonitoring repeats it on a QTimer. Each held capacity is tagged with
 * the URL it was read from, so currentCapacity and capacityUnknown can tell the current volume's
 * reading from another volume's. Derived properties (the name, the unknown flag) are compared
 * before and after each change, so their signals fire only when their value really changes.
 */
#include "core/services/VolumeInfo.h"

#include "core/platform/Console.h"

#include <QTimer>

// m_currentVolumeURL starts at "/", so the default url makes setCurrentVolumeURL return at once;
// any other url emits its signals before a caller could have connected to them.
VolumeInfo::VolumeInfo(const QUrl &url, Volumes::Source source, QObject *parent)
    : QObject(parent)
    , m_source(std::move(source))
    , m_currentVolumeURL(QUrl::fromLocalFile(QStringLiteral("/")))
{
    setCurrentVolumeURL(url);
    // Only the disks are listed here; the capacity stays absent until the first refresh.
    refreshAvailableDisks();
}

VolumeInfo::~VolumeInfo() = default;

QVariant VolumeInfo::capacityValue() const
{
    return m_capacity ? QVariant::fromValue(*m_capacity) : QVariant();
}

// A failure after a successful reading of the same volume keeps the old figures shown and is not
// unknown; only a failure with no reading of this volume held is.
bool VolumeInfo::capacityUnknown() const { return m_readFailed && !currentCapacity(); }

std::optional<VolumeCapacity> VolumeInfo::currentCapacity() const
{
    if (m_capacity && m_capacityURL == m_currentVolumeURL)
        return m_capacity;
    return std::nullopt;
}

void VolumeInfo::setReadFailed(bool failed)
{
    // Taken before the flag changes because capacityUnknown also depends on currentCapacity. For
    // example, with "/" read and the URL switched to another volume, unknown is false until that
    // volume's reading fails.
    const bool wasUnknown = capacityUnknown();
    m_readFailed = failed;
    if (!failed)
        m_printedFailure.clear();
    if (capacityUnknown() != wasUnknown)
        emit capacityUnknownChanged();
}

void VolumeInfo::setCurrentVolumeURL(const QUrl &url)
{
    if (url == m_currentVolumeURL)
        return;
    // Read before the URL changes, since the name is derived from the URL and the disk list.
    const QString oldName = currentVolumeName();
    m_currentVolumeURL = url;
    // Another volume: being read again, and its failures are its own to print.
    setReadFailed(false);
    emit currentVolumeURLChanged();
    if (currentVolumeName() != oldName)
        emit currentVolumeNameChanged();
}

QString VolumeInfo::currentVolumeName() const
{
    // Matched by path alone; a URL not in the list falls back to displayName with no volume name.
    const QString path = m_currentVolumeURL.path();
    for (const MountedDisk &disk : m_availableDisks) {
        if (disk.url.path() == path)
            return disk.name;
    }
    return Volumes::displayName(path, {});
}

QVariantList VolumeInfo::availableDisksValue() const
{
    QVariantList list;
    list.reserve(m_availableDisks.size());
    for (const MountedDisk &disk : m_availableDisks)
        list.append(QVariant::fromValue(disk));
    return list;
}

void VolumeInfo::refresh()
{
    refreshAvailableDisks();
    const QString path = m_currentVolumeURL.isLocalFile() ? m_currentVolumeURL.toLocalFile() : m_currentVolumeURL.path();
    // Without a reader, a default reading is passed through the same failure path as any reading
    // that carries no capacity.
    Volumes::CapacityReading reading = m_source.readCapacity ? m_source.readCapacity(path) : Volumes::CapacityReading{};
    if (!reading.capacity) {
        const QString reason = reading.error.isEmpty() ? QStringLiteral("unknown error") : reading.error;
        const QString line = QStringLiteral("VolumeInfo: Failed to fetch capacity for ") + m_currentVolumeURL.toString()
            + QStringLiteral(": ") + reason;
        // Read every few seconds: a volume that cannot be read says so once, and again only when
        // the reason changes or after it could be read in between.
        if (line != m_printedFailure) {
            Console::printLine(line);
            m_printedFailure = line;
        }
        // The previously held capacity, possibly another volume's, is kept as it is.
        setReadFailed(true);
        return;
    }
    // Each reading carries its own time, so a new capacity is always announced.
    const bool wasUnknown = capacityUnknown();
    // m_readFailed is set directly rather than through setReadFailed because wasUnknown was
    // already taken, and the unknown signal is sent once below.
    m_capacity = reading.capacity;
    m_capacityURL = m_currentVolumeURL;
    m_readFailed = false;
    m_printedFailure.clear();
    emit capacityChanged();
    if (wasUnknown)
        emit capacityUnknownChanged();
}

void VolumeInfo::startMonitoring(int intervalMs)
{
    // Calling it again replaces the running timer rather than adding a second one;
    // isMonitoringChanged fires only on the first start.
    const bool wasMonitoring = isMonitoring();
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    refresh();
    m_timer = new QTimer(this);
    // An interval of 0 or less becomes 1 ms, so the timer never runs at zero interval, where it
    // would fire on every pass of the event loop.
    m_timer->setInterval(std::max(1, intervalMs));
    connect(m_timer, &QTimer::timeout, this, &VolumeInfo::refresh);
    m_timer->start();
    if (!wasMonitoring)
        emit isMonitoringChanged();
}

void VolumeInfo::stopMonitoring()
{
    if (!m_timer)
        return;
    m_timer->stop();
    m_timer->deleteLater();
    m_timer = nullptr;
    // Emitted only when a timer existed, so repeated stops are silent.
    emit isMonitoringChanged();
}

void VolumeInfo::refreshAvailableDisks()
{
    std::optional<QList<Volumes::MountedVolume>> volumes;
    if (m_source.listVolumes)
        volumes = m_source.listVolumes();

    QList<MountedDisk> disks;
    // A source without a lister, or one that returns no list, leaves only the root entry added
    // below.
    for (const Volumes::MountedVolume &volume : volumes.value_or(QList<Volumes::MountedVolume>{})) {
        if (!volume.propertiesReadable)
            continue;
        MountedDisk disk;
        disk.url = QUrl::fromLocalFile(volume.mountPoint);
        disk.name = Volumes::displayName(volume.mountPoint, volume.name);
        disk.isInternal = volume.isInternal;
        disk.totalCapacity = volume.totalCapacity;
        disk.availableCapacity = volume.availableCapacity;
        disks.append(disk);
    }

    const bool hasRoot = std::any_of(disks.cbegin(), disks.cend(),
                                     [](const MountedDisk &disk) { return disk.url.path() == QLatin1String("/"); });
    if (!hasRoot) {
        // The entry stands in with the last capacity read, whichever volume that was.
        MountedDisk root;
        root.name = Volumes::displayName(QStringLiteral("/"), {});
        root.url = QUrl::fromLocalFile(QStringLiteral("/"));
        root.isInternal = true;
        // Before any reading both figures are 0.
        root.totalCapacity = m_capacity ? m_capacity->totalCapacity : 0;
        root.availableCapacity = m_capacity ? m_capacity->availableCapacity : 0;
        disks.prepend(root);
    }
    setAvailableDisks(std::move(disks));
}

void VolumeInfo::setAvailableDisks(QList<MountedDisk> disks)
{
    // An unchanged listing, which is the common case at every monitoring tick, emits nothing.
    if (disks == m_availableDisks)
        return;
    const QString oldName = currentVolumeName();
    m_availableDisks = std::move(disks);
    emit availableDisksChanged();
    if (currentVolumeName() != oldName)
        emit currentVolumeNameChanged();
}
