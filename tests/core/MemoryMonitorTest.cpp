/*
 * Tests the parsing of meminfo-style text into VmStatistics, and a MemoryMonitor that reads such a
 * file from a given path. SystemMemory::parseMeminfo maps kernel figures in kB to byte counts.
 * MemoryMonitor holds the last figures, which start at zero. It changes them only when refresh is
 * called, and emits each figure's own changed signal only when that value moves. The monitor tests
 * write variants of one fixed text into a temporary home and count signals between refreshes.
 */
#include "core/platform/SystemMemory.h"
#include "core/services/MemoryMonitor.h"
#include "tests/support/TempHome.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// The fixture's figures are in kB; the unit-less HugePages_Total line and keys with no role do not
// stop the parse from succeeding.
const QByteArray kMeminfo = "MemTotal:       24682164 kB\n"
                            "MemFree:        23995288 kB\n"
                            "MemAvailable:   24287820 kB\n"
                            "Cached:           478612 kB\n"
                            "Active:           267588 kB\n"
                            "Inactive:         211812 kB\n"
                            "Active(anon):         56 kB\n"
                            "Inactive(file):   203540 kB\n"
                            "Unevictable:       20344 kB\n"
                            "Mlocked:           16948 kB\n"
                            "Zswap:              1024 kB\n"
                            "Zswapped:           4096 kB\n"
                            "SReclaimable:      70688 kB\n"
                            "SUnreclaim:        33092 kB\n"
                            "KernelStack:        2964 kB\n"
                            "PageTables:         2016 kB\n"
                            "HugePages_Total:       7\n"
                            "Hugepagesize:       2048 kB\n";

// Each kB figure times 1024 gives bytes.
constexpr qint64 KiB = 1024;

TEST(SystemMemoryTest, MapsTheKernelFiguresToTheShownRoles)
{
    const std::optional<VmStatistics> stats = SystemMemory::parseMeminfo(kMeminfo);
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->freeBytes, 23995288 * KiB);
    EXPECT_EQ(stats->activeBytes, 267588 * KiB);
    EXPECT_EQ(stats->inactiveBytes, 211812 * KiB);
    // Wired sums Unevictable, SUnreclaim, KernelStack and PageTables: 20344 + 33092 + 2964 + 2016
    // = 58416 KiB; Mlocked is not added.
    EXPECT_EQ(stats->wiredBytes, (20344 + 33092 + 2964 + 2016) * KiB);
    // Compressed comes from Zswap (1024), not from Zswapped (4096).
    EXPECT_EQ(stats->compressedBytes, 1024 * KiB);
    // In use is what the kernel cannot hand out: most of "Active" here is page cache.
    EXPECT_EQ(stats->inUseBytes, (24682164 - 24287820) * KiB);
}

TEST(SystemMemoryTest, OptionalFiguresCountZeroAndTheCoreOnesAreRequired)
{
    // MemFree, Active and Inactive are the only figures this input gives, and they are enough.
    const std::optional<VmStatistics> bare = SystemMemory::parseMeminfo("MemFree: 10 kB\nActive: 20 kB\nInactive: 30 kB\n");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->wiredBytes, 0);
    EXPECT_EQ(bare->compressedBytes, 0);
    EXPECT_FALSE(bare->inUseBytes); // an old kernel without MemAvailable

    // Without Inactive, or with no text at all, the result is empty rather than partial.
    EXPECT_FALSE(SystemMemory::parseMeminfo("MemFree: 10 kB\nActive: 20 kB\n"));
    EXPECT_FALSE(SystemMemory::parseMeminfo(""));
    // A figure that is not a number, or carries no unit, is not taken.
    EXPECT_FALSE(SystemMemory::parseMeminfo("MemFree: lots kB\nActive: 20 kB\nInactive: 30 kB\n"));
    EXPECT_FALSE(SystemMemory::parseMeminfo("MemFree: 10\nActive: 20 kB\nInactive: 30 kB\n"));
    // The number fits in qint64, but times 1024 it overflows, so the byte count is clamped to the
    // maximum instead of wrapping.
    const std::optional<VmStatistics> huge =
        SystemMemory::parseMeminfo("MemFree: 99999999999999999 kB\nActive: 20 kB\nInactive: 30 kB\n");
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->freeBytes, std::numeric_limits<qint64>::max());
}

TEST(SystemMemoryTest, ThisMachineAnswers)
{
    EXPECT_TRUE(SystemMemory::readStatistics().has_value());
    EXPECT_GT(SystemMemory::physicalMemoryBytes(), 0);
    EXPECT_GT(SystemMemory::pageSize(), 0);
    EXPECT_GE(SystemMemory::activeProcessorCount(), 1);
}

class MemoryMonitorTest : public TempHomeTest
{
protected:
    struct Spies {
        // One spy per notifying signal; counts() lists them in a fixed order: total, free, active,
        // inactive, wired, compressed, used.
        explicit Spies(MemoryMonitor *m)
            : total(m, &MemoryMonitor::totalBytesChanged)
            , free(m, &MemoryMonitor::freeBytesChanged)
            , active(m, &MemoryMonitor::activeBytesChanged)
            , inactive(m, &MemoryMonitor::inactiveBytesChanged)
            , wired(m, &MemoryMonitor::wiredBytesChanged)
            , compressed(m, &MemoryMonitor::compressedBytesChanged)
            , used(m, &MemoryMonitor::usedBytesChanged)
        {
        }
        QList<qsizetype> counts() const
        {
            return {total.count(), free.count(), active.count(), inactive.count(), wired.count(), compressed.count(),
                    used.count()};
        }
        QSignalSpy total, free, active, inactive, wired, compressed, used;
    };

    // Tests write the file at this path before refreshing; the monitor is given the path, not the
    // text.
    QString meminfoPath = home.filePath(QStringLiteral("meminfo"));
};

TEST_F(MemoryMonitorTest, ReadsTheFiguresOnlyWhenAskedAndNotifiesOnlyOfChanges)
{
    home.writeFile(QStringLiteral("meminfo"), kMeminfo);
    // Construction does not read the file: every figure stays 0 until refresh.
    MemoryMonitor monitor(meminfoPath);
    EXPECT_EQ(monitor.totalBytes(), 0);
    EXPECT_EQ(monitor.usedBytes(), 0);

    Spies spies(&monitor);
    monitor.refresh();
    // The total comes from the machine's physical memory, not from the file's MemTotal.
    EXPECT_EQ(monitor.totalBytes(), SystemMemory::physicalMemoryBytes());
    EXPECT_EQ(monitor.freeBytes(), 23995288 * KiB);
    EXPECT_EQ(monitor.activeBytes(), 267588 * KiB);
    EXPECT_EQ(monitor.inactiveBytes(), 211812 * KiB);
    EXPECT_EQ(monitor.wiredBytes(), 58416 * KiB);
    EXPECT_EQ(monitor.compressedBytes(), 1024 * KiB);
    EXPECT_EQ(monitor.usedBytes(), (24682164 - 24287820) * KiB);
    // The first refresh moves every figure away from zero, so each signal fires once.
    EXPECT_EQ(spies.counts(), QList<qsizetype>({1, 1, 1, 1, 1, 1, 1}));

    // Nothing moved: nobody hears of it.
    monitor.refresh();
    EXPECT_EQ(spies.counts(), QList<qsizetype>({1, 1, 1, 1, 1, 1, 1}));

    // Only free and inactive moved: used memory did not.
    home.writeFile(QStringLiteral("meminfo"), QByteArray(kMeminfo).replace("Inactive:         211812", "Inactive: 1")
                                                  .replace("MemFree:        23995288", "MemFree: 2"));
    monitor.refresh();
    EXPECT_EQ(monitor.inactiveBytes(), 1 * KiB);
    EXPECT_EQ(monitor.freeBytes(), 2 * KiB);
    // Only the free and inactive counts reach 2; MemAvailable is unchanged, so used stays at
    // 394344 KiB and its signal stays silent.
    EXPECT_EQ(spies.counts(), QList<qsizetype>({1, 2, 1, 2, 1, 1, 1}));

    // The page cache grows and shrinks without changing what is in use; less available memory does.
    home.writeFile(QStringLiteral("meminfo"), QByteArray(kMeminfo).replace("MemAvailable:   24287820", "MemAvailable: 24282164"));
    monitor.refresh();
    // 24682164 − 24282164 = 400000 KiB. This text also restores free and inactive, so those
    // signals fire too, but only used is checked.
    EXPECT_EQ(monitor.usedBytes(), 400000 * KiB);
    EXPECT_EQ(spies.used.count(), 2);

    // Without MemAvailable, in use is active, wired and compressed memory.
    home.writeFile(QStringLiteral("meminfo"), QByteArray(kMeminfo).replace("MemAvailable:   24287820 kB\n", ""));
    monitor.refresh();
    // The fallback sum is 267588 + 58416 + 1024 = 327028 KiB, which differs from 400000, so the
    // used signal fires a third time.
    EXPECT_EQ(monitor.usedBytes(), (267588 + 58416 + 1024) * KiB);
    EXPECT_EQ(spies.used.count(), 3);
}

TEST_F(MemoryMonitorTest, UnreadableStatisticsKeepThePageFiguresButStillSetTheTotal)
{
    // A missing file: the total is still set from physical memory, so only its signal fires, and
    // the page figures stay 0.
    MemoryMonitor fresh(home.filePath(QStringLiteral("missing")));
    Spies spies(&fresh);
    fresh.refresh();
    EXPECT_GT(fresh.totalBytes(), 0);
    EXPECT_EQ(fresh.freeBytes(), 0);
    EXPECT_EQ(fresh.usedBytes(), 0);
    EXPECT_EQ(spies.counts(), QList<qsizetype>({1, 0, 0, 0, 0, 0, 0}));

    home.writeFile(QStringLiteral("meminfo"), kMeminfo);
    MemoryMonitor monitor(meminfoPath);
    monitor.refresh();
    home.writeFile(QStringLiteral("meminfo"), "garbage\n");
    // The unparsable text leaves the figures from the previous good read in place.
    monitor.refresh();
    EXPECT_EQ(monitor.activeBytes(), 267588 * KiB);
    EXPECT_EQ(monitor.compressedBytes(), 1024 * KiB);
}

TEST_F(MemoryMonitorTest, TheDefaultMonitorReadsThisMachine)
{
    MemoryMonitor monitor;
    monitor.refresh();
    EXPECT_GT(monitor.totalBytes(), 0);
    EXPECT_GT(monitor.freeBytes() + monitor.activeBytes() + monitor.inactiveBytes(), 0);
    EXPECT_LE(monitor.freeBytes(), monitor.totalBytes());
}

} // namespace
