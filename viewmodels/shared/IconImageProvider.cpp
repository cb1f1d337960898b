#include "viewmodels/shared/IconImageProvider.h"

#include "core/services/AppIconLoader.h"
#include "core/services/ApplicationIdentity.h"

#include <QHash>
#include <QMutex>
#include <QQmlEngine>

namespace {

QString encoded(const QString &text)
{
    // Everything but unreserved characters is escaped, "/" included, so the id splits cleanly.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// A point size of 0 or less becomes 1, so every built address passes requestImage's size check.
QUrl iconUrl(const QString &kind, const QString &key, int pointSize)
{
    // Joined rather than formatted: the escaped key holds "%" signs of its own.
    return QUrl(QStringLiteral("image://") + QLatin1String(IconImageProvider::providerName) + u'/' + kind + u'/'
                    + encoded(key) + u'/' + QString::number(qMax(1, pointSize)),
                QUrl::StrictMode);
}

struct HeldIcons {
    QMutex mutex;
    QHash<QString, QImage> images;
};

HeldIcons &heldIcons()
{
    // A function-local static, built on first use; C++ makes that first construction thread-safe.
    static HeldIcons held;
    return held;
}

} // namespace

IconImageProvider::IconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QImage IconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // The engine hands the id over with its escapes intact: "<kind>/<escaped key>/<size>".
    const qsizetype firstSlash = id.indexOf(u'/');
    const qsizetype lastSlash = id.lastIndexOf(u'/');
    QImage image;
    // An id without a kind or without two slashes gives a null image.
    if (firstSlash > 0 && lastSlash > firstSlash) {
        const QString kind = id.left(firstSlash);
        const QString key = QUrl::fromPercentEncoding(id.mid(firstSlash + 1, lastSlash - firstSlash - 1).toUtf8());
        bool ok = false;
        const int pointSize = id.mid(lastSlash + 1).toInt(&ok);
        if (ok && pointSize > 0 && !key.isEmpty()) {
            if (kind == QLatin1String("bundle"))
                image = AppIconLoader::iconForBundleID(key, pointSize);
            else if (kind == QLatin1String("path"))
                image = AppIconLoader::iconForPath(key, pointSize);
            else if (kind == QLatin1String("application"))
                image = ApplicationIdentity::iconImage(pointSize * 2);
            else if (kind == QLatin1String("held")) {
                HeldIcons &held = heldIcons();
                QMutexLocker lock(&held.mutex);
                // A key never held, or already released, yields a null image.
                image = held.images.value(key);
            }
        }
    }
    // Scaling keeps the aspect ratio, so the result can be smaller than requested in one
    // dimension.
    if (!image.isNull() && requestedSize.isValid() && requestedSize != image.size())
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Reports the size actually returned, which is empty for a null image.
    if (size)
        *size = image.size();
    return image;
}

void IconImageProvider::install(QQmlEngine *engine)
{
    // The engine takes ownership of the provider; a second install leaves the first provider in
    // place.
    if (engine && !engine->imageProvider(QLatin1String(providerName)))
        engine->addImageProvider(QLatin1String(providerName), new IconImageProvider);
}

QUrl IconImageProvider::bundleIconUrl(const QString &bundleID, int pointSize)
{
    return iconUrl(QStringLiteral("bundle"), bundleID, pointSize);
}

QUrl IconImageProvider::applicationIconUrl(int pointSize)
{
    return iconUrl(QStringLiteral("application"), ApplicationIdentity::desktopId(), pointSize);
}

QUrl IconImageProvider::pathIconUrl(const QString &path, int pointSize)
{
    return iconUrl(QStringLiteral("path"), path, pointSize);
}

void IconImageProvider::holdIcon(const QString &key, const QImage &image)
{
    HeldIcons &held = heldIcons();
    QMutexLocker lock(&held.mutex);
    // Holding under a key already held replaces its image.
    held.images.insert(key, image);
}

void IconImageProvider::releaseIcon(const QString &key)
{
    HeldIcons &held = heldIcons();
    QMutexLocker lock(&held.mutex);
    held.images.remove(key);
}

bool IconImageProvider::holdsIcon(const QString &key)
{
    HeldIcons &held = heldIcons();
    QMutexLocker lock(&held.mutex);
    return held.images.contains(key);
}

QUrl IconImageProvider::heldIconUrl(const QString &key, int pointSize) { return iconUrl(QStringLiteral("held"), key, pointSize); }

IconSources::IconSources(QObject *parent)
    : QObject(parent)
{
}

QUrl IconSources::bundle(const QString &bundleID, int pointSize) const
{
    return IconImageProvider::bundleIconUrl(bundleID, pointSize);
}

QUrl IconSources::path(const QString &path, int pointSize) const { return IconImageProvider::pathIconUrl(path, pointSize); }

QUrl IconSources::application(int pointSize) const { return IconImageProvider::applicationIconUrl(pointSize); }
