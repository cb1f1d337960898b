/*
 * Builds the named home layouts that parameterised Flatpak tests run against. Each case's layOut
 * lambda creates installations with makeFlatpakApp and may add links, Flatpak configuration files,
 * environment variables (FLATPAK_USER_DIR, XDG_DATA_HOME) or folders of mode 000.
 * layOutFlatpakInstallations fills in the default roots before running the case, so a case can
 * replace them. readingAsAnOrdinaryUser swaps the roots' listing and status calls for ones that
 * check the owner's permission bits along each path. That way, a locked folder refuses root just
 * as it refuses an ordinary user.
 */
#include "tests/support/FlatpakInstallationCases.h"

#include "core/services/FileMeasurement.h"
#include "tests/support/FlatpakFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Roots = Flatpak::InstallationRoots;

const QString installed = QString::fromLatin1(kInstalledFlatpak);

// Makes the link's folder first. Throws when the link cannot be made, for instance when something
// already has that name.
void link(const QString &target, const QString &at)
{
    QDir().mkpath(QFileInfo(at).path());
    if (!QFile::link(target, at))
        throw std::runtime_error("cannot make fixture link");
}

// An installation holding the installed application; returns its path.
QString installedIn(const TempHome &home, const char *relative)
{
    // Name, version and icon stay empty, so the application has only its metadata and its own
    // files.
    const QString installation = home.filePath(QString::fromLatin1(relative));
    makeFlatpakApp(installation, {installed, {}, {}, {}});
    return installation;
}

// The default user installation below the XDG data folder that pointHomeEnvironmentAt sets.
QString userInstallation(const TempHome &home) { return home.filePath(QStringLiteral(".local/share/flatpak")); }

// A drive that is not plugged in: nothing is there.
QString unplugged(const TempHome &home) { return home.filePath(QStringLiteral("Unplugged/flatpak")); }

// `pathLine` carries its own newline. An empty one leaves the section without a Path= line.
void configureExtra(const TempHome &home, const QString &pathLine)
{
    home.writeFile(QStringLiteral("Machine/flatpak-config/installations.d/media.conf"),
                   (QStringLiteral("[Installation \"media\"]\n") + pathLine + QStringLiteral("DisplayName=Media\n")).toUtf8());
}

void configureExtraAt(const TempHome &home, const QString &path) { configureExtra(home, QStringLiteral("Path=%1\n").arg(path)); }

// Stays set in the process environment until something unsets it, as pointHomeEnvironmentAt does.
void nameUserInstallation(const QString &path) { qputenv("FLATPAK_USER_DIR", QFile::encodeName(path)); }

// A folder of mode 000, from inside a test's tree.
void lockFolder(const QString &folder)
{
    // Throws rather than leave a case that is not locked.
    if (::chmod(QFile::encodeName(folder).constData(), 0) != 0)
        throw std::runtime_error("cannot lock fixture folder");
}

// The installed application in a folder of mode 000, the user's own or (where root runs the
// test) another user's.
QString lockedInstallation(const TempHome &home, const char *relative, bool anotherUsers = false)
{
    // The application is written before the folder is locked, while it can still be written into.
    const QString locked = installedIn(home, relative);
    if (anotherUsers && ::geteuid() == 0) {
        // Changes owner from the installation up to, but not including, the home. For example,
        // with home/Other/flatpak it changes home/Other/flatpak and then home/Other. lchown
        // changes links themselves rather than what they lead to.
        for (QString path = locked; path != home.path(); path = QFileInfo(path).path())
            if (::lchown(QFile::encodeName(path).constData(), ::getuid() + 4242, ::getgid() + 4242) != 0)
                throw std::runtime_error("cannot hand a fixture folder to another user");
    }
    lockFolder(locked);
    return locked;
}

// Whether the owner of each folder from `canonical` up may do `access` there (read and enter a
// folder to list it, enter one to look something up in it).
bool ownerMay(const QString &canonical, mode_t access)
{
    // Walks up to, but not including, "/". A path that cannot be stat'ed is passed over, and an
    // empty `canonical` (a path that is not there) runs no step, so both count as allowed.
    for (QString at = canonical; !at.isEmpty() && at != QLatin1String("/"); at = QFileInfo(at).path()) {
        struct stat st;
        // For example, a folder of mode 000 has neither S_IRUSR nor S_IXUSR, so the answer is
        // false.
        if (::stat(QFile::encodeName(at).constData(), &st) == 0 && (st.st_mode & access) != access)
            return false;
    }
    return true;
}

// Refuses to list a folder that is, or lies inside, a folder whose owner may not read and
// enter it, and to look up a path inside a folder whose owner may not enter it, as the system
// refuses anyone but root.
Flatpak::FileAccess readingAsAnOrdinaryUser()
{
    Flatpak::FileAccess files;
    // A folder that is not there has an empty canonical path and passes the check, leaving
    // directoryEntries to answer.
    files.listFolder = [](const QString &folder) -> std::optional<QList<FileMeasurement::DirectoryEntry>> {
        if (!ownerMay(QFileInfo(folder).canonicalFilePath(), S_IRUSR | S_IXUSR))
            return std::nullopt;
        return FileMeasurement::directoryEntries(folder);
    };
    files.status = [](const QString &path, bool followLink, struct stat &st) {
        // The folder that holds what is looked up (followed, what the link leads to), or the
        // nearest one above it that is there.
        const QString target = followLink ? QFileInfo(path).canonicalFilePath() : QString();
        // For example, a link Linked/flatpak leading to a missing Unplugged/flatpak has no
        // canonical path. The walk up from the link's folder then takes home/Linked as the holder.
        QString holder = target.isEmpty() ? QString() : QFileInfo(target).path();
        for (QString at = QFileInfo(path).path(); holder.isEmpty(); at = QFileInfo(at).path()) {
            holder = QFileInfo(at).canonicalFilePath();
            // A relative path ends at "."; the holder may stay empty there and then passes
            // ownerMay.
            if (at == QLatin1String("/") || at == QLatin1String("."))
                break;
        }
        if (!ownerMay(holder, S_IXUSR))
            return EACCES;
        const QByteArray encoded = QFile::encodeName(path);
        return (followLink ? ::stat(encoded.constData(), &st) : ::lstat(encoded.constData(), &st)) == 0 ? 0 : errno;
    };
    return files;
}

} // namespace

// gtest prints a parameter by its name instead of its bytes.
void PrintTo(const FlatpakInstallationCase &c, std::ostream *os) { *os << c.name; }

std::string flatpakInstallationCaseName(const ::testing::TestParamInfo<FlatpakInstallationCase> &info)
{
    // Used as the test-name suffix, which gtest restricts to letters, digits and underscores, as
    // each case name here is.
    return info.param.name;
}

void writeFlatpakDataFolders(const TempHome &home)
{
    for (const char *id : {kInstalledFlatpak, kGoneFlatpak}) {
        // 2,000,000 bytes of data and a 4,000-byte cache for each of the two ids.
        home.writeSizedFile(QStringLiteral(".var/app/%1/data/big").arg(QLatin1String(id)), 2'000'000);
        home.writeSizedFile(QStringLiteral(".var/app/%1/cache/f").arg(QLatin1String(id)), 4000);
    }
}

Flatpak::InstallationRoots layOutFlatpakInstallations(const TempHome &home, const FlatpakInstallationCase &c)
{
    Roots roots;
    // Fills the defaults before running the case, so a case may overwrite system, user or
    // configFolder, or lock the configuration folder.
    roots.system = home.filePath(QStringLiteral("Machine/flatpak"));
    roots.configFolder = home.filePath(QStringLiteral("Machine/flatpak-config/installations.d"));
    roots.files = readingAsAnOrdinaryUser();
    c.layOut(home, roots);
    return roots;
}

std::vector<FlatpakInstallationCase> seenFlatpakInstallations()
{
    return {
        {"AUserInstallation", [](const TempHome &h, Roots &) { installedIn(h, ".local/share/flatpak"); }},
        {"AUserInstallationReachedThroughALink",
         [](const TempHome &h, Roots &) { link(installedIn(h, "Elsewhere/flatpak"), userInstallation(h)); }},
        {"AUserInstallationNamedByFlatpakUserDir",
         [](const TempHome &h, Roots &) { nameUserInstallation(installedIn(h, "Elsewhere/flatpak")); }},
        {"AUserInstallationNamedByFlatpakUserDirThroughALink",
         [](const TempHome &h, Roots &) {
             // FLATPAK_USER_DIR names the link, not the folder it leads to.
             link(installedIn(h, "Elsewhere/flatpak"), h.filePath(QStringLiteral("Linked/flatpak")));
             nameUserInstallation(h.filePath(QStringLiteral("Linked/flatpak")));
         }},
        {"AMachineInstallationReachedThroughALink",
         [](const TempHome &h, Roots &r) { link(installedIn(h, "Elsewhere/flatpak"), r.system); }},
        {"AnExtraInstallationReachedThroughALink",
         [](const TempHome &h, Roots &) {
             link(installedIn(h, "Elsewhere/flatpak"), h.filePath(QStringLiteral("Media/flatpak")));
             configureExtraAt(h, h.filePath(QStringLiteral("Media/flatpak")));
         }},
        // The permission store keeps its tables in the user's Flatpak folder, installation or not.
        {"AUserFolderHoldingOnlyThePermissionStore",
         [](const TempHome &h, Roots &r) {
             // The user folder holds db/devices but no repo. The installed application lives in
             // the machine's installation, so it is still seen.
             h.writeFile(QStringLiteral(".local/share/flatpak/db/devices"), "GVariant");
             makeFlatpakApp(r.system, {installed, {}, {}, {}});
         }},
        // An extra installation with nothing installed, and default ones that are not there at
        // all, hold nothing.
        {"AnEmptyExtraInstallationBesideDefaultOnesThatAreNotThere",
         [](const TempHome &h, Roots &) {
             // Removes the whole XDG data folder, so the default user installation is not there;
             // the machine's is never made.
             QDir(h.filePath(QStringLiteral(".local/share"))).removeRecursively();
             const QString empty = makeFlatpakInstallation(h.filePath(QStringLiteral("Media/flatpak")));
             // One configuration file with two sections: an empty installation (its repo folder
             // alone) and one holding the installed application.
             h.writeFile(QStringLiteral("Machine/flatpak-config/installations.d/media.conf"),
                         QStringLiteral("[Installation \"media\"]\nPath=%1\n[Installation \"apps\"]\nPath=%2\n")
                             .arg(empty, installedIn(h, "Apps/flatpak"))
                             .toUtf8());
         }},
    };
}

std::vector<FlatpakInstallationCase> unseenFlatpakInstallations()
{
    return {
        {"AnExtraInstallationOnADriveThatIsNotPluggedIn", [](const TempHome &h, Roots &) { configureExtraAt(h, unplugged(h)); }},
        {"AnExtraInstallationBehindALinkThatLeadsNowhere",
         [](const TempHome &h, Roots &) {
             // The link's target is never created.
             link(unplugged(h), h.filePath(QStringLiteral("Media/flatpak")));
             configureExtraAt(h, h.filePath(QStringLiteral("Media/flatpak")));
         }},
        {"AnExtraInstallationAtTheEmptyMountPointOfADriveThatIsNotMounted",
         [](const TempHome &h, Roots &) { configureExtraAt(h, h.makeDir(QStringLiteral("Media/flatpak"))); }},
        {"AnExtraInstallationAtARelativePath",
         [](const TempHome &h, Roots &) { configureExtra(h, QStringLiteral("Path=Media/flatpak\n")); }},
        {"AnExtraInstallationWithoutAPath", [](const TempHome &h, Roots &) { configureExtra(h, {}); }},
        {"AUserInstallationThatIsNotAFolder",
         [](const TempHome &h, Roots &r) { r.user = h.writeFile(QStringLiteral("Elsewhere/flatpak"), "a file"); }},
        {"AUserInstallationThatIsALinkThatLeadsNowhere", [](const TempHome &h, Roots &) { link(unplugged(h), userInstallation(h)); }},
        {"AUserInstallationThatIsALinkLoop",
         [](const TempHome &h, Roots &) { link(QStringLiteral("flatpak"), userInstallation(h)); }},
        {"AUserInstallationThatIsALinkToAFile",
         [](const TempHome &h, Roots &) { link(h.writeFile(QStringLiteral("Elsewhere/flatpak"), "a file"), userInstallation(h)); }},
        {"AUserInstallationThatIsALinkToAnotherUsersLockedFolder",
         [](const TempHome &h, Roots &) { link(lockedInstallation(h, "Other/flatpak", true), userInstallation(h)); }},
        {"AUserInstallationBelowALinkThatLeadsNowhere",
         [](const TempHome &h, Roots &) {
             // XDG_DATA_HOME points at a link that leads nowhere, so the default user installation
             // below it cannot be reached.
             link(h.filePath(QStringLiteral("Unplugged/share")), h.filePath(QStringLiteral("Linked/share")));
             qputenv("XDG_DATA_HOME", QFile::encodeName(h.filePath(QStringLiteral("Linked/share"))));
         }},
        {"AUserInstallationNamedByFlatpakUserDirThatIsNotThere", [](const TempHome &h, Roots &) { nameUserInstallation(unplugged(h)); }},
        {"AUserInstallationNamedByFlatpakUserDirThatIsALinkThatLeadsNowhere",
         [](const TempHome &h, Roots &) {
             link(unplugged(h), h.filePath(QStringLiteral("Linked/flatpak")));
             nameUserInstallation(h.filePath(QStringLiteral("Linked/flatpak")));
         }},
        {"AUserInstallationNamedByFlatpakUserDirAtTheEmptyMountPointOfADriveThatIsNotMounted",
         [](const TempHome &h, Roots &) { nameUserInstallation(h.makeDir(QStringLiteral("Media/flatpak"))); }},
        {"AnUnreadableUserInstallation", [](const TempHome &h, Roots &r) { r.user = lockedInstallation(h, "Locked/flatpak"); }},
        {"AnUnreadableUserInstallationNamedByFlatpakUserDir",
         [](const TempHome &h, Roots &) { nameUserInstallation(lockedInstallation(h, "Locked/flatpak")); }},
        {"AUserInstallationInsideAnUnreadableFolder",
         [](const TempHome &h, Roots &r) {
             // Installed before its parent is locked. The installation keeps its own mode, but the
             // locked parent blocks entering it.
             r.user = installedIn(h, "Locked/flatpak");
             lockFolder(h.filePath(QStringLiteral("Locked")));
         }},
        {"AMachineInstallationInsideAnUnreadableFolder",
         [](const TempHome &h, Roots &r) {
             // Installed before its parent is locked, as for the user installation; here the
             // machine root lies inside the locked folder.
             r.system = installedIn(h, "Locked/flatpak");
             lockFolder(h.filePath(QStringLiteral("Locked")));
         }},
        {"ExtraInstallationsConfiguredInAnUnreadableFolder",
         [](const TempHome &h, Roots &r) {
             // The installation itself is readable, but it is named only in a configuration file
             // that locking its folder makes unreadable.
             configureExtraAt(h, installedIn(h, "Media/flatpak"));
             lockFolder(r.configFolder);
         }},
        {"AMachineInstallationBehindAFile",
         [](const TempHome &h, Roots &) { h.writeFile(QStringLiteral("Machine/flatpak"), "a file"); }},
        {"AMachineInstallationThatIsALinkThatLeadsNowhere", [](const TempHome &h, Roots &r) { link(unplugged(h), r.system); }},
    };
}
