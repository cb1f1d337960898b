#pragma once

#include "core/models/MountedDisk.h"
#include "core/models/VolumeCapacity.h"
#include "core/platform/Volumes.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QVariant>
#include <optional>

class QTimer;

// The storage figures of the main window: the capacity of the current volume and the list of
// mounted volumes the user can switch between. Main thread only; every read is synchronous
// and cheap (a statvfs per volume). A capacity that cannot be read is printed and the old
// one kept; a volume whose figures cannot be read is left out of the list. A volume whose
// capacity keeps failing (a "/" the system does not list as a mount) is printed once per
// spell of failures, not at every reading, and says so through `capacityUnknown`.
class VolumeInfo : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool hasCapacity READ hasCapacity NOTIFY capacityChanged)
    Q_PROPERTY(QVariant capacity READ capacityValue NOTIFY capacityChanged)
    // The current volume's last reading failed and no reading of it is held: its figures are
    // not known, where before its first reading they are still being read.
    Q_PROPERTY(bool capacityUnknown READ capacityUnknown NOTIFY capacityUnknownChanged)
    Q_PROPERTY(QUrl currentVolumeURL READ currentVolumeURL WRITE setCurrentVolumeURL NOTIFY currentVolumeURLChanged)
    Q_PROPERTY(QString currentVolumeName READ currentVolumeName NOTIFY currentVolumeNameChanged)
    Q_PROPERTY(QVariantList availableDisks READ availableDisksValue NOTIFY availableDisksChanged)
    Q_PROPERTY(bool isMonitoring READ isMonitoring NOTIFY isMonitoringChanged)

public:
    static constexpr int defaultMonitoringIntervalMs = 10'000;

    explicit VolumeInfo(const QUrl &url = QUrl::fromLocalFile(QStringLiteral("/")),
                        Volumes::Source source = Volumes::Source::system(), QObject *parent = nullptr);
    ~VolumeInfo() override;

    std::optional<VolumeCapacity> capacity() const { return m_capacity; }
    bool hasCapacity() const { return m_capacity.has_value(); }
    QVariant capacityValue() const;
    bool capacityUnknown() const;
    // The held capacity when it is the current volume's, else none (while it is being read, or
    // when the held one is another volume's and this one cannot be read).
    std::optional<VolumeCapacity> currentCapacity() const;

    QUrl currentVolumeURL() const { return m_currentVolumeURL; }
    // Does not refresh by itself: callers refresh afterwards.
    void setCurrentVolumeURL(const QUrl &url);
    QString currentVolumeName() const;

    QList<MountedDisk> availableDisks() const { return m_availableDisks; }
    QVariantList availableDisksValue() const;

    bool isMonitoring() const { return m_timer != nullptr; }

public slots:
    // Re-lists the disks, then re-reads the current volume's capacity. Never fails.
    void refresh();
    // Refreshes at once and then every `intervalMs` until started again (or stopped).
    void startMonitoring(int intervalMs = defaultMonitoringIntervalMs);
    void stopMonitoring();
    void refreshAvailableDisks();

signals:
    void capacityChanged();
    void capacityUnknownChanged();
    void currentVolumeURLChanged();
    void currentVolumeNameChanged();
    void availableDisksChanged();
    void isMonitoringChanged();

private:
    void setAvailableDisks(QList<MountedDisk> disks);
    void setReadFailed(bool failed);

    Volumes::Source m_source;
    std::optional<VolumeCapacity> m_capacity;
    QUrl m_capacityURL;        // the volume m_capacity was read from
    bool m_readFailed = false; // the last reading of the current volume failed
    QString m_printedFailure;  // the failure line printed for the current spell of failures
    QUrl m_currentVolumeURL;
    QList<MountedDisk> m_availableDisks;
    QTimer *m_timer = nullptr;
};
