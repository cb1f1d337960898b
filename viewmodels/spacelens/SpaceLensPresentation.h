#pragma once

#include "core/models/SpaceLensNode.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The disk explorer's texts and shares, shared by the chart's centre label, the inspector rows
// and the ranked list. Pure and thread-safe.
namespace SpaceLensPresentation {

// A child's share of the folder on show: size ÷ folder size, 0 when the folder's size is 0 or less.
double share(qint64 size, qint64 folderSize);
// "12.3%": the share times 100 with one decimal.
QString shareText(double share);
// "<n> items", also for one.
QString itemCountText(qint64 count);

// What the chart's centre label shows: the folder on show when nothing is in focus, otherwise
// the focus (the hovered node, else the selected one), whose share is taken of the folder.
struct CentreLabel {
    bool hasFocus = false;
    QString key; // the focus's id, empty without one: the label animates when it changes
    QString symbol; // the folder's symbol; empty with a focus
    QString name;
    QString colorName; // the focus's dot
    QString sizeText;
    QString shareText; // "12.3% of folder"; empty without a focus
    QString countText; // "<n> items" of the folder, or of a focused folder; empty for a file
    bool isDirectory = false;

    friend bool operator==(const CentreLabel &, const CentreLabel &) = default;
};

// "<n> items" of a folder's children, or that its contents could not be read.
QString folderCountText(const SpaceLensNode &folder);

CentreLabel centreLabel(const SpaceLensNode &folder, const SpaceLensNode *focus);

// Stands in the list `shownCrumbs` returns for the hidden middle of the trail ("…").
inline constexpr int kHiddenCrumbs = -1;

// Which crumbs of the breadcrumb trail show in `available` points, in trail order: every crumb
// while they all fit; otherwise the first (the root) and the last (the folder on show) always,
// with as many of the crumbs just before the last as fit, and one kHiddenCrumbs between the
// first and those. `widths` are the crumbs' own widths; every crumb after the first, and the
// "…" (`ellipsisWidth`), also take `gap` (the separator before it).
QList<int> shownCrumbs(const QList<double> &widths, double available, double ellipsisWidth, double gap);

// The width the last crumb may take beside the others of `shown` (as shownCrumbs gives them) in
// `available` points: its own width, or less where even the shortest trail is too wide (its name
// is then shortened), never below 0.
double lastCrumbWidth(const QList<double> &widths, const QList<int> &shown, double available, double ellipsisWidth,
                      double gap);

// The hovered node, and whether a row of the list hovers it (else the chart points at it). The
// pointer is in one place, but when it moves from the chart onto a row, or back, the two hear of
// it in either order: a row may hover its node before the chart hears that the pointer left. So
// the chart's leaving takes nothing from a row, nor a row's leaving from the chart.
struct Hover {
    std::optional<SpaceLensNode> node;
    bool byRow = false;
};
// The chart points at `node` (none: the pointer left it, or is over no slice).
Hover chartPointsAt(const Hover &now, const std::optional<SpaceLensNode> &node);
// The hover of the row of `node` began or ended.
Hover rowHovered(const Hover &now, const SpaceLensNode &node, bool hovering);

} // namespace SpaceLensPresentation
