#include "core/services/Preferences.h"

#include "core/platform/Console.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>

namespace {

bool readTyped(QIODevice &device, QSettings::SettingsMap &map)
{
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    stream >> magic;
    if (magic != 0x54424b50u) // "TBKP"
        return device.size() == 0;
    stream >> map;
    return stream.status() == QDataStream::Ok;
}

bool writeTyped(QIODevice &device, const QSettings::SettingsMap &map)
{
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << quint32(0x54424b50u) << map;
    return stream.status() == QDataStream::Ok;
}

// A file at `path` that exists but does not read as a store (an empty file is an empty store).
bool isUnreadableStore(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        return true;
    QSettings::SettingsMap map;
    return !readTyped(file, map);
}

// Renames the file aside under a dated name no other file has; the new path, or empty.
QString keepAside(const QString &path)
{
    const QString base = path + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString aside = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        if (QFile::exists(aside))
            continue;
        return QFile::rename(path, aside) ? aside : QString();
    }
    return {};
}

QSettings::Format typedFormat()
{
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("prefs"), readTyped, writeTyped);
    return format;
}

bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

} // namespace

Preferences &Preferences::shared()
{
    static Preferences instance;
    return instance;
}

Preferences::Preferences()
{
    QMutexLocker lock(&m_mutex);
    openLocked(defaultStorePath());
}

Preferences::~Preferences() = default;

QString Preferences::defaultStorePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + u'/' + organizationName() + u'/' + applicationName() + QStringLiteral(".prefs");
}

void Preferences::openLocked(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    m_unreadable = isUnreadableStore(path);
    m_reportedStuck = false;
    m_settings = std::make_unique<QSettings>(path, typedFormat());
    m_revision.fetch_add(1, std::memory_order_acq_rel);
}

bool Preferences::prepareWriteLocked()
{
    if (!m_unreadable)
        return true;
    const QString path = m_settings->fileName();
    const QString aside = keepAside(path);
    if (aside.isEmpty()) {
        if (!m_reportedStuck)
            Console::printLine(QStringLiteral("Failed to keep the unreadable preferences file aside: ") + path
                               + QStringLiteral("; changes are not saved"));
        m_reportedStuck = true;
        return false;
    }
    Console::printLine(QStringLiteral("Unreadable preferences file kept aside as ") + aside
                       + QStringLiteral("; a new one is started"));
    // A fresh store at the same path; nothing was read from the old file anyway.
    m_settings = std::make_unique<QSettings>(path, typedFormat());
    m_unreadable = false;
    return true;
}

void Preferences::reload()
{
    QMutexLocker lock(&m_mutex);
    openLocked(defaultStorePath());
}

QString Preferences::storePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->fileName();
}

bool Preferences::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->contains(key);
}

QVariant Preferences::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    return m_settings->value(key);
}

void Preferences::setValue(const QString &key, const QVariant &value)
{
    QMutexLocker lock(&m_mutex);
    if (!prepareWriteLocked())
        return;
    m_settings->setValue(key, value);
    m_settings->sync();
    m_revision.fetch_add(1, std::memory_order_acq_rel);
}

void Preferences::remove(const QString &key)
{
    QMutexLocker lock(&m_mutex);
    if (!prepareWriteLocked())
        return;
    m_settings->remove(key);
    m_settings->sync();
    m_revision.fetch_add(1, std::memory_order_acq_rel);
}

bool Preferences::boolValue(const QString &key, bool defaultValue) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    if (isNumber(v))
        return v.toDouble() != 0;
    return false;
}

qint64 Preferences::int64Value(const QString &key, qint64 defaultValue) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isNumber(v))
        return v.toLongLong();
    return 0;
}

double Preferences::doubleValue(const QString &key, double defaultValue) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isNumber(v))
        return v.toDouble();
    return 0;
}

std::optional<QString> Preferences::stringValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QString)
        return std::nullopt;
    return v.toString();
}

std::optional<QDateTime> Preferences::dateValue(const QString &key) const
{
    const QVariant v = value(key);
    if (v.typeId() != QMetaType::QDateTime)
        return std::nullopt;
    return v.toDateTime();
}
