#include "viewmodels/spacelens/SpaceLensPresentation.h"

#include "core/services/ByteFormatter.h"

namespace SpaceLensPresentation {

double share(qint64 size, qint64 folderSize)
{
    if (folderSize <= 0)
        return 0;
    return double(size) / double(folderSize);
}

QString shareText(double share) { return QString::asprintf("%.1f%%", share * 100); }

QString itemCountText(qint64 count) { return QString::asprintf("%lld items", static_cast<long long>(count)); }

CentreLabel centreLabel(const SpaceLensNode &folder, const SpaceLensNode *focus)
{
    CentreLabel label;
    if (!focus) {
        label.symbol = folder.path == QLatin1String("/") ? QStringLiteral("internaldrive.fill")
                                                         : QStringLiteral("folder.fill");
        label.name = folder.name;
        label.sizeText = formatBytes(folder.size);
        label.countText = itemCountText(folder.children.size());
        label.isDirectory = true;
        return label;
    }
    label.hasFocus = true;
    label.key = focus->idText();
    label.name = focus->name;
    label.colorName = focus->color;
    label.sizeText = formatBytes(focus->size);
    label.shareText = shareText(share(focus->size, folder.size)) + QStringLiteral(" of folder");
    label.isDirectory = focus->isDirectory;
    if (focus->isDirectory)
        label.countText = itemCountText(focus->children.size());
    return label;
}

} // namespace SpaceLensPresentation
