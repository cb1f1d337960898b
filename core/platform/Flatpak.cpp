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
constexpr qint64 kMaxMetadataBytes = 1 << 20;

bool isLetter(QChar c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The id named in a key file's [Application] group ("metadata", ".flatpak-info").
QString applicationName(const QString &keyFilePath)
{
    const std::optional<KeyFile> file = KeyFile::readFile(keyFilePath, kMaxMetadataBytes);
    if (!file)
        return {};
    return file->value(QStringLiteral("Application"), QStringLiteral("name")).value_or(QString());
}

QByteArray readSmallFile(const QString &path)
{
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
            if (xml.name() == QLatin1String("releases") && depthInReleases < 0)
                depthInReleases = depth;
            else if (xml.name() == QLatin1String("release") && depthInReleases >= 0 && depth == depthInReleases + 1)
                return xml.attributes().value(QLatin1String("version")).toString().trimmed();
        } else if (token == QXmlStreamReader::EndElement) {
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

QString userInstallationPath(const QString &homePath)
{
    // As Flatpak reads it: set and not empty, the variable names the user's installation (a
    // relative value from the working folder, which the flatpak we run shares with us).
    const QString configured = qEnvironmentVariable("FLATPAK_USER_DIR");
    if (!configured.isEmpty() && Paths::standardizedPath(homePath) == Paths::standardizedPath(Paths::homePath()))
        return Paths::withoutTrailingSlashes(QDir::cleanPath(QDir::current().absoluteFilePath(configured)));
    return childPath(Paths::xdgBaseFolder(Paths::XdgBase::data, homePath), QStringLiteral("flatpak"));
}

namespace {

// An absolute path from the environment, else the fallback.
QString absolutePathFromEnvironment(const char *variable, const QString &fallback)
{
    const QString value = qEnvironmentVariable(variable);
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

std::optional<QList<Installation>> configuredInstallations(const QString &folder)
{
    const std::optional<QList<FileMeasurement::DirectoryEntry>> entries = FileMeasurement::directoryEntries(folder);
    if (!entries) {
        struct stat st;
        if (::lstat(FileNames::encode(folder).constData(), &st) == 0)
            return std::nullopt;
        return QList<Installation>{};
    }
    QStringList files;
    for (const FileMeasurement::DirectoryEntry &entry : *entries) {
        if (entry.name.endsWith(QLatin1String(".conf")) && !entry.isDirectory)
            files.append(entry.name);
    }
    files.sort();
    static const QString prefix = QStringLiteral("Installation \"");
    QList<Installation> found;
    for (const QString &name : std::as_const(files)) {
        const std::optional<KeyFile> file = KeyFile::readFile(childPath(folder, name), kMaxMetadataBytes);
        if (!file)
            return std::nullopt;
        for (const QString &group : file->groups()) {
            if (!group.startsWith(prefix) || !group.endsWith(u'"') || group.size() <= prefix.size() + 1)
                continue;
            const QString path = file->value(group, QStringLiteral("Path")).value_or(QString());
            if (!path.startsWith(u'/'))
                continue;
            found.append({Paths::withoutTrailingSlashes(path), false, group.mid(prefix.size(), group.size() - prefix.size() - 1)});
        }
    }
    return found;
}

InstallationList installations(const QString &homePath, const InstallationRoots &roots)
{
    InstallationList list;
    list.installations.append({roots.user.isEmpty() ? userInstallationPath(homePath) : roots.user, true, {}});
    if (!roots.system.isEmpty())
        list.installations.append({roots.system, false, {}});
    if (!roots.configFolder.isEmpty()) {
        const std::optional<QList<Installation>> extra = configuredInstallations(roots.configFolder);
        list.complete = extra.has_value();
        for (const Installation &installation : extra.value_or(QList<Installation>{})) {
            const bool known = std::any_of(list.installations.cbegin(), list.installations.cend(), [&](const Installation &i) {
                return Paths::standardizedPath(i.path) == Paths::standardizedPath(installation.path);
            });
            if (!known)
                list.installations.append(installation);
        }
    }
    return list;
}

std::optional<QSet<QString>> installedApplicationIds(const InstallationList &list)
{
    if (!list.complete)
        return std::nullopt;
    QSet<QString> ids;
    for (const Installation &installation : list.installations) {
        const std::optional<QList<Application>> applications = installedApplications(installation);
        if (!applications)
            return std::nullopt;
        for (const Application &application : *applications)
            ids.insert(application.id);
    }
    return ids;
}

std::optional<QList<Application>> installedApplications(const Installation &installation)
{
    const QString apps = childPath(installation.path, QStringLiteral("app"));
    const std::optional<QList<FileMeasurement::DirectoryEntry>> entries = FileMeasurement::directoryEntries(apps);
    if (!entries) {
        // Only an installation that is not there has nothing installed. One that is there but
        // cannot be looked into, and an extra one whose folder is missing (its drive not plugged
        // in), may hold anything.
        struct stat st;
        if (::lstat(FileNames::encode(apps).constData(), &st) == 0 || errno != ENOENT)
            return std::nullopt;
        if (!installation.name.isEmpty() && ::lstat(FileNames::encode(installation.path).constData(), &st) != 0)
            return std::nullopt;
        return QList<Application>{};
    }
    QList<Application> found;
    for (const FileMeasurement::DirectoryEntry &entry : *entries) {
        if (!entry.isDirectory)
            continue;
        if (std::optional<Application> application = installedApplication(installation, entry.name))
            found.append(*application);
    }
    return found;
}

std::optional<Application> installedApplication(const Installation &installation, const QString &id)
{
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
    if (installation.isUser || installation.name.isEmpty())
        return uninstallArguments(id, installation.isUser);
    return {QStringLiteral("uninstall"), QStringLiteral("--noninteractive"),
            QStringLiteral("--installation=") + installation.name, id};
}

} // namespace Flatpak
