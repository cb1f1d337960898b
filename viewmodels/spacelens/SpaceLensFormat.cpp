#include "viewmodels/spacelens/SpaceLensFormat.h"

#include "viewmodels/spacelens/SpaceLensPresentation.h"

SpaceLensFormat::SpaceLensFormat(QObject *parent)
    : QObject(parent)
{
}

QString SpaceLensFormat::itemCountText(double count) const
{
    return SpaceLensPresentation::itemCountText(qint64(count));
}

QString SpaceLensFormat::shareText(double size, double folderSize) const
{
    return SpaceLensPresentation::shareText(SpaceLensPresentation::share(qint64(size), qint64(folderSize)));
}
