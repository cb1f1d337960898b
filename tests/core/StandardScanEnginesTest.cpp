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

} // namespace
