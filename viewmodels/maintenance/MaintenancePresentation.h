#pragma once

#include "core/engines/MaintenanceEngine.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// What the Maintenance screen shows, worked out from its figures: plain functions, so that the
// rules are tested without a window.
namespace MaintenancePresentation {

// "<n> <word>s", the suffix for every count but exactly 1 (0 included).
QString counted(qint64 count, const QString &word);

// The memory card's badge: the used share truncated to a whole percent (0 when the total is
// unknown) and whether it crosses the warning line (above 85 %).
struct MemoryUsage {
    qint64 percent = 0;
    bool isHigh = false;
};
MemoryUsage memoryUsage(qint64 usedBytes, qint64 totalBytes);

// Widths of a three-part bar `width` wide. The first two are the bytes' share of `total`
// (at least 1); the third is what is left, never negative. Each is drawn at least 2 wide.
struct BarWidths {
    double first = 0;
    double second = 0;
    double third = 0;
};
BarWidths barWidths(double width, qint64 firstBytes, qint64 secondBytes, qint64 total);

// The storage card's split of the current volume. Inconsistent figures give 0, never less.
struct StorageSplit {
    qint64 used = 0;
    qint64 purgeable = 0;
    qint64 free = 0;
    qint64 total = 1; // the bar's total, at least 1
};
StorageSplit storageSplit(std::optional<qint64> totalCapacity, qint64 availableCapacity, qint64 availableForImportant);

// Purgeable space above 10 GiB is drawn in orange.
bool purgeableIsLarge(qint64 purgeableBytes);

// "Inspecting snapshots...", "Snapshots in Sync (0 snapshots)" or "Can Thin <n> Snapshot(s)".
QString snapshotLine(bool isLoading, qint64 snapshotCount);

// How a log line is coloured: the first test that matches decides, case-sensitively.
enum class LogTone { success, problem, plain };
LogTone logTone(const QString &line);

// A log line laid out for a console `columns` characters wide: it breaks only at spaces (the
// space where it breaks becomes the line break), so that a word or a path that fits on a line
// stays whole; only a word longer than a whole line is cut, at the column. Line breaks of its
// own stay; below 1 column the line comes back as it is.
QString wrappedLogLine(const QString &line, int columns);

// The text "Copy Log" puts on the clipboard.
QString logText(const MaintenanceEngine::TaskResult &result);

// "Never run", or "Run " and the time since `date` in short units ("Run 5 min. ago").
QString lastRunText(const std::optional<QDateTime> &date, const QDateTime &now);
// How many milliseconds from `now` that text still reads the same (at least 1); none for
// "Never run", which the clock never changes.
std::optional<qint64> lastRunTextHoldsFor(const std::optional<QDateTime> &date, const QDateTime &now);

} // namespace MaintenancePresentation
