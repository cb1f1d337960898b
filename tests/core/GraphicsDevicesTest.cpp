#include "core/platform/GraphicsDevices.h"
#include "tests/support/TempHome.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct DevCase {
    const char *name;
    std::vector<const char *> entries; // files made under the dev folder; a trailing "/" makes a folder
    bool hasGraphicsProcessor;
};

class GraphicsDevicesTest : public TempHomeTest, public ::testing::WithParamInterface<DevCase> {};

TEST_P(GraphicsDevicesTest, AGraphicsProcessorIsARenderNodeOrNvidiasNode)
{
    const DevCase &c = GetParam();
    const QString dev = home.makeDir(QStringLiteral("dev"));
    for (const char *entry : c.entries) {
        const QString name = QString::fromLatin1(entry);
        if (name.endsWith(QLatin1Char('/')))
            home.makeDir(QStringLiteral("dev/") + name.chopped(1));
        else
            home.writeFile(QStringLiteral("dev/") + name, QByteArray());
    }
    EXPECT_EQ(GraphicsDevices::hasGraphicsProcessor(dev), c.hasGraphicsProcessor);
}

INSTANTIATE_TEST_SUITE_P(Devices, GraphicsDevicesTest,
                         ::testing::Values(DevCase{"Empty", {}, false},
                                           DevCase{"DisplayCardOnly", {"dri/", "dri/card0"}, false},
                                           DevCase{"RenderNode", {"dri/", "dri/card0", "dri/renderD128"}, true},
                                           DevCase{"NvidiaNode", {"nvidiactl", "nvidia0"}, true},
                                           DevCase{"NvidiaControlOnly", {"nvidiactl"}, false}),
                         [](const ::testing::TestParamInfo<DevCase> &info) { return std::string(info.param.name); });

class GraphicsDevicesFolderTest : public TempHomeTest {};

TEST_F(GraphicsDevicesFolderTest, AMissingDevFolderHasNoGraphicsProcessor)
{
    EXPECT_FALSE(GraphicsDevices::hasGraphicsProcessor(home.filePath(QStringLiteral("no-dev"))));
}

} // namespace
