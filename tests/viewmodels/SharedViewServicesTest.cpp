/*
 * Checks the icon image provider and the desktop services that view models share. The provider's
 * URLs carry a kind ("path" or "bundle"), an escaped address and a point size, and requestImage
 * draws what such an id names. DesktopServices sends reveal, open and openPage requests to the
 * workspace in scope. It keeps a one-line notice of the latest failure, whether the failure comes
 * at once or later, and emits noticeChanged for each change. The page cases swap the search path
 * for a temporary folder, so the only opener that can be found is the script the case writes.
 */
#include "viewmodels/shared/DesktopServices.h"
#include "viewmodels/shared/IconImageProvider.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/WaitUntil.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <optional>

namespace {

// The id the engine hands to the provider: the URL without "image://icon/", escapes intact.
QString providerId(const QUrl &url)
{
    const QString text = url.toString(QUrl::FullyEncoded);
    return text.mid(QStringLiteral("image://icon/").size());
}

} // namespace

TEST(IconImageProvider, AddressesSurviveSlashesSpacesAndPercentSigns)
{
    const QUrl url = IconImageProvider::pathIconUrl(QStringLiteral("/tmp/a b/100%/x.app"), 32);
    EXPECT_EQ(url.scheme(), "image");
    EXPECT_EQ(url.host(), "icon");
    EXPECT_TRUE(providerId(url).startsWith("path/"));
    EXPECT_TRUE(providerId(url).endsWith("/32"));
    // Only the two separators around the escaped address remain, so "/tmp/a b/100%/x.app" must
    // arrive with every slash, space and percent sign escaped.
    EXPECT_EQ(providerId(url).count(u'/'), 2) << "the path's slashes are escaped";
    EXPECT_EQ(IconImageProvider::bundleIconUrl(QStringLiteral("com.example.App"), 64).toString(),
              "image://icon/bundle/com.example.App/64");
}

TEST_F(TempHomeTest, IconImageProviderDrawsAtTwiceThePointSize)
{
    const QString file = home.writeFile(QStringLiteral("a b/notes.txt"), "hello");
    IconImageProvider provider;
    QSize size;
    // The size out-parameter receives the drawn size: 32 points are drawn at 64×64 pixels.
    const QImage icon = provider.requestImage(providerId(IconImageProvider::pathIconUrl(file, 32)), &size, QSize());
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(size, QSize(64, 64));
    const QImage app = provider.requestImage(providerId(IconImageProvider::bundleIconUrl("com.example.Missing", 16)), &size, QSize());
    EXPECT_FALSE(app.isNull()) << "an unknown application gets the generic application icon";
    // An id with no known kind yields a null image rather than a fallback.
    EXPECT_TRUE(provider.requestImage(QStringLiteral("nonsense"), &size, QSize()).isNull());
    // A size segment that is not a number yields a null image even though the path part is well
    // formed.
    EXPECT_TRUE(provider.requestImage(QStringLiteral("path/%2Ftmp/zero"), &size, QSize()).isNull());

    QQmlEngine engine;
    IconImageProvider::install(&engine);
    QQmlImageProviderBase *installed = engine.imageProvider(QStringLiteral("icon"));
    ASSERT_NE(installed, nullptr);
    // The second install must not replace the provider, so the pointer the engine returns stays
    // the same.
    IconImageProvider::install(&engine);
    EXPECT_EQ(engine.imageProvider(QStringLiteral("icon")), installed) << "installing twice keeps the first";
}

TEST(DesktopServices, RevealsThroughTheWorkspaceAndCopiesPlainText)
{
    FakeWorkspace workspace;
    // While scoped lives, DesktopServices sends its requests to this FakeWorkspace, which records
    // them in revealed and opened.
    ScopedWorkspace scoped(workspace);
    DesktopServices desktop;
    EXPECT_TRUE(desktop.reveal(QStringLiteral("/tmp/some folder")));
    EXPECT_EQ(workspace.revealed, QStringList{"/tmp/some folder"});

    // The markup is stored as literal characters; the clipboard's text comes back unchanged.
    desktop.copyText(QStringLiteral("<b>/tmp/x</b>"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "<b>/tmp/x</b>");
}

TEST(DesktopServices, SaysWhenNothingCouldShowOrOpenAnItem)
{
    FakeWorkspace workspace;
    workspace.refuses = true;
    ScopedWorkspace scoped(workspace);
    DesktopServices desktop;
    QSignalSpy notices(&desktop, &DesktopServices::noticeChanged);

    EXPECT_FALSE(desktop.reveal(QStringLiteral("/tmp/<b>folder</b>")));
    // The path is quoted verbatim, markup included, between curly quotes.
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not show \u201c/tmp/<b>folder</b>\u201d in a folder. No file manager opened it."));
    EXPECT_FALSE(desktop.open(QStringLiteral("/tmp/a file.txt")));
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not open \u201c/tmp/a file.txt\u201d. No application opened it."));
    // A refused open still reaches the workspace once, with the local path turned into a file URL.
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a file.txt"))});

    workspace.refuses = false;
    EXPECT_TRUE(desktop.reveal(QStringLiteral("/tmp")));
    EXPECT_TRUE(desktop.notice().isEmpty()) << "a later success clears the notice";
    workspace.refuses = true;
    desktop.reveal(QStringLiteral("/tmp"));
    desktop.dismissNotice();
    EXPECT_TRUE(desktop.notice().isEmpty());
    // Five changes: the reveal failure, the open failure with new text, the success that clears,
    // the next failure, and the dismissal.
    EXPECT_EQ(notices.count(), 5);
}

// A file manager or application that fails after it was started is told as well, later; the
// failure of an earlier request says nothing once another was made.
TEST(DesktopServices, SaysWhenTheProgramAskedFailsLater)
{
    FakeWorkspace workspace;
    workspace.failsLater = QStringLiteral("/usr/bin/xdg-open exited with status 4");
    ScopedWorkspace scoped(workspace);
    DesktopServices desktop;

    // reveal returns true because the failure only comes later, after the request was accepted.
    EXPECT_TRUE(desktop.reveal(QStringLiteral("/tmp/first")));
    EXPECT_TRUE(desktop.notice().isEmpty()) << "told later";
    ASSERT_TRUE(waitUntil([&] { return !desktop.notice().isEmpty(); }));
    // The later failure names the request it belongs to, here the first reveal.
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not show \u201c/tmp/first\u201d in a folder. No file manager opened it."));

    desktop.open(QStringLiteral("/tmp/second"));
    workspace.failsLater.clear();
    // This third request supersedes the second, so the second's later failure must not set a
    // notice.
    desktop.open(QStringLiteral("/tmp/third"));
    EXPECT_TRUE(desktop.notice().isEmpty());
    workspace.failsLater = QStringLiteral("/usr/bin/xdg-open exited with status 3");
    desktop.open(QStringLiteral("/tmp/fourth"));
    ASSERT_TRUE(waitUntil([&] { return !desktop.notice().isEmpty(); }));
    // The notice names only the latest request, "/tmp/fourth", not any earlier one.
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not open \u201c/tmp/fourth\u201d. No application opened it."));
}

// A web page (the Help menu's, a release's) that nothing opened is said as a file is, with its
// address, whichever way the desktop failed: with the desktop's own services and an opener on
// the search path that is missing or fails (stand-ins in a temporary folder; the system's is
// never run), or a workspace that refuses at once or fails later. Nothing is printed.
struct PageCase {
    const char *label;
    const char *opener; // the opener's script on the search path; null: none
    // Desktops installs no ScopedWorkspace, so DesktopServices uses its own path through the
    // opener on PATH.
    enum Workspace { Desktops, Refusing, FailingLater } workspace = Desktops;
};

void PrintTo(const PageCase &c, std::ostream *os) { *os << c.label; }

class PageNotOpenedTest : public TempHomeTest, public ::testing::WithParamInterface<PageCase>
{
protected:
    void SetUp() override
    {
        // The real PATH is saved so TearDown can restore it for later tests.
        m_path = qgetenv("PATH");
        // PATH now holds only the temporary bin folder, so an xdg-open can be found only if the
        // case writes one there.
        qputenv("PATH", QFile::encodeName(home.makeDir(QStringLiteral("bin"))));
    }
    void TearDown() override { qputenv("PATH", m_path); }

private:
    QByteArray m_path;
};

TEST_P(PageNotOpenedTest, IsSaidInOneLineAndNothingIsPrinted)
{
    const PageCase &c = GetParam();
    FakeWorkspace workspace;
    workspace.refuses = c.workspace == PageCase::Refusing;
    if (c.workspace == PageCase::FailingLater)
        workspace.failsLater = QStringLiteral("/usr/bin/xdg-open exited with status 4");
    std::optional<ScopedWorkspace> scoped;
    // A workspace is installed only for the Refusing and FailingLater cases.
    if (c.workspace != PageCase::Desktops)
        scoped.emplace(workspace);
    if (c.opener) {
        const QString opener = home.writeFile(QStringLiteral("bin/xdg-open"), c.opener);
        // Owner read, write and execute are set, since a script that cannot execute would be a
        // different failure from the one the case names.
        ASSERT_TRUE(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    DesktopServices desktop;
    const QUrl page(QStringLiteral("https://example.org/privacy?from=help"));

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    desktop.openPage(page);
    // The wait runs with output still captured, so anything the opener writes while it runs is
    // caught.
    const bool told = waitUntil([&] { return !desktop.notice().isEmpty(); });
    // Pending events are processed once more before the captures are read, so late output from the
    // finished opener is also collected.
    QCoreApplication::processEvents();
    const std::string output = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    ASSERT_TRUE(told) << "nothing was said";
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not open \u201chttps://example.org/privacy?from=help\u201d. No application opened it."));
    EXPECT_EQ(output, "") << "the opener's words stay out of ours";
    if (scoped) {
        // Only the workspace records requests; in the Desktops cases there is nothing to compare.
        EXPECT_EQ(workspace.opened, QList<QUrl>{page});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Desktops, PageNotOpenedTest,
    ::testing::Values(PageCase{"NoOpenerOnThePath", nullptr},
                      PageCase{"AnOpenerThatFails", "#!/bin/sh\necho 'gio: Operation not supported' >&2\nexit 4\n"},
                      PageCase{"AnOpenerThatCrashes", "#!/bin/sh\nkill -KILL $$\n"},
                      PageCase{"AWorkspaceThatRefuses", nullptr, PageCase::Refusing},
                      PageCase{"AWorkspaceThatFailsLater", nullptr, PageCase::FailingLater}),
    [](const auto &info) { return std::string(info.param.label); });

// Without an address (one the preferences hold that does not parse, a release address refused)
// nothing is asked and nothing is said; an address opened clears what an earlier one said.
TEST(DesktopServices, AsksNothingWithoutAnAddressAndForgetsAFailureOnceAPageOpens)
{
    FakeWorkspace workspace;
    workspace.refuses = true;
    ScopedWorkspace scoped(workspace);
    DesktopServices desktop;
    EXPECT_FALSE(desktop.openPage(QUrl()));
    EXPECT_FALSE(desktop.openPage(QUrl(QStringLiteral("http://[::1"))));
    EXPECT_TRUE(workspace.opened.isEmpty());
    EXPECT_TRUE(desktop.notice().isEmpty());

    EXPECT_FALSE(desktop.openPage(QUrl(QStringLiteral("https://example.org/a"))));
    EXPECT_FALSE(desktop.notice().isEmpty());
    workspace.refuses = false;
    EXPECT_TRUE(desktop.openPage(QUrl(QStringLiteral("https://example.org/b"))));
    // The success at b clears the notice left by the refused a.
    EXPECT_TRUE(desktop.notice().isEmpty());
}
