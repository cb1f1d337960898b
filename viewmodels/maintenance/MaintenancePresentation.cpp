/*
 * Plain functions that turn the Maintenance screen's raw figures (counts, bytes, capacities, log
 * lines, run dates) into the numbers and texts it shows. None of them keeps state or reads the
 * clock itself: callers pass `now`, which lets the view model compute a last-run text and the time
 * it stays valid from one reading. `lastRunText` and `lastRunTextHoldsFor` share the `ageRanges`
 * table, so the refresh delay always matches the unit the text is printed in.
 */
#include "viewmodels/maintenance/MaintenancePresentation.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace MaintenancePresentation {

QString counted(qint64 count, const QString &word)
{
    // The second arg call fills %2 and %3 together. For example, 1 and "Task" give "1 Task"; 0 and
    // "Task" give "0 Tasks".
    return QStringLiteral("%1 %2%3").arg(count).arg(word, count == 1 ? QString() : QStringLiteral("s"));
}

MemoryUsage memoryUsage(qint64 usedBytes, qint64 totalBytes)
{
    if (totalBytes <= 0)
        return {};
    // A negative used figure counts as 0. The ratio itself is not capped, so a used figure above
    // the total still reads as high.
    const double ratio = double(std::max<qint64>(usedBytes, 0)) / double(totalBytes);
    MemoryUsage usage;
    // Example: 7 of 8 GiB gives a ratio of 0.875, so percent is 87 and isHigh is true. A ratio of
    // 1.2 gives percent 100.
    usage.percent = qint64(std::trunc(std::min(ratio, 1.0) * 100.0));
    usage.isHigh = ratio > 0.85;
    return usage;
}

BarWidths barWidths(double width, qint64 firstBytes, qint64 secondBytes, qint64 total)
{
    // A NaN, infinite or negative width collapses to an empty bar rather than passing through to
    // the drawing code.
    if (!std::isfinite(width) || width < 0)
        width = 0;
    const double t = double(std::max<qint64>(total, 1));
    BarWidths widths;
    widths.first = width * double(std::max<qint64>(firstBytes, 0)) / t;
    widths.second = double(std::max<qint64>(secondBytes, 0)) * width / t;
    const double rest = width - widths.first - widths.second;
    // When the first two shares together exceed `total`, the rest would be negative and becomes 0.
    widths.third = std::isfinite(rest) && rest > 0 ? rest : 0;
    return widths;
}

StorageSplit storageSplit(std::optional<qint64> totalCapacity, qint64 availableCapacity, qint64 availableForImportant)
{
    StorageSplit split;
    if (!totalCapacity)
        return split;
    // Space free for important data beyond the plain free space is the purgeable part. Example:
    // total 500, available 100, important 150 gives purgeable 50, used 350, free 100 and total
    // 500.
    split.purgeable = std::max<qint64>(availableForImportant - availableCapacity, 0);
    split.used = std::max<qint64>(*totalCapacity - availableCapacity - split.purgeable, 0);
    split.free = std::max<qint64>(availableCapacity, 0);
    split.total = std::max<qint64>(*totalCapacity, 1);
    return split;
}

bool purgeableIsLarge(qint64 purgeableBytes)
{
    return purgeableBytes > 10LL * 1024 * 1024 * 1024;
}

QString snapshotLine(bool isLoading, qint64 snapshotCount)
{
    if (isLoading)
        return QStringLiteral("Inspecting snapshots...");
    if (snapshotCount <= 0)
        return QStringLiteral("Snapshots in Sync (0 snapshots)");
    return QStringLiteral("Can Thin %1 Snapshot(s)").arg(snapshotCount);
}

LogTone logTone(const QString &line)
{
    // Success markers are tested first, so a line that carries both a success and a problem marker
    // counts as success.
    if (line.contains(QChar(0x2713)) || line.contains(QLatin1String("successfully")))
        return LogTone::success;
    if (line.contains(QChar(0x26A0)) || line.contains(QLatin1String("error")))
        return LogTone::problem;
    return LogTone::plain;
}

QString wrappedLogLine(const QString &line, int columns)
{
    if (columns < 1)
        return line;
    QStringList paragraphs = line.split(u'\n');
    for (QString &paragraph : paragraphs) {
        QString out;
        qsizetype column = 0;
        qsizetype i = 0;
        // Each pass takes one run of spaces and the word after it. At the paragraph's end the word
        // is empty, and trailing spaces that no longer fit are dropped.
        while (i < paragraph.size()) {
            qsizetype wordStart = i;
            while (wordStart < paragraph.size() && paragraph.at(wordStart) == u' ')
                ++wordStart;
            qsizetype wordEnd = wordStart;
            while (wordEnd < paragraph.size() && paragraph.at(wordEnd) != u' ')
                ++wordEnd;
            const QStringView spaces = QStringView(paragraph).sliced(i, wordStart - i);
            QStringView word = QStringView(paragraph).sliced(wordStart, wordEnd - wordStart);
            i = wordEnd;
            // Example with 10 columns, "abc defghijkl": "abc" fits (column 3), but " defghijkl"
            // needs 13, so the space becomes a newline and the line reads "abc\ndefghijkl".
            if (column + spaces.size() + word.size() <= columns) {
                out += spaces;
                out += word;
                column += spaces.size() + word.size();
                continue;
            }
            // The spaces before a word that goes to the next line are that line's break.
            if (column > 0 && !word.isEmpty()) {
                out += u'\n';
                column = 0;
            } else if (column == 0) {
                // Leading spaces at the start of the line (the log's indent) stay where they fit.
                const qsizetype kept = std::min<qsizetype>(spaces.size(), columns - 1);
                out += spaces.first(kept);
                column = kept;
            }
            // A word longer than the remaining room is cut at the column. For example,
            // "abcdefghijklmno" at 10 columns becomes "abcdefghij\nklmno".
            while (column + word.size() > columns) {
                const qsizetype room = columns - column;
                out += word.first(room);
                out += u'\n';
                word = word.sliced(room);
                column = 0;
            }
            out += word;
            column += word.size();
        }
        paragraph = out;
    }
    return paragraphs.join(u'\n');
}

QString logText(const MaintenanceEngine::TaskResult &result)
{
    // The stamp is always printed in UTC with a literal offset, so copied logs read the same
    // whatever the local time zone.
    const QString stamp = result.timestamp.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    return QStringLiteral("=== ") + result.title + QStringLiteral(" Execution Log ===\n") + QStringLiteral("Summary: ")
           + result.summary + QStringLiteral("\n") + QStringLiteral("Timestamp: ") + stamp + QStringLiteral("\n\n")
           + result.detailedLogs.join(u'\n');
}

namespace {

// The ranges of the last-run text: below `below` seconds it counts whole `unit`s of seconds.
struct AgeRange {
    qint64 below;
    qint64 unit;
    const char *word;
};
constexpr qint64 day = 86400;
// The ranges are checked in order; the last one's bound is the largest qint64, so every
// non-negative count finds a range.
constexpr AgeRange ageRanges[] = {
    {60, 1, "sec."},           {3600, 60, "min."},          {day, 3600, "hr."},
    {7 * day, day, nullptr}, // "day" or "days"
    {30 * day, 7 * day, "wk."}, {365 * day, 30 * day, "mo."}, {std::numeric_limits<qint64>::max(), 365 * day, "yr."},
};

const AgeRange &ageRange(qint64 seconds)
{
    return *std::find_if(std::begin(ageRanges), std::end(ageRanges), [&](const AgeRange &r) { return seconds < r.below; });
}

} // namespace

QString lastRunText(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date || !date->isValid())
        return QStringLiteral("Never run");
    // secsTo truncates toward zero; a date after `now` gives a negative count and the "Run in …"
    // wording.
    const qint64 seconds = date->secsTo(now);
    const bool future = seconds < 0;
    const qint64 s = std::abs(seconds);
    const AgeRange &range = ageRange(s);
    // Example: 90 s falls in the minute range, giving "Run 1 min. ago". 172,800 s falls in the day
    // range, giving count 2 and "days".
    const qint64 count = s / range.unit;
    const QString word = range.word ? QString::fromLatin1(range.word) : count == 1 ? QStringLiteral("day") : QStringLiteral("days");
    const QString amount = QStringLiteral("%1 %2").arg(count).arg(word);
    return QStringLiteral("Run ") + (future ? QStringLiteral("in ") + amount : amount + QStringLiteral(" ago"));
}

std::optional<qint64> lastRunTextHoldsFor(const std::optional<QDateTime> &date, const QDateTime &now)
{
    if (!date || !date->isValid())
        return std::nullopt;
    // The text counts whole seconds, cut toward zero as QDateTime::secsTo cuts them.
    const qint64 ms = date->msecsTo(now);
    const qint64 seconds = ms / 1000;
    if (seconds >= 0) {
        // Counting up: the next whole unit, or the end of the range, whichever comes first.
        const AgeRange &range = ageRange(seconds);
        // Example: ms 125,500 gives 125 s in the minute range; the next unit is 180 s, so the text
        // holds for 54,500 ms.
        const qint64 next = std::min((seconds / range.unit + 1) * range.unit, range.below);
        return next * 1000 - ms;
    }
    // A date ahead of the clock counts down: the text changes once fewer whole units are left
    // (each range starts at a whole number of its units).
    const AgeRange &range = ageRange(-seconds);
    const qint64 left = (-seconds / range.unit) * range.unit * 1000;
    // Example: ms −125,500 gives −125 s, and left is 120,000. The result is 5,501 ms, after which
    // −119 s reads "in 1 min." instead of "in 2 min.".
    return -ms - left + 1;
}

} // namespace MaintenancePresentation
