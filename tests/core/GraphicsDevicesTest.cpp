/*
 * Tests two host checks against controlled input. The first is whether a folder standing in for
 * /dev, built under a temporary home, shows a graphics processor. The second is whether
 * QT_QUICK_BACKEND or QSG_RHI_BACKEND records a user's renderer choice. The environment fixture
 * clears both variables before each case and restores them afterwards, so results do not depend on
 * the shell that runs the tests.
 */
#include "core/platform/GraphicsDevices.h"
#include "tests/support/TempHome.h"

#include <QList>
#include <QPair>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One folder layout and its expected result; name becomes the test's suffix, so it must stay a
// valid test-name identifier.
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
    // Entries are created in list order, so each case lists a folder before the files inside it;
    // "dri/" is chopped to "dri" and made with makeDir.
    for (const char *entry : c.entries) {
        const QString name = QString::fromLatin1(entry);
        if (name.endsWith(QLatin1Char('/')))
            home.makeDir(QStringLiteral("dev/") + name.chopped(1));
        else
            home.writeFile(QStringLiteral("dev/") + name, QByteArray());
    }
    EXPECT_EQ(GraphicsDevices::hasGraphicsProcessor(dev), c.hasGraphicsProcessor);
}

// DisplayCardOnly against RenderNode shows that a card node alone is not enough, and
// NvidiaControlOnly against NvidiaNode shows that nvidiactl alone is not enough.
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
    // "no-dev" is never created, so the check must answer false for an absent path rather than
    // fail.
    EXPECT_FALSE(GraphicsDevices::hasGraphicsProcessor(home.filePath(QStringLiteral("no-dev"))));
}

// QT_QUICK_BACKEND and QSG_RHI_BACKEND each mean the user chose how windows are drawn; set but
// empty, they choose nothing. nullptr: not set.
struct RendererChoice {
    const char *name;
    const char *quickBackend;
    const char *rhiBackend;
    bool chosenByUser;
};

// Makes gtest print the case name instead of dumping the struct's raw bytes.
void PrintTo(const RendererChoice &c, std::ostream *os) { *os << c.name; }

class SceneGraphChoiceTest : public ::testing::TestWithParam<RendererChoice>
{
protected:
    // Records each variable's presence and value, then unsets it, so each case starts from neither
    // variable being set.
    void SetUp() override
    {
        for (const char *variable : variables) {
            // The bool keeps "set but empty" apart from "not set", which the value alone cannot
            // show.
            m_saved.append({qEnvironmentVariableIsSet(variable), qgetenv(variable)});
            qunsetenv(variable);
        }
    }
    void TearDown() override
    {
        // Index i matches variables[i] because SetUp appended in that same order.
        for (qsizetype i = 0; i < m_saved.size(); ++i) {
            if (m_saved[i].first)
                qputenv(variables[i], m_saved[i].second);
            else
                qunsetenv(variables[i]);
        }
    }
    // A null value leaves the variable unset; "" sets it to an empty string, which is the
    // BothEmpty case.
    static void set(const char *variable, const char *value)
    {
        if (value)
            qputenv(variable, value);
    }

    static constexpr const char *variables[] = {"QT_QUICK_BACKEND", "QSG_RHI_BACKEND"};

private:
    QList<QPair<bool, QByteArray>> m_saved;
};

TEST_P(SceneGraphChoiceTest, EitherVariableKeepsTheUsersRenderer)
{
    const RendererChoice &c = GetParam();
    set("QT_QUICK_BACKEND", c.quickBackend);
    set("QSG_RHI_BACKEND", c.rhiBackend);
    EXPECT_EQ(GraphicsDevices::sceneGraphChosenByUser(), c.chosenByUser);
}

// RhiBackendBesideAnEmptyQuickBackend shows that an empty variable does not cancel a non-empty
// one.
INSTANTIATE_TEST_SUITE_P(Variables, SceneGraphChoiceTest,
                         ::testing::Values(RendererChoice{"Neither", nullptr, nullptr, false},
                                           RendererChoice{"BothEmpty", "", "", false},
                                           RendererChoice{"QuickBackend", "software", nullptr, true},
                                           RendererChoice{"RhiBackend", nullptr, "opengl", true},
                                           RendererChoice{"RhiBackendBesideAnEmptyQuickBackend", "", "vulkan", true},
                                           RendererChoice{"Both", "rhi", "opengl", true}),
                         [](const ::testing::TestParamInfo<RendererChoice> &info) { return std::string(info.param.name); });

} // namespace
