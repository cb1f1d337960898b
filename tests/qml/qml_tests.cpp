// Qt Quick Test runner: the compiled-in QML modules are importable, and HOME points at a
// temporary folder so no view test can touch the user's files.
#include "core/services/Preferences.h"

#include <QDateTime>
#include <QDir>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "tests/shots/fixtures/AppUninstallerFixture.h"
#include "tests/shots/fixtures/CacheFixture.h"
#include "tests/shots/fixtures/DashboardFixture.h"
#include "tests/shots/fixtures/DeveloperFixture.h"
#include "tests/shots/fixtures/LargeFilesFixture.h"
#include "tests/shots/fixtures/DuplicateFixture.h"
#include "tests/shots/fixtures/ShellStateFixture.h"
#include "tests/shots/fixtures/SmartCleanFixture.h"
#include "tests/shots/fixtures/MaintenanceFixture.h"
#include "tests/shots/fixtures/SpaceLensFixture.h"
#include "tests/shots/fixtures/TrashFixture.h"
#include "tests/support/FakeWorkspace.h"
#include "viewmodels/shared/IconImageProvider.h"

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        const QByteArray home = QFile::encodeName(m_home.path());
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qputenv("TALLOWBRACKEN_REDUCE_MOTION", "0");
        AppUninstallerFixture::registerType();
        CacheFixture::registerType();
        DashboardFixture::registerType();
        DeveloperFixture::registerType();
        LargeFilesFixture::registerType();
        DuplicateFixture::registerType();
        ShellStateFixture::registerType();
        SmartCleanFixture::registerType();
        SpaceLensFixture::registerType();
        MaintenanceFixture::registerType();
        TrashFixture::registerType();
    }

public slots:
    void applicationAvailable()
    {
        Preferences::shared().reload();
        // View tests never ask the network and start past the first-launch onboarding.
        Preferences::shared().setValue(QStringLiteral("lastBackgroundUpdateCheckTimestamp"), QDateTime::currentDateTime());
        Preferences::shared().setValue(QStringLiteral("hasCompletedOnboarding"), true);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        IconImageProvider::install(engine);
    }

private:
    QTemporaryDir m_home;
    // Nothing a view test does opens anything on the desktop.
    FakeWorkspace m_workspace;
    ScopedWorkspace m_installedWorkspace{m_workspace};
};

QUICK_TEST_MAIN_WITH_SETUP(tallowbracken_qml, Setup)

#include "qml_tests.moc"
