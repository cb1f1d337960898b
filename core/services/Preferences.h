#pragma once

#include <QDateTime>
#include <QLockFile>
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
// change times) is compared at each read and the values read again when it changed, or at every
// read while there is no file to compare with (nothing there, or something on the way hides it). Every
// change is applied to the values as stored at that moment, under an exclusive lock beside the
// file ("<file>.lock", the lock QSettings itself takes), and written whole before the lock is
// released; a change is never applied to a copy read earlier. A change that cannot be stored
// returns false, leaves the stored values as they were, and one line says why.
//
// A store file that cannot be read (unreadable, or not holding a store: garbage, or empty, which
// no write of ours ever leaves since each replaces the file whole, or larger than any store
// (maxStoreBytes), or not a file at all: a FIFO, a socket, a device) reads as empty but is
// damage, not an empty store: damage() says so, and callers whose safety rests on a stored value
// (the exclusions) take that value as unknown. Only a regular file is ever opened, and never so
// that the open can wait, nor read past the bound. The file is never written
// over: it is renamed aside with the date ("<file>.unreadable-<date>") at the next change or
// keepDamagedAside(), one line says so, and the new store records where it went
// (unreadableStoreKey()) until a caller clears that record on the user's word. Should the rename
// fail, the write is refused rather than replace the file. A store file the user cannot write is
// not replaced either.
//
// Only a store that is really not there (nothing at its path, and above it a folder or nothing,
// as at a first launch) is a new, empty store. A link that leads nowhere, at the path or on the
// way to it (a dotfile link into a drive that is not mounted), or a file where a folder should
// be, hides the store the user has: that is damage too, named in the reason, but it is not ours
// to move, so it is never kept aside and every change is refused until it is put right.
//
// The lock is the one QLockFile makes, shared with every instance, but no change waits for it
// more than a few seconds: a lock of the user's own left by a process that is gone is taken over
// (its mode given read and write back first, as the single-instance lock does), and anything in
// its place that is not such a lock file (a link, a FIFO, a folder, another user's file) refuses
// the change at once with a line that says what is in the way.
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
    // False when the change could not be stored; `failure`, when given, then receives the line
    // that says why ("Failed to save preferences: …"), also when it is not printed again.
    bool setValue(const QString &key, const QVariant &value, QString *failure = nullptr);
    bool remove(const QString &key, QString *failure = nullptr);
    // Runs `change` on the values as stored now, under the store's lock, and stores the result
    // unless `change` returns false. True when the store holds the change (or `change` wanted
    // none); false when it could not be read or written, and then nothing was changed.
    // `change` must not call this class.
    bool update(const std::function<bool(Values &values)> &change, QString *failure = nullptr);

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

    // The record a store started after damage keeps: where the damaged file was kept aside.
    static QString unreadableStoreKey() { return QStringLiteral("unreadablePreferencesKeptAs"); }

    // The stored values are not known: the store file could not be read, or it could not and was
    // kept aside, and the record of that (unreadableStoreKey()) has not been cleared since.
    struct Damage {
        QString storePath;
        QString keptAside; // where the damaged file is now; empty while it is still in place
        QString reason;    // why it could not be read, while it is still in place
        bool hidden = false; // something on the way hides the store; it cannot be kept aside
    };
    std::optional<Damage> damage() const;
    // Renames a damaged store file aside now, starting a new store that records where it went.
    // True when nothing was to be done or it was done; false for a hidden store, which stays.
    bool keepDamagedAside();

    // How the store file is opened for reading (empty: open(2)); tests stand in for the
    // permission check root does not meet. Returns a descriptor, or -1 with errno set.
    void setStoreOpener(std::function<int(const QByteArray &path)> opener);

    // How long a change waits for a lock that another process holds.
    static constexpr int lockWaitMs = 4000;

    // The largest store file that is read. A store holds a few values and the excluded folders,
    // which the user chooses one at a time in Settings. 16 MiB holds the list twice over (the list
    // and the backup of an unreadable one) at 512 folders of the longest path the system takes
    // (4,095 bytes, every "/" stored as "\/" in two-byte characters: 16 KiB a folder), or at some
    // 60,000 folders of common length: more than anyone chooses by hand. A larger file is none of
    // ours: it is damage, found from its size without reading it, and no change makes a store
    // larger.
    static constexpr qint64 maxStoreBytes = 16 * 1024 * 1024;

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
    StoreRead readStore(const QString &path) const;
    // Takes the store's lock within lockWaitMs; false with `why` set when it cannot be had.
    bool lockStore(QLockFile &lock, QString *why);
    // Reads the file again when it is no longer what the held values were read from.
    void refreshLocked() const;
    // Holds what was read (and its descriptor) as the current values.
    void adoptLocked(StoreRead &&read) const;
    bool updateLocked(const std::function<bool(Values &values)> &change);
    // Prints the line once for a spell of failures, and keeps it for the caller.
    bool failLocked(const QString &line);

    mutable QMutex m_mutex;
    QString m_path;
    mutable Values m_values;
    mutable std::optional<Stamp> m_stamp; // what m_values was read from; empty: read again
    mutable int m_held = -1;              // the descriptor m_values was read through
    mutable int m_state = 0;              // StoreRead::State of what m_values was read from
    mutable QString m_reason;             // why it could not be read, when it could not
    mutable bool m_hidden = false;        // what it was read from is hidden by something on the way
    std::function<int(const QByteArray &path)> m_opener;
    bool m_reportedFailure = false;      // a failed write was reported and none succeeded since
    QString m_failure;                   // the line of the last change that could not be stored
    mutable std::atomic<quint64> m_revision{1};
};
