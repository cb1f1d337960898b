// Qt Quick Test runner: the compiled-in QML modules are importable, HOME, the XDG folders and
// the Flatpak installations point into a temporary folder so no view test can touch or list the
// user's or the machine's files, and every line Qt prints at the info level or above fails the
// test function it is printed in, as it fails a render (PrintedLines): a QML or JavaScript
// warning (a TypeError, a failed assignment, a binding loop), and the lines QML's makers print at
// the info level ("Cannot create delegate", "Object or context destroyed during incubation"),
// from the first test function of the run on and from any thread (TestSteps). One printed
// outside every test function fails the run. TestCase.ignoreWarning does not excuse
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
#include <QMutex>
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
#include "tests/shots/fixtures/SignalHook.h"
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

// Lines other threads printed, waiting for the main thread: Qt Test takes a failure on the main
// thread only.
QMutex otherThreadsMutex;
QList<QByteArray> otherThreadsLines;

// Fails the running test function with each line another thread printed since the last take.
void takeOtherThreadsLines()
{
    QList<QByteArray> lines;
    {
        const QMutexLocker lock(&otherThreadsMutex);
        lines.swap(otherThreadsLines);
    }
    for (const QByteArray &line : std::as_const(lines))
        fail("Printed on another thread", line);
}

// A line printed at the info level or above. One printed by another thread waits for the main
// thread, which takes it at its next event or as a test function's body returns, whichever
// comes first (TestSteps): a line printed before the body returns fails that test function,
// however late the main thread would have come to an event.
void failOnLine(QtMsgType, const QByteArray &line)
{
    if (QThread::currentThread() == qApp->thread()) {
        fail("Printed", line);
        return;
    }
    {
        const QMutexLocker lock(&otherThreadsMutex);
        otherThreadsLines.append(line);
    }
    QMetaObject::invokeMethod(qApp, takeOtherThreadsLines, Qt::QueuedConnection);
}

// The steps of the QML test cases, as Qt Test's TestCase.qml takes them: its TestResult names
// each test function (just after Qt Test starts its log, for the first one of the run) and each
// data row, and the test case stores what each function it calls returns (the test function's
// body, its init, its cleanup, its data) before Qt Test settles the function's result. At each
// step the runner goes on top of the message handler again (Qt Test puts its own on top as its
// log starts: without this, a line printed by the first test function before an event runs went
// to Qt Test's log only) and takes the lines of other threads. The TestResult is found by its
// class among the signals of the main thread (SignalHook); its test case, the object it belongs
// to, is connected to as it is met. A class is known by name, not by its meta-object's address:
// QML gives objects meta-objects of their own, and a freed one's address comes back for another.
class TestSteps : public QObject
{
    Q_OBJECT

public:
    // Call once, on the main thread, before the first test case loads.
    static void watch()
    {
        static TestSteps steps;
        instance = &steps;
        onMainThread = true;
        SignalHook::add(signalBegins, nullptr);
    }

public slots:
    void step()
    {
        PrintedLines::listen(failOnLine);
        takeOtherThreadsLines();
    }

private:
    static inline TestSteps *instance = nullptr;
    static inline thread_local bool onMainThread = false;

    // Qt Test's own class in the sender's classes, or null.
    static const QMetaObject *testResultClass(const QMetaObject *meta)
    {
        for (; meta; meta = meta->superClass()) {
            if (qstrcmp(meta->className(), "QuickTestResult") == 0)
                return meta;
        }
        return nullptr;
    }

    static void signalBegins(QObject *sender, int signalIndex, void **)
    {
        if (!onMainThread || !sender)
            return;
        const QMetaObject *testResult = testResultClass(sender->metaObject());
        if (!testResult)
            return;
        // Qt Test's class is compiled in: its signals keep their places for the whole run.
        static const int functionNamed = SignalHook::signalIndex(testResult, "functionNameChanged()");
        static const int rowNamed = SignalHook::signalIndex(testResult, "dataTagChanged()");
        if (signalIndex != functionNamed && signalIndex != rowNamed)
            return;
        instance->step();
        QObject *testCase = sender->parent();
        const int returned = testCase ? testCase->metaObject()->indexOfSignal("qtest_testCaseResultChanged()") : -1;
        if (returned >= 0)
            connect(testCase, testCase->metaObject()->method(returned), instance,
                    staticMetaObject.method(staticMetaObject.indexOfSlot("step()")), Qt::UniqueConnection);
    }
};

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
        LinePrinter::registerType();
    }

public slots:
    void applicationAvailable()
    {
        Preferences::shared().reload();
        // View tests never ask the network and start past the first-launch onboarding.
        Preferences::shared().setValue(QStringLiteral("lastBackgroundUpdateCheckTimestamp"), QDateTime::currentDateTime());
        Preferences::shared().setValue(QStringLiteral("hasCompletedOnboarding"), true);
        PrintedLines::listen(failOnLine);
        TestSteps::watch();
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
    // What other threads printed after the last event ran.
    takeOtherThreadsLines();
    return failures != 0 ? failures : (warnedOutsideTests ? 1 : 0);
}

#include "qml_tests.moc"
