#include "core/services/PermissionMonitor.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QSignalSpy>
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
