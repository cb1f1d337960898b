#pragma once

#include <QDateTime>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <atomic>
#include <memory>
#include <optional>

class QSettings;

// The user's preferences: one typed store over QSettings. Values keep the type they were
// written with, so a stored text read as a number gives 0 and is never parsed.
// Thread-safe; writes are flushed at once.
// A store file that cannot be read reads as empty, and is never written over: before the first
// write it is renamed aside with the date ("<file>.unreadable-<date>"), and one line says so.
// Should that rename fail, writes are dropped rather than replace the file.
class Preferences
{
public:
    static Preferences &shared();

    static QString organizationName() { return QStringLiteral("Tallowbracken"); }
    static QString applicationName() { return QStringLiteral("Tallowbracken"); }

    // The store file of the current environment ($XDG_CONFIG_HOME or ~/.config).
    static QString defaultStorePath();

    bool contains(const QString &key) const;
    QVariant value(const QString &key) const; // invalid when absent
    void setValue(const QString &key, const QVariant &value);
    void remove(const QString &key);

    bool boolValue(const QString &key, bool defaultValue = false) const;
    qint64 int64Value(const QString &key, qint64 defaultValue = 0) const;
    double doubleValue(const QString &key, double defaultValue = 0) const;
    std::optional<QString> stringValue(const QString &key) const;
    std::optional<QDateTime> dateValue(const QString &key) const;

    // Grows by one with every write; lets hot paths skip re-reading unchanged values.
    quint64 revision() const { return m_revision.load(std::memory_order_acquire); }

    // Opens the store again at the current environment's path (tests change $HOME).
    void reload();
    QString storePath() const;

private:
    Preferences();
    ~Preferences();
    void openLocked(const QString &path);
    // False when the store must not be written (its unreadable file could not be kept aside).
    bool prepareWriteLocked();

    mutable QMutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    bool m_unreadable = false;   // the file on disk could not be read when the store was opened
    bool m_reportedStuck = false; // the line about a file that cannot be kept aside was printed
    std::atomic<quint64> m_revision{1};
};
