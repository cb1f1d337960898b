// The built program as a user starts it: from a terminal without a display, and a second time
// while it runs. Each launch gets a temporary home and runtime folder of its own.
#include "core/platform/SingleInstance.h"
#include "tests/support/TempHome.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utility>

namespace {

const QString program = QStringLiteral(TALLOWBRACKEN_PROGRAM);
// Bounds on waits for signals, for a machine whose processors are all busy; they only decide
// how long a broken build takes to fail.
constexpr int processBoundMs = 120000;

class LaunchTest : public TempHomeTest
{
protected:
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

    // Runs the program to its end; its standard output.
    static QByteArray run(QProcess &process, const QProcessEnvironment &env, const QStringList &arguments)
    {
        process.setProcessEnvironment(env);
        process.start(program, arguments);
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

    // Starts the program as a first instance and returns once it answers later launches.
    void startFirstInstance(QProcess &first)
    {
        QFileSystemWatcher watcher({runtimeFolder});
        first.setProcessEnvironment(desktopEnvironment());
        first.start(program, {});
        const QString socket = SingleInstance(runtimeFolder).socketPath();
        while (!QFileInfo::exists(socket) && first.state() != QProcess::NotRunning) {
            ASSERT_TRUE(waitForEither(std::pair(&watcher, &QFileSystemWatcher::directoryChanged),
                                      std::pair(&first, &QProcess::finished)))
                << "the first instance listens";
        }
        ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
    }

    static void stop(QProcess &process)
    {
        process.kill();
        process.waitForFinished(processBoundMs);
    }

    QString runtimeFolder;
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

TEST_F(LaunchTest, TheProgramLaunchedTwiceRaisesTheFirstWindowAndTheSecondExits)
{
    QProcess first;
    startFirstInstance(first);
    if (HasFatalFailure()) {
        stop(first);
        return;
    }

    QProcess second;
    run(second, desktopEnvironment(), {});
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    // 0 only once the first instance answered that it raised its window.
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_EQ(first.state(), QProcess::Running);
    stop(first);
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

} // namespace
