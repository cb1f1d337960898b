/*
 * Finds Flatpak installations and the applications installed in them, and builds the paths and
 * uninstall arguments for those applications. installations() combines the user installation (from
 * FLATPAK_USER_DIR or the XDG data folder), the system installation and those listed in
 * installations.d, dropping duplicates by standardized path. installedApplications uses presenceOf
 * to separate an installation that is surely absent (empty list) from one that cannot be judged
 * (nullopt). It then keeps each app folder whose metadata names the same id.
 * installedApplicationIds returns nullopt whenever any part is unknown. When FileAccess has its
 * hooks set, they replace the system calls for status and listing.
 */
#include "core/platform/Flatpak.h"
#include "core/platform/FileNames.h"

#include "core/platform/FileInfo.h"
#include "core/platform/KeyFile.h"
#include "core/platform/Paths.h"
#include "core/services/FileMeasurement.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>

namespace Flatpak {
namespace {

using FileMeasurement::childPath;

constexpr qsizetype kMaxIdLength = 255;
// 1 MiB cap on every key file and AppStream document read here.
constexpr qint64 kMaxMetadataBytes = 1 << 20;

// '_' counts as a letter because ids allow it wherever letters are allowed.
bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The id named in a key file's [Application] group ("metadata", ".flatpak-info").
QString applicationName(const QString &keyFilePath)
{
    // A file that is missing, unreadable or larger than the cap gives an empty name, and an empty
    // name matches no valid id.
    const std::optional<KeyFile> file = KeyFile::readFile(keyFilePath, kMaxMetadataBytes);
    if (!file)
        return {};
    return file->value(QStringLiteral("Application"), QStringLiteral("name")).value_or(QString());
}

QByteArray readSmallFile(const QString &path)
{
    // A failed read and an empty file both give an empty array, and releaseVersion skips either
    // one.
    return FileInfo::readSmallRegularFile(path, kMaxMetadataBytes).value_or(QByteArray());
}

// The version of the first <release> of an AppStream document's <releases> (newest first).
QString firstReleaseVersion(const QByteArray &document)
{
    QXmlStreamReader xml(document);
    int depthInReleases = -1;
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            // Example: in <component><releases><release version="2.0"> the releases element is at
            // depth 2, so a release at depth 3 counts; a release nested deeper inside <releases>
            // is skipped.
            if (xml.name() == QLatin1String("releases") && depthInReleases < 0)
                depthInReleases = depth;
            else if (xml.name() == QLatin1String("release") && depthInReleases >= 0 && depth == depthInReleases + 1)
                return xml.attributes().value(QLatin1String("version")).toString().trimmed();
        } else if (token == QXmlStreamReader::EndElement) {
            // Leaving the <releases> element clears the marker, so a later <releases> element can
            // still be used.
            if (depth == depthInReleases)
                depthInReleases = -1;
            --depth;
        }
    }
    return {};
}

} // namespace

bool isValidApplicationId(QStringView id)
{
    // An id needs at least three non-empty dot-separated elements. Letters and '_' may go
    // anywhere, a digit anywhere but first, and '-' only in the last element. Example:
    // "org.example.App-1" passes, but "org.3d.App" fails because of the leading '3'.
    if (id.isEmpty() || id.size() > kMaxIdLength)
        return false;
    const QList<QStringView> elements = id.split(u'.');
    if (elements.size() < 3)
        return false;
    for (qsizetype e = 0; e < elements.size(); ++e) {
        const QStringView element = elements.at(e);
        const bool last = e == elements.size() - 1;
        if (element.isEmpty())
            return false;
        for (qsizetype i = 0; i < element.size(); ++i) {
            const QChar c = element.at(i);
            const bool allowed = isLetter(c) || (last && c == u'-') || (i > 0 && isDigit(c));
            if (!allowed)
                return false;
        }
    }
    return true;
}

namespace {

// The user's installation as $FLATPAK_USER_DIR names it, for the user's own home folder. As
// Flatpak reads it: set and not empty, the variable names the user's installation (a relative
// value from the working folder, which the flatpak we run shares with us).
std::optional<QString> namedUserInstallation(const QString &homePath)
{
    const QString configured = qEnvironmentVariable("FLATPAK_USER_DIR");
    // The variable is used only when homePath standardizes to the current user's home, because it
    // describes this process's user and no other.
    if (configured.isEmpty() || Paths::standardizedPath(homePath) != Paths::standardizedPath(Paths::homePath()))
        return std::nullopt;
    return Paths::withoutTrailingSlashes(QDir::cleanPath(QDir::current().absoluteFilePath(configured)));
}

int statusOf(const FileAccess &files, const QString &path, bool followLink, struct stat &st)
{
    if (files.status)
        return files.status(path, followLink, st);
    const QByteArray encoded = FileNames::encode(path);
    // Returns 0 or the errno of the failed call, so callers can test for ENOENT directly.
    return (followLink ? ::stat(encoded.constData(), &st) : ::lstat(encoded.constData(), &st)) == 0 ? 0 : errno;
}

// Whether nothing is at `path`, not even a link, and the nearest folder above it that is there
// is, followed, a folder: a link on the way that leads nowhere hides what may be there.
bool isNotThereAtAll(const QString &path, const FileAccess &files)
{
    struct stat st;
    if (statusOf(files, path, false, st) != ENOENT)
        return false;
    QString at = path;
    for (;;) {
        const qsizetype slash = at.lastIndexOf(u'/');
        if (slash < 0)
            return true; // the working folder
        // Reaching "/" means even the root could not be found, so nothing can be concluded.
        if (at == QLatin1String("/"))
            return false;
        // A slash at index 0 leaves "/" itself to be checked next.
        at.truncate(slash == 0 ? 1 : slash);
        const int error = statusOf(files, at, false, st);
        if (error == 0)
            return statusOf(files, at, true, st) == 0 && S_ISDIR(st.st_mode);
        if (error != ENOENT)
            return false;
    }
}

bool isFolder(const QString &path, const FileAccess &files)
{
    struct stat st;
    return statusOf(files, path, true, st) == 0 && S_ISDIR(st.st_mode);
}

enum class Presence { absent, present, unknown };

Presence presenceOf(const Installation &installation, const FileAccess &files)
{
    struct stat st;
    if (statusOf(files, installation.path, false, st) != 0)
        return !installation.configured && isNotThereAtAll(installation.path, files) ? Presence::absent : Presence::unknown;
    if (!S_ISLNK(st.st_mode) && !installation.configured)
        return S_ISDIR(st.st_mode) ? Presence::present : Presence::unknown;
    // Reached through a link, or named by configuration: only a folder holding an installation
    // counts. A link to a drive that is not plugged in, or the empty mount point of one that is
    // not mounted, would otherwise pass for an installation with nothing installed.
    return isFolder(installation.path, files) && isFolder(childPath(installation.path, QStringLiteral("repo")), files)
        ? Presence::present
        : Presence::unknown;
}

std::optional<QList<FileMeasurement::DirectoryEntry>> listed(const QString &folder, const FileAccess &files)
{
    return files.listFolder ? files.listFolder(folder) : FileMeasurement::directoryEntries(folder);
}

} // namespace

// Without a usable FLATPAK_USER_DIR the default is "flatpak" in the user's XDG data folder.
QString userInstallationPath(const QString &homePath)
{
    return namedUserInstallation(homePath).value_or(
        childPath(Paths::xdgBaseFolder(Paths::XdgBase::data, homePath), QStringLiteral("flatpak")));
}

namespace {

// An absolute path from the environment, else the fallback.
QString absolutePathFromEnvironment(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
    // An empty or relative value is ignored in favour of the fallback.
    return value.startsWith(u'/') ? Paths::withoutTrailingSlashes(value) : fallback;
}

} // namespace

QString defaultSystemInstallationPath()
{
    return absolutePathFromEnvironment("FLATPAK_SYSTEM_DIR", QStringLiteral("/var/lib/flatpak"));
}

QString defaultInstallationsConfigFolder()
{
    return childPath(absolutePathFromEnvironment("FLATPAK_CONFIG_DIR", QStringLiteral("/etc/flatpak")),
                     QStringLiteral("installations.d"));
}

std::optional<QList<Installation>> configuredInstallations(const QString &folder, const FileAccess &files)
{
    const std::optional<QList<FileMeasurement::DirectoryEntry>> entries = listed(folder, files);
    if (!entries) {
        // A missing installations.d holds no extra installations, so the empty list is complete; a
        // folder that exists but cannot be listed makes the result unknown.
        if (isNotThereAtAll(folder, files))
            return QList<Installation>{};
        return std::nullopt;
    }
    QStringList configurationFiles;
    for (const FileMeasurement::DirectoryEntry &entry : *entries) {
        if (entry.name.endsWith(QLatin1String(".conf")) && !entry.isDirectory)
            configurationFiles.append(entry.name);
    }
    // Sorting makes the order of the added installations the same on every run.
    configurationFiles.sort();
    static const QString prefix = QStringLiteral("Installation \"");
    QList<Installation> found;
    for (const QString &name : std::as_const(configurationFiles)) {
        const std::optional<KeyFile> file = KeyFile::readFile(childPath(folder, name), kMaxMetadataBytes);
        // One unreadable .conf file makes the whole set unknown, because the installation it names
        // could hold anything.
        if (!file)
            return std::nullopt;
        for (const QString &group : file->groups()) {
            // The size check rejects the group `Installation ""`, which has no name between the
            // quotes.
            if (!group.startsWith(prefix) || !group.endsWith(u'"') || group.size() <= prefix.size() + 1)
                continue;
            // Without a path, or with one that would be taken from the working folder of whoever
            // reads it, where that installation is, and so what it holds, is not known.
            const QString path = file->value(group, QStringLiteral("Path")).value_or(QString());
            if (!path.startsWith(u'/'))
                return std::nullopt;
            // Example: group `Installation "extra"` gives the name extra, the text between the
            // quotes.
            found.append({Paths::withoutTrailingSlashes(path), false, group.mid(prefix.size(), group.size() - prefix.size() - 1)});
        }
    }
    return found;
}

InstallationList installations(const QString &homePath, const InstallationRoots &roots)
{
    InstallationList list;
    list.files = roots.files;
    // When the caller supplies a user root, the environment is not consulted, so that installation
    // does not count as configured.
    const std::optional<QString> named = roots.user.isEmpty() ? namedUserInstallation(homePath) : std::nullopt;
    Installation user{roots.user.isEmpty() ? userInstallationPath(homePath) : roots.user, true, {}};
    user.configured = named.has_value();
    list.installations.append(user);
    if (!roots.system.isEmpty())
        list.installations.append({roots.system, false, {}});
    if (!roots.configFolder.isEmpty()) {
        const std::optional<QList<Installation>> extra = configuredInstallations(roots.configFolder, roots.files);
        // complete is set only here: extra installations that cannot be read leave the list
        // incomplete.
        list.complete = extra.has_value();
        for (const Installation &installation : extra.value_or(QList<Installation>{})) {
            const bool known = std::any_of(list.installations.cbegin(), list.installations.cend(), [&](const Installation &i) {
                return Paths::standardizedPath(i.path) == Paths::standardizedPath(installation.path);
            });
            // A configured installation at the same standardized path as one already listed is
            // skipped, so its applications are not counted twice.
            if (!known)
                list.installations.append(installation);
        }
    }
    return list;
}

std::optional<QSet<QString>> installedApplicationIds(const InstallationList &list)
{
    // Unknown, not empty: an installation that could not be read might hold any id, and an empty
    // set would claim it holds none.
    if (!list.complete)
        return std::nullopt;
    QSet<QString> ids;
    for (const Installation &installation : list.installations) {
        const std::optional<QList<Application>> applications = installedApplications(installation, list.files);
        if (!applications)
            return std::nullopt;
        for (const Application &application : *applications)
            ids.insert(application.id);
    }
    return ids;
}

std::optional<QList<Application>> installedApplications(const Installation &installation, const FileAccess &files)
{
    switch (presenceOf(installation, files)) {
    case Presence::absent:
        return QList<Application>{};
    case Presence::unknown:
        return std::nullopt;
    case Presence::present:
        break;
    }
    const QString apps = childPath(installation.path, QStringLiteral("app"));
    const std::optional<QList<FileMeasurement::DirectoryEntry>> entries = listed(apps, files);
    if (!entries) {
        // An installation with nothing installed yet has no app folder. One whose app folder is
        // there but cannot be looked into, or cannot be looked for, may hold anything.
        struct stat st;
        // Only a surely missing app folder means nothing is installed; any other failure to look
        // makes the result unknown.
        if (statusOf(files, apps, false, st) != ENOENT)
            return std::nullopt;
        return QList<Application>{};
    }
    QList<Application> found;
    for (const FileMeasurement::DirectoryEntry &entry : *entries) {
        // Files in the app folder are skipped, and folders that fail installedApplication are left
        // out without making the result unknown.
        if (!entry.isDirectory)
            continue;
        if (std::optional<Application> application = installedApplication(installation, entry.name))
            found.append(*application);
    }
    return found;
}

std::optional<Application> installedApplication(const Installation &installation, const QString &id)
{
    // A valid id holds no '/' and no empty element, so it stays a single folder name under app.
    if (!isValidApplicationId(id))
        return std::nullopt;
    Application application;
    application.id = id;
    application.folder = childPath(installation.path, QStringLiteral("app/") + id);
    application.deployment = childPath(application.folder, QStringLiteral("current/active"));
    application.isUserInstallation = installation.isUser;
    // A folder left half-removed, or one that is not an application, names no id here.
    if (applicationName(childPath(application.deployment, QStringLiteral("metadata"))) != id)
        return std::nullopt;
    return application;
}

QString desktopEntryPath(const Application &application)
{
    return childPath(application.deployment,
                     QStringLiteral("export/share/applications/") + application.id + QStringLiteral(".desktop"));
}

QString exportedIconRoot(const Application &application)
{
    return childPath(application.deployment, QStringLiteral("export/share/icons/hicolor"));
}

QString releaseVersion(const Application &application)
{
    const QString files = childPath(application.deployment, QStringLiteral("files/share"));
    // The three locations are tried in order, and the first one that yields a version wins.
    for (const QString &relative : {QStringLiteral("metainfo/%1.metainfo.xml"), QStringLiteral("metainfo/%1.appdata.xml"),
                                    QStringLiteral("appdata/%1.appdata.xml")}) {
        const QByteArray document = readSmallFile(childPath(files, relative.arg(application.id)));
        if (document.isEmpty())
            continue;
        const QString version = firstReleaseVersion(document);
        if (!version.isEmpty())
            return version;
    }
    return {};
}

QString dataRoot(const QString &homePath) { return childPath(homePath, QStringLiteral(".var/app")); }

QString dataFolder(const QString &homePath, const QString &id) { return childPath(dataRoot(homePath), id); }

QString autostartEntry(const QString &homePath, const QString &id)
{
    return childPath(Paths::xdgBaseFolder(Paths::XdgBase::config, homePath),
                     QStringLiteral("autostart/") + id + QStringLiteral(".desktop"));
}

QString applicationOfProcess(pid_t pid, const QString &procRoot)
{
    // The process's .flatpak-info is read through its root as seen in procRoot; if it is missing
    // or unreadable, or names an invalid id, the result is empty.
    const QString info = childPath(procRoot, QString::number(pid) + QStringLiteral("/root/.flatpak-info"));
    const QString id = applicationName(info);
    return isValidApplicationId(id) ? id : QString();
}

QStringList uninstallArguments(const QString &id, bool userInstallation)
{
    return {QStringLiteral("uninstall"), QStringLiteral("--noninteractive"),
            userInstallation ? QStringLiteral("--user") : QStringLiteral("--system"), id};
}

QStringList uninstallArguments(const QString &id, const Installation &installation)
{
    // The user installation, or one without a name, uses --user or --system; a named installation
    // is chosen with --installation=<name>.
    if (installation.isUser || installation.name.isEmpty())
        return uninstallArguments(id, installation.isUser);
    return {QStringLiteral("uninstall"), QStringLiteral("--noninteractive"),
            QStringLiteral("--installation=") + installation.name, id};
}

} // namespace Flatpak
