/*
 * Holds the machine's memory figures, read only when refresh is called; every stored figure passes
 * through assign so its signal fires only on a real change, while the derived used figure is
 * compared across the refresh.
 */
#include "core/services/MemoryMonitor.h"

#include "core/platform/SystemMemory.h"

#include <limits>

MemoryMonitor::MemoryMonitor(QObject *parent)
    : MemoryMonitor(SystemMemory::defaultMeminfoPath(), parent)
{
}

MemoryMonitor::MemoryMonitor(const QString &meminfoPath, QObject *parent)
    : QObject(parent)
    , m_meminfoPath(meminfoPath)
{
}

qint64 MemoryMonitor::usedBytes() const
{
    // The kernel's own figure where it gives one: the active lists hold page cache it can drop.
    if (m_inUseBytes)
        return *m_inUseBytes;
    // Figures parsed from a damaged file may be huge: saturate rather than overflow.
    qint64 sum = 0;
    for (const qint64 part : {m_activeBytes, m_wiredBytes, m_compressedBytes})
        sum = part > std::numeric_limits<qint64>::max() - sum ? std::numeric_limits<qint64>::max() : sum + part;
    return sum;
}

bool MemoryMonitor::assign(qint64 &field, qint64 value, void (MemoryMonitor::*changed)())
{
    if (field == value)
        return false;
    field = value;
    // Emits through a pointer to the member signal, so one helper serves all six stored figures.
    emit(this->*changed)();
    return true;
}

void MemoryMonitor::refresh()
{
    assign(m_totalBytes, SystemMemory::physicalMemoryBytes(), &MemoryMonitor::totalBytesChanged);

    const std::optional<VmStatistics> stats = SystemMemory::readStatistics(m_meminfoPath);
    if (!stats)
        return;

    // Taken before any field changes, since usedBytes is derived and has no field of its own to
    // compare.
    const qint64 usedBefore = usedBytes();
    assign(m_freeBytes, stats->freeBytes, &MemoryMonitor::freeBytesChanged);
    assign(m_activeBytes, stats->activeBytes, &MemoryMonitor::activeBytesChanged);
    assign(m_inactiveBytes, stats->inactiveBytes, &MemoryMonitor::inactiveBytesChanged);
    assign(m_wiredBytes, stats->wiredBytes, &MemoryMonitor::wiredBytesChanged);
    assign(m_compressedBytes, stats->compressedBytes, &MemoryMonitor::compressedBytesChanged);
    m_inUseBytes = stats->inUseBytes;
    if (usedBytes() != usedBefore)
        emit usedBytesChanged();
}
