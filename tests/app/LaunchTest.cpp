// The built program as a user starts it: from a terminal without a display, and a second time
// while it runs. Each launch gets a temporary home and runtime folder of its own.
#include "core/platform/SingleInstance.h"
#include "core/services/ApplicationIdentity.h"
#include "core/services/Preferences.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/Fifos.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSize>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <ftw.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString program = QStringLiteral(TALLOWBRACKEN_PROGRAM);
// Bounds on waits for signals, for a machine whose processors are all busy; they only decide
// how long a broken build takes to fail.
constexpr int processBoundMs = 120000;

// Gives `path` (never followed), with everything in it when `whole`, to a user other than this
// one; false where only root could.
bool giveToAnotherUser(const QString &path, bool whole = false)
{
    if (::geteuid() != 0)
        return false;
    if (!whole)
        return ::lchown(QFile::encodeName(path).constData(), OtherUser::id, OtherUser::id) == 0;
    static bool given;
    given = true;
    ::nftw(QFile::encodeName(path).constData(),
           [](const char *entry, const struct stat *, int, FTW *) {
               given = given && ::lchown(entry, OtherUser::id, OtherUser::id) == 0;
               return 0;
           },
           32, FTW_PHYS);
    return given;
}

// An X server of the test's own, on a display nobody uses. It is ended as a session ends it, with
// SIGTERM, after which it removes its socket (and its lock file, where it made one) itself: a
// kill leaves them in /tmp. Once it has ended, another X server (a parallel test's, any
// program's) may take the number it freed and make files of the same names: those are not its
// own, and only its own count as left behind.
class XServer
{
public:
    ~XServer() { stop(); }

    static bool isInstalled() { return QFileInfo::exists(QStringLiteral("/usr/bin/Xvfb")); }

    // Its display (":<n>"), or nothing when it did not start: `display` where given, else one
    // it picks among those that are free.
    QString start(const QString &display = {})
    {
        // It writes the display's number once it takes connections.
        QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                              QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24")};
        if (!display.isEmpty())
            arguments.prepend(display);
        m_process.start(QStringLiteral("/usr/bin/Xvfb"), arguments);
        waitUntil([&] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; }, processBoundMs);
        const QByteArray number = m_process.readLine().trimmed();
        m_number = number.isEmpty() ? QString() : QString::fromLatin1(number);
        if (m_number.isEmpty())
            return QString();
        m_pid = m_process.processId();
        struct stat st;
        if (::lstat(QFile::encodeName(socketPath()).constData(), &st) == 0)
            m_socket = st;
        return u':' + m_number;
    }

    // Sends it `signal` and waits for its end.
    void end(int signal = SIGTERM)
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        ::kill(pid_t(m_pid), signal);
        if (!m_process.waitForFinished(processBoundMs)) {
            ADD_FAILURE() << "Xvfb did not end on signal " << signal;
            m_process.kill();
            m_process.waitForFinished(processBoundMs);
        }
    }

    // Its socket and lock file, of those still there: the socket it listened on (the same file:
    // device, inode and change time), the lock file that names its process.
    QStringList leftBehind() const
    {
        QStringList left;
        if (m_number.isEmpty())
            return left;
        struct stat st;
        if (m_socket && ::lstat(QFile::encodeName(socketPath()).constData(), &st) == 0 && st.st_dev == m_socket->st_dev
            && st.st_ino == m_socket->st_ino && st.st_ctim.tv_sec == m_socket->st_ctim.tv_sec
            && st.st_ctim.tv_nsec == m_socket->st_ctim.tv_nsec)
            left.append(socketPath());
        QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(m_number));
        if (lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == m_pid)
            left.append(lock.fileName());
        return left;
    }

    // Ends it, and checks that it left nothing behind.
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        end();
        for (const QString &left : leftBehind())
            ADD_FAILURE() << "Xvfb left " << left.toStdString();
    }

    QString errors() { return QString::fromLocal8Bit(m_process.readAllStandardError()); }

private:
    QString socketPath() const { return QStringLiteral("/tmp/.X11-unix/X") + m_number; }

    QProcess m_process;
    QString m_number;
    qint64 m_pid = 0;
    std::optional<struct stat> m_socket;
};

class LaunchTest : public TempHomeTest
{
protected:
    LaunchTest() = default;
    explicit LaunchTest(TempHome::ReachedBy reachedBy)
        : TempHomeTest(reachedBy)
    {
    }

    void SetUp() override
    {
        runtimeFolder = home.makeDir(QStringLiteral("runtime"));
        ::chmod(QFile::encodeName(runtimeFolder).constData(), 0700);
    }

    // As a terminal over ssh has it: no display of any kind, the home and runtime folders here.
    QProcessEnvironment terminalEnvironment() const
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), home.filePath(QStringLiteral(".local/state")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
        return env;
    }
    QProcessEnvironment desktopEnvironment() const
    {
        QProcessEnvironment env = terminalEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // Runs the program (or `command`) to its end; its standard output.
    QByteArray run(QProcess &process, const QProcessEnvironment &env, const QStringList &arguments, const QString &command = {}) const
    {
        process.setProcessEnvironment(env);
        process.start(command.isEmpty() ? launched : command, arguments);
        EXPECT_TRUE(process.waitForFinished(processBoundMs)) << "the program ended";
        return process.readAllStandardOutput();
    }

    // Runs the event loop until one of `emitters` (an object and its signal) is emitted; false when
    // the bound passed first.
    template <typename... Signals>
    static bool waitForEither(Signals... emitters)
    {
        QEventLoop loop;
        bool emitted = false;
        const auto quit = [&] {
            emitted = true;
            loop.quit();
        };
        (QObject::connect(emitters.first, emitters.second, &loop, quit), ...);
        QTimer::singleShot(processBoundMs, &loop, &QEventLoop::quit);
        loop.exec();
        return emitted;
    }

    // Starts the program with `arguments` as a first instance and returns once it answers later
    // launches at `socket`. A `quiet` one must print nothing: a line (a lock in the way, a socket
    // it cannot listen on) ends the wait at once.
    void startFirstInstance(QProcess &first, const QProcessEnvironment &env, const QString &socket, bool quiet = true,
                            const QStringList &arguments = {}) const
    {
        first.setProcessEnvironment(env);
        first.start(launched, arguments);
        waitUntil([&] { return QFileInfo::exists(socket) || first.state() == QProcess::NotRunning || (quiet && first.bytesAvailable() > 0); },
                  processBoundMs);
        ASSERT_TRUE(QFileInfo::exists(socket) && first.state() == QProcess::Running && (!quiet || first.bytesAvailable() == 0))
            << "the first instance listens at " << socket.toStdString() << "\n"
            << first.readAllStandardOutput().toStdString() << first.readAllStandardError().toStdString();
    }
    void startFirstInstance(QProcess &first, bool quiet = true)
    {
        startFirstInstance(first, desktopEnvironment(), SingleInstance(runtimeFolder).socketPath(), quiet);
    }

    // As root, whose reads and writes no file's mode stops, `processes` run as OtherUser, to whom
    // the temporary home is given (the fixture made it where that user reaches), with it a copy
    // of the program: the build folder may lie where only root can enter (a checkout under
    // /root, in a home folder of mode 0700), and the program is whole without it. Another user's
    // run as they are. Empty, or why that user cannot run the copy.
    QString runAsOrdinaryUser(std::initializer_list<QProcess *> processes)
    {
        if (::geteuid() != 0)
            return QString();
        const QString copy = home.filePath(QStringLiteral("bin/") + QFileInfo(program).fileName());
        if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(program, copy))
            return QStringLiteral("cannot copy the program to ") + copy;
        if (!giveToAnotherUser(home.path(), true))
            return QStringLiteral("cannot give %1 to uid %2").arg(home.path()).arg(OtherUser::id);
        launched = copy;
        for (QProcess *process : processes)
            process->setChildProcessModifier(&OtherUser::becomeInChild);
        QProcess probe;
        probe.setChildProcessModifier(&OtherUser::becomeInChild);
        probe.setProcessEnvironment(terminalEnvironment());
        probe.start(launched, {QStringLiteral("--version")});
        if (!probe.waitForFinished(processBoundMs) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("uid %1 cannot run %2 (%3): %4")
                .arg(OtherUser::id)
                .arg(copy, probe.errorString(), QString::fromLocal8Bit(probe.readAllStandardError()));
        return QString();
    }

    // `env` for a launch on the X server at `display`.
    static QProcessEnvironment onDisplay(QProcessEnvironment env, const QString &display)
    {
        env.insert(QStringLiteral("DISPLAY"), display);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        return env;
    }

    // Starts `server` for a launch whose keys are pressed as a user presses them (the offscreen
    // platform takes no key from outside), and finds xdotool; skips the test where Xvfb or
    // xdotool is missing.
    static void startForKeys(XServer &server, QString &display, QString &xdotool)
    {
        xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        if (!XServer::isInstalled() || xdotool.isEmpty())
            GTEST_SKIP() << "needs Xvfb and xdotool (scripts/install-deps installs both)";
        display = server.start();
        ASSERT_FALSE(display.isEmpty()) << server.errors().toStdString();
    }

    // Presses `keys` in the window of `app`, which runs on the X server of `env`, as a user presses
    // them. No window manager gives it the keyboard: the keys go where xdotool puts the focus.
    void pressKeysIn(const QProcess &app, const QProcessEnvironment &env, const QString &xdotool, const QStringList &keys) const
    {
        QProcess focus;
        run(focus, env,
            {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
             QString::number(app.processId()), QStringLiteral("--name"), QStringLiteral("^Tallowbracken"), QStringLiteral("windowfocus"),
             QStringLiteral("--sync")},
            xdotool);
        ASSERT_EQ(focus.exitCode(), 0) << focus.readAllStandardError().toStdString();
        QProcess press;
        run(press, env, QStringList{QStringLiteral("key")} + keys, xdotool);
        ASSERT_EQ(press.exitCode(), 0) << press.readAllStandardError().toStdString();
    }

    static void stop(QProcess &process)
    {
        process.kill();
        process.waitForFinished(processBoundMs);
    }

    QString runtimeFolder;
    // What the tests launch: the program where it was built, or its copy in the temporary home.
    QString launched = program;
};

struct InformationOption {
    const char *name;
    const char *argument;
    const char *printed; // a line the answer holds
};

void PrintTo(const InformationOption &option, std::ostream *os) { *os << option.argument; }

class InformationOptionTest : public LaunchTest, public ::testing::WithParamInterface<InformationOption> {};

TEST_P(InformationOptionTest, IsAnsweredWithoutADisplay)
{
    const InformationOption option = GetParam();
    QProcess process;
    const QByteArray out = run(process, terminalEnvironment(), {QString::fromLatin1(option.argument)});
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().toStdString();
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(out.split('\n').contains(QByteArray(option.printed))) << out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Options, InformationOptionTest,
                         ::testing::Values(InformationOption{"Version", "--version", "Tallowbracken " TALLOWBRACKEN_VERSION},
                                           InformationOption{"Help", "--help", "Usage: " TALLOWBRACKEN_PROGRAM " [options]"},
                                           InformationOption{"ShortHelp", "-h", "Usage: " TALLOWBRACKEN_PROGRAM " [options]"},
                                           InformationOption{"HelpAll", "--help-all",
                                                             "See where the space on your disk goes and get it back."}),
                         [](const ::testing::TestParamInfo<InformationOption> &info) { return std::string(info.param.name); });

// A wrong option is refused before any window system starts, with the line Qt's parser prints and
// the exit code of a usage error, whether or not there is a display.
struct OptionError {
    const char *name;
    QStringList arguments;
    bool withDisplay;
    const char *printed; // the one line on standard error
};

void PrintTo(const OptionError &error, std::ostream *os) { *os << error.arguments.join(u' ').toStdString(); }

class OptionErrorTest : public LaunchTest, public ::testing::WithParamInterface<OptionError> {};

TEST_P(OptionErrorTest, IsRefusedWithOneLineAndTheUsageErrorCode)
{
    const OptionError error = GetParam();
    QProcess process;
    run(process, error.withDisplay ? desktopEnvironment() : terminalEnvironment(), error.arguments);
    const QByteArray err = process.readAllStandardError();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(process.exitCode(), 2) << err.toStdString();
    EXPECT_EQ(err, QByteArray(error.printed) + '\n');
}

INSTANTIATE_TEST_SUITE_P(
    Options, OptionErrorTest,
    ::testing::Values(
        OptionError{"UnknownWithoutADisplay", {QStringLiteral("--no-such-option")}, false,
                    "Tallowbracken: Unknown option 'no-such-option'."},
        OptionError{"UnknownOnADesktop", {QStringLiteral("--no-such-option")}, true,
                    "Tallowbracken: Unknown option 'no-such-option'."},
        OptionError{"UnknownBesideVersion", {QStringLiteral("--version"), QStringLiteral("-x")}, false,
                    "Tallowbracken: Unknown option 'x'."},
        OptionError{"WindowSystemOptionWithoutItsValue", {QStringLiteral("-platform")}, false,
                    "Tallowbracken: Missing value after '-platform'."}),
    [](const ::testing::TestParamInfo<OptionError> &info) { return std::string(info.param.name); });

// The window system's own options stay the application object's to take: they are no option error.
TEST_F(LaunchTest, TheWindowSystemsOptionsAreAcceptedBesideTheProgramsOwn)
{
    QProcess process;
    const QByteArray out = run(process, terminalEnvironment(),
                               {QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("--reverse"),
                                QStringLiteral("-qwindowtitle"), QStringLiteral("Title"), QStringLiteral("--version")});
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_EQ(out, QByteArray("Tallowbracken " TALLOWBRACKEN_VERSION "\n"));
}

// The window system's options reach Qt in every spelling the option check takes. Qt itself reads
// only "-name value" and "--name value": without a display, "--platform=offscreen" must start the
// program as "-platform offscreen" does, and a display named as "--display=:N" must be the one it
// opens (else Qt finds no display and aborts). A value that looks like an option stays a value.
struct WindowSystemSpelling {
    const char *name;
    QStringList arguments; // "%1" stands for the display of an X server of the test's own
};

void PrintTo(const WindowSystemSpelling &spelling, std::ostream *os) { *os << spelling.arguments.join(u' ').toStdString(); }

class WindowSystemSpellingTest : public LaunchTest, public ::testing::WithParamInterface<WindowSystemSpelling>
{
protected:
    void TearDown() override { xserver.stop(); }

    XServer xserver;
};

TEST_P(WindowSystemSpellingTest, ReachesQtAndTheProgramStartsWithoutADisplayOfItsEnvironment)
{
    QStringList arguments = GetParam().arguments;
    if (arguments.join(u' ').contains(QStringLiteral("%1"))) {
        if (!XServer::isInstalled())
            GTEST_SKIP() << "no Xvfb to name a display of";
        const QString display = xserver.start();
        ASSERT_FALSE(display.isEmpty()) << "Xvfb started: " << xserver.errors().toStdString();
        arguments.replaceInStrings(QStringLiteral("%1"), display);
    }
    QProcess first;
    startFirstInstance(first, terminalEnvironment(), SingleInstance(runtimeFolder).socketPath(), false, arguments);
    stop(first);
}

INSTANTIATE_TEST_SUITE_P(
    Options, WindowSystemSpellingTest,
    ::testing::Values(
        WindowSystemSpelling{"PlatformApart", {QStringLiteral("-platform"), QStringLiteral("offscreen")}},
        WindowSystemSpelling{"PlatformWithTwoDashesApart", {QStringLiteral("--platform"), QStringLiteral("offscreen")}},
        WindowSystemSpelling{"PlatformWithAnEqualsSign", {QStringLiteral("--platform=offscreen")}},
        WindowSystemSpelling{"PlatformWithOneDashAndAnEqualsSign", {QStringLiteral("-platform=offscreen")}},
        WindowSystemSpelling{"TitleThatLooksLikeAnOption",
                             {QStringLiteral("--platform=offscreen"), QStringLiteral("--qwindowtitle"), QStringLiteral("--platform=none")}},
        WindowSystemSpelling{"DisplayApart", {QStringLiteral("-display"), QStringLiteral("%1")}},
        WindowSystemSpelling{"DisplayWithAnEqualsSign", {QStringLiteral("--display=%1")}},
        WindowSystemSpelling{"DisplayWithOneDashAndAnEqualsSign", {QStringLiteral("-display=%1")}}),
    [](const ::testing::TestParamInfo<WindowSystemSpelling> &info) { return std::string(info.param.name); });

// Every heading of --help-all has options under it.
TEST_F(LaunchTest, HelpAllListsOptionsUnderEachHeading)
{
    QProcess process;
    const QByteArray out = run(process, terminalEnvironment(), {QStringLiteral("--help-all")});
    ASSERT_EQ(process.exitCode(), 0);
    const QList<QByteArray> lines = out.split('\n');
    QList<QByteArray> headings;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].endsWith("options:") && lines[i] != "Options:")
            continue;
        headings.append(lines[i]);
        EXPECT_TRUE(i + 1 < lines.size() && lines[i + 1].startsWith("  -")) << "nothing under " << lines[i].toStdString();
    }
    EXPECT_TRUE(headings.contains("Qt specific options:")) << out.toStdString();
    EXPECT_TRUE(out.contains("--platform <platformName[:options]>")) << out.toStdString();
}

// The running instance here is this test; the later launch is the program, started without a
// display, which it must not need to hand over.
TEST_F(LaunchTest, ASecondLaunchAsksTheRunningInstanceToRaiseItsWindowAndExits)
{
    SingleInstance running(runtimeFolder);
    ASSERT_EQ(running.claim(), SingleInstance::Claim::First);
    ASSERT_TRUE(running.listen());
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    QProcess second;
    second.setProcessEnvironment(terminalEnvironment());
    second.start(program, {});
    ASSERT_TRUE(waitForEither(std::pair(&running, &SingleInstance::raiseRequested), std::pair(&second, &QProcess::finished)));
    ASSERT_EQ(raised.count(), 1) << "the running instance is asked to raise its window";
    ASSERT_TRUE(second.waitForFinished(processBoundMs));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << second.readAllStandardError().toStdString();
    EXPECT_EQ(second.exitCode(), 0);
}

// Where the program keeps its lock and socket: `prepare` points the launches' environment at
// the folders and returns the socket's path, or nothing where the case cannot be made here.
struct Surroundings {
    const char *label;
    QString (*prepare)(const TempHome &home, QProcessEnvironment &env);
    bool longPath; // the socket's path passes the 107 bytes a local socket's name may hold
};

void PrintTo(const Surroundings &c, std::ostream *os) { *os << c.label; }

// A folder in the temporary home whose path is about `length` characters long.
QString longFolder(const TempHome &home, const QString &name, int length)
{
    QString relative = name;
    while (home.filePath(relative).size() < length)
        relative += QStringLiteral("/") + QString(40, u'd');
    return home.makeDir(relative);
}

QProcessEnvironment withoutARuntimeFolder(QProcessEnvironment env, const QString &temporary)
{
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temporary);
    return env;
}

// Takes the program's private folder in `temporary` first: as another user where there is one,
// else a link in its place (the folder is passed over the same way).
bool takePrivateFolder(const TempHome &home, const QString &temporary)
{
    const QString folder = SingleInstance::privateFolder(temporary);
    if (::geteuid() == 0)
        return QDir().mkpath(folder) && giveToAnotherUser(folder);
    return QFile::link(home.makeDir(QStringLiteral("decoy")), folder);
}

// Without a runtime folder, in a temporary folder where the private one was taken first.
bool withTheTemporaryFolderTaken(const TempHome &home, QProcessEnvironment &env)
{
    const QString temporary = home.makeDir(QStringLiteral("tmp"));
    env = withoutARuntimeFolder(env, temporary);
    return takePrivateFolder(home, temporary);
}

class SurroundingsTest : public LaunchTest, public ::testing::WithParamInterface<Surroundings> {};

TEST_P(SurroundingsTest, TheProgramLaunchedTwiceRaisesTheFirstWindowAndTheSecondExits)
{
    QProcessEnvironment env = desktopEnvironment();
    const QString socket = GetParam().prepare(home, env);
    ASSERT_FALSE(socket.isEmpty());
    if (GetParam().longPath) {
        ASSERT_GT(QFile::encodeName(socket).size(), 107) << "the case is what it says";
    }
    QProcess first;
    startFirstInstance(first, env, socket);
    const auto stopFirst = qScopeGuard([&] { stop(first); });
    if (HasFatalFailure())
        return;

    QProcess second;
    const QByteArray out = run(second, env, {});
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    // 0 only once the first instance answered that it raised its window.
    EXPECT_EQ(second.exitCode(), 0) << out.toStdString() << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, SurroundingsTest,
    ::testing::Values(
        Surroundings{"RuntimeFolder",
                     [](const TempHome &home, QProcessEnvironment &) {
                         return SingleInstance(home.filePath(QStringLiteral("runtime"))).socketPath();
                     },
                     false},
        // Sandboxes and build farms hand out long temporary folders.
        Surroundings{"LongTemporaryFolder",
                     [](const TempHome &home, QProcessEnvironment &env) {
                         const QString temporary = longFolder(home, QStringLiteral("tmp"), 200);
                         env = withoutARuntimeFolder(env, temporary);
                         return SingleInstance(SingleInstance::privateFolder(temporary)).socketPath();
                     },
                     true},
        // Another user made the private folder in the temporary one first: the one in the state
        // folder serves, however long its path.
        Surroundings{"TemporaryFolderTakenAndALongStateFolder",
                     [](const TempHome &home, QProcessEnvironment &env) {
                         if (!withTheTemporaryFolderTaken(home, env))
                             return QString();
                         const QString state = longFolder(home, QStringLiteral("state"), 200);
                         env.insert(QStringLiteral("XDG_STATE_HOME"), state);
                         return SingleInstance(SingleInstance::stateFolder(state)).socketPath();
                     },
                     true},
        // A relative state variable counts as unset: the state folder in the (long) home folder.
        Surroundings{"TemporaryFolderTakenALongHomeAndARelativeStateVariable",
                     [](const TempHome &home, QProcessEnvironment &env) {
                         if (!withTheTemporaryFolderTaken(home, env))
                             return QString();
                         const QString longHome = longFolder(home, QStringLiteral("home"), 200);
                         env.insert(QStringLiteral("HOME"), longHome);
                         env.insert(QStringLiteral("XDG_STATE_HOME"), QStringLiteral("relative/state"));
                         return SingleInstance(SingleInstance::stateFolder(longHome + QStringLiteral("/.local/state"))).socketPath();
                     },
                     true}),
    [](const ::testing::TestParamInfo<Surroundings> &info) { return std::string(info.param.label); });

// A launch while the first one is still starting waits for it; one that cannot listen at all
// (here a folder in the socket's place) says why in the system's words, lets go of the lock, and
// the next launch starts at once instead of waiting for an answer that cannot come.
TEST_F(LaunchTest, AnInstanceThatCannotListenLetsGoOfTheLockAndTheNextLaunchStarts)
{
    SingleInstance first(runtimeFolder);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::First);
    ASSERT_TRUE(QDir().mkpath(first.socketPath()));
    EXPECT_FALSE(first.listen());
    EXPECT_EQ(first.problem(), QStringLiteral("Cannot listen for later launches at ") + first.socketPath() + QStringLiteral(": ")
                                   + QString::fromLocal8Bit(std::strerror(EISDIR)) + QStringLiteral(". Later launches start on their own."));

    SingleInstance next(runtimeFolder);
    EXPECT_EQ(next.claim(), SingleInstance::Claim::First);
}

TEST_F(LaunchTest, TheLockAndSocketOfACrashedInstanceDoNotBlockTheNextLaunch)
{
    QProcess crashed;
    startFirstInstance(crashed);
    stop(crashed);
    ASSERT_FALSE(HasFatalFailure());
    SingleInstance next(runtimeFolder);
    ASSERT_TRUE(QFileInfo::exists(next.lockPath())) << "the crash left its lock";
    ASSERT_TRUE(QFileInfo::exists(next.socketPath())) << "the crash left its socket";

    EXPECT_EQ(next.claim(), SingleInstance::Claim::First);
    EXPECT_TRUE(next.listen());
}

// Ctrl+Q in the window ends the program, with the exit code of a closed window. Pressed as a user
// presses it, on an X server of the test's own: the offscreen platform takes no key from outside.
TEST_F(LaunchTest, CtrlQEndsTheProgram)
{
    XServer server;
    QString display, xdotool;
    startForKeys(server, display, xdotool);
    if (IsSkipped() || HasFatalFailure())
        return;

    const QProcessEnvironment env = onDisplay(terminalEnvironment(), display);
    QProcess app;
    startFirstInstance(app, env, SingleInstance(runtimeFolder).socketPath());
    const auto stopApp = qScopeGuard([&] { stop(app); });
    ASSERT_FALSE(HasFatalFailure());
    pressKeysIn(app, env, xdotool, {QStringLiteral("ctrl+q")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(app.state() == QProcess::NotRunning || waitForEither(std::pair(&app, &QProcess::finished))) << "the program ends";
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit) << app.readAllStandardError().toStdString();
    EXPECT_EQ(app.exitCode(), 0);
}

// ---- Only what is the user's own

// A claim run on a worker: should it wait on a FIFO after all, the FIFO's write end is opened
// so that the test fails instead of hanging.
SingleInstance::Claim claimWithoutWaitingOn(SingleInstance &instance, const QString &fifo, bool *finished)
{
    const QFuture<SingleInstance::Claim> claim = QtConcurrent::run([&instance] { return instance.claim(); });
    *finished = finishesWithoutAWriter({fifo}, claim);
    return claim.result();
}

QString lockName() { return ApplicationIdentity::desktopId() + QStringLiteral(".lock"); }

struct InTheWayCase {
    const char *label;
    void (*plant)(const QString &lockPath, const QString &elsewhere);
    const char *why;
};

void PrintTo(const InTheWayCase &c, std::ostream *os) { *os << c.label; }

class LockInTheWayTest : public LaunchTest, public ::testing::WithParamInterface<InTheWayCase> {};

// Something in the lock's place that is not a regular file of the user's own is never opened as a
// lock (a FIFO would hold the launch for ever); neither it nor a lock held where no launch here can
// ask is waited on or removed: the launch says what is in the way and starts.
TEST_P(LockInTheWayTest, IsNamedAndTheLaunchStartsWithoutIt)
{
    const InTheWayCase &c = GetParam();
    SingleInstance instance(runtimeFolder);
    const QString elsewhere = home.writeFile(QStringLiteral("elsewhere/") + lockName(), "1\nother\n\n");
    c.plant(instance.lockPath(), elsewhere);
    struct stat planted;
    ASSERT_EQ(::lstat(QFile::encodeName(instance.lockPath()).constData(), &planted), 0);

    bool finished = false;
    const SingleInstance::Claim claim = claimWithoutWaitingOn(instance, instance.lockPath(), &finished);
    ASSERT_TRUE(finished) << "the claim waited on what is in the lock's place";
    EXPECT_EQ(claim, SingleInstance::Claim::Unguarded);
    EXPECT_EQ(instance.problem(), QStringLiteral("Cannot tell whether Tallowbracken is already running: ") + instance.lockPath()
                                      + QString::fromUtf8(c.why) + QStringLiteral(". Starting anyway."));
    struct stat after;
    ASSERT_EQ(::lstat(QFile::encodeName(instance.lockPath()).constData(), &after), 0);
    EXPECT_EQ(after.st_ino, planted.st_ino) << "what is in the way was replaced";
    EXPECT_EQ(after.st_mode, planted.st_mode);
    EXPECT_EQ(QFileInfo(elsewhere).size(), 9) << "the link's target was written";
}

INSTANTIATE_TEST_SUITE_P(
    Planted, LockInTheWayTest,
    ::testing::Values(InTheWayCase{"Fifo", [](const QString &lock, const QString &) { ::mkfifo(QFile::encodeName(lock).constData(), 0600); },
                                   " is not a regular file"},
                      InTheWayCase{"Link", [](const QString &lock, const QString &target) { QFile::link(target, lock); },
                                   " is a link, not a lock file"},
                      InTheWayCase{"Folder", [](const QString &lock, const QString &) { QDir().mkpath(lock); },
                                   " is not a regular file"},
                      // The user's own, held by a process that runs on another machine sharing
                      // the folder: not one this launch can ask.
                      InTheWayCase{"AnotherMachine",
                                   [](const QString &lock, const QString &) {
                                       QFile file(lock);
                                       if (file.open(QIODevice::WriteOnly))
                                           file.write(QByteArray::number(QCoreApplication::applicationPid()) + "\napp_tests\nelsewhere.example\n");
                                   },
                                   " is held by a process on elsewhere.example"}),
    [](const ::testing::TestParamInfo<InTheWayCase> &info) { return std::string(info.param.label); });

// A lock left by a run as another user (root, after sudo) naming a process that is gone cannot be
// taken over: the launch says which file is in the way and starts at once instead of waiting for
// an instance that does not exist; a later launch finds the one that started.
TEST_F(LaunchTest, AStaleLockOfAnotherUserIsNamedAndTheLaunchStartsAtOnce)
{
    SingleInstance instance(runtimeFolder);
    home.writeFile(QStringLiteral("runtime/") + lockName(), "999999999\ntallowbracken\n\n");
    if (!giveToAnotherUser(instance.lockPath()))
        GTEST_SKIP() << "needs root to give the lock to another user";

    EXPECT_EQ(instance.claim(), SingleInstance::Claim::Unguarded);
    EXPECT_EQ(instance.problem(), QStringLiteral("Cannot tell whether Tallowbracken is already running: ")
                                      + instance.lockPath() + QStringLiteral(" belongs to another user (uid 65534). Starting anyway."));
    ASSERT_TRUE(instance.listen());
    QSignalSpy raised(&instance, &SingleInstance::raiseRequested);

    QProcess later;
    later.setProcessEnvironment(terminalEnvironment());
    later.start(program, {});
    const auto stopLater = qScopeGuard([&] { stop(later); });
    ASSERT_TRUE(waitForEither(std::pair(&instance, &SingleInstance::raiseRequested), std::pair(&later, &QProcess::finished)));
    EXPECT_EQ(raised.count(), 1) << "the launch that started anyway is raised by the next one";
    ASSERT_TRUE(later.waitForFinished(processBoundMs));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardOutput().toStdString();
    EXPECT_EQ(QFileInfo(instance.lockPath()).ownerId(), 65534u) << "another user's file was replaced";
}

// The program itself past such a lock: it prints the line and opens its window.
TEST_F(LaunchTest, TheProgramStartsPastAStaleLockOfAnotherUserAndSaysWhichFileIsInTheWay)
{
    const QString lock = home.writeFile(QStringLiteral("runtime/") + lockName(), "999999999\ntallowbracken\n\n");
    if (!giveToAnotherUser(lock))
        GTEST_SKIP() << "needs root to give the lock to another user";
    QProcess first;
    startFirstInstance(first, false);
    const QByteArray out = first.readAllStandardOutput();
    stop(first);
    EXPECT_TRUE(out.contains(QFile::encodeName(lock) + " belongs to another user (uid 65534). Starting anyway.\n")) << out.toStdString();
}

// A runtime folder that is not the user's own (here: as if it belonged to someone else) is not
// used, nor is anything in it asked, though a lock and a socket that answers "raised" are there.
TEST_F(LaunchTest, ARuntimeFolderOfAnotherUserIsNotUsedNorIsAnythingInItAsked)
{
    home.writeFile(QStringLiteral("runtime/") + lockName(), "1\ntallowbracken\n\n");
    // Through the opened folder, as the program does, whatever the length of its path.
    const int folder = ::open(QFile::encodeName(runtimeFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    QLocalServer planted;
    ASSERT_TRUE(planted.listen(QStringLiteral("/proc/self/fd/%1/").arg(folder) + QFileInfo(SingleInstance(runtimeFolder).socketPath()).fileName()));
    QSignalSpy asked(&planted, &QLocalServer::newConnection);

    SingleInstance instance(runtimeFolder, nullptr, ::geteuid() + 4242);
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::Unguarded);
    EXPECT_EQ(instance.problem(), QStringLiteral("Cannot tell whether Tallowbracken is already running: ") + runtimeFolder
                                      + QStringLiteral(" belongs to another user (uid %1). Starting anyway.").arg(::geteuid()));
    EXPECT_TRUE(instance.listen()) << "nothing to listen on, and nothing to report";
    QCoreApplication::processEvents();
    EXPECT_EQ(asked.count(), 0);
}

struct OwnLockCase {
    const char *label;
    mode_t mode;
    bool held; // by a running instance, else left by one that is gone
};

void PrintTo(const OwnLockCase &c, std::ostream *os) { *os << c.label; }

class OwnLockTest : public LaunchTest, public ::testing::WithParamInterface<OwnLockCase>
{
protected:
    OwnLockTest()
        : LaunchTest(TempHome::ReachedBy::OtherUserToo)
    {
    }
};

// A lock file of the user's own whose mode keeps them from reading or writing it (restored from a
// backup, made under a strict umask) could neither be told from a running instance's nor taken
// over once stale: its owner is given both back, and the launch goes on as with any lock. The
// launches run as an ordinary user: root reads and writes whatever the mode.
TEST_P(OwnLockTest, IsTakenOverWhenStaleAndItsInstanceRaisedWhenHeld)
{
    const OwnLockCase &c = GetParam();
    const QByteArray lock = QFile::encodeName(SingleInstance(runtimeFolder).lockPath());
    if (!c.held)
        home.writeFile(QStringLiteral("runtime/") + lockName(), "999999999\ntallowbracken\n\n");
    QProcess first;
    QProcess later;
    const QString problem = runAsOrdinaryUser({&first, &later});
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const auto stopFirst = qScopeGuard([&] { stop(first); });

    if (c.held) {
        startFirstInstance(first);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(::chmod(lock.constData(), c.mode), 0);
        const QByteArray out = run(later, terminalEnvironment(), {});
        EXPECT_EQ(later.exitCode(), 0) << out.toStdString() << later.readAllStandardError().toStdString();
        EXPECT_EQ(out, QByteArray());
        EXPECT_EQ(first.state(), QProcess::Running);
    } else {
        ASSERT_EQ(::chmod(lock.constData(), c.mode), 0);
        startFirstInstance(first);
        ASSERT_FALSE(HasFatalFailure());
        QLockFile taken(QFile::decodeName(lock));
        qint64 pid = 0;
        QString host, application;
        ASSERT_TRUE(taken.getLockInfo(&pid, &host, &application));
        EXPECT_EQ(pid, first.processId()) << "the launch holds the lock";
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, OwnLockTest,
                         ::testing::Values(OwnLockCase{"UnreadableStale", 0, false}, OwnLockCase{"ReadOnlyStale", 0400, false},
                                           OwnLockCase{"WriteOnlyStale", 0200, false}, OwnLockCase{"UnreadableHeld", 0, true}),
                         [](const ::testing::TestParamInfo<OwnLockCase> &info) { return std::string(info.param.label); });

std::optional<QByteArray> environmentVariable(const char *name)
{
    return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
}

void restoreEnvironmentVariable(const char *name, const std::optional<QByteArray> &value)
{
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

TEST(SingleInstanceFolder, IsTheRuntimeFolderElseAPrivateOneInTheTemporaryFolderElseOneInTheStateFolderNeverARelativePath)
{
    TempHome home;
    const QString temporary = home.makeDir(QStringLiteral("tmp"));
    const QString stateHome = home.filePath(QStringLiteral(".local/state"));
    const QString own = temporary + QStringLiteral("/tallowbracken-") + QString::number(::geteuid());
    const QString inState = SingleInstance::stateFolder(stateHome);
    EXPECT_EQ(SingleInstance::privateFolder(temporary), own);
    EXPECT_EQ(inState, stateHome + QStringLiteral("/Tallowbracken/instance-") + QSysInfo::machineHostName());
    EXPECT_EQ(SingleInstance::foldersFor(QStringLiteral("/run/user/1000"), temporary, stateHome),
              QStringList({QStringLiteral("/run/user/1000"), own, inState}));
    for (const QString &refused : {QString(), QStringLiteral("runtime"), QStringLiteral(".")}) {
        EXPECT_EQ(SingleInstance::foldersFor(refused, temporary, stateHome), QStringList({own, inState})) << refused.toStdString();
        EXPECT_EQ(SingleInstance::foldersFor(refused, refused, refused), QStringList()) << refused.toStdString();
    }
    // The program's: from the environment, where a relative variable counts as unset.
    {
        const std::optional<QByteArray> runtime = environmentVariable("XDG_RUNTIME_DIR");
        const std::optional<QByteArray> state = environmentVariable("XDG_STATE_HOME");
        const auto restore = qScopeGuard([&] {
            restoreEnvironmentVariable("XDG_RUNTIME_DIR", runtime);
            restoreEnvironmentVariable("XDG_STATE_HOME", state);
        });
        qputenv("XDG_RUNTIME_DIR", "runtime");
        qputenv("XDG_STATE_HOME", "state");
        EXPECT_EQ(SingleInstance::defaultFolders(), SingleInstance::foldersFor({}, QDir::tempPath(), stateHome));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
        qputenv("XDG_STATE_HOME", QFile::encodeName(temporary));
        EXPECT_EQ(SingleInstance::defaultFolders(), SingleInstance::foldersFor(home.path(), QDir::tempPath(), temporary));
    }

    // The first usable one is made for the claim, the user's alone, with the socket beside the
    // lock, whatever the length of the temporary folder's path.
    SingleInstance instance(SingleInstance::foldersFor({}, temporary, stateHome));
    EXPECT_EQ(instance.lockPath(), own + u'/' + lockName());
    ASSERT_EQ(instance.claim(), SingleInstance::Claim::First);
    EXPECT_EQ(instance.lockPath(), own + u'/' + lockName());
    EXPECT_EQ(instance.socketPath(), own + u'/' + ApplicationIdentity::desktopId() + QStringLiteral(".socket"));
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(own).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());
    ASSERT_TRUE(instance.listen()) << instance.problem().toStdString();
    EXPECT_TRUE(QFileInfo::exists(instance.socketPath()));
    EXPECT_FALSE(QFileInfo::exists(inState)) << "a later folder was made";

    // Without any folder, the launch starts unguarded.
    SingleInstance nowhere(SingleInstance::foldersFor({}, QStringLiteral("tmp"), QStringLiteral("state")));
    EXPECT_EQ(nowhere.claim(), SingleInstance::Claim::Unguarded);
    EXPECT_EQ(nowhere.problem(), QStringLiteral("Cannot tell whether Tallowbracken is already running: there is no runtime, temporary "
                                                "or state folder to keep the lock in. Starting anyway."));
    EXPECT_TRUE(nowhere.listen());
}

struct UnusableFolderCase {
    const char *label;
    // Puts something other than a private folder of the user's own at `folder`.
    bool (*plant)(const QString &folder, const QString &elsewhere);
    const char *why;
};

void PrintTo(const UnusableFolderCase &c, std::ostream *os) { *os << c.label; }

class UnusableFolderTest : public LaunchTest, public ::testing::WithParamInterface<UnusableFolderCase> {};

// The private folder's name in the temporary folder can be taken first by another user: then it
// is passed over for the next folder (the one in the state folder, which is checked the same way)
// and nothing in it is asked or opened. Without a next one, the launch says why and starts.
TEST_P(UnusableFolderTest, IsPassedOverForTheNextNorIsAnythingInItAsked)
{
    const UnusableFolderCase &c = GetParam();
    const QString temporary = home.makeDir(QStringLiteral("tmp"));
    const QString elsewhere = home.makeDir(QStringLiteral("elsewhere"));
    ::chmod(QFile::encodeName(elsewhere).constData(), 0700);
    const QString folder = SingleInstance::privateFolder(temporary);
    if (!c.plant(folder, elsewhere))
        GTEST_SKIP() << "needs root to give a folder to another user";
    const QString fifo = elsewhere + u'/' + lockName();
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString why = folder + QString::fromUtf8(c.why);

    SingleInstance instance(folder);
    bool finished = false;
    EXPECT_EQ(claimWithoutWaitingOn(instance, fifo, &finished), SingleInstance::Claim::Unguarded);
    ASSERT_TRUE(finished) << "the claim waited on a FIFO in a folder that is not the user's";
    EXPECT_EQ(instance.problem(), QStringLiteral("Cannot tell whether Tallowbracken is already running: ") + why
                                      + QStringLiteral(". Starting anyway."));
    EXPECT_TRUE(instance.listen());
    EXPECT_FALSE(QFileInfo::exists(instance.socketPath()));

    // The next folder's own rules hold too: here it is taken the same way.
    const QString stateHome = home.makeDir(QStringLiteral("state"));
    const QString next = SingleInstance::stateFolder(stateHome);
    const QString nextElsewhere = home.makeDir(QStringLiteral("next-elsewhere"));
    ::chmod(QFile::encodeName(nextElsewhere).constData(), 0700);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(next).path()));
    ASSERT_TRUE(c.plant(next, nextElsewhere));
    SingleInstance neither(SingleInstance::foldersFor({}, temporary, stateHome));
    EXPECT_EQ(claimWithoutWaitingOn(neither, fifo, &finished), SingleInstance::Claim::Unguarded);
    EXPECT_EQ(neither.problem(), QStringLiteral("Cannot tell whether Tallowbracken is already running: ") + why + QStringLiteral("; ")
                                     + next + QString::fromUtf8(c.why) + QStringLiteral(". Starting anyway."));
    removeScratchTree(next);

    SingleInstance fallingBack(SingleInstance::foldersFor({}, temporary, stateHome));
    EXPECT_EQ(claimWithoutWaitingOn(fallingBack, fifo, &finished), SingleInstance::Claim::First);
    ASSERT_TRUE(finished);
    EXPECT_EQ(fallingBack.lockPath(), next + u'/' + lockName());
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(next).constData(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_TRUE(fallingBack.listen()) << fallingBack.problem().toStdString();
    EXPECT_TRUE(QFileInfo::exists(fallingBack.socketPath()));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{lockName()})
        << "something was made in the folder passed over";
}

INSTANTIATE_TEST_SUITE_P(
    Taken, UnusableFolderTest,
    ::testing::Values(
        UnusableFolderCase{"Link", [](const QString &folder, const QString &elsewhere) { return QFile::link(elsewhere, folder); },
                           " is a link, not a folder"},
        UnusableFolderCase{"AnotherUsers",
                           [](const QString &folder, const QString &elsewhere) {
                               return QFile::rename(elsewhere, folder) && giveToAnotherUser(folder)
                                      && QFile::link(folder, elsewhere); // the FIFO is planted through it
                           },
                           " belongs to another user (uid 65534)"},
        UnusableFolderCase{"WritableByOthers",
                           [](const QString &folder, const QString &elsewhere) {
                               return QFile::rename(elsewhere, folder) && ::chmod(QFile::encodeName(folder).constData(), 0733) == 0
                                      && QFile::link(folder, elsewhere);
                           },
                           " may be written by other users"}),
    [](const ::testing::TestParamInfo<UnusableFolderCase> &info) { return std::string(info.param.label); });

// Started without a runtime folder from a folder where another user planted a FIFO named like
// the lock: the launch neither waits on the FIFO nor leaves anything loose in the temporary
// folder (nor makes Qt's own runtime folder there, named after the user); it finds the running
// instance in the program's private folder there and raises it.
TEST_F(LaunchTest, WithoutARuntimeFolderTheLaunchUsesAPrivateFolderNotTheStartingOneNorTheTemporaryOne)
{
    const QString temporary = home.makeDir(QStringLiteral("tmp"));
    const QString start = home.makeDir(QStringLiteral("start"));
    const QString fifo = start + u'/' + lockName();
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);

    SingleInstance running(SingleInstance::privateFolder(temporary));
    ASSERT_EQ(running.claim(), SingleInstance::Claim::First);
    ASSERT_TRUE(running.listen()) << running.problem().toStdString();
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    QProcess second;
    second.setWorkingDirectory(start);
    second.setProcessEnvironment(withoutARuntimeFolder(terminalEnvironment(), temporary));
    second.start(program, {});
    const auto stopSecond = qScopeGuard([&] {
        openWriteEnds({fifo});
        stop(second);
    });
    ASSERT_TRUE(waitForEither(std::pair(&running, &SingleInstance::raiseRequested), std::pair(&second, &QProcess::finished)))
        << "the launch hangs";
    EXPECT_EQ(raised.count(), 1) << second.readAllStandardOutput().toStdString();
    ASSERT_TRUE(second.waitForFinished(processBoundMs));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_EQ(second.readAllStandardError(), QByteArray()) << "a warning";
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(running.lockPath()).path().section(u'/', -1)})
        << "left loose in the temporary folder";
    EXPECT_EQ(QDir(start).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{lockName()});
}

// Without a runtime folder, in a temporary folder that others may write in and that has no sticky
// bit, another user can rename the private folder after a launch checked it and put a folder of
// theirs in its place, holding a FIFO named like the lock. The launch goes on in the folder it
// checked, where it finds the running instance and has it raise its window: it neither opens the
// FIFO nor waits on it.
TEST_F(LaunchTest, APrivateFolderSwappedAfterTheLaunchCheckedItChangesNothing)
{
    const QString temporary = home.makeDir(QStringLiteral("tmp"));
    ASSERT_EQ(::chmod(QFile::encodeName(temporary).constData(), 0777), 0);
    const QString folder = SingleInstance::privateFolder(temporary);
    const QString fifo = folder + u'/' + lockName();
    SingleInstance running(folder);
    ASSERT_EQ(running.claim(), SingleInstance::Claim::First);
    ASSERT_TRUE(running.listen()) << running.problem().toStdString();
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    // The first claim opens and checks the folder, and keeps it.
    SingleInstance later(folder);
    bool finished = false;
    ASSERT_EQ(claimWithoutWaitingOn(later, fifo, &finished), SingleInstance::Claim::AnotherRaised) << later.problem().toStdString();
    ASSERT_EQ(raised.count(), 1);

    ASSERT_TRUE(QFile::rename(folder, folder + QStringLiteral("-moved")));
    ASSERT_TRUE(QDir().mkdir(folder));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    giveToAnotherUser(folder, true); // where the test runs as root; by name the folder is not the one checked either way

    EXPECT_EQ(claimWithoutWaitingOn(later, fifo, &finished), SingleInstance::Claim::AnotherRaised) << later.problem().toStdString();
    EXPECT_TRUE(finished) << "the launch waited on the FIFO in the folder put in place of its own";
    EXPECT_EQ(raised.count(), 2);
}

class SocketPathLengthTest : public LaunchTest, public ::testing::WithParamInterface<int> {};

// Qt takes a local socket's name only below 107 bytes (the 108 of the address with its NUL, and
// one more it keeps): at 107 bytes and over, the socket is reached through the opened folder,
// and the second launch finds the first at each length.
TEST_P(SocketPathLengthTest, TheProgramLaunchedTwiceRaisesTheFirstWindowAndTheSecondExits)
{
    const int length = GetParam();
    const QString name = QFileInfo(SingleInstance(runtimeFolder).socketPath()).fileName();
    // In the temporary home, or, where a long temporary folder leaves no room for the length, in
    // a folder of the test's own directly in /tmp.
    std::optional<ScratchFolder> shortBase;
    QString base = home.path();
    if (QFile::encodeName(base).size() + 3 + name.size() > length) {
        shortBase.emplace(QStringLiteral("/tmp/tb-XXXXXX"));
        ASSERT_TRUE(shortBase->isValid());
        base = shortBase->path();
    }
    QString folder = base + QStringLiteral("/r");
    while (QFile::encodeName(folder).size() + 1 + QFile::encodeName(name).size() < length)
        folder += u'r';
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0700), 0);
    const QString socket = folder + u'/' + name;
    ASSERT_EQ(QFile::encodeName(socket).size(), length) << "the case is what it says";

    QProcessEnvironment env = desktopEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder);
    QProcess first;
    startFirstInstance(first, env, socket);
    const auto stopFirst = qScopeGuard([&] { stop(first); });
    if (HasFatalFailure())
        return;
    QProcess second;
    const QByteArray out = run(second, env, {});
    EXPECT_EQ(second.exitCode(), 0) << out.toStdString() << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running) << "the second launch started an instance of its own";
}

INSTANTIATE_TEST_SUITE_P(Bytes, SocketPathLengthTest, ::testing::Values(106, 107, 108),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param); });

// Qt asks for a runtime folder as it starts the window system. Started without one, the program
// makes nothing in the temporary folder but its own private folder, and Qt says nothing about the
// missing variable: the program chose where its runtime files go.
TEST_F(LaunchTest, WithoutARuntimeFolderTheProgramMakesNoOtherFolderAndQtSaysNothingOfIt)
{
    const QString temporary = home.makeDir(QStringLiteral("tmp"));
    const QString folder = SingleInstance::privateFolder(temporary);
    QProcess first;
    // It listens once its window is made, so by then Qt has said what it had to say.
    startFirstInstance(first, withoutARuntimeFolder(desktopEnvironment(), temporary), SingleInstance(folder).socketPath());
    const auto stopFirst = qScopeGuard([&] { stop(first); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(QDir(temporary).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(folder).fileName()});
    stop(first);
    const QByteArray err = first.readAllStandardError();
    EXPECT_FALSE(err.contains("XDG_RUNTIME_DIR") || err.contains("QStandardPaths")) << err.toStdString();
}

// Qt is lent the program's own folder as the runtime folder only while it starts: the programs
// that the program starts later (here the opener of a web page, picked from the Help menu as a
// user picks it) find the variable as the launch had it, unset or relative.
class RuntimeVariableTest : public LaunchTest, public ::testing::WithParamInterface<const char *> {};

TEST_P(RuntimeVariableTest, ReachesTheProgramsItStartsAsTheLaunchHadIt)
{
    XServer server;
    QString display, xdotool;
    startForKeys(server, display, xdotool);
    if (IsSkipped() || HasFatalFailure())
        return;
    // The desktop's opener, first in the launch's PATH, writes down the environment it got.
    const QString opener =
        home.writeFile(QStringLiteral("bin/xdg-open"), "#!/bin/sh\nenv > \"$0.seen.part\" && mv \"$0.seen.part\" \"$0.seen\"\n");
    ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // No first launch's welcome sheet comes up to take the keys.
    ASSERT_TRUE(Preferences::shared().setValue(QStringLiteral("hasCompletedOnboarding"), true));

    const QString temporary = home.makeDir(QStringLiteral("tmp"));
    QProcessEnvironment env = onDisplay(withoutARuntimeFolder(terminalEnvironment(), temporary), display);
    env.insert(QStringLiteral("PATH"), QFileInfo(opener).path() + QStringLiteral(":/usr/bin:/bin"));
    const char *const variable = GetParam();
    if (variable)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), QString::fromUtf8(variable));
    QProcess app;
    startFirstInstance(app, env, SingleInstance(SingleInstance::privateFolder(temporary)).socketPath(), false);
    const auto stopApp = qScopeGuard([&] { stop(app); });
    ASSERT_FALSE(HasFatalFailure());
    // Help, then "Send Feedback & Report Issue".
    pressKeysIn(app, env, xdotool, {QStringLiteral("alt+h"), QStringLiteral("r")});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(opener + QStringLiteral(".seen")) || app.state() == QProcess::NotRunning; },
                          processBoundMs));
    QFile seen(opener + QStringLiteral(".seen"));
    ASSERT_TRUE(seen.open(QIODevice::ReadOnly)) << "the opener was started\n" << app.readAllStandardOutput().toStdString()
                                                << app.readAllStandardError().toStdString();
    const QStringList runtime =
        QString::fromLocal8Bit(seen.readAll()).split(u'\n').filter(QRegularExpression(QStringLiteral("^XDG_RUNTIME_DIR=")));
    EXPECT_EQ(runtime, variable ? QStringList{QStringLiteral("XDG_RUNTIME_DIR=") + QString::fromUtf8(variable)} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Launches, RuntimeVariableTest, ::testing::Values(nullptr, "runtime"),
                         [](const ::testing::TestParamInfo<const char *> &info) {
                             return std::string(info.param ? "Relative" : "Unset");
                         });

struct IdentityCase {
    const char *label;
    const char *startupId; // DESKTOP_STARTUP_ID, where set
    const char *activationToken; // XDG_ACTIVATION_TOKEN, where set
};

void PrintTo(const IdentityCase &c, std::ostream *os) { *os << c.label; }

class StartupIdentityTest : public LaunchTest, public ::testing::WithParamInterface<IdentityCase> {};

// A desktop that shows a launch's progress gives the launch an identity; a second launch hands
// it, byte for byte, to the running instance (here the test), which ends the launch's feedback
// with it and raises its window.
TEST_P(StartupIdentityTest, ASecondLaunchHandsItToTheRunningInstance)
{
    const IdentityCase &c = GetParam();
    SingleInstance running(runtimeFolder);
    ASSERT_EQ(running.claim(), SingleInstance::Claim::First);
    ASSERT_TRUE(running.listen());
    QSignalSpy raised(&running, &SingleInstance::raiseRequested);

    QProcessEnvironment env = terminalEnvironment();
    if (c.startupId)
        env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QString::fromUtf8(c.startupId));
    if (c.activationToken)
        env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromUtf8(c.activationToken));
    QProcess second;
    second.setProcessEnvironment(env);
    second.start(program, {});
    const auto stopSecond = qScopeGuard([&] { stop(second); });
    ASSERT_TRUE(waitForEither(std::pair(&running, &SingleInstance::raiseRequested), std::pair(&second, &QProcess::finished)));
    ASSERT_EQ(raised.count(), 1) << second.readAllStandardOutput().toStdString();
    const auto launch = raised.at(0).at(0).value<SingleInstance::StartupIdentity>();
    EXPECT_EQ(launch.startupId, QByteArray(c.startupId ? c.startupId : ""));
    EXPECT_EQ(launch.activationToken, QByteArray(c.activationToken ? c.activationToken : ""));
    ASSERT_TRUE(second.waitForFinished(processBoundMs));
    EXPECT_EQ(second.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Launches, StartupIdentityTest,
    ::testing::Values(IdentityCase{"FromATerminal", nullptr, nullptr},
                      IdentityCase{"UnderX11", "gtk-launch-4242-host-com.tallowbracken.Tallowbracken-0_TIME123456", nullptr},
                      IdentityCase{"UnderWayland", nullptr, "e3b0c442-98fc-1c14-9afb-f4c8996fb924"},
                      IdentityCase{"BothWithSpacesSignsAndQuotes", "launch \"one\" 50%=half\\_TIME7", "token with spaces %41"}),
    [](const ::testing::TestParamInfo<IdentityCase> &info) { return std::string(info.param.label); });

// A running instance of an earlier version knows only the bare request and closes on any other
// line without a word: a launch with an identity asks it again the way it understands.
TEST_F(LaunchTest, ALaunchWithAStartupIdentityStillRaisesAnInstanceOfAnEarlierVersion)
{
    QLockFile held(SingleInstance(runtimeFolder).lockPath());
    ASSERT_TRUE(held.tryLock(0));
    const int folder = ::open(QFile::encodeName(runtimeFolder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0);
    const auto closeFolder = qScopeGuard([folder] { ::close(folder); });
    QLocalServer earlier;
    earlier.setSocketOptions(QLocalServer::UserAccessOption);
    ASSERT_TRUE(earlier.listen(QStringLiteral("/proc/self/fd/%1/").arg(folder) + QFileInfo(SingleInstance(runtimeFolder).socketPath()).fileName()));
    QList<QByteArray> requests;
    QObject::connect(&earlier, &QLocalServer::newConnection, [&] {
        while (QLocalSocket *socket = earlier.nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [&requests, socket] {
                if (!socket->canReadLine())
                    return;
                requests.append(socket->readLine());
                if (requests.last() == "raise\n") {
                    socket->write("raised\n");
                    socket->flush();
                }
                socket->disconnectFromServer();
            });
        }
    });

    QProcessEnvironment env = terminalEnvironment();
    env.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("gtk-launch-1-host-x-0_TIME1"));
    QProcess later;
    later.setProcessEnvironment(env);
    later.start(program, {});
    const auto stopLater = qScopeGuard([&] { stop(later); });
    ASSERT_TRUE(later.state() == QProcess::NotRunning || waitForEither(std::pair(&later, &QProcess::finished)));
    EXPECT_EQ(later.exitCode(), 0) << later.readAllStandardOutput().toStdString();
    ASSERT_FALSE(requests.isEmpty());
    EXPECT_EQ(requests.last(), QByteArray("raise\n"));
}

// A connection to an X server, the root window of its screen, and the atoms it names.
class XConnection
{
public:
    explicit XConnection(const QString &display)
    {
        int screenNumber = 0;
        m_connection = xcb_connect(display.toLocal8Bit().constData(), &screenNumber);
        if (xcb_connection_has_error(m_connection))
            return;
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        m_root = screens.data->root;
    }
    ~XConnection() { xcb_disconnect(m_connection); }
    XConnection(const XConnection &) = delete;
    XConnection &operator=(const XConnection &) = delete;

    bool isValid() const { return m_root != XCB_WINDOW_NONE; }
    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

    xcb_atom_t atom(const char *name) const
    {
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, false, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return atom;
    }

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_WINDOW_NONE;
};

// Listens on an X server's root window for the startup-notification messages that any client
// sends there, and puts their pieces together.
class StartupMessages : public QObject
{
public:
    explicit StartupMessages(const QString &display)
        : m_x(display)
    {
        if (!m_x.isValid())
            return;
        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_x.connection(), m_x.root(), XCB_CW_EVENT_MASK, &mask);
        m_begin = m_x.atom("_NET_STARTUP_INFO_BEGIN");
        m_more = m_x.atom("_NET_STARTUP_INFO");
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_x.connection()), QSocketNotifier::Read, this);
        QObject::connect(m_notifier, &QSocketNotifier::activated, this, &StartupMessages::read);
        m_valid = m_begin != XCB_ATOM_NONE && m_more != XCB_ATOM_NONE;
    }
    ~StartupMessages() override { delete m_notifier; }

    bool isValid() const { return m_valid; }
    const QList<QByteArray> &messages() const { return m_messages; }

private:
    void read()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_x.connection())) {
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->format == 8
                && (message->type == m_begin || message->type == m_more)) {
                QByteArray &pieces = m_partial[message->window];
                if (message->type == m_begin)
                    pieces.clear();
                const QByteArray data(reinterpret_cast<const char *>(message->data.data8), 20);
                const qsizetype end = data.indexOf('\0');
                pieces += data.left(end < 0 ? data.size() : end);
                if (end >= 0)
                    m_messages.append(m_partial.take(message->window));
            }
            std::free(event);
        }
    }

    XConnection m_x;
    xcb_atom_t m_begin = XCB_ATOM_NONE;
    xcb_atom_t m_more = XCB_ATOM_NONE;
    QSocketNotifier *m_notifier = nullptr;
    QHash<xcb_window_t, QByteArray> m_partial;
    QList<QByteArray> m_messages;
    bool m_valid = false;
};

// Launched from a desktop entry with StartupNotify=true, the program ends its launch's startup
// sequence once its window is there; a second launch, which the running instance answers, has
// the running instance end that launch's sequence, as the desktop would otherwise show it
// starting until its time-out.
TEST_F(LaunchTest, EveryLaunchEndsItsStartupSequenceUnderX11)
{
    if (!XServer::isInstalled())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps installs it)";
    XServer server;
    const QString display = server.start();
    ASSERT_FALSE(display.isEmpty()) << server.errors().toStdString();
    StartupMessages startup(display);
    ASSERT_TRUE(startup.isValid());

    const QProcessEnvironment env = onDisplay(terminalEnvironment(), display);
    QProcessEnvironment firstLaunch = env;
    firstLaunch.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("first-launch_TIME100"));
    QProcess first;
    startFirstInstance(first, firstLaunch, SingleInstance(runtimeFolder).socketPath());
    const auto stopFirst = qScopeGuard([&] { stop(first); });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(waitUntil([&] { return startup.messages().contains("remove: ID=first-launch_TIME100"); }, processBoundMs))
        << QByteArrayList(startup.messages()).join('\n').toStdString();

    QProcessEnvironment secondLaunch = env;
    secondLaunch.insert(QStringLiteral("DESKTOP_STARTUP_ID"), QStringLiteral("second launch_TIME200"));
    QProcess second;
    const QByteArray out = run(second, secondLaunch, {});
    EXPECT_EQ(second.exitCode(), 0) << out.toStdString() << second.readAllStandardError().toStdString();
    EXPECT_TRUE(waitUntil([&] { return startup.messages().contains("remove: ID=\"second launch_TIME200\""); }, processBoundMs))
        << QByteArrayList(startup.messages()).join('\n').toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
}

// A client of an X server that looks at windows as a window manager does: the size hints they
// give it, and the work area it leaves them (the screen less its panels, on the root window).
class WindowManagerView
{
public:
    explicit WindowManagerView(const QString &display)
        : m_x(display)
    {
        if (!m_x.isValid())
            return;
        m_workArea = m_x.atom("_NET_WORKAREA");
        m_pid = m_x.atom("_NET_WM_PID");
    }

    bool isValid() const { return m_x.isValid() && m_workArea != XCB_ATOM_NONE && m_pid != XCB_ATOM_NONE; }

    // The window of the process `pid` that shows, where there is one alone.
    std::optional<xcb_window_t> shownWindowOf(qint64 pid)
    {
        xcb_connection_t *c = m_x.connection();
        std::optional<xcb_window_t> found;
        xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, m_x.root()), nullptr);
        if (!tree)
            return found;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            const QList<quint32> owner = cardinals(children[i], m_pid);
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
            const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (shown && owner == QList<quint32>{quint32(pid)}) {
                if (found) {
                    found.reset();
                    break;
                }
                found = children[i];
            }
        }
        std::free(tree);
        return found;
    }

    // The smallest size `window` asks the window manager for (its WM_NORMAL_HINTS), absent while
    // it asks for none.
    std::optional<QSize> minimumSize(xcb_window_t window)
    {
        // XSizeHints: flags, x, y, width, height, min_width, min_height, …; PMinSize is 1 << 4.
        const QList<quint32> hints = cardinals(window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS);
        if (hints.size() < 7 || !(hints.at(0) & (1u << 4)))
            return std::nullopt;
        return QSize(int(hints.at(5)), int(hints.at(6)));
    }

    // Sets the work area on the root window, as a window manager does when a panel comes or goes.
    void setWorkArea(const QRect &area)
    {
        const quint32 values[] = {quint32(area.x()), quint32(area.y()), quint32(area.width()), quint32(area.height())};
        xcb_change_property(m_x.connection(), XCB_PROP_MODE_REPLACE, m_x.root(), m_workArea, XCB_ATOM_CARDINAL, 32, 4, values);
        xcb_flush(m_x.connection());
    }

private:
    QList<quint32> cardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type = XCB_ATOM_CARDINAL)
    {
        xcb_connection_t *c = m_x.connection();
        QList<quint32> values;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(c, xcb_get_property(c, false, window, property, type, 0, 64), nullptr);
        if (reply && reply->format == 32) {
            const auto *data = static_cast<const quint32 *>(xcb_get_property_value(reply));
            values = QList<quint32>(data, data + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return values;
    }

    XConnection m_x;
    xcb_atom_t m_workArea = XCB_ATOM_NONE;
    xcb_atom_t m_pid = XCB_ATOM_NONE;
};

// The window never asks for more room than its screen leaves it, also when a panel comes or
// goes while it is shown: its smallest size follows the screen's work area (less room for a
// title bar, with no window manager to say what its frame takes), and goes back to the design's
// smallest once there is room again.
TEST_F(LaunchTest, TheWindowsSmallestSizeFollowsTheRoomItsScreenLeavesItUnderX11)
{
    if (!XServer::isInstalled())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps installs it)";
    XServer server;
    const QString display = server.start(); // a screen of 1280 by 800
    ASSERT_FALSE(display.isEmpty()) << server.errors().toStdString();
    WindowManagerView view(display);
    ASSERT_TRUE(view.isValid());

    QProcess app;
    startFirstInstance(app, onDisplay(terminalEnvironment(), display), SingleInstance(runtimeFolder).socketPath());
    const auto stopApp = qScopeGuard([&] { stop(app); });
    ASSERT_FALSE(HasFatalFailure());
    std::optional<xcb_window_t> window;
    const auto smallest = [&] { return window ? view.minimumSize(*window) : std::nullopt; };
    // The design's smallest, 900 by 600, where the whole screen is room.
    const QSize designMinimum(900, 600);
    ASSERT_TRUE(waitUntil([&] { return (window = view.shownWindowOf(app.processId())) && smallest() == designMinimum; },
                          processBoundMs))
        << "the window shows, asking for " << (smallest() ? smallest()->height() : -1) << " pixels' height at least";

    // A panel takes 300 of the 800 pixels' height: 500 less the 44 a frame is allowed.
    view.setWorkArea(QRect(0, 0, 1280, 500));
    EXPECT_TRUE(waitUntil([&] { return smallest() == QSize(900, 456); }, processBoundMs))
        << "the window asks for " << (smallest() ? smallest()->height() : -1) << " pixels' height at least";
    view.setWorkArea(QRect(0, 0, 1280, 800));
    EXPECT_TRUE(waitUntil([&] { return smallest() == designMinimum; }, processBoundMs))
        << "the window asks for " << (smallest() ? smallest()->height() : -1) << " pixels' height at least";
    EXPECT_EQ(app.state(), QProcess::Running);
}

// The launch tests' X server is checked for what it left once it has ended; by then another X
// server (a parallel test's, any program's) may have taken the number it freed and made a socket
// of the same name. Only its own files count: its socket while it runs, nothing once it has
// ended as a session ends it, whoever listens on the number since.
TEST(XServerTest, CountsOnlyItsOwnFilesAsLeftBehind)
{
    if (!XServer::isInstalled())
        GTEST_SKIP() << "needs Xvfb (scripts/install-deps installs it)";
    XServer ours;
    const QString display = ours.start();
    ASSERT_FALSE(display.isEmpty()) << ours.errors().toStdString();
    EXPECT_EQ(ours.leftBehind(), QStringList{QStringLiteral("/tmp/.X11-unix/X") + display.mid(1)});
    ours.end();
    EXPECT_EQ(ours.leftBehind(), QStringList());

    // Another server on the freed number: this one, unless a server elsewhere took the number
    // first (whose socket then stands there for as long as it runs).
    XServer another;
    another.start(display);
    EXPECT_EQ(ours.leftBehind(), QStringList()) << "another server's socket counts as left behind";
}

} // namespace
