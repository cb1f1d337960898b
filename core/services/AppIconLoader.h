#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

// Icons of files, folders and applications at a point size, rendered once into a bitmap of
// twice that size and kept in one process-wide cache of 250 entries (keyed by path or bundle
// identifier, "_", and the size truncated to an integer). Thread-safe: the uninstaller's scan
// loads icons from its workers while the views load them on the main thread.
namespace AppIconLoader {

QImage iconForPath(const QString &path, double size);
// An installed application's icon by identifier: a bundle's in the application folders, else
// a Flatpak application's of that id.
QImage iconForBundleID(const QString &bundleID, double size);
// The icon a desktop entry names in its Icon= value (an absolute image path, or a theme icon
// name looked up in `leadingRoots` first, then the installed themes), cached under `key`;
// the generic application icon when it names nothing that can be read.
QImage iconForDesktopEntry(const QString &key, const QString &iconValue, const QStringList &leadingRoots, double size);

// Draws the image into a new bitmap of floor(size * 2) pixels whose point size is `size`.
QImage resizedIcon(const QImage &image, double size);

QString cacheKey(const QString &pathOrBundleID, double size);
int cachedCount();
void clearCache();

// The application folders searched for a bundle identifier (defaults: /Applications and
// ~/Applications); tests point them at temporary folders.
void setApplicationFolders(const QStringList &folders);
// The Flatpak installations searched for an application id (defaults: the user's and the
// machine's); tests point them at temporary folders.
void setFlatpakInstallations(const QStringList &installations);

} // namespace AppIconLoader
