// The version the program prints is the one it shows: --version prints ApplicationVersion's, the
// source the About panel and Settings' About tab read through ShellInfo (tested with the view
// models and the views).
#include "core/services/ApplicationVersion.h"
#include "tests/support/TempHome.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A bound on the wait for the program to end, for a machine whose processors are all busy; it
// only decides how long a broken build takes to fail.
constexpr int processBoundMs = 120000;

} // namespace

TEST_F(TempHomeTest, VersionOptionPrintsTheVersionTheProgramShows)
{
    QProcess process;
    process.start(QStringLiteral(TALLOWBRACKEN_PROGRAM), {QStringLiteral("--version")});
    ASSERT_TRUE(process.waitForFinished(processBoundMs)) << process.errorString().toStdString();
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("Tallowbracken ") + ApplicationVersion::version() + u'\n');
    EXPECT_FALSE(ApplicationVersion::build().isEmpty());
}
