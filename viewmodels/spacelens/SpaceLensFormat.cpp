/*
 * Converts the numbers and variants that QML passes into the integers and nodes that
 * SpaceLensPresentation formats, and keeps no state of its own.
 */
#include "viewmodels/spacelens/SpaceLensFormat.h"

#include "viewmodels/spacelens/SpaceLensPresentation.h"

SpaceLensFormat::SpaceLensFormat(QObject *parent)
    : QObject(parent)
{
}

QString SpaceLensFormat::itemCountText(double count) const
{
    // qint64() truncates toward zero, so a count of 2.9 reads as "2 items".
    return SpaceLensPresentation::itemCountText(qint64(count));
}

QString SpaceLensFormat::folderCountText(const QVariant &node) const
{
    if (node.metaType() != QMetaType::fromType<SpaceLensNode>())
        return SpaceLensPresentation::itemCountText(0);
    return SpaceLensPresentation::folderCountText(node.value<SpaceLensNode>());
}

QString SpaceLensFormat::shareText(double size, double folderSize) const
{
    return SpaceLensPresentation::shareText(SpaceLensPresentation::share(qint64(size), qint64(folderSize)));
}
