#pragma once

#include <QDateTime>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <atomic>
#include <functional>
#include <optional>

// The user's preferences: one typed store, a file holding the key-value map as a QDataStream
// (the format earlier versions kept through QSettings, unchanged). Values keep the type they
// were written with, so a stored text read as a number gives 0 and is never parsed.
//
// Several instances of the program may share the file (two windows, a home shared by two
// machines). Reads give what the file holds at that moment: the file's identity (inode, size,
// change times) is compared at each read and the values read again when it changed. Every
// change is applied to the values as stored at that moment, under an exclusive lock beside the
// file ("<file>.lock", the lock QSettings itself takes), and written whole before the lock is
// released; a change is never applied to a copy read earlier. A change that cannot be stored
// returns false, leaves the stored values as they were, and one line says why.
//
// A store file that cannot be read reads as empty, and is never written over: before a write
// it is renamed aside with the date ("<file>.unreadable-<date>"), and one line says so. Should
// that rename fail, the write is refused rather than replace the file. A store file the user
// cannot write is not replaced either.
// Thread-safe.
class Preferences
{
public:
    using Values = QMap<QString, QVariant>;

    static Preferences &shared();

    static QString organizationName() { return QStringLiteral("Tallowbracken"); }
    static QString applicationName() { return QStringLiteral("Tallowbracken"); }

    // The store file of the current environment ($XDG_CONFIG_HOME or ~/.config).
    static QString defaultStorePath();

    bool contains(const QString &key) const;
    QVariant value(const QString &key) const; // invalid when absent
    // False when the change could not be stored.
    bool setValue(const QString &key, const QVariant &value);
    bool remove(const QString &key);
    // Runs `change` on the values as stored now, under the store's lock, and stores the result
    // unless `change` returns false. True when the store holds the change (or `change` wanted
    // none); false when it could not be read or written, and then nothing was changed.
    // `change` must not call this class.
    bool update(const std::function<bool(Values &values)> &change);

    bool boolValue(const QString &key, bool defaultValue = false) const;
    qint64 int64Value(const QString &key, qint64 defaultValue = 0) const;
    double doubleValue(const QString &key, double defaultValue = 0) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QDateTime> dateValue(const QString &key) const;
    // The rule of int64Value for a value at hand (inside `update`).
    static qint64 toInt64(const QVariant &value, qint64 defaultValue = 0);

    // Grows with every change of the stored values seen by this process, its own writes and
    // those of other processes (looked for at this call); lets hot paths skip decoding values
    // that did not change.
    quint64 revision() const;

    // Opens the store again at the current environment's path (tests change $HOME).
    void reload();
    QString storePath() const;
    // The lock that every change holds.
    QString lockPath() const;

    // The identity of the store file's current content.
    struct Stamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp &) const = default;
    };

private:
    struct StoreRead;

    Preferences();
    ~Preferences();
    static StoreRead readStore(const QString &path);
    // Reads the file again when it is no longer what the held values were read from.
    void refreshLocked() const;
    // Holds what was read (and its descriptor) as the current values.
    void adoptLocked(StoreRead &&read) const;
    bool failLocked(const QString &line);

    mutable QMutex m_mutex;
    QString m_path;
    mutable Values m_values;
    mutable std::optional<Stamp> m_stamp; // what m_values was read from; empty: read again
    mutable int m_held = -1;              // the descriptor m_values was read through
    bool m_reportedFailure = false;      // a failed write was reported and none succeeded since
    mutable std::atomic<quint64> m_revision{1};
};
