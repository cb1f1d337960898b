#pragma once

#include <QObject>
#include <optional>
#include <QString>

// The machine's memory figures in bytes, read only when asked (refresh), never polled.
// Lives on the main thread; each figure notifies only when it changes.
class MemoryMonitor : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint64 totalBytes READ totalBytes NOTIFY totalBytesChanged)
    Q_PROPERTY(qint64 freeBytes READ freeBytes NOTIFY freeBytesChanged)
    Q_PROPERTY(qint64 activeBytes READ activeBytes NOTIFY activeBytesChanged)
    Q_PROPERTY(qint64 inactiveBytes READ inactiveBytes NOTIFY inactiveBytesChanged)
    Q_PROPERTY(qint64 wiredBytes READ wiredBytes NOTIFY wiredBytesChanged)
    Q_PROPERTY(qint64 compressedBytes READ compressedBytes NOTIFY compressedBytesChanged)
    Q_PROPERTY(qint64 usedBytes READ usedBytes NOTIFY usedBytesChanged)

public:
    explicit MemoryMonitor(QObject *parent = nullptr);
    // `meminfoPath` replaces /proc/meminfo (tests read a fixture).
    explicit MemoryMonitor(const QString &meminfoPath, QObject *parent = nullptr);

    qint64 totalBytes() const { return m_totalBytes; }
    qint64 freeBytes() const { return m_freeBytes; }
    qint64 activeBytes() const { return m_activeBytes; }
    qint64 inactiveBytes() const { return m_inactiveBytes; }
    qint64 wiredBytes() const { return m_wiredBytes; }
    qint64 compressedBytes() const { return m_compressedBytes; }
    // Memory in use: MemTotal - MemAvailable where the kernel reports it (the page cache it can
    // drop is not in use); otherwise active, wired and compressed memory.
    qint64 usedBytes() const;

    // Total from the machine; the other five keep their values when the statistics cannot be read.
    Q_INVOKABLE void refresh();

signals:
    void totalBytesChanged();
    void freeBytesChanged();
    void activeBytesChanged();
    void inactiveBytesChanged();
    void wiredBytesChanged();
    void compressedBytesChanged();
    void usedBytesChanged();

private:
    bool assign(qint64 &field, qint64 value, void (MemoryMonitor::*changed)());

    QString m_meminfoPath;
    qint64 m_totalBytes = 0;
    qint64 m_freeBytes = 0;
    qint64 m_activeBytes = 0;
    qint64 m_inactiveBytes = 0;
    qint64 m_wiredBytes = 0;
    qint64 m_compressedBytes = 0;
    std::optional<qint64> m_inUseBytes; // MemTotal - MemAvailable, when the kernel reports it
};
