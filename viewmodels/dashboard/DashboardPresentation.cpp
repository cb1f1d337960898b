/*
 * Implements the dashboard's presentation rules as stateless functions. The section lists come
 * from walking scannedCategories(), which is built once from AppState's stage list, and testing
 * each category's byte figure. The hero and the category area follow a fixed order of flags, and
 * the remaining functions clamp or format the scan's figures. The only stored data are the two
 * function-local static lists, which are built on their first call.
 */
#include "viewmodels/dashboard/DashboardPresentation.h"

#include "core/services/ByteFormatter.h"
#include "core/state/AppState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace DashboardPresentation {

namespace {

// A category missing from the hash reads as 0, so with no figure at all it lands in greatShape
// rather than actionRecommended.
qint64 figure(const CategoryBytes &bytes, CleanCategory category) { return bytes.value(category, 0); }

} // namespace

const QList<CleanCategory> &scannedCategories()
{
    // The lambda runs once, on the first call; a function-local static's initialisation is guarded
    // by the language, so concurrent first calls share one list.
    static const QList<CleanCategory> order = [] {
        QList<CleanCategory> categories;
        for (const AppState::Stage &stage : AppState::stages())
            categories.append(stage.category);
        return categories;
    }();
    return order;
}

const QList<CleanCategory> &tools()
{
    static const QList<CleanCategory> list = {CleanCategory::spaceLens, CleanCategory::duplicates,
                                              CleanCategory::largeFiles, CleanCategory::maintenance};
    return list;
}

QList<CleanCategory> actionRecommended(const CategoryBytes &bytes)
{
    QList<CleanCategory> result;
    for (const CleanCategory category : scannedCategories()) {
        // Only a strictly positive figure counts here, while greatShape takes exactly 0, so a
        // negative figure appears in neither section.
        if (figure(bytes, category) > 0)
            result.append(category);
    }
    return result;
}

QList<CleanCategory> permissionNeeded(const CategoryBytes &bytes, bool hasFullDiskAccess)
{
    // Only the Trash can ask for access. The list is empty with access, or when the Trash has any
    // nonzero figure.
    if (hasFullDiskAccess || figure(bytes, CleanCategory::trash) != 0)
        return {};
    return {CleanCategory::trash};
}

QList<CleanCategory> greatShape(const CategoryBytes &bytes, bool hasFullDiskAccess)
{
    QList<CleanCategory> result;
    for (const CleanCategory category : scannedCategories()) {
        // Without access the Trash is skipped, so it stands once, under permissionNeeded, rather
        // than also as clean.
        if (category == CleanCategory::trash && !hasFullDiskAccess)
            continue;
        if (figure(bytes, category) == 0)
            result.append(category);
    }
    return result;
}

Hero heroFor(bool isScanning, bool hasCompletedInitialScan, qint64 totalReclaimableBytes, bool permissionNeeded)
{
    if (isScanning)
        return Hero::Scanning;
    if (!hasCompletedInitialScan)
        return Hero::Ready;
    if (totalReclaimableBytes > 0)
        return Hero::Results;
    // Example: a finished scan with 0 reclaimable bytes and the Trash waiting for access gives
    // ScannedAreasClean; with access it gives CompletelyClean.
    return permissionNeeded ? Hero::ScannedAreasClean : Hero::CompletelyClean;
}

CategoryArea categoryAreaFor(bool isScanning, bool hasCompletedInitialScan)
{
    if (isScanning)
        return CategoryArea::Scanning;
    return hasCompletedInitialScan ? CategoryArea::Sections : CategoryArea::NoScanResults;
}

QString formatElapsed(double seconds)
{
    qint64 whole = 0;
    // The bound check comes before the cast because converting a double outside qint64's range is
    // undefined. Example: 125.9 truncates to 125, which reads "02:05"; 6000 reads "100:00".
    if (!std::isfinite(seconds) || seconds <= 0)
        whole = 0;
    else if (seconds >= 9223372036854775807.0)
        whole = std::numeric_limits<qint64>::max();
    else
        whole = static_cast<qint64>(seconds);
    return QStringLiteral("%1:%2")
        .arg(whole / 60, 2, 10, QLatin1Char('0'))
        .arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString stageLine(qint64 index, qint64 total, const QString &name)
{
    return QStringLiteral("Stage %1 of %2 \u2022 %3").arg(index).arg(total).arg(name);
}

std::optional<CleanCategory> currentScanCategory(const CategoryStatuses &statuses)
{
    for (const CleanCategory category : scannedCategories()) {
        const auto found = statuses.constFind(category);
        if (found != statuses.constEnd() && found->state == CategoryScanStatus::State::scanning)
            return category;
    }
    return std::nullopt;
}

double ringFraction(double progress)
{
    // std::clamp hands a NaN back unchanged, because every comparison with it is false, so NaN is
    // caught first. Example: 0.01 draws 0.05.
    if (std::isnan(progress))
        return 0.05;
    return std::clamp(progress, 0.05, 1.0);
}

double barFraction(double progress)
{
    if (std::isnan(progress))
        return 0;
    return std::clamp(progress, 0.0, 1.0);
}

double cardShare(qint64 reclaimableBytes, qint64 totalBytes)
{
    if (totalBytes < 1)
        return 0;
    // Example: 5 of 20 bytes gives 0.25. The max turns a negative reclaimable figure into 0.
    return std::max(0.0, double(reclaimableBytes) / double(totalBytes));
}

QString lifetimeSentence(qint64 lifetimeBytes)
{
    if (lifetimeBytes >= 1)
        return QStringLiteral("You've reclaimed ") + formatBytes(lifetimeBytes)
            + QStringLiteral(" to date with Tallowbracken. Storage is running in optimal condition.");
    return QStringLiteral("All cleanable storage categories are running in optimal condition.");
}

QString scanStatusLine(const CategoryScanStatus &status)
{
    switch (status.state) {
    case CategoryScanStatus::State::pending:
        return QStringLiteral("Queued\u2026");
    case CategoryScanStatus::State::scanning:
        return QStringLiteral("Inspecting storage trees\u2026");
    case CategoryScanStatus::State::completed:
        // Only the completed state falls through to the byte figure; the other states return
        // before it.
        break;
    }
    if (status.bytes < 1)
        return QStringLiteral("No clutter found");
    return formatBytes(status.bytes) + QStringLiteral(" recoverable");
}

} // namespace DashboardPresentation
