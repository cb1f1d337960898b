#include "core/services/Preferences.h"

#include "core/platform/Console.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr quint32 storeMagic = 0x54424b50u; // "TBKP"

bool readTyped(QIODevice &device, Preferences::Values &map)
{
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    stream >> magic;
    if (magic != storeMagic)
        return device.size() == 0;
    stream >> map;
    return stream.status() == QDataStream::Ok;
}

bool writeTyped(QIODevice &device, const Preferences::Values &map)
{
    QDataStream stream(&device);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << storeMagic << map;
    return stream.status() == QDataStream::Ok;
}

qint64 nanoseconds(const struct timespec &time) { return qint64(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

Preferences::Stamp stampOf(const struct stat &st)
{
    return {true, quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanoseconds(st.st_mtim),
            nanoseconds(st.st_ctim)};
}

Preferences::Stamp currentStamp(const QString &path)
{
    struct stat st{};
    if (::stat(FileNames::encode(path).constData(), &st) != 0)
        return {};
    return stampOf(st);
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

// Equal values of the same types: QVariant's own comparison converts (false equals "false" and
// 0), and a value stored again with another type must count as a change.
bool sameValues(const Preferences::Values &a, const Preferences::Values &b)
{
    if (a.size() != b.size())
        return false;
    for (auto i = a.cbegin(), j = b.cbegin(); i != a.cend(); ++i, ++j) {
        if (i.key() != j.key() || i.value().metaType() != j.value().metaType() || i.value() != j.value())
            return false;
    }
    return true;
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

// The store file as it is now. The descriptor it was read through stays open with the
// values (`held`): while it is open its inode cannot be given to a newer file, so a file that
// replaced it always has another inode, however fast the writes follow each other.
struct Preferences::StoreRead {
    enum State { missing, readable, unreadable } state = missing;
    Values values;
    Stamp stamp;
    int held = -1;
};

Preferences::StoreRead Preferences::readStore(const QString &path)
{
    StoreRead read;
    const int fd = ::open(FileNames::encode(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            read.state = StoreRead::unreadable;
        return read;
    }
    struct stat st{};
    std::optional<QByteArray> bytes;
    if (::fstat(fd, &st) == 0)
        bytes = FileInfo::readAll(fd, std::numeric_limits<qint64>::max());
    read.stamp = stampOf(st);
    read.held = fd;
    read.state = StoreRead::unreadable;
    if (bytes) {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        if (readTyped(buffer, read.values))
            read.state = StoreRead::readable;
    }
    if (read.state == StoreRead::unreadable)
        read.values.clear();
    return read;
}

Preferences &Preferences::shared()
{
    static Preferences instance;
    return instance;
}

Preferences::Preferences() { reload(); }

Preferences::~Preferences()
{
    if (m_held >= 0)
        ::close(m_held);
}

QString Preferences::defaultStorePath()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + u'/' + organizationName() + u'/' + applicationName() + QStringLiteral(".prefs");
}

void Preferences::adoptLocked(StoreRead &&read) const
{
    if (m_held >= 0)
        ::close(m_held);
    m_held = std::exchange(read.held, -1);
    m_stamp = read.stamp;
    if (!sameValues(read.values, m_values)) {
        m_values = std::move(read.values);
        m_revision.fetch_add(1, std::memory_order_acq_rel);
    }
}

void Preferences::refreshLocked() const
{
    if (m_stamp && *m_stamp == currentStamp(m_path))
        return;
    adoptLocked(readStore(m_path));
}

bool Preferences::failLocked(const QString &line)
{
    if (!m_reportedFailure)
        Console::printLine(line);
    m_reportedFailure = true;
    return false;
}

bool Preferences::update(const std::function<bool(Values &values)> &change)
{
    QMutexLocker lock(&m_mutex);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile storeLock(m_path + QStringLiteral(".lock"));
    if (!storeLock.lock())
        return failLocked(QStringLiteral("Failed to save preferences: cannot lock ") + storeLock.fileName());

    StoreRead stored = readStore(m_path);
    if (stored.state == StoreRead::unreadable) {
        const QString aside = keepAside(m_path);
        if (aside.isEmpty()) {
            if (stored.held >= 0)
                ::close(stored.held);
            return failLocked(QStringLiteral("Failed to keep the unreadable preferences file aside: ") + m_path
                              + QStringLiteral("; changes are not saved"));
        }
        Console::printLine(QStringLiteral("Unreadable preferences file kept aside as ") + aside
                           + QStringLiteral("; a new one is started"));
        if (stored.held >= 0)
            ::close(stored.held);
        stored = StoreRead{};
    }

    Values values = stored.values;
    if (!change(values)) {
        adoptLocked(std::move(stored));
        return true;
    }
    if (stored.state == StoreRead::readable && ::access(FileNames::encode(m_path).constData(), W_OK) != 0) {
        adoptLocked(std::move(stored));
        return failLocked(QStringLiteral("Failed to save preferences: ") + m_path + QStringLiteral(" cannot be written"));
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || !writeTyped(file, values) || !file.commit()) {
        adoptLocked(std::move(stored));
        return failLocked(QStringLiteral("Failed to save preferences: ") + m_path + QStringLiteral(" (")
                          + file.errorString() + u')');
    }
    // The next read looks at the file again, which now holds `values` unless another process
    // changed it since.
    stored.values = values;
    adoptLocked(std::move(stored));
    m_stamp.reset();
    m_reportedFailure = false;
    return true;
}

bool Preferences::setValue(const QString &key, const QVariant &value)
{
    return update([&](Values &values) {
        values.insert(key, value);
        return true;
    });
}

bool Preferences::remove(const QString &key)
{
    return update([&](Values &values) { return values.remove(key) > 0; });
}

quint64 Preferences::revision() const
{
    QMutexLocker lock(&m_mutex);
    refreshLocked();
    return m_revision.load(std::memory_order_acquire);
}

void Preferences::reload()
{
    QMutexLocker lock(&m_mutex);
    m_path = defaultStorePath();
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    m_stamp.reset();
    m_reportedFailure = false;
    m_revision.fetch_add(1, std::memory_order_acq_rel);
}

QString Preferences::storePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_path;
}

QString Preferences::lockPath() const { return storePath() + QStringLiteral(".lock"); }

bool Preferences::contains(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    refreshLocked();
    return m_values.contains(key);
}

QVariant Preferences::value(const QString &key) const
{
    QMutexLocker lock(&m_mutex);
    refreshLocked();
    return m_values.value(key);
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

qint64 Preferences::toInt64(const QVariant &v, qint64 defaultValue)
{
    if (!v.isValid())
        return defaultValue;
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? 1 : 0;
    if (isNumber(v))
        return v.toLongLong();
    return 0;
}

qint64 Preferences::int64Value(const QString &key, qint64 defaultValue) const { return toInt64(value(key), defaultValue); }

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
