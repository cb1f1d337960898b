#include "core/services/Preferences.h"

#include "core/platform/Console.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"

#include <QBuffer>
#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QSysInfo>
#include <QDeadlineTimer>
#include <QStandardPaths>
#include <QThread>

#include <cerrno>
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
    // Every write replaces the file whole with one that starts so: an empty file is damage too.
    if (magic != storeMagic)
        return false;
    stream >> map;
    return stream.status() == QDataStream::Ok;
}

// The store file's bytes for `map`.
QByteArray encoded(const Preferences::Values &map)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_6_4);
    stream << storeMagic << map;
    return bytes;
}

QString tooLargeLine(qint64 bytes)
{
    return QStringLiteral("Failed to save preferences: they would take ") + QString::number(bytes)
           + QStringLiteral(" bytes, more than a preferences file holds");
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

// Renames what stands at the path aside under a dated name nothing else has; the new path, or
// empty. Whatever it is (a file, a folder, a FIFO, a link) is renamed itself: never followed, never
// opened, and never copied where the rename fails.
QString keepAside(const QString &path)
{
    const QString base = path + QStringLiteral(".unreadable-")
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    for (int attempt = 1; attempt < 100; ++attempt) {
        const QString aside = attempt == 1 ? base : base + u'-' + QString::number(attempt);
        struct stat st{};
        if (::lstat(FileNames::encode(aside).constData(), &st) == 0 || errno != ENOENT)
            continue;
        return ::rename(FileNames::encode(path).constData(), FileNames::encode(aside).constData()) == 0 ? aside : QString();
    }
    return {};
}

// What a file's type makes it, as the words name it.
QString kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return QStringLiteral("a file");
    if (S_ISDIR(mode))
        return QStringLiteral("a folder");
    if (S_ISLNK(mode))
        return QStringLiteral("a link");
    if (S_ISFIFO(mode))
        return QStringLiteral("a FIFO");
    if (S_ISSOCK(mode))
        return QStringLiteral("a socket");
    return QStringLiteral("a device");
}

// Why nothing is found at the store's path, when something on the way hides it: a link that leads
// nowhere (at the path, or a folder linked into a drive that is not mounted) or something else
// where a folder should be. Absent when the store is simply not there yet: nothing at its path,
// and the nearest thing above it a folder (through links or not), or nothing, as at a first launch.
std::optional<QString> hiddenBy(const QString &path)
{
    for (QString at = path; !at.isEmpty();) {
        const QByteArray encoded = FileNames::encode(at);
        struct stat st{};
        if (::lstat(encoded.constData(), &st) != 0) {
            if (errno != ENOENT && errno != ENOTDIR)
                return FileNames::displayName(at) + QStringLiteral(": ") + FileOps::errnoText(errno);
        } else if (S_ISLNK(st.st_mode)) {
            struct stat target{};
            if (::stat(encoded.constData(), &target) == 0) {
                if (at == path || S_ISDIR(target.st_mode))
                    return std::nullopt;
                return FileNames::displayName(at) + QStringLiteral(" is a link to ") + kindOf(target.st_mode)
                       + QStringLiteral(", not to a folder");
            }
            const int error = errno;
            QByteArray to(qMax<qint64>(st.st_size, 0) + 1, '\0');
            const ssize_t length = ::readlink(encoded.constData(), to.data(), size_t(to.size()));
            to.truncate(length < 0 ? 0 : qsizetype(length));
            return FileNames::displayName(at) + QStringLiteral(" is a link to ") + FileNames::displayName(FileNames::decode(to))
                   + (error == ENOENT ? QStringLiteral(", which is not there")
                                      : QStringLiteral(", which cannot be followed (") + FileOps::errnoText(error) + u')');
        } else if (at != path && !S_ISDIR(st.st_mode)) {
            return FileNames::displayName(at) + QStringLiteral(" is ") + kindOf(st.st_mode) + QStringLiteral(", not a folder");
        } else {
            return std::nullopt;
        }
        const qsizetype slash = at.lastIndexOf(u'/');
        at = at.left(slash);
    }
    return std::nullopt;
}

// Why what is at `path` cannot be the store's lock (or the file QLockFile locks to remove a stale
// one), as a line; absent when it can: nothing there, or a regular file of the user's own, whose
// mode is given read and write back (a crash under a strict umask, a restored backup) so that its
// process can be looked for and the lock taken over once that is gone. Looked at without
// following a link and never opened: a FIFO opened to be read waits for a writer for ever.
std::optional<QString> lockInTheWay(const QString &path)
{
    const QByteArray encoded = FileNames::encode(path);
    struct stat st{};
    if (::lstat(encoded.constData(), &st) != 0)
        return errno == ENOENT ? std::nullopt : std::optional(path + QStringLiteral(": ") + FileOps::errnoText(errno));
    if (S_ISLNK(st.st_mode) || S_ISDIR(st.st_mode) || S_ISFIFO(st.st_mode))
        return path + QStringLiteral(" is ") + kindOf(st.st_mode) + QStringLiteral(", not a lock file");
    if (!S_ISREG(st.st_mode))
        return path + QStringLiteral(" is not a regular file");
    if (st.st_uid != ::geteuid())
        return path + QStringLiteral(" belongs to another user");
    constexpr mode_t readWrite = S_IRUSR | S_IWUSR;
    if ((st.st_mode & readWrite) != readWrite && ::chmod(encoded.constData(), (st.st_mode & 07777) | readWrite) != 0)
        return path + QStringLiteral(" cannot be read or written, nor its mode changed: ") + FileOps::errnoText(errno);
    return std::nullopt;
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
    QString reason; // why it is unreadable
    bool hidden = false; // unreadable because something on the way hides it (not ours to move)
    Stamp stamp;
    int held = -1;
};

Preferences::StoreRead Preferences::readStore(const QString &path) const
{
    StoreRead read;
    const QByteArray encoded = FileNames::encode(path);
    const auto unreadable = [&read](const QString &reason) {
        read.state = StoreRead::unreadable;
        read.reason = reason;
        return std::move(read);
    };
    // Looked at before it is opened: only a regular file is read. Opening a FIFO waits for a
    // writer for ever, and opening a device can do anything the device does.
    const auto notThere = [&](int error) {
        if (const std::optional<QString> hider = hiddenBy(path)) {
            read.hidden = true;
            return unreadable(*hider);
        }
        return error == ELOOP ? unreadable(FileOps::errnoText(error)) : std::move(read);
    };
    const auto notAFile = [&](const struct stat &st) {
        read.stamp = stampOf(st);
        return unreadable(QStringLiteral("it is ") + kindOf(st.st_mode) + QStringLiteral(", not a file"));
    };
    const auto readable = [](const struct stat &st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); };
    struct stat st{};
    if (::stat(encoded.constData(), &st) != 0) {
        const int error = errno;
        return error == ENOENT || error == ENOTDIR || error == ELOOP ? notThere(error) : unreadable(FileOps::errnoText(error));
    }
    if (!readable(st))
        return notAFile(st);
    // Non-blocking all the same: what stands there may have been swapped since it was looked at.
    const int fd = m_opener ? m_opener(encoded) : ::open(encoded.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        return error == ENOENT || error == ENOTDIR ? notThere(error) : unreadable(FileOps::errnoText(error));
    }
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return unreadable(FileOps::errnoText(error));
    }
    if (!readable(st)) {
        ::close(fd);
        return notAFile(st);
    }
    read.stamp = stampOf(st);
    read.held = fd;
    read.state = StoreRead::unreadable;
    // Told from its size on the opened file, never read: a link to a disk image would take the
    // launch's time and memory before its header could say it is no store.
    if (st.st_size > maxStoreBytes) {
        read.reason = QStringLiteral("it is larger than any preferences file (") + QString::number(st.st_size)
                      + QStringLiteral(" bytes)");
        return read;
    }
    // It may grow while it is read: what passes the bound is not read either.
    std::optional<QByteArray> bytes = FileInfo::readAll(fd, maxStoreBytes);
    if (bytes) {
        QBuffer buffer(&*bytes);
        buffer.open(QIODevice::ReadOnly);
        if (readTyped(buffer, read.values))
            read.state = StoreRead::readable;
    }
    if (read.state == StoreRead::unreadable) {
        read.values.clear();
        read.reason = !bytes ? QStringLiteral("it could not be read")
                      : bytes->isEmpty() ? QStringLiteral("it is empty")
                                         : QStringLiteral("it does not hold preferences");
    }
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
    // What hides the store is looked for again at every read: the drive a link leads into may be
    // mounted, or the link put right, without a change at the store's path. So is a store that is
    // not there: nothing at its path has no stamp, and neither has a link put there since that
    // leads nowhere, so a reading of nothing is never kept.
    m_stamp = read.hidden || !read.stamp.exists ? std::nullopt : std::optional(read.stamp);
    m_hidden = read.hidden;
    // Damage counts as a change even when no values were held: what depends on them is unknown now.
    const bool stateChanged = (m_state == StoreRead::unreadable) != (read.state == StoreRead::unreadable);
    m_state = read.state;
    m_reason = read.reason;
    if (stateChanged || !sameValues(read.values, m_values)) {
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
    m_failure = line;
    return false;
}

bool Preferences::update(const std::function<bool(Values &values)> &change, QString *failure)
{
    QMutexLocker lock(&m_mutex);
    const bool stored = updateLocked(change);
    if (failure)
        *failure = stored ? QString() : m_failure;
    return stored;
}

bool Preferences::updateLocked(const std::function<bool(Values &values)> &change)
{
    // Nothing is made through a link that leads nowhere (on the drive's empty mount point) nor
    // in place of what hides the store: the change waits until that is put right.
    if (const std::optional<QString> hider = hiddenBy(m_path))
        return failLocked(QStringLiteral("Failed to save preferences: ") + *hider);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QLockFile storeLock(m_path + QStringLiteral(".lock"));
    QString inTheWay;
    if (!lockStore(storeLock, &inTheWay))
        return failLocked(QStringLiteral("Failed to save preferences: ") + inTheWay);

    StoreRead stored = readStore(m_path);
    if (stored.hidden) {
        const QString line = QStringLiteral("Failed to save preferences: ") + stored.reason;
        adoptLocked(std::move(stored));
        return failLocked(line);
    }
    // A store started anew after damage records where the damaged one went, so that every
    // instance knows that the values it held are lost until the user says otherwise.
    bool mustWrite = false;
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
        stored.values.insert(unreadableStoreKey(), aside);
        mustWrite = true;
    }

    Values values = stored.values;
    if (!change(values)) {
        if (!mustWrite) {
            adoptLocked(std::move(stored));
            return true;
        }
        values = stored.values;
    }
    if (stored.state == StoreRead::readable && ::access(FileNames::encode(m_path).constData(), W_OK) != 0) {
        adoptLocked(std::move(stored));
        return failLocked(QStringLiteral("Failed to save preferences: ") + m_path + QStringLiteral(" cannot be written"));
    }
    QByteArray bytes = encoded(values);
    // A store larger than the bound would read as damage: such a change is refused. A store started
    // anew after damage is written all the same, with its record of where the damaged one went.
    const qint64 tooLarge = bytes.size() > maxStoreBytes ? bytes.size() : 0;
    if (tooLarge && !mustWrite) {
        adoptLocked(std::move(stored));
        return failLocked(tooLargeLine(tooLarge));
    }
    if (tooLarge) {
        values = stored.values;
        bytes = encoded(values);
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        adoptLocked(std::move(stored));
        return failLocked(QStringLiteral("Failed to save preferences: ") + m_path + QStringLiteral(" (")
                          + file.errorString() + u')');
    }
    // The next read looks at the file again, which now holds `values` unless another process
    // changed it since.
    stored.values = values;
    stored.state = StoreRead::readable;
    stored.reason.clear();
    adoptLocked(std::move(stored));
    m_stamp.reset();
    if (tooLarge)
        return failLocked(tooLargeLine(tooLarge));
    m_reportedFailure = false;
    return true;
}

bool Preferences::lockStore(QLockFile &lock, QString *why)
{
    const QString path = lock.fileName();
    // QLockFile itself would retry for ever on a lock it cannot remove, and block on a FIFO.
    for (const QString &name : {path, path + QStringLiteral(".rmlock")}) {
        if (const std::optional<QString> blocked = lockInTheWay(name)) {
            *why = *blocked;
            return false;
        }
    }
    const QDeadlineTimer deadline(lockWaitMs);
    for (;;) {
        if (lock.tryLock(0))
            return true;
        if (lock.error() != QLockFile::LockFailedError) {
            *why = path + QStringLiteral(" cannot be made");
            return false;
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(10);
    }
    qint64 pid = 0;
    QString host;
    QString application;
    *why = lock.getLockInfo(&pid, &host, &application)
               ? path + QStringLiteral(" is held by process ") + QString::number(pid)
                     + (host.isEmpty() || host == QSysInfo::machineHostName() ? QString() : QStringLiteral(" on ") + host)
               : path + QStringLiteral(" is held by another process");
    return false;
}

std::optional<Preferences::Damage> Preferences::damage() const
{
    QMutexLocker lock(&m_mutex);
    refreshLocked();
    if (m_state == StoreRead::unreadable)
        return Damage{m_path, {}, m_reason, m_hidden};
    const QVariant kept = m_values.value(unreadableStoreKey());
    if (kept.isValid())
        return Damage{m_path, kept.toString(), {}};
    return std::nullopt;
}

bool Preferences::keepDamagedAside()
{
    const std::optional<Damage> found = damage();
    if (!found || !found->keptAside.isEmpty())
        return true;
    if (found->hidden)
        return false;
    // A change that changes nothing: update keeps the damaged file aside and records it.
    return update([](Values &) { return false; });
}

void Preferences::setStoreOpener(std::function<int(const QByteArray &path)> opener)
{
    QMutexLocker lock(&m_mutex);
    m_opener = std::move(opener);
    m_stamp.reset();
}

bool Preferences::setValue(const QString &key, const QVariant &value, QString *failure)
{
    return update([&](Values &values) {
        values.insert(key, value);
        return true;
    }, failure);
}

bool Preferences::remove(const QString &key, QString *failure)
{
    return update([&](Values &values) { return values.remove(key) > 0; }, failure);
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
