/*
 * Reads the kernel's memory figures as text and reduces them to VmStatistics, and reads the
 * machine's page size, physical memory and processor count from sysconf. readStatistics reads the
 * whole file and hands the text to parseMeminfo, which can equally be given text from elsewhere;
 * parseSizes first turns every sized line into bytes, and parseMeminfo then picks and sums the
 * keys it needs. Every size saturates at the largest qint64 instead of overflowing. Where sysconf
 * fails, the helpers fall back to a 4096-byte page, 0 bytes of physical memory and one processor.
 */
#include "core/platform/SystemMemory.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <algorithm>
#include <limits>
#include <unistd.h>

namespace SystemMemory {

namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();

// Holds only for b >= 0, which every parsed size is; for example, kMax - 1 plus 5 gives kMax
// instead of wrapping negative.
qint64 saturatingAdd(qint64 a, qint64 b) { return a > kMax - b ? kMax : a + b; }

// "Key:   12345 kB" -> bytes. Lines without a unit (the huge-page counters) are counts, not
// sizes, and are skipped.
QHash<QByteArray, qint64> parseSizes(QByteArrayView text)
{
    QHash<QByteArray, qint64> sizes;
    for (const QByteArray &rawLine : text.toByteArray().split('\n')) {
        const qsizetype colon = rawLine.indexOf(':');
        // Skips lines with no colon (-1) and lines whose key would be empty (colon first).
        if (colon <= 0)
            continue;
        const QByteArray key = rawLine.left(colon).trimmed();
        // simplified() collapses the padding, so "   12345 kB" splits into exactly two parts; a
        // unitless count gives one part and fails the test below.
        const QList<QByteArray> parts = rawLine.mid(colon + 1).simplified().split(' ');
        if (parts.size() != 2 || parts.at(1) != "kB")
            continue;
        bool ok = false;
        const qint64 kib = parts.at(0).toLongLong(&ok);
        if (!ok || kib < 0)
            continue;
        // "MemFree: 2048 kB" becomes 2097152; a key seen twice keeps its last value.
        sizes.insert(key, kib > kMax / 1024 ? kMax : kib * 1024);
    }
    return sizes;
}

} // namespace

QString defaultMeminfoPath() { return QStringLiteral("/proc/meminfo"); }

std::optional<VmStatistics> parseMeminfo(QByteArrayView text)
{
    const QHash<QByteArray, qint64> sizes = parseSizes(text);
    if (!sizes.contains("MemFree") || !sizes.contains("Active") || !sizes.contains("Inactive"))
        return std::nullopt;

    VmStatistics stats;
    stats.freeBytes = sizes.value("MemFree");
    stats.activeBytes = sizes.value("Active");
    stats.inactiveBytes = sizes.value("Inactive");
    // A key this kernel does not report adds 0, since value() defaults to 0.
    for (const char *key : {"Unevictable", "SUnreclaim", "KernelStack", "PageTables"})
        stats.wiredBytes = saturatingAdd(stats.wiredBytes, sizes.value(key));
    stats.compressedBytes = sizes.value("Zswap");
    if (sizes.contains("MemTotal") && sizes.contains("MemAvailable"))
        stats.inUseBytes = std::max<qint64>(0, sizes.value("MemTotal") - sizes.value("MemAvailable"));
    return stats;
}

std::optional<VmStatistics> readStatistics(const QString &meminfoPath)
{
    QFile file(meminfoPath);
    // A proc file reports size 0, so read until the end rather than by size.
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseMeminfo(file.readAll());
}

qint64 pageSize()
{
    const long size = ::sysconf(_SC_PAGESIZE);
    return size > 0 ? size : 4096;
}

qint64 physicalMemoryBytes()
{
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    if (pages <= 0)
        return 0;
    const qint64 page = pageSize();
    // Checked before multiplying so a huge page count saturates instead of overflowing.
    return pages > kMax / page ? kMax : qint64(pages) * page;
}

int activeProcessorCount()
{
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? int(count) : 1;
}

} // namespace SystemMemory
