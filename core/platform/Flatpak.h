#pragma once

#include "core/services/FileMeasurement.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

// Where Flatpak keeps applications and their data, read from the file system: installations
// (the user's at $FLATPAK_USER_DIR or below $XDG_DATA_HOME/flatpak, the machine's at
// /var/lib/flatpak or $FLATPAK_SYSTEM_DIR, and the extra ones configured in
// /etc/flatpak/installations.d), each
// application's deployed files, its exported desktop entry and icons, its per-user data folder
// ~/.var/app/<id>, and which running process belongs to which application. Only reads; safe
// from any thread. Removal goes through the flatpak program (see uninstallArguments).
namespace Flatpak {

// Flatpak's own rule for application ids: 3 or more "."-separated elements of ASCII letters,
// digits and "_" (and "-", in the last element only), no element empty or starting with a
// digit, at most 255 characters. Such an id never holds "/", never is "." or "..", and never
// starts with "-", so it is safe as a path component and as a program argument.
bool isValidApplicationId(QStringView id);

struct Installation {
    Installation() = default;
    Installation(QString installationPath, bool user, QString configuredName = {})
        : path(std::move(installationPath)), isUser(user), name(std::move(configuredName)), configured(!name.isEmpty())
    {
    }

    QString path;     // holds "app/<id>" folders
    bool isUser = false;
    // The name an extra installation is configured under; empty for the user's and the
    // machine's default installation.
    QString name;
    // Named by configuration (an extra installation, or the user's as $FLATPAK_USER_DIR names
    // it) rather than there by default: it must be there, holding an installation.
    bool configured = false;
};

// Lists a folder's direct entries as FileMeasurement::directoryEntries does (absent when it
// cannot be listed).
using FolderLister = std::function<std::optional<QList<FileMeasurement::DirectoryEntry>>(const QString &folder)>;
// Looks a path up as lstat(2) does (stat(2) with `followLink`): 0 with `st` filled in, or the
// errno of the failure.
using PathStatus = std::function<int(const QString &path, bool followLink, struct stat &st)>;

// How installations and their configuration are read. Whether an installation, its app folder
// or the configuration folder is there, is missing or cannot be read is decided through these
// alone, so that a test can refuse a folder whoever runs it (root lists and enters a folder of
// mode 000). An empty member is the real call.
struct FileAccess {
    FolderLister listFolder;
    PathStatus status;
};

// The user's installation for a home folder: $FLATPAK_USER_DIR when it is set and not empty (as
// Flatpak itself reads it), else "flatpak" in the home folder's XDG data folder.
QString userInstallationPath(const QString &homePath);
// The machine's default installation: $FLATPAK_SYSTEM_DIR when it names an absolute path (as
// Flatpak itself reads it), else /var/lib/flatpak.
QString defaultSystemInstallationPath();
// The folder of the extra installations' configuration files: $FLATPAK_CONFIG_DIR/installations.d
// when the variable names an absolute path, else /etc/flatpak/installations.d.
QString defaultInstallationsConfigFolder();

// The extra installations configured in the "*.conf" files of `folder` (each group
// [Installation "<name>"] and its Path), in file-name order. A folder that is not there at all
// configures none; absent when the folder or one of its files cannot be read, or when an
// installation's Path is not an absolute path (where it is would be a guess).
std::optional<QList<Installation>> configuredInstallations(const QString &folder, const FileAccess &files = {});

// Where an engine looks for installations; the defaults are the machine's own.
struct InstallationRoots {
    QString user;                                              // empty: $FLATPAK_USER_DIR, else below the home folder's XDG data folder
    QString system = defaultSystemInstallationPath();          // empty: none
    QString configFolder = defaultInstallationsConfigFolder(); // empty: no extra installations
    FileAccess files;                                          // empty members: the real calls
};

struct InstallationList {
    QList<Installation> installations; // the user's first, then the machine's, then the extra ones
    bool complete = true;              // false when the extra installations could not be read
    FileAccess files;                  // how they are read (empty members: the real calls)
};
InstallationList installations(const QString &homePath, const InstallationRoots &roots);

struct Application {
    QString id;
    QString folder;     // <installation>/app/<id>: what uninstalling removes
    QString deployment; // the active deployment: <folder>/current/active
    bool isUserInstallation = false;

    friend bool operator==(const Application &, const Application &) = default;
};

// The applications installed in an installation: folders of app/ named by a valid id that are
// real folders (not links) and whose active deployment's metadata names that id.
// An installation reached through a link at its own path, and one named by configuration,
// counts only when its path, followed, is a folder that holds a Flatpak installation (its
// OSTree repository, the "repo" folder, which Flatpak makes before it installs anything): a
// link to a drive that is not plugged in, a link loop and the empty mount point of a drive
// that is not mounted are not installations with nothing installed. A default installation
// that is not there at all (nor a link, nor below a link that leads nowhere) holds nothing; one
// that is a real folder is looked into as it is (the permission store keeps its "db" there
// without any installation).
// Absent when what is installed cannot be known: the installation does not count as above, or
// its app folder exists but cannot be listed, or cannot be looked for (any failure other than
// its absence). An installation without an app folder has no applications.
std::optional<QList<Application>> installedApplications(const Installation &installation, const FileAccess &files = {});

// The application of that id in an installation, when its active deployment's metadata names
// the id (an invalid id names none).
std::optional<Application> installedApplication(const Installation &installation, const QString &id);

// The ids installed in any installation; absent when one of them, or the configuration of
// the extra ones, cannot be read (what is installed there is unknown).
std::optional<QSet<QString>> installedApplicationIds(const InstallationList &list);

// The exported desktop entry of an application: <deployment>/export/share/applications/<id>.desktop.
QString desktopEntryPath(const Application &application);
// Icon theme root of the application's own exported icons.
QString exportedIconRoot(const Application &application);
// The newest release's version in the application's AppStream metadata (metainfo or appdata);
// empty when there is none.
QString releaseVersion(const Application &application);

// The folder of every application's per-user data, and one application's: ~/.var/app/<id>.
QString dataRoot(const QString &homePath);
QString dataFolder(const QString &homePath, const QString &id);
// Its autostart entry: $XDG_CONFIG_HOME/autostart/<id>.desktop.
QString autostartEntry(const QString &homePath, const QString &id);

// The application whose sandbox the process runs in, as the process's own /.flatpak-info names
// it (read through <procRoot>/<pid>/root); empty outside a sandbox or when it cannot be read.
QString applicationOfProcess(pid_t pid, const QString &procRoot = QStringLiteral("/proc"));

// The fixed arguments that uninstall an application: "uninstall --noninteractive --user|--system <id>".
QStringList uninstallArguments(const QString &id, bool userInstallation);
// The same for the installation it is installed in: an extra installation is named by
// "--installation=<name>".
QStringList uninstallArguments(const QString &id, const Installation &installation);
inline QString programPath() { return QStringLiteral("/usr/bin/flatpak"); }

} // namespace Flatpak
