#include "core/services/PermissionMonitor.h"
#include "core/platform/FileNames.h"
#include "core/platform/Workspace.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// A probe over scripted answers that records every attempt.
struct ScriptedProbe {
    QSet<QString> readable;
    QStringList attempts;
    QStringList listed;

    PermissionMonitor::Probe probe()
    {
        return PermissionMonitor::Probe{
            [this](const QString &path) {
                attempts.append(path);
                return readable.contains(path);
            },
            [this](const QString &path) { listed.append(path); },
            [] { return QStringList{"/probe/first", "/probe/second"}; },
            [] { return QStringList{"/a", "/b", "/c", "/d", "/e"}; }};
    }
};

TEST(PermissionMonitor, StartsWithEveryFlagDown)
{
    ScriptedProbe script;
    PermissionMonitor monitor(script.probe());
    EXPECT_FALSE(monitor.hasFullDiskAccess());
    EXPECT_FALSE(monitor.hasDismissedPrompt());
    EXPECT_FALSE(monitor.isShowingOnboarding());
    EXPECT_FALSE(monitor.showFDAPrompt());
    EXPECT_TRUE(script.attempts.isEmpty()) << "constructing does not probe";
}

TEST(PermissionMonitor, ProbesTheFilesInOrderAndStopsAtTheFirstThatOpens)
{
    ScriptedProbe script;
    PermissionMonitor monitor(script.probe());

    script.readable = {"/probe/first", "/probe/second"};
    monitor.checkFullDiskAccess();
    EXPECT_TRUE(monitor.hasFullDiskAccess());
    EXPECT_EQ(script.attempts, QStringList{"/probe/first"}) << "the second is never tried";

    script.attempts.clear();
    script.readable = {"/probe/second"};
    monitor.checkFullDiskAccess();
    EXPECT_TRUE(monitor.hasFullDiskAccess());
    EXPECT_EQ(script.attempts, (QStringList{"/probe/first", "/probe/second"}));

    script.readable.clear();
    monitor.checkFullDiskAccess();
    EXPECT_FALSE(monitor.hasFullDiskAccess()) << "a grant can be withdrawn";
}

TEST(PermissionMonitor, NotifiesOnlyWhenTheAnswerChanges)
{
    ScriptedProbe script;
    PermissionMonitor monitor(script.probe());
    QSignalSpy changed(&monitor, &PermissionMonitor::hasFullDiskAccessChanged);
    monitor.checkFullDiskAccess(); // false again
    EXPECT_EQ(changed.size(), 0);
    script.readable = {"/probe/first"};
    monitor.checkFullDiskAccess();
    monitor.checkFullDiskAccess();
    EXPECT_EQ(changed.size(), 1);

    QSignalSpy prompt(&monitor, &PermissionMonitor::showFDAPromptChanged);
    QSignalSpy onboarding(&monitor, &PermissionMonitor::isShowingOnboardingChanged);
    QSignalSpy dismissed(&monitor, &PermissionMonitor::hasDismissedPromptChanged);
    for (int i = 0; i < 2; ++i) {
        monitor.setShowFDAPrompt(true);
        monitor.setIsShowingOnboarding(true);
        monitor.setHasDismissedPrompt(true);
    }
    monitor.setProperty("showFDAPrompt", false);
    EXPECT_EQ(prompt.size(), 2);
    EXPECT_EQ(onboarding.size(), 1);
    EXPECT_EQ(dismissed.size(), 1);
}

TEST(PermissionMonitor, SettingsListTheFoldersFirstEvenWithAccess)
{
    ScriptedProbe script;
    script.readable = {"/probe/first"};
    FakeWorkspace workspace;
    PermissionMonitor monitor(script.probe(), &workspace);
    monitor.checkFullDiskAccess();
    ASSERT_TRUE(monitor.hasFullDiskAccess());

    monitor.openFullDiskAccessSettings();
    EXPECT_EQ(script.listed, (QStringList{"/a", "/b", "/c", "/d", "/e"}));
    EXPECT_EQ(workspace.settingsPages, QStringList{PermissionMonitor::settingsPage()});
    EXPECT_TRUE(workspace.opened.isEmpty());

    monitor.revealAppInFinder();
    EXPECT_EQ(workspace.revealed, QStringList{QCoreApplication::applicationFilePath()});
}

TEST(PermissionMonitor, TheSharedWorkspaceIsUsedWhenNoneIsGiven)
{
    ScriptedProbe script;
    FakeWorkspace workspace;
    ScopedWorkspace scoped(workspace);
    PermissionMonitor monitor(script.probe());
    monitor.revealAppInFinder();
    monitor.openFullDiskAccessSettings();
    EXPECT_EQ(workspace.revealed.size(), 1);
    EXPECT_EQ(workspace.settingsPages.size(), 1);
}

// What the sheet is told of a request to open the settings: the answer comes later, stays until
// the next request or until the prompt or the onboarding that asked closes, and an answer to an
// earlier request is never told.
TEST(PermissionMonitor, ASettingsFailureIsToldUntilTheNextRequestOrTheClose)
{
    const QString first = QStringLiteral("Could not open the system settings: /usr/bin/systemsettings exited with status 1.");
    const QString second = QStringLiteral("Could not open the system settings: no settings program is installed.");
    ScriptedProbe script;
    FakeWorkspace workspace;
    PermissionMonitor monitor(script.probe(), &workspace);
    QStringList told;
    QObject::connect(&monitor, &PermissionMonitor::openFailureChanged, [&] { told.append(monitor.openFailure()); });
    monitor.setShowFDAPrompt(true);

    workspace.settingsFailure = first;
    monitor.openFullDiskAccessSettings();
    EXPECT_TRUE(monitor.openFailure().isEmpty()) << "the answer comes later";
    ASSERT_TRUE(waitUntil([&] { return !monitor.openFailure().isEmpty(); }));
    EXPECT_EQ(monitor.openFailure(), first);

    // A new request forgets it at once; an earlier request answered late is not told, the
    // latest is (answers come in the order of the requests).
    monitor.openFullDiskAccessSettings();
    EXPECT_TRUE(monitor.openFailure().isEmpty());
    workspace.settingsFailure = second;
    monitor.openFullDiskAccessSettings();
    ASSERT_TRUE(waitUntil([&] { return !monitor.openFailure().isEmpty(); }));
    EXPECT_EQ(told, (QStringList{first, QString(), second}));

    // Closing the prompt forgets it, and an answer still on its way.
    told.clear();
    monitor.setShowFDAPrompt(false);
    EXPECT_TRUE(monitor.openFailure().isEmpty());
    monitor.setIsShowingOnboarding(true);
    monitor.openFullDiskAccessSettings();
    monitor.setIsShowingOnboarding(false);
    workspace.settingsFailure = first;
    monitor.setShowFDAPrompt(true);
    monitor.openFullDiskAccessSettings();
    ASSERT_TRUE(waitUntil([&] { return !monitor.openFailure().isEmpty(); }));
    EXPECT_EQ(told, (QStringList{QString(), first}));
}

// The desktop's own programs (the settings, the handler that opens files and shows folders),
// with stand-ins in a temporary folder (the system's are never run): the first installed
// settings program of the list starts, with the page as its one argument; every way a program
// fails is told later in one line; a program that keeps running has done what it was asked; and
// nothing it prints reaches this program's output.
class DesktopProgramTest : public TempHomeTest
{
protected:
    QString program(const QString &name, const QByteArray &script) const
    {
        const QString path = home.writeFile(QStringLiteral("bin/") + name, script);
        EXPECT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        return path;
    }
};

TEST_F(DesktopProgramTest, EveryFailureIsToldInOneLineAndWhatTheProgramPrintsGoesNowhere)
{
    struct Case {
        const char *name;
        QByteArray script; // empty: no program at all
        QString why;       // what the line says after "Could not open the system settings: "; %1 the program
    };
    const QByteArray complains = "echo 'kf.dbusaddons: DBus session bus not found' >&2\necho 'the page' \"$1\"\n";
    const Case cases[] = {
        {"exits with a failure", "#!/bin/sh\n" + complains + "exit 1\n", QStringLiteral("%1 exited with status 1.")},
        {"is killed", "#!/bin/sh\n" + complains + "kill -KILL $$\n", QStringLiteral("%1 crashed.")},
        {"cannot be started", "#!" + QFile::encodeName(home.filePath("no-such-interpreter")) + "\n",
         QStringLiteral("%1 could not be started: No such file or directory.")},
        {"is not installed", {}, QStringLiteral("no settings program is installed.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.script.isEmpty() ? home.filePath("bin/none") : program(c.name, c.script);
        QObject context;
        QStringList told;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Workspace::openSettingsWith({home.filePath("bin/not-installed"), path}, PermissionMonitor::settingsPage(), &context,
                                    [&](const QString &line) { told.append(line); });
        const bool answered = told.isEmpty() && waitUntil([&] { return !told.isEmpty(); });
        QCoreApplication::processEvents();
        const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(output, "") << "the program's words stay out of ours";
        ASSERT_TRUE(answered) << "told later, and told";
        EXPECT_EQ(told.size(), 1);
        const QString line = told.constFirst();
        const QString why = c.why.contains(QLatin1String("%1")) ? c.why.arg(path) : c.why;
        EXPECT_TRUE(line.startsWith(QStringLiteral("Could not open the system settings: ") + why)) << line.toStdString();
        EXPECT_FALSE(line.contains(u'\n')) << line.toStdString();
    }
}

TEST_F(DesktopProgramTest, AProgramThatKeepsRunningHasOpenedTheSettings)
{
    const QString pidFile = home.filePath("running.pid");
    const QString path = program("settings", "#!/bin/sh\necho \"$1\" > '" + QFile::encodeName(pidFile) + ".page'\n"
                                             "echo $$ > '" + QFile::encodeName(pidFile) + "'\nexec sleep 600\n");
    QObject context;
    QStringList told;
    Workspace::openSettingsWith({path}, PermissionMonitor::settingsPage(), &context,
                                [&](const QString &line) { told.append(line); });
    ASSERT_TRUE(waitUntil([&] { QFile file(pidFile); return file.open(QIODevice::ReadOnly) && file.readAll().endsWith('\n'); }));
    QFile page(pidFile + ".page");
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_EQ(page.readAll(), PermissionMonitor::settingsPage().toUtf8() + "\n") << "the page is its one argument";
    QCoreApplication::processEvents();
    EXPECT_TRUE(told.isEmpty()) << told.join(u' ').toStdString();

    // It is watched all the same: ended by a signal, it is told as a failure.
    QFile pid(pidFile);
    ASSERT_TRUE(pid.open(QIODevice::ReadOnly));
    ASSERT_EQ(::kill(pid.readAll().trimmed().toInt(), SIGKILL), 0);
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{QStringLiteral("Could not open the system settings: %1 crashed.").arg(path)});
}

// The handler of files and addresses gets the address as its one argument, encoded (a name's
// bytes that are not UTF-8 included); missing, it is not asked at all; failing, it is told later
// and says nothing on this program's output.
TEST_F(DesktopProgramTest, TheHandlerGetsTheAddressAndItsFailureIsToldQuietly)
{
    const QString argument = home.filePath("argument");
    const QString handler = program("xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(argument)
                                                    + "'\necho 'gio: Operation not supported' >&2\nexit 4\n");
    const QString folder = home.makeDir(QStringLiteral("caf\u00e9 & <b>"));
    const QUrl url = FileNames::toUrl(folder + QStringLiteral("/x"));
    QObject context;
    QStringList told;
    const auto tell = [&](const QString &why) { told.append(why); };

    EXPECT_FALSE(Workspace::openWith(home.filePath("bin/none"), url, &context, tell));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(Workspace::openWith(handler, url, &context, tell));
    EXPECT_TRUE(told.isEmpty()) << "told later";
    const bool answered = waitUntil([&] { return !told.isEmpty(); });
    QCoreApplication::processEvents();
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "") << "the handler's words stay out of ours";
    ASSERT_TRUE(answered);
    EXPECT_EQ(told, QStringList{handler + QStringLiteral(" exited with status 4")});
    QFile received(argument);
    ASSERT_TRUE(received.open(QIODevice::ReadOnly));
    EXPECT_EQ(received.readAll(), url.toEncoded());
    EXPECT_EQ(FileNames::fromUrl(QUrl::fromEncoded(url.toEncoded())), folder + QStringLiteral("/x"));
}

// "Show in Folder" beside "Open Settings" says so in the same line when no file manager shows the
// program, at once or later, and a later request forgets it.
TEST(PermissionMonitor, ShowingTheProgramInAFolderSaysWhenNothingShowedIt)
{
    ScriptedProbe script;
    FakeWorkspace workspace;
    PermissionMonitor monitor(script.probe(), &workspace);
    const QString words = Workspace::notShownText(QCoreApplication::applicationFilePath());

    workspace.refuses = true;
    monitor.revealAppInFinder();
    EXPECT_EQ(monitor.openFailure(), words);
    workspace.refuses = false;
    monitor.revealAppInFinder();
    EXPECT_TRUE(monitor.openFailure().isEmpty());
    workspace.failsLater = QStringLiteral("/usr/bin/xdg-open exited with status 4");
    monitor.revealAppInFinder();
    ASSERT_TRUE(waitUntil([&] { return !monitor.openFailure().isEmpty(); }));
    EXPECT_EQ(monitor.openFailure(), words) << "the program's own words are not the line";
    monitor.openFullDiskAccessSettings();
    EXPECT_TRUE(monitor.openFailure().isEmpty());
}

class SystemProbe : public TempHomeTest {};

TEST_F(SystemProbe, TheTrashFolderThenTheHomeFolderStandForAccess)
{
    const QStringList paths = PermissionMonitor::defaultProbePaths();
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths.at(0), home.filePath(QStringLiteral(".local/share/Trash")));
    EXPECT_EQ(paths.at(1), home.path());
    for (const QString &folder : PermissionMonitor::defaultPrivacyFolders())
        EXPECT_TRUE(folder.startsWith(home.path())) << folder.toStdString();

    // No Trash yet: the home folder answers.
    PermissionMonitor monitor;
    monitor.checkFullDiskAccess();
    EXPECT_TRUE(monitor.hasFullDiskAccess());
    monitor.registerInPrivacyList(); // missing folders are fine
}

TEST_F(SystemProbe, APathThatCannotBeOpenedIsNoAccess)
{
    // Root reads everything, so an unopenable path is one whose parent is a plain file.
    const QString blocker = home.writeFile(QStringLiteral("plain-file"), "x");
    PermissionMonitor::Probe probe = PermissionMonitor::Probe::system();
    probe.probePaths = [blocker] { return QStringList{blocker + "/Trash", blocker + "/home"}; };
    PermissionMonitor monitor(probe);
    monitor.checkFullDiskAccess();
    EXPECT_FALSE(monitor.hasFullDiskAccess());

    probe.probePaths = [blocker, this] { return QStringList{blocker + "/Trash", home.path()}; };
    PermissionMonitor second(probe);
    second.checkFullDiskAccess();
    EXPECT_TRUE(second.hasFullDiskAccess());
}

} // namespace
