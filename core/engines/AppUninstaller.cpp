#include "core/platform/FileNames.h"
#include "core/engines/AppUninstaller.h"
#include "core/engines/OrphanRules.h"

#include "core/platform/Console.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileOps.h"
#include "core/platform/KeyFile.h"
#include "core/platform/PropertyList.h"
#include "core/services/AppIconLoader.h"
#include "core/services/CleanRemoval.h"
#include "core/services/FileMeasurement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>
#include <memory>
#include <type_traits>
#include <unistd.h>

using FileMeasurement::childPath;
using Kind = InstalledApp::AssociatedPath::Kind;

namespace {

constexpr double kUninstallGraceSeconds = 1.5;
constexpr int kPollMilliseconds = 100;
constexpr qint64 kSupportOrphanFloor = 500'000;
constexpr qint64 kContainerOrphanFloor = OrphanRules::containerFloor;
constexpr double kIconSize = 72;

// A location as its removal takes it: its size is what that frees (the folders' own blocks,
// hidden entries and package contents included, but neither what an exclusion inside it keeps
// nor a file that keeps a name elsewhere), `listed` what a listing shows of it (the orphans' size
// floors go by that), and the exclusions it left out.
struct Measured {
    qint64 size = 0;
    qint64 listed = 0;
    QStringList excludedInside;
};

// An application Flatpak installed (`installedByFlatpak`) goes with the objects of its
// repository that its files are other names of: each of its files counts once, wherever its
// other names are.
Measured measure(const QString &path, bool installedByFlatpak = false)
{
    FileMeasurement::Offered offer = FileMeasurement::offerOfRemoval(path);
    const qint64 repository = installedByFlatpak ? sharedBytes(offer.sharedElsewhere) : 0;
    return {offer.bytes + repository, offer.listed, std::move(offer.excludedInside)};
}

InstalledApp::AssociatedPath associatedPath(const QString &path, Kind kind, const Measured &measured)
{
    const std::optional<FileStat> listed = FileInfo::stat(path);
    return InstalledApp::AssociatedPath{QUuid::createUuid(), FileNames::toUrl(path), measured.size, kind, false,
                                        measured.excludedInside, listed && listed->isSymlink};
}

std::optional<QString> textValue(const QVariantMap &info, const QString &key)
{
    const QVariant value = info.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

QString fileNameOf(const QString &path)
{
    QString plain = path;
    while (plain.size() > 1 && plain.endsWith(u'/'))
        plain.chop(1);
    return plain.mid(plain.lastIndexOf(u'/') + 1);
}

bool isTokenDelimiter(QChar c)
{
    return c == u'.' || c == u'-' || c == u'_' || c == u' ';
}

// The dot-separated components of a bundle identifier, or none when it has fewer than two or an
// empty one: "com" or "a" would otherwise claim other vendors' files.
QStringList identifierComponents(const QString &bundleID)
{
    const QStringList components = bundleID.split(u'.');
    if (components.size() < 2 || components.contains(QString()))
        return {};
    return components;
}

// The identifier's components occur as a whole run among the stem's dot-separated components.
bool containsComponentRun(const QString &stem, const QStringList &components, Qt::CaseSensitivity cs)
{
    if (components.isEmpty())
        return false;
    const QStringList pieces = stem.split(u'.');
    for (qsizetype start = 0; start + components.size() <= pieces.size(); ++start) {
        bool all = true;
        for (qsizetype i = 0; all && i < components.size(); ++i)
            all = pieces.at(start + i).compare(components.at(i), cs) == 0;
        if (all)
            return true;
    }
    return false;
}

// Names shorter than this match nothing: "Go" or "a" are inside too many other names.
constexpr qsizetype kShortestMatchedName = 3;

// Top-level components that reverse-DNS names start with: the generic domains and the common
// country codes, compared ignoring case.
bool isTopLevelComponent(const QString &component)
{
    static const QSet<QString> components{
        QStringLiteral("com"), QStringLiteral("org"), QStringLiteral("net"), QStringLiteral("edu"), QStringLiteral("gov"),
        QStringLiteral("mil"), QStringLiteral("int"), QStringLiteral("io"),  QStringLiteral("app"), QStringLiteral("dev"),
        QStringLiteral("info"), QStringLiteral("biz"), QStringLiteral("me"), QStringLiteral("tv"), QStringLiteral("cc"),
        QStringLiteral("co"),  QStringLiteral("ai"),  QStringLiteral("xyz"), QStringLiteral("eu"), QStringLiteral("us"),
        QStringLiteral("uk"),  QStringLiteral("de"),  QStringLiteral("fr"),  QStringLiteral("nl"), QStringLiteral("be"),
        QStringLiteral("ch"),  QStringLiteral("at"),  QStringLiteral("it"),  QStringLiteral("es"), QStringLiteral("pt"),
        QStringLiteral("se"),  QStringLiteral("no"),  QStringLiteral("dk"),  QStringLiteral("fi"), QStringLiteral("pl"),
        QStringLiteral("cz"),  QStringLiteral("ru"),  QStringLiteral("ua"),  QStringLiteral("jp"), QStringLiteral("cn"),
        QStringLiteral("kr"),  QStringLiteral("tw"),  QStringLiteral("hk"),  QStringLiteral("in"), QStringLiteral("au"),
        QStringLiteral("nz"),  QStringLiteral("ca"),  QStringLiteral("br"),  QStringLiteral("mx"), QStringLiteral("ar"),
        QStringLiteral("za"),  QStringLiteral("il"),  QStringLiteral("ie"),  QStringLiteral("is"), QStringLiteral("ly"),
        QStringLiteral("sh"),  QStringLiteral("so"),  QStringLiteral("to"),  QStringLiteral("fm"), QStringLiteral("gg"),
    };
    return components.contains(component.toLower());
}

// The part of a stem (without "group.") that an application's name is looked for in. A
// reverse-DNS name ("com.google.keystone.agent") names its vendor in its first two components,
// which no single application of the vendor owns: only the components after them count. Other
// stems count whole.
QString namedPart(const QString &stem)
{
    const QStringList components = stem.split(u'.');
    if (components.size() < 2 || !isTopLevelComponent(components.first()))
        return stem;
    return components.mid(2).join(u'.');
}

// The part of a leftover's name that a name is looked for in: without a leading "group.", the
// prefix every group container may carry.
QString withoutGroupPrefix(const QString &stem)
{
    return stem.startsWith(QLatin1String("group."), Qt::CaseInsensitive) ? stem.mid(6) : stem;
}

QString ownBundleIdentifier()
{
    const QString bundle = RunningApplications::enclosingBundle(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget());
    if (!bundle.isEmpty()) {
        if (const auto identifier = textValue(PropertyList::bundleInfo(bundle), QStringLiteral("CFBundleIdentifier")))
            return *identifier;
    }
    return QStringLiteral("com.tallowbracken.Tallowbracken");
}

} // namespace

QString AppUninstallerError::description() const
{
    switch (m_case) {
    case Case::cannotUninstallSystemApp:
        return QStringLiteral("Operation blocked: '") + m_subject
               + QStringLiteral("' is a protected system application and cannot be uninstalled.");
    case Case::criticalProcessProtected:
        return QStringLiteral("Operation blocked: '") + m_subject
               + QStringLiteral("' is a critical system service and cannot be terminated.");
    }
    return {};
}

QString AppRemovalResult::errorDescription() const
{
    if (refusal)
        return refusal->description();
    if (error)
        return error->description();
    return {};
}

AppUninstaller::RunningApps AppUninstaller::systemRunningApps()
{
    return RunningApps{
        [](const QString &bundleID) { return RunningApplications::withBundleIdentifier(bundleID); },
        &RunningApplications::terminate,
        &RunningApplications::forceTerminate,
        [](int milliseconds) { QThread::msleep(static_cast<unsigned long>(milliseconds)); },
    };
}

namespace {

AppUninstaller::RunningApps withSystemDefaults(AppUninstaller::RunningApps running)
{
    const AppUninstaller::RunningApps system = AppUninstaller::systemRunningApps();
    if (!running.find)
        running.find = system.find;
    if (!running.terminate)
        running.terminate = system.terminate;
    if (!running.forceTerminate)
        running.forceTerminate = system.forceTerminate;
    if (!running.sleep)
        running.sleep = system.sleep;
    return running;
}

} // namespace

QStringList AppUninstaller::defaultApplicationFolders(const QString &homePath)
{
    return {QStringLiteral("/Applications"), childPath(homePath, QStringLiteral("Applications"))};
}

AppUninstaller::AppUninstaller(QString homePath, std::optional<QStringList> applicationFolders, Options options)
    : m_home(std::move(homePath))
    , m_applicationFolders(applicationFolders.value_or(defaultApplicationFolders(m_home)))
    , m_options(std::move(options))
    , m_removal(m_options.removal)
{
    if (!m_applicationFolders.isEmpty())
        m_removal.applicationsFolder = m_applicationFolders.first();
    // Removals, to the Trash or for good, walk to each item from the deepest trusted folder that
    // holds it, never through a link, and clear what stops the owner from deleting it the same
    // way: a folder swapped for a link after the scan leads nowhere. As for the clean-ups, the
    // home folder is trusted, and an XDG folder only where its variable moves it elsewhere; the
    // default ones (~/.config, ~/.local/share) and the user's applications and launch agents are
    // reached from home. The machine's folders outside home (its applications and launch agents)
    // are trusted as named.
    using X = Paths::XdgBase;
    QStringList trusted = CleanRemoval::trustedFolders(m_home, {X::config, X::cache, X::data});
    for (const QString &folder : QStringList{m_options.systemLaunchAgentsFolder} + m_applicationFolders) {
        if (!folder.isEmpty() && !Paths::isSameOrInside(Paths::standardizedPath(folder), Paths::standardizedPath(m_home)))
            trusted.append(folder);
    }
    if (!m_removal.removePermanently) {
        const CleanRemoval::RemoveFunction remove = CleanRemoval::removerBeneath(trusted);
        m_removal.removePermanently = [remove](const QString &path, QString *error, const FileOps::KeepTest &keep) {
            return remove(path, error, nullptr, keep);
        };
    }
    if (!m_removal.moveToTrash)
        m_removal.moveToTrash = CleanRemoval::trashMoverBeneath(trusted, {}, m_removal.trashMoveSeam);
    if (!m_removal.clearLocks)
        m_removal.clearLocks = CleanRemoval::lockClearerBeneath(trusted);
}

AppUninstaller::~AppUninstaller() { m_queue.waitForDone(); }

QFuture<QList<InstalledApp>> AppUninstaller::scanApplications()
{
    return m_queue.submit([this] { return scanApplicationsBlocking(); });
}

QFuture<ApplicationScan> AppUninstaller::scan()
{
    return m_queue.submit([this] { return scanBlocking(); });
}

QFuture<AppRemovalResult> AppUninstaller::uninstall(const InstalledApp &app, bool includeBundle)
{
    return m_queue.submit([this, app, includeBundle] { return uninstallBlocking(app, includeBundle); });
}

QFuture<AppRemovalResult> AppUninstaller::removeLeftovers(const QList<InstalledApp::AssociatedPath> &paths)
{
    return m_queue.submit([this, paths] { return removeLeftoversBlocking(paths); });
}

QFuture<QList<InstalledApp::AssociatedPath>> AppUninstaller::measureAgain(const QList<InstalledApp::AssociatedPath> &paths)
{
    return m_queue.submit([this, paths] { return measureAgainBlocking(paths); });
}

QList<InstalledApp::AssociatedPath> AppUninstaller::measureAgainBlocking(QList<InstalledApp::AssociatedPath> paths) const
{
    for (InstalledApp::AssociatedPath &path : paths) {
        const Measured measured = measure(path.path(), path.kind == Kind::appBundle && flatpakTargetAt(path.path()));
        path.size = measured.size;
        path.excludedInside = measured.excludedInside;
    }
    return paths;
}

// ---- Discovery

const QSet<QString> &AppUninstaller::protectedAppBundleIDs()
{
    static const QSet<QString> ids{
        QStringLiteral("com.apple.Safari"),   QStringLiteral("com.apple.mail"),
        QStringLiteral("com.apple.finder"),   QStringLiteral("com.apple.Terminal"),
        QStringLiteral("com.apple.AppStore"), QStringLiteral("com.apple.systempreferences"),
        QStringLiteral("com.apple.Notes"),    QStringLiteral("com.apple.Maps"),
    };
    return ids;
}

const QSet<QString> &AppUninstaller::orphanSkipNames()
{
    static const QSet<QString> names{
        QStringLiteral("apple"),       QStringLiteral("com.apple.sharedfilelist"), QStringLiteral("crashreporter"),
        QStringLiteral("dock"),        QStringLiteral("addressbook"),              QStringLiteral("icloud"),
        QStringLiteral("callhistorytransactions"), QStringLiteral("google"),       QStringLiteral("microsoft"),
        QStringLiteral("adobe"),       QStringLiteral("syncservices"),             QStringLiteral("quick look"),
        QStringLiteral("mac"),         QStringLiteral("system"),                   QStringLiteral("preferences"),
    };
    return names;
}

const QSet<QString> &AppUninstaller::criticalProcessBundleIDs()
{
    static const QSet<QString> ids{
        QStringLiteral("com.apple.finder"),
        QStringLiteral("com.apple.dock"),
        QStringLiteral("com.apple.loginwindow"),
        QStringLiteral("com.apple.WindowManager"),
        QStringLiteral("com.apple.systemuiserver"),
        QStringLiteral("com.tallowbracken.app"),
        QStringLiteral("com.glimwey.app"),
        QStringLiteral("com.mavix.app"),
        ownBundleIdentifier(),
    };
    return ids;
}

bool AppUninstaller::isUsablePathComponent(const QString &component)
{
    return !component.isEmpty() && component != QLatin1String(".") && component != QLatin1String("..")
           && !component.contains(u'/') && !component.contains(QChar(u'\0'));
}

bool AppUninstaller::containsToken(const QString &haystack, const QString &needle)
{
    if (needle.isEmpty())
        return false;
    for (qsizetype at = haystack.indexOf(needle); at >= 0; at = haystack.indexOf(needle, at + 1)) {
        const qsizetype after = at + needle.size();
        const bool startsToken = at == 0 || isTokenDelimiter(haystack.at(at - 1));
        const bool endsToken = after == haystack.size() || isTokenDelimiter(haystack.at(after));
        if (startsToken && endsToken)
            return true;
    }
    return false;
}

QString AppUninstaller::containerDisplayName(const QString &folderName)
{
    QString name = folderName.mid(folderName.lastIndexOf(u'.') + 1).toLower();
    bool wordStart = true;
    for (QChar &c : name) {
        if (c.isSpace()) {
            wordStart = true;
            continue;
        }
        if (wordStart)
            c = c.toUpper();
        wordStart = false;
    }
    return name;
}

bool AppUninstaller::isAppImageFileName(const QString &fileName)
{
    static const QString extension = QStringLiteral(".appimage");
    return fileName.size() > extension.size() && fileName.endsWith(extension, Qt::CaseInsensitive);
}

QString AppUninstaller::appImageName(const QString &fileName)
{
    QString stem = fileName;
    if (isAppImageFileName(stem))
        stem.chop(9);
    static const QStringList architectures{QStringLiteral("x86_64"), QStringLiteral("x86-64"), QStringLiteral("amd64"),
                                           QStringLiteral("i386"),   QStringLiteral("i686"),   QStringLiteral("aarch64"),
                                           QStringLiteral("arm64"),  QStringLiteral("armhf")};
    // The name ends where a "-", "_" or space is followed by a version ("1.2", "v1.2") or an
    // architecture.
    for (qsizetype i = 1; i + 1 < stem.size(); ++i) {
        if (!isTokenDelimiter(stem.at(i)) || stem.at(i) == u'.')
            continue;
        const QStringView rest = QStringView(stem).mid(i + 1);
        const bool version = rest.at(0).isDigit()
            || ((rest.at(0) == u'v' || rest.at(0) == u'V') && rest.size() > 1 && rest.at(1).isDigit());
        const bool architecture = std::any_of(architectures.cbegin(), architectures.cend(),
                                              [&rest](const QString &a) { return rest.startsWith(a, Qt::CaseInsensitive); });
        if (version || architecture)
            return stem.left(i);
    }
    return stem;
}

const QSet<QString> &AppUninstaller::sharedDesktopFolders()
{
    // Lower case. A program named after one of these does not own it.
    static const QSet<QString> names{
        QStringLiteral("applications"), QStringLiteral("autostart"),    QStringLiteral("backgrounds"),
        QStringLiteral("dbus-1"),       QStringLiteral("dconf"),        QStringLiteral("desktop-directories"),
        QStringLiteral("environment.d"), QStringLiteral("flatpak"),     QStringLiteral("fontconfig"),
        QStringLiteral("fonts"),        QStringLiteral("gtk-2.0"),      QStringLiteral("gtk-3.0"),
        QStringLiteral("gtk-4.0"),      QStringLiteral("icons"),        QStringLiteral("keyrings"),
        QStringLiteral("menus"),        QStringLiteral("mime"),         QStringLiteral("pulse"),
        QStringLiteral("sounds"),       QStringLiteral("systemd"),      QStringLiteral("themes"),
        QStringLiteral("thumbnails"),   QStringLiteral("trash"),        QStringLiteral("xdg-desktop-portal"),
    };
    return names;
}

Flatpak::InstallationRoots AppUninstaller::flatpakRoots() const
{
    return {m_options.flatpakUserInstallation, m_options.flatpakSystemInstallation, m_options.flatpakInstallationsConfig,
            m_options.flatpakFiles};
}

Flatpak::InstallationList AppUninstaller::flatpakInstallations() const
{
    return Flatpak::installations(m_home, flatpakRoots());
}

std::optional<AppUninstaller::FlatpakTarget> AppUninstaller::flatpakTargetAt(const QString &path) const
{
    const QString standardized = Paths::standardizedPath(path);
    const qsizetype slash = standardized.lastIndexOf(u'/');
    if (slash < 0)
        return std::nullopt;
    const QString id = standardized.mid(slash + 1);
    for (const Flatpak::Installation &installation : flatpakInstallations().installations) {
        if (standardized.left(slash) != Paths::standardizedPath(childPath(installation.path, QStringLiteral("app"))))
            continue;
        return FlatpakTarget{installation, id};
    }
    return std::nullopt;
}

std::optional<RemovalError> AppUninstaller::uninstallFlatpak(const QString &path, const FlatpakTarget &target,
                                                             bool *wasGone) const
{
    // Whatever is in an installation's app folder belongs to Flatpak: a folder that is not
    // named by a valid id is never handed to it, nor deleted behind its back.
    if (!Flatpak::isValidApplicationId(target.id))
        return RemovalError::packageManager(QStringLiteral("Not a Flatpak application: ") + path);
    // The folder goes as any removal would: never a protected or excluded one.
    if (const std::optional<FileRemoverError> refusal = FileRemover::validateDeletionTarget(path))
        return RemovalError(*refusal);
    // Uninstalled by another program since the scan: flatpak would only fail to find it.
    if (FileOps::isGone(path)) {
        *wasGone = true;
        return std::nullopt;
    }
    const QString program = m_options.flatpakProgram;
    const QStringList arguments = Flatpak::uninstallArguments(target.id, target.installation);
    constexpr int kUninstallTimeoutMs = 10 * 60 * 1000;
    const ProcessResult result = m_options.runner ? m_options.runner(program, arguments, kUninstallTimeoutMs)
                                                  : Process::run(program, arguments, kUninstallTimeoutMs);
    if (!result.started)
        return RemovalError::packageManager(QStringLiteral("Flatpak could not be run (") + program + QStringLiteral("): ")
                                            + (result.errorString.isEmpty() ? QStringLiteral("not installed") : result.errorString));
    if (result.timedOut || result.exitCode != 0) {
        const QString output = QString::fromUtf8(result.standardError + result.standardOutput).trimmed();
        const QString why = result.timedOut ? QStringLiteral("it did not finish")
                                            : QStringLiteral("exit status ") + QString::number(result.exitCode);
        return RemovalError::packageManager(QStringLiteral("flatpak uninstall ") + target.id + QStringLiteral(" failed (") + why
                                            + (output.isEmpty() ? QStringLiteral(")") : QStringLiteral("): ") + output));
    }
    // A success that leaves the application installed is no success.
    if (Flatpak::installedApplication(target.installation, target.id))
        return RemovalError::packageManager(QStringLiteral("flatpak uninstall ") + target.id
                                            + QStringLiteral(" reported success, but the application is still installed"));
    return std::nullopt;
}

QString AppUninstaller::libraryPath(const QString &relative) const
{
    return childPath(m_home, QStringLiteral("Library/") + relative);
}

QList<InstalledApp> AppUninstaller::scanApplicationsBlocking() const { return scanBlocking().apps; }

ApplicationScan AppUninstaller::scanBlocking() const
{
    // What each application is loaded from: a bundle, an AppImage or a Flatpak installation.
    struct Source {
        QString path;
        bool appImage = false;
        std::optional<Flatpak::Application> flatpak;
    };
    QList<Source> sources;
    for (const QString &root : m_applicationFolders) {
        const auto entries = FileMeasurement::directoryEntries(root);
        if (!entries)
            continue;
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (entry.name.size() > 4 && entry.name.endsWith(QLatin1String(".app"))) {
                sources.append({childPath(root, entry.name), false, std::nullopt});
            } else if (isAppImageFileName(entry.name)) {
                // An AppImage is a program file; a link is judged by itself and is none.
                const QString path = childPath(root, entry.name);
                const std::optional<FileStat> info = FileInfo::stat(path);
                if (info && info->isRegular)
                    sources.append({path, true, std::nullopt});
            }
        }
    }
    const Flatpak::InstallationList installations = flatpakInstallations();
    for (const Flatpak::Installation &installation : installations.installations) {
        for (const Flatpak::Application &application :
             Flatpak::installedApplications(installation, installations.files).value_or(QList<Flatpak::Application>{}))
            sources.append({application.folder, false, application});
    }
    const QHash<QString, QString> entries = appImageDesktopEntries();

    // The per-application loads only read and measure; each runs as a task of its own.
    const QList<std::optional<InstalledApp>> loaded = QtConcurrent::blockingMapped<QList<std::optional<InstalledApp>>>(
        FileMeasurement::measurementPool(), sources, [this, &entries](const Source &source) -> std::optional<InstalledApp> {
            if (source.flatpak)
                return loadFlatpakApp(*source.flatpak);
            if (source.appImage) {
                const QString entry = entries.value(Paths::standardizedPath(source.path));
                return loadAppImage(source.path, entry.isEmpty() ? std::nullopt : std::optional<QString>(entry));
            }
            return loadInstalledApp(source.path);
        });

    QList<InstalledApp> apps;
    QSet<QString> knownIDs;
    QSet<QString> knownNames;
    for (const std::optional<InstalledApp> &app : loaded) {
        if (!app)
            continue;
        knownIDs.insert(app->bundleID.toLower());
        knownNames.insert(app->name.toLower());
        apps.append(*app);
    }
    ApplicationScan scan;
    apps.append(findOrphanedLeftovers(knownIDs, knownNames, &scan.flatpakDataWithheld));
    scan.apps = std::move(apps);
    return scan;
}

std::optional<InstalledApp> AppUninstaller::loadInstalledApp(const QString &bundlePath) const
{
    const QVariantMap info = PropertyList::bundleInfo(bundlePath);
    const std::optional<QString> bundleID = textValue(info, QStringLiteral("CFBundleIdentifier"));
    if (!bundleID || bundleID->isEmpty())
        return std::nullopt;

    InstalledApp app;
    app.id = QUuid::createUuid();
    app.bundleID = *bundleID;
    app.bundleURL = FileNames::toUrl(bundlePath);
    QString fileName = fileNameOf(bundlePath);
    fileName.chop(4); // ".app"
    app.name = textValue(info, QStringLiteral("CFBundleName")).value_or(fileName);
    app.version = textValue(info, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    app.icon = AppIconLoader::iconForPath(bundlePath, kIconSize);
    app.associatedPaths.append(associatedPath(bundlePath, Kind::appBundle, measure(bundlePath)));
    app.associatedPaths.append(findAssociatedPaths(app.bundleID, app.name));
    app.lastUsedDate = fetchLastUsedDate(bundlePath);
    app.isSystemApp = bundlePath.startsWith(QLatin1String("/System/")) || protectedAppBundleIDs().contains(app.bundleID);
    return app;
}

InstalledApp AppUninstaller::loadFlatpakApp(const Flatpak::Application &application) const
{
    const std::optional<KeyFile> entry = KeyFile::readFile(Flatpak::desktopEntryPath(application));
    const QString group = QStringLiteral("Desktop Entry");

    InstalledApp app;
    app.id = QUuid::createUuid();
    app.bundleID = application.id;
    app.bundleURL = FileNames::toUrl(application.folder);
    app.name = entry ? entry->localizedValue(group, QStringLiteral("Name")).value_or(application.id) : application.id;
    if (app.name.trimmed().isEmpty())
        app.name = application.id;
    app.version = Flatpak::releaseVersion(application);
    const QString icon = entry ? entry->value(group, QStringLiteral("Icon")).value_or(application.id) : application.id;
    app.icon = AppIconLoader::iconForDesktopEntry(application.folder, icon, {Flatpak::exportedIconRoot(application)}, kIconSize);
    app.associatedPaths.append(associatedPath(application.folder, Kind::appBundle, measure(application.folder, true)));
    app.associatedPaths.append(findAssociatedPaths(app.bundleID, app.name));
    // The id is a valid Flatpak id, so both names stay inside their folders.
    const QString data = Flatpak::dataFolder(m_home, application.id);
    if (FileOps::exists(data))
        app.associatedPaths.append(associatedPath(data, Kind::container, measure(data)));
    const QString autostart = Flatpak::autostartEntry(m_home, application.id);
    if (FileOps::exists(autostart))
        app.associatedPaths.append(associatedPath(autostart, Kind::launchAgent, measure(autostart)));
    app.isSystemApp = protectedAppBundleIDs().contains(app.bundleID);
    return app;
}

InstalledApp AppUninstaller::loadAppImage(const QString &path, const std::optional<QString> &desktopEntry) const
{
    const QString fileName = fileNameOf(path);
    const std::optional<KeyFile> entry = desktopEntry ? KeyFile::readFile(*desktopEntry) : std::nullopt;
    const QString group = QStringLiteral("Desktop Entry");

    InstalledApp app;
    app.id = QUuid::createUuid();
    // An AppImage declares no identifier that can be read without running it: its file name
    // stands for one.
    app.bundleID = fileName;
    app.bundleURL = FileNames::toUrl(path);
    const QString derived = appImageName(fileName);
    app.name = entry ? entry->localizedValue(group, QStringLiteral("Name")).value_or(derived) : derived;
    if (app.name.trimmed().isEmpty())
        app.name = derived;
    // Written by the AppImage tools into the entry they install; otherwise there is none.
    app.version = entry ? entry->value(group, QStringLiteral("X-AppImage-Version")).value_or(QString()) : QString();
    app.icon = AppIconLoader::iconForDesktopEntry(path, entry ? entry->value(group, QStringLiteral("Icon")).value_or(QString()) : QString(),
                                                  {}, kIconSize);
    app.associatedPaths.append(associatedPath(path, Kind::appBundle, measure(path)));
    // Folders are named after the application as the program itself names them, which is
    // the file's name more often than the entry's display name.
    app.associatedPaths.append(findLinuxFolders(derived));
    if (desktopEntry)
        app.associatedPaths.append(associatedPath(*desktopEntry, Kind::other, measure(*desktopEntry)));
    return app;
}

QHash<QString, QString> AppUninstaller::appImageDesktopEntries() const
{
    QHash<QString, QString> found;
    const QString folder = childPath(Paths::xdgBaseFolder(Paths::XdgBase::data, m_home), QStringLiteral("applications"));
    const auto entries = FileMeasurement::directoryEntries(folder);
    if (!entries)
        return found;
    const QString group = QStringLiteral("Desktop Entry");
    for (const FileMeasurement::DirectoryEntry &entry : *entries) {
        if (entry.isDirectory || !entry.name.endsWith(QLatin1String(".desktop")))
            continue;
        const QString path = childPath(folder, entry.name);
        const std::optional<KeyFile> file = KeyFile::readFile(path);
        if (!file)
            continue;
        QString program = file->value(group, QStringLiteral("TryExec")).value_or(QString());
        if (program.isEmpty())
            program = KeyFile::execArguments(file->value(group, QStringLiteral("Exec")).value_or(QString())).value(0);
        // Only an absolute program path ties an entry to one file; the first entry wins.
        if (program.startsWith(u'/') && isAppImageFileName(fileNameOf(program)))
            found.insert(Paths::standardizedPath(program), path);
    }
    return found;
}

QList<InstalledApp::AssociatedPath> AppUninstaller::findLinuxFolders(const QString &name) const
{
    QList<InstalledApp::AssociatedPath> found;
    // Matched as the whole folder name, ignoring case (programs often lower-case their own name);
    // a name shorter than three characters, or one of the desktop's own folders, names nothing.
    if (!isUsablePathComponent(name) || name.size() < 3 || sharedDesktopFolders().contains(name.toLower()))
        return found;
    const std::pair<Paths::XdgBase, Kind> folders[] = {
        {Paths::XdgBase::config, Kind::preferences},
        {Paths::XdgBase::cache, Kind::caches},
        {Paths::XdgBase::data, Kind::applicationSupport},
    };
    for (const auto &[base, kind] : folders) {
        const QString folder = Paths::xdgBaseFolder(base, m_home);
        const auto entries = FileMeasurement::directoryEntries(folder);
        if (!entries)
            continue;
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (entry.isDirectory && entry.name.compare(name, Qt::CaseInsensitive) == 0) {
                const QString path = childPath(folder, entry.name);
                found.append(associatedPath(path, kind, measure(path)));
            }
        }
    }
    return found;
}

QList<InstalledApp::AssociatedPath> AppUninstaller::findAssociatedPaths(const QString &bundleID, const QString &name) const
{
    // An identifier or name comes from the bundle's own Info.plist: one like "../Documents" must
    // not lead out of the Library folder it is joined to.
    const bool usableID = isUsablePathComponent(bundleID);
    const bool usableName = isUsablePathComponent(name);

    struct Candidate {
        const char *folder;
        bool usable;
        QString leaf;
        Kind kind;
    };
    const Candidate candidates[] = {
        {"Application Support", usableID, bundleID, Kind::applicationSupport},
        {"Application Support", usableName, name, Kind::applicationSupport},
        {"Caches", usableID, bundleID, Kind::caches},
        {"Preferences", usableID, bundleID + QStringLiteral(".plist"), Kind::preferences},
        {"Containers", usableID, bundleID, Kind::container},
        {"Saved Application State", usableID, bundleID + QStringLiteral(".savedState"), Kind::savedState},
        {"WebKit", usableID, bundleID, Kind::webKit},
        {"HTTPStorages", usableID, bundleID, Kind::httpStorage},
    };

    QList<InstalledApp::AssociatedPath> found;
    for (const Candidate &candidate : candidates) {
        if (!candidate.usable)
            continue;
        const QString folder = libraryPath(QLatin1String(candidate.folder));
        const QString path = childPath(folder, candidate.leaf);
        const QString standardized = Paths::standardizedPath(path);
        if (standardized.left(standardized.lastIndexOf(u'/')) != Paths::standardizedPath(folder))
            continue;
        if (FileOps::exists(path))
            found.append(associatedPath(path, candidate.kind, measure(path)));
    }

    // Launch agents and group containers: the identifier as a whole run of components and the
    // name as a whole token, both looked for in the stem (a launch agent's name without ".plist").
    // Case is ignored for launch agents and respected for group containers.
    const QStringList idComponents = usableID ? identifierComponents(bundleID) : QStringList();
    // A name that is a top-level component ("Com") would claim every vendor's files.
    const QString matchedName =
        usableName && name.size() >= kShortestMatchedName && !isTopLevelComponent(name) ? name : QString();
    const auto matches = [&](const QString &stem, Qt::CaseSensitivity cs) {
        if (containsComponentRun(stem, idComponents, cs))
            return true;
        if (matchedName.isEmpty())
            return false;
        const QString part = namedPart(withoutGroupPrefix(stem));
        return cs == Qt::CaseSensitive ? containsToken(part, matchedName)
                                       : containsToken(part.toLower(), matchedName.toLower());
    };
    for (const QString &folder : {libraryPath(QStringLiteral("LaunchAgents")), m_options.systemLaunchAgentsFolder}) {
        const auto entries = FileMeasurement::directoryEntries(folder);
        if (!entries)
            continue;
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (!entry.name.endsWith(QLatin1String(".plist")) || entry.name.size() <= 6)
                continue;
            if (matches(entry.name.chopped(6), Qt::CaseInsensitive)) {
                const QString path = childPath(folder, entry.name);
                found.append(associatedPath(path, Kind::launchAgent, measure(path)));
            }
        }
    }

    const QString groupContainers = libraryPath(QStringLiteral("Group Containers"));
    if (const auto entries = FileMeasurement::directoryEntries(groupContainers)) {
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (matches(entry.name, Qt::CaseSensitive)) {
                const QString path = childPath(groupContainers, entry.name);
                found.append(associatedPath(path, Kind::groupContainer, measure(path)));
            }
        }
    }
    return found;
}

std::optional<QDateTime> AppUninstaller::fetchLastUsedDate(const QString &bundlePath)
{
    Q_UNUSED(bundlePath)
    return std::nullopt;
}

QList<InstalledApp> AppUninstaller::findOrphanedLeftovers(const QSet<QString> &knownBundleIDs, const QSet<QString> &knownNames,
                                                          bool *flatpakDataWithheld) const
{
    const QString orphanFolder = m_applicationFolders.isEmpty() ? QStringLiteral("/Applications") : m_applicationFolders.first();
    const auto skipped = [&](const QString &name, const QString &applePrefix) {
        const QString lower = name.toLower();
        return orphanSkipNames().contains(lower) || name.startsWith(u'.') || name.startsWith(applePrefix)
               || knownNames.contains(lower) || knownBundleIDs.contains(lower);
    };

    QList<InstalledApp> orphans;
    const QString support = libraryPath(QStringLiteral("Application Support"));
    const QString caches = libraryPath(QStringLiteral("Caches"));
    if (const auto entries = FileMeasurement::directoryEntries(support)) {
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (skipped(entry.name, QStringLiteral("com.apple")))
                continue;
            const QString path = childPath(support, entry.name);
            const Measured measured = measure(path);
            if (measured.listed <= kSupportOrphanFloor)
                continue;
            InstalledApp orphan;
            orphan.id = QUuid::createUuid();
            orphan.name = entry.name;
            orphan.bundleID = entry.name;
            orphan.bundleURL = FileNames::toUrl(childPath(orphanFolder, entry.name + QStringLiteral(".app")));
            orphan.version = QStringLiteral("Leftover");
            orphan.iconSymbol = QStringLiteral("trash.slash.fill");
            orphan.associatedPaths.append(associatedPath(path, Kind::applicationSupport, measured));
            const QString cache = childPath(caches, entry.name);
            if (FileOps::exists(cache))
                orphan.associatedPaths.append(associatedPath(cache, Kind::caches, measure(cache)));
            orphans.append(orphan);
        }
    }

    const QString containers = libraryPath(QStringLiteral("Containers"));
    if (const auto entries = FileMeasurement::directoryEntries(containers)) {
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (skipped(entry.name, QStringLiteral("com.apple.")))
                continue;
            const QString path = childPath(containers, entry.name);
            const Measured measured = measure(path);
            if (measured.listed <= kContainerOrphanFloor)
                continue;
            InstalledApp orphan;
            orphan.id = QUuid::createUuid();
            orphan.name = containerDisplayName(entry.name);
            orphan.bundleID = entry.name;
            orphan.bundleURL = FileNames::toUrl(childPath(orphanFolder, orphan.name + QStringLiteral(".app")));
            orphan.version = QStringLiteral("Container Leftover");
            orphan.iconSymbol = QStringLiteral("shippingbox.fill");
            orphan.associatedPaths.append(associatedPath(path, Kind::container, measured));
            orphans.append(orphan);
        }
    }
    bool withheld = false;
    orphans.append(findFlatpakOrphans(knownBundleIDs, knownNames, &withheld));
    if (flatpakDataWithheld)
        *flatpakDataWithheld = withheld;
    return orphans;
}

QList<InstalledApp> AppUninstaller::findFlatpakOrphans(const QSet<QString> &knownBundleIDs, const QSet<QString> &knownNames,
                                                       bool *withheld) const
{
    QList<InstalledApp> orphans;
    *withheld = false;
    // When an installation cannot be looked into or is not where it must be, or the extra ones
    // cannot be read, what is installed is unknown and data folders would look orphaned: none is offered
    // then, and the scan says so where one would have been.
    const Flatpak::InstallationList installations = flatpakInstallations();
    const bool installedKnown = Flatpak::installedApplicationIds(installations).has_value();
    const QString userApps = childPath(installations.installations.first().path, QStringLiteral("app"));
    const QString root = Flatpak::dataRoot(m_home);
    const auto entries = FileMeasurement::directoryEntries(root);
    if (!entries)
        return orphans;
    for (const FileMeasurement::DirectoryEntry &entry : *entries) {
        const QString lower = entry.name.toLower();
        // The container rules, on real folders named by a Flatpak id.
        if (!entry.isDirectory || !Flatpak::isValidApplicationId(entry.name) || orphanSkipNames().contains(lower)
            || entry.name.startsWith(QLatin1String("com.apple.")) || knownNames.contains(lower) || knownBundleIDs.contains(lower))
            continue;
        const QString path = childPath(root, entry.name);
        const Measured measured = measure(path);
        // The rule the cache engine asks too: a data folder not offered here keeps its cache there.
        if (!OrphanRules::offersFlatpakDataFolder(entry.name, measured.listed))
            continue;
        if (!installedKnown) {
            *withheld = true;
            continue;
        }
        InstalledApp orphan;
        orphan.id = QUuid::createUuid();
        orphan.name = containerDisplayName(entry.name);
        orphan.bundleID = entry.name;
        // Where the application was installed; it no longer is.
        orphan.bundleURL = FileNames::toUrl(childPath(userApps, entry.name));
        orphan.version = QStringLiteral("Container Leftover");
        orphan.iconSymbol = QStringLiteral("shippingbox.fill");
        orphan.associatedPaths.append(associatedPath(path, Kind::container, measured));
        orphans.append(orphan);
    }
    return orphans;
}

// ---- Removal

AppRemovalResult AppUninstaller::uninstallBlocking(const InstalledApp &app, bool includeBundle) const
{
    if (app.isSystemApp) {
        AppRemovalResult refused;
        refused.refusal = AppUninstallerError::cannotUninstallSystemApp(app.name);
        return refused;
    }
    const RunningApps running = withSystemDefaults(m_options.running);
    if (!running.find(app.bundleID).isEmpty())
        terminateApp(app.bundleID, kUninstallGraceSeconds, running);
    return removePaths(app.associatedPaths, true, includeBundle);
}

AppRemovalResult AppUninstaller::removeLeftoversBlocking(const QList<InstalledApp::AssociatedPath> &paths) const
{
    return removePaths(paths, false, true);
}

AppRemovalResult AppUninstaller::removePaths(const QList<InstalledApp::AssociatedPath> &paths, bool uninstalling,
                                             bool includeBundle) const
{
    AppRemovalResult result;
    // The names moved to the Trash of files with several names, over every location.
    SharedFileTally moved;
    for (const InstalledApp::AssociatedPath &path : paths) {
        if (uninstalling && path.kind == Kind::appBundle && !includeBundle)
            continue;
        // Only a launchd property list is loaded; an autostart entry is only read at login.
        if (path.kind == Kind::launchAgent && path.path().endsWith(QLatin1String(".plist")))
            unloadLaunchAgent(path.path(), m_options.runner, m_options.launchctlProgram);
        // A Flatpak application is removed by Flatpak itself, which keeps its records right.
        const std::optional<FlatpakTarget> flatpak =
            path.kind == Kind::appBundle ? flatpakTargetAt(path.path()) : std::nullopt;
        // A link put in the place of what was listed since the scan is neither followed nor
        // removed: what the user chose was what the scan found, and the link may be theirs.
        if (!flatpak && !path.listedAsLink) {
            if (const std::optional<FileStat> now = FileInfo::stat(path.path()); now && now->isSymlink) {
                Console::printLine(QStringLiteral("Item left as a link: ") + path.url.toString(QUrl::FullyEncoded));
                result.linked.append(path);
                continue;
            }
        }
        FileRemover::EntryRemoval done;
        const std::optional<RemovalError> error = flatpak ? uninstallFlatpak(path.path(), *flatpak, &done.wasGone)
                                                          : FileRemover::removeItem(path.url, std::nullopt, m_removal, &done);
        if (done.wasGone) {
            Console::printLine(QStringLiteral("Item already gone: ") + path.url.toString(QUrl::FullyEncoded));
            result.gone.append(path);
            continue;
        }
        // What this removal took: one emptied in part with what was left, a single file by the
        // blocks it held (listed by its length) and a folder with its own blocks; of one that kept
        // an excluded item inside, or stopped part-way, what went. Flatpak removes an application
        // itself and reports nothing of it.
        result.bytesFreed += flatpak ? (error ? 0 : path.size) : std::max<qint64>(done.bytesRemoved, 0);
        result.bytesFreed += moved.add(std::move(done.sharedMoved));
        // What could not go, then each item kept with its reason: what the user excluded stayed
        // as asked while the rest went, reported but no failure; what stayed because the list was
        // unknown fails as any other.
        QList<RemovalError> left;
        if (const std::optional<RemovalError> failure = done.failureBesideKept(error))
            left.append(*failure);
        for (const KeptItem &kept : done.kept)
            left.append(RemovalError(kept.reason));
        for (const RemovalError &why : std::as_const(left)) {
            Console::printLine(QStringLiteral("Failed to remove item: ") + path.url.toString(QUrl::FullyEncoded)
                               + QStringLiteral(", error: ") + why.description());
            result.failures.append(PathRemovalFailure{path, why});
            if (why.keptExcluded())
                continue;
            if (uninstalling ? path.kind == Kind::appBundle : !result.error)
                result.error = why;
        }
    }
    result.sharedMoved = moved.outside();
    return result;
}

void AppUninstaller::terminateApp(const QString &bundleID, double gracePeriodSeconds, const RunningApps &control)
{
    if (criticalProcessBundleIDs().contains(bundleID))
        return;
    const RunningApps running = withSystemDefaults(control);

    const QList<RunningApplication> instances = running.find(bundleID);
    if (instances.isEmpty())
        return;
    for (const RunningApplication &instance : instances)
        running.terminate(instance);
    QElapsedTimer clock; // monotonic
    clock.start();
    const qint64 graceMs = static_cast<qint64>(gracePeriodSeconds * 1000);
    while (clock.elapsed() < graceMs) {
        if (running.find(bundleID).isEmpty())
            return;
        running.sleep(kPollMilliseconds);
    }
    for (const RunningApplication &instance : running.find(bundleID))
        running.forceTerminate(instance);
    running.sleep(kPollMilliseconds);
}

void AppUninstaller::unloadLaunchAgent(const QString &plistPath, const ProcessRunner &runner, const QString &launchctlProgram)
{
    const QString user = QString::number(::getuid());
    QString target = QStringLiteral("gui/") + user;
    const QVariant plist = PropertyList::readFile(plistPath);
    if (plist.typeId() == QMetaType::QVariantMap) {
        const QVariant label = plist.toMap().value(QStringLiteral("Label"));
        if (label.typeId() == QMetaType::QString)
            target += u'/' + label.toString();
    }

    const auto run = [&](const QStringList &arguments) {
        return runner ? runner(launchctlProgram, arguments, 30000) : Process::run(launchctlProgram, arguments, 30000);
    };
    const ProcessResult bootout = run({QStringLiteral("bootout"), target, plistPath});
    if (!bootout.started) {
        // The second run would fail the same way; one line says it all.
        Console::printLine(QStringLiteral("Failed to unload launch agent: ") + plistPath + QStringLiteral(", error: ")
                           + (bootout.errorString.isEmpty() ? launchctlProgram + QStringLiteral(" could not be started")
                                                            : bootout.errorString));
        return;
    }
    run({QStringLiteral("unload"), QStringLiteral("-w"), plistPath});
}
