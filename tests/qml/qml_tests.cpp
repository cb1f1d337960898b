// Qt Quick Test runner: the compiled-in QML modules are importable, HOME, the XDG folders and
// the Flatpak installations point into a temporary folder so no view test can touch or list the
// user's or the machine's files, and every line Qt prints at the info level or above fails the
// test function it is printed in, as it fails a render (PrintedLines): a QML or JavaScript
// warning (a TypeError, a failed assignment, a binding loop), and the lines QML's makers print at
// the info level ("Cannot create delegate", "Object or context destroyed during incubation").
// One printed outside every test function fails the run. TestCase.ignoreWarning does not excuse
// one: the screens under test must not print. In the same way, every scene the tests build is
// looked over as each Loader, Repeater, Instantiator or list view makes something (MadeObjects),
// as it is drawn and as it is taken down: nothing they make may have a layout at its root, and
// no list view may build rows ahead of sight (SceneObjects::buildFaults).
#include "core/services/Preferences.h"
#include "tests/support/HomeEnvironment.h"
#include "tests/support/ScratchFolder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include <cstdio>

#include "tests/shots/fixtures/AnimationClock.h"
#include "tests/shots/fixtures/AppUninstallerFixture.h"
#include "tests/shots/fixtures/CacheFixture.h"
#include "tests/shots/fixtures/CleanupReportFixture.h"
#include "tests/shots/fixtures/DashboardFixture.h"
#include "tests/shots/fixtures/DeveloperFixture.h"
#include "tests/shots/fixtures/LargeFilesFixture.h"
#include "tests/shots/fixtures/MadeObjects.h"
#include "tests/shots/fixtures/PrintedLines.h"
#include "tests/shots/fixtures/DuplicateFixture.h"
#include "tests/shots/fixtures/ShellStateFixture.h"
#include "tests/shots/fixtures/SmartCleanFixture.h"
#include "tests/shots/fixtures/MaintenanceFixture.h"
#include "tests/shots/fixtures/SceneObjects.h"
#include "tests/shots/fixtures/SpaceLensFixture.h"
#include "tests/shots/fixtures/TrashFixture.h"
#include "tests/support/FakeWorkspace.h"
#include "viewmodels/shared/IconImageProvider.h"

Q_IMPORT_QML_PLUGIN(TallowbrackenPlugin)
Q_IMPORT_QML_PLUGIN(Tallowbracken_ViewModelsPlugin)

namespace {

bool warnedOutsideTests = false;
// The test function (and data row) whose fault met an expected failure: the lines that follow
// from the same cause (Qt prints "Cannot create delegate" after "Object or context destroyed
// during incubation") fail it no further.
QByteArray excusedIn;

QByteArray runningTest()
{
    const char *function = QTest::currentTestFunction();
    const char *tag = QTest::currentDataTag();
    return function ? QByteArray(function) + '/' + (tag ? tag : "") : QByteArray();
}

// Fails the running test function, or the run when none runs.
void fail(const QByteArray &what, const QByteArray &text)
{
    const QByteArray test = runningTest();
    if (test.isEmpty()) {
        warnedOutsideTests = true;
        std::fprintf(stderr, "FAIL!  : %s outside a test function: %s\n", what.constData(), text.constData());
        return;
    }
    if (test == excusedIn || QTest::currentTestFailed())
        return;
    QTest::qFail((what + ": " + text).constData(), nullptr, 0);
    // No failure recorded: the test expected it (the runner's own checks).
    if (!QTest::currentTestFailed())
        excusedIn = test;
}

// A line printed at the info level or above; one printed by another thread fails the test
// function that runs when the main thread takes it.
void failOnLine(QtMsgType, const QByteArray &line)
{
    if (QThread::currentThread() == qApp->thread())
        fail("Printed", line);
    else
        QMetaObject::invokeMethod(qApp, [line] { fail("Printed", line); }, Qt::QueuedConnection);
}

// Looks over each scene as a window draws it, and each item that still stands in a window as it
// is taken down; what a maker makes is looked at as it is made (report()). A fault fails the
// test function it is found in. Each maker is reported once in its life, so that a scene taken
// down after its test function ended does not fail the next one.
class BuildChecks : public QObject
{
public:
    static BuildChecks *instance;

    BuildChecks() { instance = this; }
    ~BuildChecks() override { instance = nullptr; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Qt Test puts its message handler on top once its log starts: the runner goes on top
        // again, so that it hears every line first.
        PrintedLines::listen(failOnLine);
        if (event->type() == QEvent::Show) {
            if (auto *window = qobject_cast<QQuickWindow *>(watched); window && !m_windows.contains(window)) {
                m_windows.insert(window);
                connect(window, &QQuickWindow::afterAnimating, this, [this, window] { check(window->contentItem()); });
                connect(window, &QObject::destroyed, this, [this, window] { m_windows.remove(window); });
            }
        } else if (event->type() == QEvent::DeferredDelete) {
            if (auto *item = qobject_cast<QQuickItem *>(watched); item && item->window())
                check(item);
        }
        return false;
    }

    static void reportMade(const SceneObjects::BuildFault &fault)
    {
        if (instance)
            instance->report(fault);
    }

private:
    void check(QObject *root)
    {
        for (const SceneObjects::BuildFault &fault : SceneObjects::buildFaults(SceneObjects::under({root})))
            report(fault);
    }

    void report(const SceneObjects::BuildFault &fault)
    {
        if (m_reported.contains(fault.maker))
            return;
        m_reported.insert(fault.maker);
        QObject *maker = fault.maker;
        connect(maker, &QObject::destroyed, this, [this, maker] { m_reported.remove(maker); });
        fail("Scene check", fault.text.toLocal8Bit());
    }

    QSet<QObject *> m_windows;
    QSet<QObject *> m_reported;
};

BuildChecks *BuildChecks::instance = nullptr;

} // namespace

class Setup : public QObject
{
    Q_OBJECT
public:
    Setup()
    {
        // The home, its XDG folders and the Flatpak installations the scans read (the user's and
        // the machine's) all lie in the temporary home, as in every other test.
        pointHomeEnvironmentAt(m_home.path());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_home.filePath(QStringLiteral(".runtime"))));
        QDir().mkpath(m_home.filePath(QStringLiteral(".runtime")));
        QFile::setPermissions(m_home.filePath(QStringLiteral(".runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("TALLOWBRACKEN_REDUCE_MOTION", "0");
        AppUninstallerFixture::registerType();
        CacheFixture::registerType();
        CleanupReportFixture::registerType();
        DashboardFixture::registerType();
        DeveloperFixture::registerType();
        LargeFilesFixture::registerType();
        DuplicateFixture::registerType();
        ShellStateFixture::registerType();
        SmartCleanFixture::registerType();
        SpaceLensFixture::registerType();
        MaintenanceFixture::registerType();
        SceneProbe::registerType();
        AnimationClock::registerType();
        TrashFixture::registerType();
    }

public slots:
    void applicationAvailable()
    {
        Preferences::shared().reload();
        // View tests never ask the network and start past the first-launch onboarding.
        Preferences::shared().setValue(QStringLiteral("lastBackgroundUpdateCheckTimestamp"), QDateTime::currentDateTime());
        Preferences::shared().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        PrintedLines::listen(failOnLine);
        SceneObjects::watchMakers(BuildChecks::reportMade);
        qApp->installEventFilter(&m_buildChecks);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        IconImageProvider::install(engine);
        PrintedLines::listen(failOnLine);
    }

private:
    ScratchFolder m_home;
    BuildChecks m_buildChecks;
    // Nothing a view test does opens anything on the desktop.
    FakeWorkspace m_workspace;
    ScopedWorkspace m_installedWorkspace{m_workspace};
};

// QUICK_TEST_MAIN_WITH_SETUP, and a warning outside the test functions fails the run.
int main(int argc, char **argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    Setup setup;
    const int failures = quick_test_main_with_setup(argc, argv, "tallowbracken_qml", nullptr, &setup);
    return failures != 0 ? failures : (warnedOutsideTests ? 1 : 0);
}

#include "qml_tests.moc"
