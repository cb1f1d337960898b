#pragma once

#include <QHashFunctions>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QUrl>

// One mounted volume offered to the user. Its identity in lists is the path of `url`.
struct MountedDisk {
    Q_GADGET
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QUrl url MEMBER url CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(bool isInternal MEMBER isInternal CONSTANT)
    Q_PROPERTY(qint64 totalCapacity MEMBER totalCapacity CONSTANT)
    Q_PROPERTY(qint64 availableCapacity MEMBER availableCapacity CONSTANT)

public:
    QString name;
    QUrl url;
    bool isInternal = true;
    qint64 totalCapacity = 0;     // 0 when the system gives none
    qint64 availableCapacity = 0; // 0 when the system gives none

    QString path() const { return url.path(); }
    QString id() const { return path(); }

    friend bool operator==(const MountedDisk &, const MountedDisk &) = default;
};

inline size_t qHash(const MountedDisk &disk, size_t seed = 0) noexcept
{
    return qHashMulti(seed, disk.name, disk.url, disk.isInternal, disk.totalCapacity, disk.availableCapacity);
}

Q_DECLARE_METATYPE(MountedDisk)
