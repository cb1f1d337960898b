#pragma once

#include "core/models/CleanCategory.h"
#include "core/models/MountedDisk.h"
#include "core/models/VolumeCapacity.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// One segment of the dashboard's storage bar: a kind of space on the current volume, with the
// screen it opens (none for the space no screen cleans).
struct StorageBarSegment {
    QString id;
    QString title;
    std::optional<CleanCategory> category;
    qint64 bytes = 0;       // above 0 in every produced segment
    QString colorName;      // a system colour by name; "secondary" is drawn faint
    bool isReclaimable = false;

    friend bool operator==(const StorageBarSegment &, const StorageBarSegment &) = default;
};

// The arithmetic of the dashboard's storage card. Pure and thread-safe. All byte arithmetic
// saturates at the 64-bit limits instead of wrapping.
namespace StorageBar {

// The segments of a volume, in bar order. With the scan's split: Developer, Caches, Trash, App
// Leftovers, Purgeable, System & Files, Available Free; without it: Used Space, Purgeable,
// Available Free. Only figures above 0 make a segment; none without a capacity reading.
QList<StorageBarSegment> segments(const std::optional<VolumeCapacity> &capacity, bool splitByScan,
                                  const QHash<CleanCategory, qint64> &categoryBytes);

// The scan measures the home folder's volume only, so its figures split only that volume's
// used space: the split applies after a completed scan while the volume shown holds the home
// folder (the innermost offered volume whose mount point holds it, else "/").
QString homeVolumePath(const QList<MountedDisk> &disks, const QString &homePath);
bool splitsByScan(bool hasCompletedInitialScan, const QString &currentVolumePath, const QList<MountedDisk> &disks,
                  const QString &homePath);

// What every share of the card is divided by: the total capacity when it is 2 or more, else 1.
double divisor(const std::optional<VolumeCapacity> &capacity);

// The free share: available ÷ total, 0 for a total of 0 or less, 0.4 without a reading.
double freeShare(const std::optional<VolumeCapacity> &capacity);
// Low below 0.15 (exactly 0.15 is healthy).
bool isLowStorage(double share);

// "Volume" without a reading, else "<file system> Volume • <total> Total" ("ext4 Volume • 500 GB
// Total"; plain "Volume" when the file system is not known). A capacity that could not be read
// (`unknown`) is said to be so: "Volume • Capacity could not be read".
QString capacitySubtitle(const std::optional<VolumeCapacity> &capacity, bool unknown = false);
// The health capsule: "Healthy • 40% Free" or "Low Storage • 9% Free" (the placeholder share while
// the first reading is awaited), or "Capacity Unknown" once it could not be read.
QString healthText(const std::optional<VolumeCapacity> &capacity, bool unknown = false);
// The line under the bar while no segment is hovered.
QString readoutHint(bool unknown);
// "Caches: 1.50 GB (3.0%)", with " • Click to open" for a segment that opens a screen.
QString segmentHelpText(const StorageBarSegment &segment, double divisor);
// "(3.0% of disk)".
QString shareOfDiskText(const StorageBarSegment &segment, double divisor);

// The width a segment is drawn at in a bar `barWidth` wide: its share of it, never less than 4.
double segmentWidth(qint64 bytes, double divisor, double barWidth);

// The widths of all of a bar's segments, each as segmentWidth gives it; what the minimum widths
// add beyond the bar comes off the widest segment, so that the row ends where the bar does; in
// whole pixels.
QList<double> segmentWidths(const QList<qint64> &bytes, double divisor, double barWidth);

} // namespace StorageBar
