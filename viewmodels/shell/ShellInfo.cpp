/*
 * Answers the QML shell's questions from a fixed table of screen names, the application's version
 * data and the shared Preferences store. A category index picks a screen name, and `screenUrl`
 * turns that name into a resource address only when the compiled QML file exists. The Help menu
 * addresses are read from Preferences with a built-in default and pass only when they parse
 * strictly with a scheme and a host. The onboarding flag is read and written under the same key in
 * Preferences.
 */
#include "viewmodels/shell/ShellInfo.h"

#include "core/models/CleanCategory.h"
#include "core/services/ApplicationVersion.h"
#include "core/services/Preferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

namespace {

// Indexed by the category integer that QML passes in; entry 0 also serves as the fallback for any
// index out of range.
constexpr const char *kScreens[] = {"DashboardView",  "SmartCleanView", "SpaceLensView",      "DuplicatesView",
                                    "LargeFilesView", "CachesView",     "DeveloperView",      "AppUninstallerView",
                                    "TrashView",      "MaintenanceView"};

// The fallback is used only when no value is stored; a stored value that fails the checks below
// gives an empty QUrl, not the fallback.
QUrl pageSetting(const QString &key, const QString &fallback)
{
    const QString text = Preferences::shared().stringValue(key).value_or(fallback);
    const QUrl url(text, QUrl::StrictMode);
    // A stored bare path with no scheme, for example, parses but has an empty scheme and host, so
    // an empty QUrl is returned and nothing opens.
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {};
    return url;
}

} // namespace

ShellInfo::ShellInfo(QObject *parent)
    : QObject(parent)
{
}

QString ShellInfo::screenName(int category) const
{
    // Covers -1 for no selection as well as any index past the table, both of which show the
    // dashboard's screen.
    if (category < 0 || category >= int(std::size(kScreens)))
        return QString::fromLatin1(kScreens[0]);
    return QString::fromLatin1(kScreens[category]);
}

QUrl ShellInfo::screenUrl(int category) const
{
    const QString name = screenName(category);
    const QString resource = QStringLiteral(":/qt/qml/Tallowbracken/") + name + QStringLiteral(".qml");
    // The existence check uses the ":/" resource path; the returned URL adds the "qrc" scheme so
    // that QML can load it.
    if (!QFile::exists(resource))
        return {};
    return QUrl(QStringLiteral("qrc") + resource);
}

QString ShellInfo::aboutVersion() const
{
    const QString version = QCoreApplication::applicationVersion();
    // QCoreApplication's version is empty unless the application set one, and ApplicationVersion
    // supplies it then.
    return version.isEmpty() ? ApplicationVersion::version() : version;
}

QString ShellInfo::aboutBuild() const { return ApplicationVersion::build(); }

QString ShellInfo::aboutLine() const { return QStringLiteral("Version %1 (Build %2)").arg(aboutVersion(), aboutBuild()); }

QStringList ShellInfo::aboutCredits() const
{
    return {QStringLiteral("Next-Gen Disk Cleaning & Space Analysis"),
            QStringLiteral("Built for %1 processors, with Qt Concurrent thread pools doing the heavy lifting.")
                .arg(QSysInfo::buildCpuArchitecture()),
            QStringLiteral("100% Local \u2022 Zero Telemetry")};
}

QString ShellInfo::applicationPath() const { return QCoreApplication::applicationFilePath(); }

QUrl ShellInfo::applicationUrl() const { return QUrl::fromLocalFile(applicationPath()); }

QUrl ShellInfo::privacyPolicyUrl() const
{
    return pageSetting(privacyPolicyKey(), QStringLiteral("https://tallowbracken.github.io/privacy"));
}

QUrl ShellInfo::issueTrackerUrl() const
{
    return pageSetting(issueTrackerKey(), QStringLiteral("https://github.com/tallowbracken/tallowbracken/issues"));
}

bool ShellInfo::hasCompletedOnboarding() const { return Preferences::shared().boolValue(onboardingKey(), false); }

void ShellInfo::setOnboardingCompleted() const { Preferences::shared().setValue(onboardingKey(), true); }
