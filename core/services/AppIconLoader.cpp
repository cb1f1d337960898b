#include "core/services/AppIconLoader.h"

#include "core/platform/FileInfo.h"
#include "core/platform/Flatpak.h"
#include "core/platform/IconTheme.h"
#include "core/platform/KeyFile.h"
#include "core/platform/Paths.h"
#include "core/platform/PropertyList.h"

#include <QCache>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMutex>
#include <QPainter>

#include <cmath>
#include <unistd.h>

namespace AppIconLoader {
namespace {

constexpr int kCacheLimit = 250;

struct IconCache {
    QMutex mutex;
    QCache<QString, QImage> raw{kCacheLimit};
    QStringList applicationFolders;
    bool foldersSet = false;
    QStringList flatpakInstallations;
    bool installationsSet = false;
};

IconCache &iconCache()
{
    static IconCache cache;
    return cache;
}

std::optional<QImage> lookup(const QString &key)
{
    IconCache &cache = iconCache();
    QMutexLocker lock(&cache.mutex);
    if (const QImage *image = cache.raw.object(key))
        return *image;
    return std::nullopt;
}

// A lookup, a miss and the store are not one step: two threads may both render an icon
// and the later store wins, which is harmless.
QImage store(const QString &key, const QImage &image)
{
    IconCache &cache = iconCache();
    QMutexLocker lock(&cache.mutex);
    cache.raw.insert(key, new QImage(image));
    return image;
}

QStringList applicationFolders()
{
    IconCache &cache = iconCache();
    QMutexLocker lock(&cache.mutex);
    if (cache.foldersSet)
        return cache.applicationFolders;
    return {QStringLiteral("/Applications"), Paths::homePath() + QStringLiteral("/Applications")};
}

QStringList flatpakInstallations()
{
    IconCache &cache = iconCache();
    QMutexLocker lock(&cache.mutex);
    if (cache.installationsSet)
        return cache.flatpakInstallations;
    return {Flatpak::userInstallationPath(Paths::homePath()), Flatpak::defaultSystemInstallationPath()};
}

QImage readImage(const QString &file)
{
    if (file.isEmpty())
        return {};
    // Only a regular file is read: a FIFO in a bundle or a theme must not hang the reader.
    const int fd = FileInfo::openRegularFile(file);
    if (fd < 0)
        return {};
    QFile device;
    if (!device.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    // The format is told by the contents (icon files are often named for another format).
    QImageReader reader(&device);
    reader.setAutoTransform(true);
    // A drawing has no pixels of its own: render it large enough for the biggest icon drawn.
    if (reader.format() == "svg" && reader.size().isValid())
        reader.setScaledSize(reader.size().scaled(256, 256, Qt::KeepAspectRatio));
    return reader.read();
}

// The user's own icon theme folder, searched before the installed themes.
QString userIconRoot()
{
    return Paths::xdgBaseFolder(Paths::XdgBase::data) + QStringLiteral("/icons/hicolor");
}

QImage desktopEntryIcon(const QString &iconValue, const QStringList &leadingRoots)
{
    QString icon = iconValue.trimmed();
    if (icon.startsWith(u'/')) {
        const auto info = FileInfo::stat(icon);
        if (info && !info->isDirectory)
            return readImage(icon);
        return {};
    }
    // Entries should name icons without an extension; some name the file.
    for (const char *extension : {".png", ".svg", ".xpm"}) {
        if (icon.endsWith(QLatin1String(extension)))
            icon.chop(4);
    }
    return readImage(IconTheme::findIconFile({icon}, leadingRoots));
}

// A Flatpak application's icon: its exported desktop entry's Icon= through its own exported
// icons first. Null when no installation holds the id.
QImage flatpakIcon(const QString &id)
{
    if (!Flatpak::isValidApplicationId(id))
        return {};
    for (const QString &installation : flatpakInstallations()) {
        const std::optional<Flatpak::Application> application = Flatpak::installedApplication({installation, false}, id);
        if (!application)
            continue;
        const std::optional<KeyFile> entry = KeyFile::readFile(Flatpak::desktopEntryPath(*application));
        const QString icon = entry ? entry->value(QStringLiteral("Desktop Entry"), QStringLiteral("Icon")).value_or(id) : id;
        const QImage image = desktopEntryIcon(icon, {Flatpak::exportedIconRoot(*application), userIconRoot()});
        if (!image.isNull())
            return image;
    }
    return {};
}

// The bundle's own icon file, named by CFBundleIconFile in its Resources folder.
QImage bundleIcon(const QString &bundlePath)
{
    const QVariantMap info = PropertyList::bundleInfo(bundlePath);
    QString iconFile = info.value(QStringLiteral("CFBundleIconFile")).toString();
    if (iconFile.isEmpty() || iconFile.contains(u'/') || iconFile.startsWith(u'.'))
        return {};
    QStringList candidates{iconFile};
    if (QFileInfo(iconFile).suffix().isEmpty())
        candidates = {iconFile + QStringLiteral(".icns"), iconFile + QStringLiteral(".png")};
    for (const QString &name : candidates) {
        const QImage image = readImage(bundlePath + QStringLiteral("/Contents/Resources/") + name);
        if (!image.isNull())
            return image;
    }
    return {};
}

QImage genericApplicationIcon()
{
    return readImage(IconTheme::findIconFile({QStringLiteral("application-x-executable"),
                                              QStringLiteral("application-x-generic")}));
}

// What the file browser would show for the item: an application bundle's own icon, else the
// theme's icon for the item's type.
QImage workspaceIcon(const QString &path)
{
    const auto info = FileInfo::stat(path);
    const bool isDirectory = info && info->isDirectory;
    if (isDirectory && path.endsWith(QLatin1String(".app"))) {
        const QImage own = bundleIcon(path);
        if (!own.isNull())
            return own;
        return genericApplicationIcon();
    }
    return readImage(IconTheme::findIconFile(IconTheme::iconNamesForFile(path, isDirectory)));
}

QString applicationPathForBundleID(const QString &bundleID)
{
    for (const QString &folder : applicationFolders()) {
        const QStringList bundles = QDir(folder).entryList({QStringLiteral("*.app")}, QDir::Dirs | QDir::NoDotAndDotDot);
        for (const QString &bundle : bundles) {
            const QString path = folder + u'/' + bundle;
            if (PropertyList::bundleInfo(path).value(QStringLiteral("CFBundleIdentifier")).toString() == bundleID)
                return path;
        }
    }
    return {};
}

} // namespace

QString cacheKey(const QString &pathOrBundleID, double size)
{
    return pathOrBundleID + u'_' + QString::number(static_cast<qint64>(std::trunc(size)));
}

QImage resizedIcon(const QImage &image, double size)
{
    // Without a bitmap the given image is returned itself, sized to `size` points.
    const auto unchanged = [&image, size] {
        QImage same = image;
        if (!same.isNull() && size > 0)
            same.setDevicePixelRatio(same.width() / size);
        return same;
    };
    const int pixels = static_cast<int>(std::trunc(size * 2));
    if (pixels <= 0)
        return unchanged();
    QImage bitmap(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    if (bitmap.isNull())
        return unchanged();
    bitmap.fill(Qt::transparent);
    if (!image.isNull()) {
        QPainter painter(&bitmap);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QRectF(0, 0, pixels, pixels), image, QRectF(image.rect()));
    }
    bitmap.setDevicePixelRatio(pixels / size);
    return bitmap;
}

QImage iconForPath(const QString &path, double size)
{
    const QString key = cacheKey(path, size);
    if (auto cached = lookup(key))
        return *cached;
    return store(key, resizedIcon(workspaceIcon(path), size));
}

QImage iconForBundleID(const QString &bundleID, double size)
{
    const QString key = cacheKey(bundleID, size);
    if (auto cached = lookup(key))
        return *cached;
    const QString application = applicationPathForBundleID(bundleID);
    QImage icon = application.isEmpty() ? flatpakIcon(bundleID) : workspaceIcon(application);
    if (icon.isNull())
        icon = genericApplicationIcon();
    return store(key, resizedIcon(icon, size));
}

QImage iconForDesktopEntry(const QString &key, const QString &iconValue, const QStringList &leadingRoots, double size)
{
    const QString cacheKeyText = cacheKey(key, size);
    if (auto cached = lookup(cacheKeyText))
        return *cached;
    QImage icon = desktopEntryIcon(iconValue, leadingRoots + QStringList{userIconRoot()});
    if (icon.isNull())
        icon = genericApplicationIcon();
    return store(cacheKeyText, resizedIcon(icon, size));
}

int cachedCount()
{
    IconCache &cache = iconCache();
    QMutexLocker lock(&cache.mutex);
    return cache.raw.count();
}

void clearCache()
{
    IconCache &cache = iconCache();
    QMutexLocker lock(&cache.mutex);
    cache.raw.clear();
}

void setFlatpakInstallations(const QStringList &installations)
{
    IconCache &cache = iconCache();
    QMutexLocker lock(&cache.mutex);
    cache.flatpakInstallations = installations;
    cache.installationsSet = true;
}

void setApplicationFolders(const QStringList &folders)
{
    IconCache &cache = iconCache();
    QMutexLocker lock(&cache.mutex);
    cache.applicationFolders = folders;
    cache.foldersSet = true;
}

} // namespace AppIconLoader
