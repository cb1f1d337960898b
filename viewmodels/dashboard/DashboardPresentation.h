#pragma once

#include "core/models/CleanCategory.h"
#include "core/state/ScanStats.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// What the dashboard shows for the application state, as plain functions: which categories
// stand in which section, which hero and which category area are up, and the texts and figures
// of the scanning state. Pure and thread-safe; tested without a view.
namespace DashboardPresentation {
Q_NAMESPACE
QML_NAMED_ELEMENT(Dashboard)

using CategoryBytes = QHash<CleanCategory, qint64>;
using CategoryStatuses = QHash<CleanCategory, CategoryScanStatus>;

// The four categories the full scan measures, in the order of its stages.
const QList<CleanCategory> &scannedCategories();
// The tool screens the dashboard leads to.
const QList<CleanCategory> &tools();

// The sections after a completed scan, each in the scanned order. An absent figure counts as 0;
// the Trash asks for access instead of counting as clean while file access is not granted.
QList<CleanCategory> actionRecommended(const CategoryBytes &bytes);
QList<CleanCategory> permissionNeeded(const CategoryBytes &bytes, bool hasFullDiskAccess);
QList<CleanCategory> greatShape(const CategoryBytes &bytes, bool hasFullDiskAccess);

// QML reads these as Dashboard.Results, Dashboard.Sections and so on.
enum class Hero { Scanning, Ready, Results, ScannedAreasClean, CompletelyClean };
Q_ENUM_NS(Hero)
enum class CategoryArea { Scanning, Sections, NoScanResults };
Q_ENUM_NS(CategoryArea)

// The scan decides first, then whether one has completed, then the total and the access.
Hero heroFor(bool isScanning, bool hasCompletedInitialScan, qint64 totalReclaimableBytes, bool permissionNeeded);
CategoryArea categoryAreaFor(bool isScanning, bool hasCompletedInitialScan);

// Elapsed seconds as "mm:ss", truncated toward zero; minutes are never capped nor turned into
// hours ("100:00"). A negative, infinite or not-a-number value reads "00:00"; one beyond the
// 64-bit range counts as the largest.
QString formatElapsed(double seconds);

// "Stage 2 of 4 • Developer Tools & DerivedData", plain digits.
QString stageLine(qint64 index, qint64 total, const QString &name);

// The first scanned category, in stage order, that is being scanned; none when none is.
std::optional<CleanCategory> currentScanCategory(const CategoryStatuses &statuses);

// The drawn fraction of the hero's ring (at least a twentieth) and of its bar (0 to 1); a
// progress that is not a number draws the least of each.
double ringFraction(double progress);
double barFraction(double progress);

// The share of the total a category card's bar fills: 0 for a total below 1 and never below 0.
double cardShare(qint64 reclaimableBytes, qint64 totalBytes);

// The completely-clean hero's sentence for the lifetime total.
QString lifetimeSentence(qint64 lifetimeBytes);

// The status line of a scanning card: "Queued…", "Inspecting storage trees…", "No clutter found"
// or "<bytes> recoverable".
QString scanStatusLine(const CategoryScanStatus &status);

} // namespace DashboardPresentation
