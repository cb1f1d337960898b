#include "core/engines/AppUninstaller.h"

#include "core/platform/Console.h"
#include "core/platform/FileOps.h"
#include "core/platform/PropertyList.h"
#include "core/services/AppIconLoader.h"
#include "core/services/FileMeasurement.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPromise>
#include <QThread>
#include <QtConcurrent>

#include <memory>
#include <type_traits>
#include <unistd.h>

using FileMeasurement::childPath;
using FileMeasurement::sizeOfItem;
using Kind = InstalledApp::AssociatedPath::Kind;

namespace {

constexpr double kUninstallGraceSeconds = 1.5;
constexpr int kPollMilliseconds = 100;
constexpr qint64 kSupportOrphanFloor = 500'000;
constexpr qint64 kContainerOrphanFloor = 1'000'000;
constexpr double kIconSize = 72;

InstalledApp::AssociatedPath associatedPath(const QString &path, Kind kind, qint64 size)
{
    return InstalledApp::AssociatedPath{QUuid::createUuid(), QUrl::fromLocalFile(path), size, kind, false};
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
               + QStringLiteral("' is a protected macOS system application and cannot be uninstalled.");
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
        &RunningApplications::withBundleIdentifier,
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
}

AppUninstaller::~AppUninstaller() { m_queue.waitForDone(); }

QFuture<QList<InstalledApp>> AppUninstaller::scanApplications()
{
    return m_queue.submit([this] { return scanApplicationsBlocking(); });
}

QFuture<AppRemovalResult> AppUninstaller::uninstall(const InstalledApp &app, bool includeBundle)
{
    return m_queue.submit([this, app, includeBundle] { return uninstallBlocking(app, includeBundle); });
}

QFuture<AppRemovalResult> AppUninstaller::removeLeftovers(const QList<InstalledApp::AssociatedPath> &paths)
{
    return m_queue.submit([this, paths] { return removeLeftoversBlocking(paths); });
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

QString AppUninstaller::libraryPath(const QString &relative) const
{
    return childPath(m_home, QStringLiteral("Library/") + relative);
}

QList<InstalledApp> AppUninstaller::scanApplicationsBlocking() const
{
    QStringList bundles;
    for (const QString &root : m_applicationFolders) {
        const auto entries = FileMeasurement::directoryEntries(root);
        if (!entries)
            continue;
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (entry.name.size() > 4 && entry.name.endsWith(QLatin1String(".app")))
                bundles.append(childPath(root, entry.name));
        }
    }

    // The per-bundle loads only read and measure; each runs as a task of its own.
    const QList<std::optional<InstalledApp>> loaded = QtConcurrent::blockingMapped<QList<std::optional<InstalledApp>>>(
        FileMeasurement::measurementPool(), bundles, [this](const QString &bundle) { return loadInstalledApp(bundle); });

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
    apps.append(findOrphanedLeftovers(knownIDs, knownNames));
    return apps;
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
    app.bundleURL = QUrl::fromLocalFile(bundlePath);
    QString fileName = fileNameOf(bundlePath);
    fileName.chop(4); // ".app"
    app.name = textValue(info, QStringLiteral("CFBundleName")).value_or(fileName);
    app.version = textValue(info, QStringLiteral("CFBundleShortVersionString")).value_or(QString());
    app.icon = AppIconLoader::iconForPath(bundlePath, kIconSize);
    app.associatedPaths.append(associatedPath(bundlePath, Kind::appBundle, sizeOfItem(bundlePath)));
    app.associatedPaths.append(findAssociatedPaths(app.bundleID, app.name));
    app.lastUsedDate = fetchLastUsedDate(bundlePath);
    app.isSystemApp = bundlePath.startsWith(QLatin1String("/System/")) || protectedAppBundleIDs().contains(app.bundleID);
    return app;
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
            found.append(associatedPath(path, candidate.kind, sizeOfItem(path)));
    }

    // Launch agents: the identifier as a case-insensitive substring, the name as a whole token.
    const QString lowerID = usableID ? bundleID.toLower() : QString();
    const QString lowerName = usableName ? name.toLower() : QString();
    for (const QString &folder : {libraryPath(QStringLiteral("LaunchAgents")), m_options.systemLaunchAgentsFolder}) {
        const auto entries = FileMeasurement::directoryEntries(folder);
        if (!entries)
            continue;
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (!entry.name.endsWith(QLatin1String(".plist")) || entry.name.size() <= 6)
                continue;
            const QString lowerFile = entry.name.toLower();
            const bool matches = (!lowerID.isEmpty() && lowerFile.contains(lowerID)) || containsToken(lowerFile, lowerName);
            if (matches) {
                const QString path = childPath(folder, entry.name);
                found.append(associatedPath(path, Kind::launchAgent, sizeOfItem(path)));
            }
        }
    }

    // Group containers: both tests respect case.
    const QString groupContainers = libraryPath(QStringLiteral("Group Containers"));
    if (const auto entries = FileMeasurement::directoryEntries(groupContainers)) {
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            const bool matches = (usableID && entry.name.contains(bundleID)) || (usableName && containsToken(entry.name, name));
            if (matches) {
                const QString path = childPath(groupContainers, entry.name);
                found.append(associatedPath(path, Kind::groupContainer, sizeOfItem(path)));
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

QList<InstalledApp> AppUninstaller::findOrphanedLeftovers(const QSet<QString> &knownBundleIDs,
                                                          const QSet<QString> &knownNames) const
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
            const qint64 size = sizeOfItem(path);
            if (size <= kSupportOrphanFloor)
                continue;
            InstalledApp orphan;
            orphan.id = QUuid::createUuid();
            orphan.name = entry.name;
            orphan.bundleID = entry.name;
            orphan.bundleURL = QUrl::fromLocalFile(childPath(orphanFolder, entry.name + QStringLiteral(".app")));
            orphan.version = QStringLiteral("Leftover");
            orphan.iconSymbol = QStringLiteral("trash.slash.fill");
            orphan.associatedPaths.append(associatedPath(path, Kind::applicationSupport, size));
            const QString cache = childPath(caches, entry.name);
            if (FileOps::exists(cache))
                orphan.associatedPaths.append(associatedPath(cache, Kind::caches, sizeOfItem(cache)));
            orphans.append(orphan);
        }
    }

    const QString containers = libraryPath(QStringLiteral("Containers"));
    if (const auto entries = FileMeasurement::directoryEntries(containers)) {
        for (const FileMeasurement::DirectoryEntry &entry : *entries) {
            if (skipped(entry.name, QStringLiteral("com.apple.")))
                continue;
            const QString path = childPath(containers, entry.name);
            const qint64 size = sizeOfItem(path);
            if (size <= kContainerOrphanFloor)
                continue;
            InstalledApp orphan;
            orphan.id = QUuid::createUuid();
            orphan.name = containerDisplayName(entry.name);
            orphan.bundleID = entry.name;
            orphan.bundleURL = QUrl::fromLocalFile(childPath(orphanFolder, orphan.name + QStringLiteral(".app")));
            orphan.version = QStringLiteral("Container Leftover");
            orphan.iconSymbol = QStringLiteral("shippingbox.fill");
            orphan.associatedPaths.append(associatedPath(path, Kind::container, size));
            orphans.append(orphan);
        }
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
    for (const InstalledApp::AssociatedPath &path : paths) {
        if (uninstalling && path.kind == Kind::appBundle && !includeBundle)
            continue;
        if (path.kind == Kind::launchAgent)
            unloadLaunchAgent(path.path(), m_options.runner, m_options.launchctlProgram);
        const std::optional<RemovalError> error = FileRemover::removeItem(path.url, std::nullopt, m_removal);
        if (!error) {
            result.bytesFreed += path.size;
            continue;
        }
        Console::printLine(QStringLiteral("Failed to remove item: ") + path.url.toString(QUrl::FullyEncoded)
                           + QStringLiteral(", error: ") + error->description());
        result.failures.append(PathRemovalFailure{path, *error});
        if (uninstalling ? path.kind == Kind::appBundle : !result.error)
            result.error = *error;
    }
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
