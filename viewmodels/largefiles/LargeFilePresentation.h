#pragma once

#include "core/models/FileItem.h"

#include <QDateTime>
#include <QString>

#include <optional>

// How the Large & Old Files screen names, draws and describes what it lists. Colours are the
// design layer's system colour names (Theme.named in QML).
namespace LargeFilePresentation {

// The folder that holds a file, as shown: a plain path (not percent-encoded), its bytes that are
// not UTF-8 written out.
QString folderPath(const FileItem &item);
// The year, the abbreviated month name and the day in the current locale ("Mar 4, 2025").
QString dateText(const QDateTime &date);

// The filtered-empty message: the search text's own sentence while one is set.
QString filteredEmptyDescription(const QString &searchText);
QString trashSheetTitle(int selectedCount);
QString selectionSummary(int selectedCount, qint64 selectedBytes);
// A kind bar segment's help text: "<title>: <size> (<count> files) • Click to filter".
QString sliceHelpText(const QString &title, qint64 bytes, int fileCount);
// The hovered slice's figures: "(33.3% • 2 files)", its share of `totalBytes` (at least 1).
QString sliceShareText(qint64 bytes, qint64 totalBytes, int fileCount);

// The opacity of a kind bar segment: a hovered segment stands out from the others; otherwise
// the segments of kinds other than the kind filter fade.
double segmentOpacity(bool someSliceHovered, bool isHovered, std::optional<FileItem::Kind> kindFilter,
                      FileItem::Kind sliceKind);

} // namespace LargeFilePresentation
