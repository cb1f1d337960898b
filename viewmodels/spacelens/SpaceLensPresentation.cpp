/*
 * Turns sizes, counts and breadcrumb widths into what the disk explorer shows. share and shareText
 * feed the centre label. shownCrumbs picks the crumbs, and lastCrumbWidth then fits the last one
 * beside them. chartPointsAt and rowHovered settle whether the chart or a list row holds the
 * hover.
 */
#include "viewmodels/spacelens/SpaceLensPresentation.h"

#include "core/services/ByteFormatter.h"

#include <algorithm>

namespace SpaceLensPresentation {

double share(qint64 size, qint64 folderSize)
{
    // This guards against dividing by zero, and a negative folder size also shows 0%. share(250,
    // 1000) is 0.25, which shareText renders as "25.0%".
    if (folderSize <= 0)
        return 0;
    return double(size) / double(folderSize);
}

QString shareText(double share) { return QString::asprintf("%.1f%%", share * 100); }

QString itemCountText(qint64 count) { return QString::asprintf("%lld items", static_cast<long long>(count)); }

QString folderCountText(const SpaceLensNode &folder)
{
    return folder.unreadable ? QStringLiteral("Could not be read") : itemCountText(folder.children.size());
}

CentreLabel centreLabel(const SpaceLensNode &folder, const SpaceLensNode *focus)
{
    CentreLabel label;
    if (!focus) {
        // Without a focus, the label describes the folder itself: "/" gets the drive symbol and
        // any other folder gets the folder symbol, while key and shareText stay empty.
        label.symbol = folder.path == QLatin1String("/") ? QStringLiteral("internaldrive.fill")
                                                         : QStringLiteral("folder.fill");
        label.name = folder.name;
        label.sizeText = formatBytes(folder.size);
        label.countText = folderCountText(folder);
        label.isDirectory = true;
        return label;
    }
    label.hasFocus = true;
    label.key = focus->idText();
    label.name = focus->name;
    label.colorName = focus->color;
    label.sizeText = formatBytes(focus->size);
    // For example, a focus of 300 bytes in a folder of 1200 bytes reads "25.0% of folder"; a
    // focused file leaves countText empty.
    label.shareText = shareText(share(focus->size, folder.size)) + QStringLiteral(" of folder");
    label.isDirectory = focus->isDirectory;
    if (focus->isDirectory)
        label.countText = folderCountText(*focus);
    return label;
}

QList<int> shownCrumbs(const QList<double> &widths, double available, double ellipsisWidth, double gap)
{
    const qsizetype count = widths.size();
    QList<int> shown;
    double total = 0;
    // Every crumb after the first adds a gap: widths 50, 40, 40 and 60 with a gap of 10 total 220.
    for (qsizetype i = 0; i < count; ++i)
        total += widths[i] + (i > 0 ? gap : 0);
    // Hiding one crumb behind "…" gains nothing, and a trail of two has no middle.
    if (total <= available || count <= 2) {
        for (qsizetype i = 0; i < count; ++i)
            shown.append(int(i));
        return shown;
    }
    // The root, the "…" and the folder on show stand in any case; the crumbs before the last
    // join them from the end while they fit.
    double used = widths.first() + ellipsisWidth + gap + widths.last() + gap;
    // With those widths, an ellipsis of 20 and 160 available, used starts at 50+20+10+60+10 = 150.
    // Crumb 2 would raise it to 200, so only 0, the marker and 3 show.
    qsizetype firstKept = count - 1;
    // The bound firstKept - 1 > 1 means crumb 1 never joins, so at least one crumb always stands
    // behind "…".
    while (firstKept - 1 > 1 && used + widths[firstKept - 1] + gap <= available) {
        --firstKept;
        used += widths[firstKept] + gap;
    }
    shown.append(0);
    shown.append(kHiddenCrumbs);
    for (qsizetype i = firstKept; i < count; ++i)
        shown.append(int(i));
    return shown;
}

double lastCrumbWidth(const QList<double> &widths, const QList<int> &shown, double available, double ellipsisWidth,
                      double gap)
{
    if (widths.isEmpty() || shown.isEmpty())
        return 0;
    // Every shown entry but the last is summed: a crumb with its gap (none for the root), and the
    // marker as the ellipsis plus its gap.
    double others = 0;
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        const int position = shown[i];
        others += position == kHiddenCrumbs ? ellipsisWidth + gap : widths[position] + (position > 0 ? gap : 0);
    }
    // For the trail 0, marker, 3 above: 50 + 30 + 10 = 90, and 160 - 90 = 70, which the clamp cuts
    // to 60, the last crumb's full width.
    if (shown.size() > 1)
        others += gap;
    return std::clamp(available - others, 0.0, widths.last());
}

Hover chartPointsAt(const Hover &now, const std::optional<SpaceLensNode> &node)
{
    // The chart pointing at a slice always takes the hover. The chart leaving clears the hover
    // only when the chart held it, so a row that hovered first keeps its node.
    if (node)
        return {node, false};
    return now.byRow ? now : Hover{};
}

Hover rowHovered(const Hover &now, const SpaceLensNode &node, bool hovering)
{
    if (hovering)
        return {node, true};
    // Another row, or the chart, may have taken the hover already.
    return now.byRow && now.node && now.node->id == node.id ? Hover{} : now;
}

} // namespace SpaceLensPresentation
