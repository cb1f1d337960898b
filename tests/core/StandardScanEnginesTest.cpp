#include "core/state/FullScanEngines.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>

namespace {

class StandardScanEnginesTest : public TempHomeTest {};

// The real engines reduce their records to the stage figures. The Trash runner is left out:
// its default volumes are the machine's real mounts.
TEST_F(StandardScanEnginesTest, CacheAndDeveloperStagesReportTheirEnginesTotals)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.one/blob"), 200'000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.two/blob"), 100'000);
    home.writeSizedFile(QStringLiteral("Library/Developer/Xcode/DerivedData/App-abc/Build/x.o"), 50'000);

    const FullScanEngines engines = FullScanEngines::standard();
    const ScanStageTotals caches = engines.scanCaches().result();
    EXPECT_EQ(caches.itemCount, 2);
    EXPECT_GE(caches.bytes, 300'000);

    const ScanStageTotals developer = engines.scanDeveloperTargets().result();
    EXPECT_GE(developer.itemCount, 1);
    EXPECT_GE(developer.bytes, 50'000);
}

// The applications stage keeps each path's size and whether it is the bundle; the scan sums
// the leftovers. Only the home folder's Applications is in reach of a test: the stage also
// reads the machine's /Applications, which this machine does not have.
TEST_F(StandardScanEnginesTest, ApplicationStageReportsBundlesAndLeftovers)
{
    home.writeFile(QStringLiteral("Applications/Tool.app/Contents/Info.plist"),
                   "<plist><dict><key>CFBundleIdentifier</key><string>com.example.tool</string></dict></plist>");
    home.writeSizedFile(QStringLiteral("Applications/Tool.app/Contents/MacOS/Tool"), 40'000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/blob"), 30'000);

    const QList<ApplicationFootprint> apps = FullScanEngines::standard().scanApplications().result();
    const auto tool = std::find_if(apps.begin(), apps.end(), [](const ApplicationFootprint &app) {
        return !app.paths.isEmpty() && app.paths.first().isAppBundle;
    });
    ASSERT_NE(tool, apps.end());
    EXPECT_GE(tool->paths.first().size, 40'000);
    EXPECT_GE(tool->leftoverSize(), 30'000);
}

} // namespace
