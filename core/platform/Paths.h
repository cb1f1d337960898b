#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUrl>

// The home folder, the user's standard folders and the standardised form of a path.
namespace Paths {

// The user's home folder; follows $HOME.
QString homePath();

enum class StandardFolder { desktop, documents, downloads, pictures, movies, music };

// The standard folder's path, or an empty text when it resolves to the home folder
// itself (the platform has no such folder configured).
QString standardFolder(StandardFolder folder);

// Every path the platform may use for the folder: the configured one and the product's
// literal name under the home folder (Movies is "Videos" here, so both count).
QStringList standardFolderCandidates(StandardFolder folder);

// Tilde expanded, empty and "." components and a trailing slash removed, ".." resolved for an
// absolute path, a leading "/private" dropped when the rest still names an existing item, and the
// text put into Unicode composed form. No other symbolic link is resolved.
QString standardizedPath(const QString &path);
QString standardizedPath(const QUrl &url);

// The path without trailing slashes ("/" stays "/").
QString withoutTrailingSlashes(QString path);

// The last component of a path, trailing slashes ignored ("/a/b/" gives "b", "/" gives "").
QStringView lastComponent(QStringView path);

enum class XdgBase { cache, config, data, state };

// The user's XDG base folder of a home folder: $XDG_CACHE_HOME, $XDG_CONFIG_HOME, $XDG_DATA_HOME
// or $XDG_STATE_HOME when `home` is the process's home folder and the variable holds an absolute
// path, otherwise the default below `home` (".cache", ".config", ".local/share", ".local/state").
// A variable that names the home folder itself or one of its parents counts as unset: a cache
// folder there would make the whole home folder look like caches.
QString xdgBaseFolder(XdgBase base, const QString &home = homePath());
// The default folder below `home` (".cache", ".config", ".local/share", ".local/state"), whatever
// the variable says.
QString defaultXdgBaseFolder(XdgBase base, const QString &home);

// True when `path` is `folder` or lies inside it, compared as text component by component:
// trailing slashes are ignored, "/a/bc" is not inside "/a/b", and everything absolute is inside "/".
bool isSameOrInside(QStringView path, QStringView folder);

} // namespace Paths
