/*
 * Finds the program's icon: iconFile prefers the installed hicolor scalable file and falls back to
 * the resource path that bundledIconFile registers before naming it.
 */
#include "core/services/ApplicationIdentity.h"

#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

static void initApplicationIconResource()
{
    // Qt's resource initialisation cannot be used inside a namespace, hence this helper outside
    // ApplicationIdentity.
    Q_INIT_RESOURCE(application_icon);
}

namespace ApplicationIdentity {

QString desktopId() { return QStringLiteral("com.tallowbracken.Tallowbracken"); }

static QString bundledIconFile()
{
    initApplicationIconResource();
    return QStringLiteral(":/icons/") + desktopId() + QStringLiteral(".svg");
}

QString iconFile()
{
    const QString installed = QStandardPaths::locate(QStandardPaths::GenericDataLocation,
        QStringLiteral("icons/hicolor/scalable/apps/") + desktopId() + QStringLiteral(".svg"));
    // An empty result means nothing was found; the isFile test rejects a folder of that name.
    if (!installed.isEmpty() && QFileInfo(installed).isFile())
        return installed;
    return bundledIconFile();
}

QIcon icon() { return QIcon::fromTheme(desktopId(), QIcon(bundledIconFile())); }

QImage iconImage(int pixelSize)
{
    if (pixelSize <= 0)
        return {};
    QImageReader reader(iconFile());
    reader.setScaledSize(QSize(pixelSize, pixelSize));
    QImage image = reader.read();
    // An installed file that exists but cannot be read falls back to the bundled drawing.
    if (image.isNull()) {
        QImageReader bundled(bundledIconFile());
        bundled.setScaledSize(QSize(pixelSize, pixelSize));
        image = bundled.read();
    }
    return image;
}

} // namespace ApplicationIdentity
