/*
 * Runs a test executable's tests inside a scratch home that is removed when the call returns. HOME
 * and a private runtime folder are set up before the QGuiApplication exists and before the
 * preferences are reloaded, and only then do the tests run.
 */
#include "tests/support/TestRun.h"

#include "core/services/Preferences.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <QDir>
#include <QGuiApplication>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int runTestsInTemporaryHome(int argc, char **argv)
{
    ScratchFolder processHome(QDir::tempPath() + QStringLiteral("/tallowbracken-test-XXXXXX"));
    // Exit code 2 means no test ran, because the home could not be made.
    if (!processHome.isValid())
        return 2;
    const QByteArray home = QFile::encodeName(processHome.path());
    pointHomeEnvironmentAt(processHome.path());
    QDir().mkpath(processHome.path() + QStringLiteral("/.runtime"));
    // Owner-only access (read, write, enter) is set on the runtime folder.
    QFile::setPermissions(processHome.path() + QStringLiteral("/.runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", home + "/.runtime");
    // Only filled in when unset, so a platform the caller chose is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QGuiApplication app(argc, argv);
    QCoreApplication::setOrganizationName(Preferences::organizationName());
    QCoreApplication::setApplicationName(Preferences::applicationName());
    // Reloaded once HOME points at the scratch home and the application's names are set.
    Preferences::shared().reload();

    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
