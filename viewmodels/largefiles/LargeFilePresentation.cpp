/*
 * Formats what the screen shows for a file and its summaries: the folder, a locale date, and the
 * empty, selection, trash and chart sentences. It also picks kind-bar segment opacity. Each
 * function works only from its arguments.
 */
#include "viewmodels/largefiles/LargeFilePresentation.h"

#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"

#include <QFile>
#include <QLocale>

#include <algorithm>

namespace LargeFilePresentation {

QString folderPath(const FileItem &item)
{
    return FileNames::displayName(FileNames::decode(item.folderBytes()));
}

QString dateText(const QDateTime &date)
{
    if (!date.isValid())
        return {};
    // Converts to local time before taking the date, so a UTC timestamp near midnight shows the
    // user's local day. Uses the default QLocale for the month name.
    return QLocale().toString(date.toLocalTime().date(), QStringLiteral("MMM d, yyyy"));
}

QString filteredEmptyDescription(const QString &searchText)
{
    if (!searchText.isEmpty())
        return QStringLiteral("No items match '%1'. Check your spelling or reset active filters.").arg(searchText);
    return QStringLiteral("No items match the active size or kind filters.");
}

QString trashSheetTitle(int selectedCount) { return QStringLiteral("Move %1 Large Files to Trash?").arg(selectedCount); }

QString selectionSummary(int selectedCount, qint64 selectedBytes)
{
    return QStringLiteral("Selected: %1 item(s) (%2)").arg(selectedCount).arg(formatBytes(selectedBytes));
}

QString sliceHelpText(const QString &title, qint64 bytes, int fileCount)
{
    return QStringLiteral("%1: %2 (%3 files) • Click to filter").arg(title, formatBytes(bytes)).arg(fileCount);
}

QString sliceShareText(qint64 bytes, qint64 totalBytes, int fileCount)
{
    // The divisor is at least 1, so a zero total gives 0% rather than a division by zero. For
    // example, 1 byte of 3 gives "33.3%".
    const double percent = double(bytes) / double(std::max<qint64>(totalBytes, 1)) * 100.0;
    return QStringLiteral("(%1% • %2 files)").arg(percent, 0, 'f', 1).arg(fileCount);
}

double segmentOpacity(bool someSliceHovered, bool isHovered, std::optional<FileItem::Kind> kindFilter,
                      FileItem::Kind sliceKind)
{
    // Hover takes precedence over the kind filter: while any segment is hovered, the filter plays
    // no part.
    if (someSliceHovered)
        return isHovered ? 1.0 : 0.45;
    // No filter leaves every segment at 1.0; with a filter, only the matching kind stays at 1.0.
    return !kindFilter || *kindFilter == sliceKind ? 1.0 : 0.35;
}

} // namespace LargeFilePresentation
