/*
 * Turns a volume's capacity reading and the scan's per-category byte counts into the dashboard
 * storage bar's segments, texts and pixel widths. segments builds the ordered segment list and
 * takes the scan split only when splitsByScan finds the shown volume is the home folder's. divisor
 * gives the one denominator that segmentHelpText, shareOfDiskText and segmentWidths share, so the
 * percentages and the widths agree. freeShare feeds isLowStorage and healthText. No function keeps
 * state; the Kind constants hold each segment's fixed id, title, screen and colour.
 */
#include "viewmodels/dashboard/StorageBar.h"

#include "core/platform/Paths.h"
#include "core/services/ByteFormatter.h"
#include "core/services/ViewMath.h"
#include "core/state/FullScanEngines.h"

#include <algorithm>
#include <cmath>

namespace StorageBar {

namespace {

// The fixed description of one segment kind; category is the screen a click opens, and it is empty
// for the space no screen cleans.
struct Kind {
    const char *id;
    const char *title;
    std::optional<CleanCategory> category;
    const char *colorName;
    bool isReclaimable;
};

const Kind developerKind{"developer", "Developer", CleanCategory::developer, "indigo", true};
const Kind cachesKind{"caches", "Caches", CleanCategory::caches, "teal", true};
const Kind trashKind{"trash", "Trash", CleanCategory::trash, "red", true};
const Kind leftoversKind{"leftovers", "App Leftovers", CleanCategory::appUninstaller, "pink", true};
const Kind purgeableKind{"purgeable", "Purgeable", CleanCategory::maintenance, "orange", true};
const Kind systemOtherKind{"system_other", "System & Files", std::nullopt, "blue", false};
const Kind usedSystemKind{"used_system", "Used Space", std::nullopt, "blue", false};
const Kind freeKind{"free", "Available Free", std::nullopt, "secondary", false};

// Zero and negative figures make no segment, so every produced segment has bytes above 0; a
// remainder that went negative simply disappears from the bar.
void appendIfAboveZero(QList<StorageBarSegment> &list, const Kind &kind, qint64 bytes)
{
    if (bytes <= 0)
        return;
    list.append({QString::fromLatin1(kind.id), QString::fromLatin1(kind.title), kind.category, bytes,
                 QString::fromLatin1(kind.colorName), kind.isReclaimable});
}

} // namespace

QList<StorageBarSegment> segments(const std::optional<VolumeCapacity> &capacity, bool splitByScan,
                                  const QHash<CleanCategory, qint64> &categoryBytes)
{
    QList<StorageBarSegment> list;
    if (!capacity)
        return list;
    const qint64 total = capacity->totalCapacity;
    const qint64 available = capacity->availableCapacity;
    // Saturating subtraction keeps extreme readings from wrapping; the used space is everything
    // that is not available.
    const qint64 used = saturatingSubtract(total, available);
    // The extra room the system would free for important use beyond what is free now; it is
    // negative when availableForImportant is below available (90 - 100 = -10) until it is clamped
    // below.
    qint64 purgeable = saturatingSubtract(capacity->availableForImportant, available);

    if (splitByScan) {
        qint64 scanned = 0;
        const std::pair<const Kind &, CleanCategory> figures[] = {{developerKind, CleanCategory::developer},
                                                                  {cachesKind, CleanCategory::caches},
                                                                  {trashKind, CleanCategory::trash},
                                                                  {leftoversKind, CleanCategory::appUninstaller}};
        // The four scanned categories in bar order. Absent categories read as 0, which adds
        // nothing to scanned and makes no segment.
        for (const auto &[kind, category] : figures) {
            const qint64 bytes = categoryBytes.value(category, 0);
            appendIfAboveZero(list, kind, bytes);
            scanned = saturatingAdd(scanned, bytes);
        }
        // Appended before the clamp, so a negative purgeable makes no segment and then counts as 0
        // in the remainder.
        appendIfAboveZero(list, purgeableKind, purgeable);
        purgeable = std::max<qint64>(purgeable, 0);
        // The used space the scan and purgeable do not explain: 400 GB used, 120 GB scanned and 30
        // GB purgeable give 250 GB. When they exceed the used space the remainder is 0 or less and
        // no segment is added.
        appendIfAboveZero(list, systemOtherKind, saturatingSubtract(used, saturatingAdd(scanned, purgeable)));
    } else {
        // Same clamp as the split branch, so a negative purgeable cannot enlarge Used Space by
        // being subtracted.
        const qint64 counted = std::max<qint64>(purgeable, 0);
        appendIfAboveZero(list, usedSystemKind, saturatingSubtract(used, counted));
        appendIfAboveZero(list, purgeableKind, purgeable);
    }
    // Free space always comes last, in both branches.
    appendIfAboveZero(list, freeKind, available);
    return list;
}

QString homeVolumePath(const QList<MountedDisk> &disks, const QString &homePath)
{
    // Starts from root, so a home path that no listed mount holds still gives "/". The longest
    // mount point that holds the home path wins: for "/home/a", "/home" beats "/".
    QString best = QStringLiteral("/");
    for (const MountedDisk &disk : disks) {
        const QString mountPoint = Paths::withoutTrailingSlashes(disk.path());
        if (mountPoint.size() > best.size() && Paths::isSameOrInside(homePath, mountPoint))
            best = mountPoint;
    }
    return best;
}

bool splitsByScan(bool hasCompletedInitialScan, const QString &currentVolumePath, const QList<MountedDisk> &disks,
                  const QString &homePath)
{
    // The shown volume is stripped of trailing slashes so it compares in the same form
    // homeVolumePath returns.
    return hasCompletedInitialScan
        && Paths::withoutTrailingSlashes(currentVolumePath) == homeVolumePath(disks, homePath);
}

double divisor(const std::optional<VolumeCapacity> &capacity)
{
    // A missing reading and a total of 0 or 1 both give 1, so no share ever divides by zero.
    if (!capacity || capacity->totalCapacity < 2)
        return 1;
    return double(capacity->totalCapacity);
}

double freeShare(const std::optional<VolumeCapacity> &capacity)
{
    if (!capacity)
        return 0.4;
    if (capacity->totalCapacity <= 0)
        return 0;
    // For example, 60 GB free of 500 GB gives 0.12, which isLowStorage reports as low.
    return double(capacity->availableCapacity) / double(capacity->totalCapacity);
}

bool isLowStorage(double share) { return share < 0.15; }

QString capacitySubtitle(const std::optional<VolumeCapacity> &capacity, bool unknown)
{
    if (unknown)
        return QStringLiteral("Volume \u2022 Capacity could not be read");
    if (!capacity)
        return QStringLiteral("Volume");
    const QString kind = capacity->fileSystemType.isEmpty() ? QStringLiteral("Volume")
                                                            : capacity->fileSystemType + QStringLiteral(" Volume");
    return kind + QStringLiteral(" \u2022 ") + formatBytes(capacity->totalCapacity) + QStringLiteral(" Total");
}

QString healthText(const std::optional<VolumeCapacity> &capacity, bool unknown)
{
    if (unknown)
        return QStringLiteral("Capacity Unknown");
    const double share = freeShare(capacity);
    return (isLowStorage(share) ? QStringLiteral("Low Storage \u2022 ") : QStringLiteral("Healthy \u2022 "))
        + QString::number(Percent::wholePercent(share)) + QStringLiteral("% Free");
}

QString readoutHint(bool unknown)
{
    return unknown ? QStringLiteral("The space on this volume is not shown: its capacity could not be read.")
                   : QStringLiteral("Hover over any segment on the bar for details");
}

namespace {

QString percentOf(qint64 bytes, double divisor)
{
    // One decimal place: 1.5 GB of 50 GB gives "3.0%".
    return QString::asprintf("%.1f%%", double(bytes) / divisor * 100);
}

} // namespace

QString segmentHelpText(const StorageBarSegment &segment, double divisor)
{
    QString text = segment.title + QStringLiteral(": ") + formatBytes(segment.bytes) + QStringLiteral(" (")
        + percentOf(segment.bytes, divisor) + u')';
    // Only segments with a screen get the click hint; System & Files, Used Space and Available
    // Free have none.
    if (segment.category)
        text += QStringLiteral(" \u2022 Click to open");
    return text;
}

QString shareOfDiskText(const StorageBarSegment &segment, double divisor)
{
    return u'(' + percentOf(segment.bytes, divisor) + QStringLiteral(" of disk)");
}

double segmentWidth(qint64 bytes, double divisor, double barWidth)
{
    // The 4-pixel floor keeps tiny segments visible: 1 GB of 1000 GB on a 300-pixel bar would be
    // 0.3 and becomes 4.
    return std::max(4.0, barWidth * (double(bytes) / divisor));
}

QList<double> segmentWidths(const QList<qint64> &bytes, double divisor, double barWidth)
{
    QList<double> widths;
    double total = 0;
    for (const qint64 b : bytes) {
        widths.append(segmentWidth(b, divisor, barWidth));
        total += widths.last();
    }
    // The floors can push the sum past the bar. The whole excess comes off the widest segment,
    // which never drops below 4: widths 4, 4 and 292 on a 296 bar become 4, 4 and 288.
    if (!widths.isEmpty() && total > barWidth) {
        const auto widest = std::max_element(widths.begin(), widths.end());
        *widest = std::max(4.0, *widest - (total - barWidth));
    }
    // Whole pixels, from rounded edges so that they still add up: the capacity is read every
    // few seconds, and a change too small to show must not start the bar's animation.
    double edge = 0;
    // Each width is the step between rounded cumulative edges. Widths of 10.4, 10.4 and 10.4 give
    // edges 10, 21 and 31, so the widths become 10, 11 and 10 and still add up to the rounded
    // total.
    double roundedEdge = 0;
    for (double &width : widths) {
        edge += width;
        const double next = std::round(edge);
        width = next - roundedEdge;
        roundedEdge = next;
    }
    return widths;
}

} // namespace StorageBar
