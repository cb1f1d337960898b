#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <optional>

// The kernel's memory figures, read from /proc/meminfo, and the machine's page size, physical
// memory and processor count from sysconf. The figures are mapped to the roles the product
// shows:
//   free       <- MemFree
//   active     <- Active      (anonymous and file-backed pages on the active lists)
//   inactive   <- Inactive    (pages on the inactive lists, the first the kernel reclaims)
//   wired      <- Unevictable + SUnreclaim + KernelStack + PageTables (memory that cannot be
//                 paged out or reclaimed: locked pages and the kernel's own)
//   compressed <- Zswap       (the compressed swap cache's pool; 0 without zswap)
//   in use     <- MemTotal - MemAvailable (what the kernel cannot hand out without swapping;
//                 the page cache it can drop does not count), when the kernel reports both
// Thread-safe.
struct VmStatistics {
    qint64 freeBytes = 0;
    qint64 activeBytes = 0;
    qint64 inactiveBytes = 0;
    qint64 wiredBytes = 0;
    qint64 compressedBytes = 0;
    std::optional<qint64> inUseBytes;
};

namespace SystemMemory {

QString defaultMeminfoPath();

// Absent when the file cannot be read or lacks MemFree, Active or Inactive. The figures that
// make up wired and compressed memory count 0 when this kernel does not report them.
std::optional<VmStatistics> readStatistics(const QString &meminfoPath = defaultMeminfoPath());
std::optional<VmStatistics> parseMeminfo(QByteArrayView text);

qint64 pageSize();
qint64 physicalMemoryBytes();
int activeProcessorCount(); // at least 1

} // namespace SystemMemory
