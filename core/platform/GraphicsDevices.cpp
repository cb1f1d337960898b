/*
 * Looks for a graphics processor by listing render nodes under dri, then checking for nvidia0, and
 * reports whether either scene graph environment variable is set.
 */
#include "core/platform/GraphicsDevices.h"

#include <QDir>
#include <QFileInfo>

namespace GraphicsDevices {

bool hasGraphicsProcessor(const QString &devFolder)
{
    const QDir dri(devFolder + QStringLiteral("/dri"));
    if (!dri.entryList({QStringLiteral("renderD*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot).isEmpty())
        return true;
    return QFileInfo::exists(devFolder + QStringLiteral("/nvidia0"));
}

bool sceneGraphChosenByUser()
{
    return !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
}

} // namespace GraphicsDevices
