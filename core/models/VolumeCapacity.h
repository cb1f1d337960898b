#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QObject>
#include <QString>

// The capacity of one volume as read at one moment.
struct VolumeCapacity {
    Q_GADGET
    Q_PROPERTY(qint64 totalCapacity MEMBER totalCapacity CONSTANT)
    Q_PROPERTY(qint64 availableCapacity MEMBER availableCapacity CONSTANT)
    Q_PROPERTY(qint64 availableForImportant MEMBER availableForImportant CONSTANT)
    Q_PROPERTY(qint64 availableForOpportunistic MEMBER availableForOpportunistic CONSTANT)
    Q_PROPERTY(QDateTime timestamp MEMBER timestamp CONSTANT)
    Q_PROPERTY(QString fileSystemType MEMBER fileSystemType CONSTANT)

public:
    qint64 totalCapacity = 0;
    qint64 availableCapacity = 0;
    qint64 availableForImportant = 0;     // no purgeable space here: the available bytes
    qint64 availableForOpportunistic = 0; // likewise
    QDateTime timestamp;
    QString fileSystemType; // "ext4", "btrfs"…; empty when unknown

    friend bool operator==(const VolumeCapacity &, const VolumeCapacity &) = default;
};

Q_DECLARE_METATYPE(VolumeCapacity)
