/*
 * Exercises RunningApplications against real processes: each test copies /bin/sleep to a path
 * inside a temporary home and starts it, so an executable's path decides which bundle its process
 * belongs to. inBundle finds processes by where their executable lies, and withBundleIdentifier by
 * the identifier in the Info.plist of the innermost enclosing bundle. terminate, forceTerminate
 * and isRunning act on a found pid together with its executable path. TearDown kills whatever a
 * test left running.
 */
#include "core/platform/RunningApplications.h"
#include "tests/support/TempHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class RunningApplicationsTest : public TempHomeTest
{
protected:
    // Starts a copy of /bin/sleep at `relative` inside the home folder.
    void start(QProcess &process, const QString &relative)
    {
        // Parent folders are made first, and QFile::copy fails when the destination exists, so
        // each relative path is started once per test. Execute permission is set explicitly, and
        // the argument 60 keeps the copy alive for sixty seconds unless it is killed.
        const QString path = home.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        process.start(path, {QStringLiteral("60")});
        ASSERT_TRUE(process.waitForStarted(10000));
    }
    void TearDown() override
    {
        // Runs even when an assertion ended the test early, so no copy of sleep outlives the test.
        for (QProcess *p : {&inside, &second, &outside}) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(10000);
            }
        }
    }
    QProcess inside, second, outside;
};

TEST_F(RunningApplicationsTest, FindsProcessesWhoseExecutableLiesInsideTheBundle)
{
    start(inside, QStringLiteral("Applications/Tool.app/Contents/MacOS/Tool"));
    start(second, QStringLiteral("Applications/Tool.app/Contents/Helpers/helper"));
    // Tool.app.backup starts with the bundle's path as a string but is a different folder, so its
    // process must not be found.
    start(outside, QStringLiteral("Applications/Tool.app.backup/Tool"));

    QList<qint64> pids;
    for (const RunningApplication &app : RunningApplications::inBundle(home.filePath(QStringLiteral("Applications/Tool.app"))))
        pids.append(app.pid);
    std::sort(pids.begin(), pids.end());
    QList<qint64> expected{inside.processId(), second.processId()};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(pids, expected);
    EXPECT_TRUE(RunningApplications::inBundle(home.filePath(QStringLiteral("Applications/Other.app"))).isEmpty());
    // "/" yields nothing, even though every executable lies below it.
    EXPECT_TRUE(RunningApplications::inBundle(QStringLiteral("/")).isEmpty());
}

TEST_F(RunningApplicationsTest, TerminateAndForceEndTheProcessAndOnlyIt)
{
    start(inside, QStringLiteral("Applications/Tool.app/Contents/MacOS/Tool"));
    start(second, QStringLiteral("Applications/Tool.app/Contents/MacOS/Other"));
    const QList<RunningApplication> found = RunningApplications::inBundle(home.filePath(QStringLiteral("Applications/Tool.app")));
    ASSERT_EQ(found.size(), 2);
    // inBundle gives no fixed order, so the two entries are matched to the processes by pid.
    const RunningApplication &first = found[0].pid == inside.processId() ? found[0] : found[1];
    const RunningApplication &other = found[0].pid == inside.processId() ? found[1] : found[0];
    EXPECT_TRUE(RunningApplications::isRunning(first));

    EXPECT_TRUE(RunningApplications::terminate(first));
    ASSERT_TRUE(inside.waitForFinished(10000));
    EXPECT_FALSE(RunningApplications::isRunning(first));
    EXPECT_FALSE(RunningApplications::terminate(first)); // gone: nothing is signalled
    EXPECT_EQ(second.state(), QProcess::Running);

    EXPECT_TRUE(RunningApplications::forceTerminate(other));
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_FALSE(RunningApplications::isRunning(other));

    // A pid that now runs something else is not the application that was found.
    start(outside, QStringLiteral("elsewhere/sleep"));
    // The pid of a live process is paired with another executable's path: both calls must fail and
    // the process keeps running, so the executable path and not the pid alone identifies the
    // application.
    const RunningApplication impostor{static_cast<pid_t>(outside.processId()), first.executablePath};
    EXPECT_FALSE(RunningApplications::isRunning(impostor));
    EXPECT_FALSE(RunningApplications::terminate(impostor));
    EXPECT_EQ(outside.state(), QProcess::Running);
}

TEST_F(RunningApplicationsTest, FindsApplicationsByTheIdentifierOfTheirInnermostBundle)
{
    const auto info = [this](const QString &bundle, const QByteArray &identifier) {
        home.writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                       "<plist><dict><key>CFBundleIdentifier</key><string>" + identifier + "</string></dict></plist>");
    };
    // The lookup sees every process of the user, other test processes included: an identifier
    // of this process's own keeps their bundles out of the counts.
    const QByteArray id = "com.example.tool" + QByteArray::number(QCoreApplication::applicationPid());
    // Helper.app lies inside Tool.app, so its process is below both bundles; the counts of one
    // show that only the innermost identifier claims it.
    info(QStringLiteral("Applications/Tool.app"), id);
    info(QStringLiteral("Applications/Tool.app/Contents/Helpers/Helper.app"), id + ".helper");
    start(inside, QStringLiteral("Applications/Tool.app/Contents/MacOS/Tool"));
    start(second, QStringLiteral("Applications/Tool.app/Contents/Helpers/Helper.app/Contents/MacOS/Helper"));

    const QList<RunningApplication> tool = RunningApplications::withBundleIdentifier(QString::fromLatin1(id));
    ASSERT_EQ(tool.size(), 1);
    EXPECT_EQ(tool.first().pid, inside.processId());
    const QList<RunningApplication> helper = RunningApplications::withBundleIdentifier(QString::fromLatin1(id + ".helper"));
    ASSERT_EQ(helper.size(), 1);
    EXPECT_EQ(helper.first().pid, second.processId());
    // Identifiers match case-sensitively, and an empty identifier matches nothing.
    EXPECT_TRUE(RunningApplications::withBundleIdentifier(QString::fromLatin1(id).replace(QStringLiteral("tool"), QStringLiteral("TOOL"))).isEmpty())
        << "exact match";
    EXPECT_TRUE(RunningApplications::withBundleIdentifier(QString()).isEmpty());

    EXPECT_EQ(RunningApplications::enclosingBundle(QStringLiteral("/A/X.app/Contents/B.app/Contents/MacOS/b")),
              QStringLiteral("/A/X.app/Contents/B.app"));
    EXPECT_EQ(RunningApplications::enclosingBundle(QStringLiteral("/usr/bin/x.app")), QString()) << "the file itself is no bundle";
    // A folder named just ".app" does not count as a bundle.
    EXPECT_EQ(RunningApplications::enclosingBundle(QStringLiteral("/opt/.app/bin/x")), QString());
}

} // namespace
