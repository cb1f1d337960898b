/*
 * Maps the user's standard folders and XDG base folders to paths, and compares paths as plain
 * text. standardizedPath gives the common form: standardFolder, standardFolderCandidates and
 * xdgBaseFolder pass paths through it before comparing, so a tilde, "." or ".." pieces, a trailing
 * slash or decomposed Unicode do not make equal paths differ. Its "/private" step is the one place
 * here that checks the disk directly, through exists.
 */
#include "core/platform/Paths.h"
#include "core/platform/FileNames.h"

#include <QDir>
#include <QStandardPaths>

#include <sys/stat.h>

namespace Paths {

QString homePath() { return QDir::homePath(); }

namespace {

QStandardPaths::StandardLocation location(StandardFolder folder)
{
    switch (folder) {
    case StandardFolder::desktop: return QStandardPaths::DesktopLocation;
    case StandardFolder::documents: return QStandardPaths::DocumentsLocation;
    case StandardFolder::downloads: return QStandardPaths::DownloadLocation;
    case StandardFolder::pictures: return QStandardPaths::PicturesLocation;
    case StandardFolder::movies: return QStandardPaths::MoviesLocation;
    case StandardFolder::music: return QStandardPaths::MusicLocation;
    }
    // Reached only for a value that none of the cases names.
    return QStandardPaths::HomeLocation;
}

const char *literalName(StandardFolder folder)
{
    switch (folder) {
    case StandardFolder::desktop: return "Desktop";
    case StandardFolder::documents: return "Documents";
    case StandardFolder::downloads: return "Downloads";
    case StandardFolder::pictures: return "Pictures";
    case StandardFolder::movies: return "Movies";
    case StandardFolder::music: return "Music";
    }
    return "";
}

bool exists(const QString &path)
{
    struct stat st;
    // lstat does not follow a symbolic link, so a dangling link still counts as existing.
    return ::lstat(FileNames::encode(path).constData(), &st) == 0;
}

} // namespace

QString standardFolder(StandardFolder folder)
{
    const QString path = QStandardPaths::writableLocation(location(folder));
    // Comparing standardized forms also catches "/home/u/" or a decomposed spelling of the home
    // folder.
    if (path.isEmpty() || standardizedPath(path) == standardizedPath(homePath()))
        return {};
    return path;
}

QStringList standardFolderCandidates(StandardFolder folder)
{
    QStringList result;
    const QString configured = standardFolder(folder);
    if (!configured.isEmpty())
        result.append(standardizedPath(configured));
    const QString literal = standardizedPath(homePath() + u'/' + QLatin1String(literalName(folder)));
    // The literal path is added only when it differs from the configured one, so a setup where
    // both are "/home/u/Desktop" gives one entry.
    if (!result.contains(literal))
        result.append(literal);
    return result;
}

QString standardizedPath(const QString &input)
{
    QString path = input;
    // Only "~" or "~/…" is expanded; "~user/x" is left as it is.
    if (path.startsWith(u'~') && (path.size() == 1 || path.at(1) == u'/'))
        path = homePath() + path.mid(1);

    const bool absolute = path.startsWith(u'/');
    const QStringList pieces = path.split(u'/', Qt::SkipEmptyParts);
    QStringList kept;
    kept.reserve(pieces.size());
    for (const QString &piece : pieces) {
        if (piece == QLatin1String("."))
            continue;
        // In a relative path ".." is kept, because what it climbs out of is unknown. At the root
        // it is dropped: "/../a" gives "/a".
        if (piece == QLatin1String("..") && absolute) {
            if (!kept.isEmpty())
                kept.removeLast();
            continue;
        }
        kept.append(piece);
    }

    QString result = kept.join(u'/');
    if (absolute)
        result.prepend(u'/');
    if (absolute && result.startsWith(QLatin1String("/private/"))) {
        // mid(8) keeps the slash after "/private", so "/private/var/tmp" becomes "/var/tmp".
        const QString withoutPrivate = result.mid(8);
        if (exists(withoutPrivate))
            result = withoutPrivate;
    }
    return result.normalized(QString::NormalizationForm_C);
}

QString standardizedPath(const QUrl &url)
{
    return standardizedPath(FileNames::fromUrl(url.adjusted(QUrl::NormalizePathSegments)));
}

QString withoutTrailingSlashes(QString path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

namespace {

const char *xdgVariable(XdgBase base)
{
    switch (base) {
    case XdgBase::config: return "XDG_CONFIG_HOME";
    case XdgBase::data: return "XDG_DATA_HOME";
    case XdgBase::state: return "XDG_STATE_HOME";
    // cache breaks out to share the return below, which also covers any value no case names.
    case XdgBase::cache: break;
    }
    return "XDG_CACHE_HOME";
}

} // namespace

QString defaultXdgBaseFolder(XdgBase base, const QString &home)
{
    QString fallback = QStringLiteral(".cache");
    if (base == XdgBase::config)
        fallback = QStringLiteral(".config");
    else if (base == XdgBase::data)
        fallback = QStringLiteral(".local/share");
    else if (base == XdgBase::state)
        fallback = QStringLiteral(".local/state");
    return withoutTrailingSlashes(home) + u'/' + fallback;
}

QString xdgBaseFolder(XdgBase base, const QString &home)
{
    const QString standardHome = standardizedPath(home);
    const QString defaultFolder = defaultXdgBaseFolder(base, home);
    // The environment belongs to this process's home folder, so for any other home the default is
    // used.
    if (standardHome != standardizedPath(homePath()))
        return defaultFolder;
    const QString configured = qEnvironmentVariable(xdgVariable(base));
    // An unset, empty or relative variable falls back to the default.
    if (!configured.startsWith(u'/'))
        return defaultFolder;
    const QString folder = standardizedPath(configured);
    // For example, with home "/home/u" and the variable set to "/home", holdsHome is true and the
    // default "/home/u/.cache" is returned.
    const bool holdsHome = folder == QLatin1String("/") || standardHome == folder
                           || standardHome.startsWith(folder + u'/');
    return holdsHome ? defaultFolder : folder;
}

QStringView lastComponent(QStringView path)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    const qsizetype slash = path.lastIndexOf(u'/');
    // "/" survives the chop, so slash is 0 and mid(1) gives "". A path with no slash is returned
    // whole.
    return slash < 0 ? path : path.mid(slash + 1);
}

bool isSameOrInside(QStringView path, QStringView folder)
{
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    if (folder.isEmpty() || !path.startsWith(folder))
        return false;
    // The character after the prefix must be a slash, so "/a/bc" fails against "/a/b". The folder
    // "/" accepts any path that starts with it.
    return path.size() == folder.size() || folder == u"/" || path.at(folder.size()) == u'/';
}

} // namespace Paths
