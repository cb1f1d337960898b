#include "viewmodels/shared/DesktopServices.h"
#include "viewmodels/shared/IconImageProvider.h"
#include "tests/support/FakeWorkspace.h"
#include "tests/support/WaitUntil.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QSignalSpy>
#include <gtest/gtest.h>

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
    EXPECT_EQ(providerId(url).count(u'/'), 2) << "the path's slashes are escaped";
    EXPECT_EQ(IconImageProvider::bundleIconUrl(QStringLiteral("com.example.App"), 64).toString(),
              "image://icon/bundle/com.example.App/64");
}

TEST_F(TempHomeTest, IconImageProviderDrawsAtTwiceThePointSize)
{
    const QString file = home.writeFile(QStringLiteral("a b/notes.txt"), "hello");
    IconImageProvider provider;
    QSize size;
    const QImage icon = provider.requestImage(providerId(IconImageProvider::pathIconUrl(file, 32)), &size, QSize());
    ASSERT_FALSE(icon.isNull());
    EXPECT_EQ(size, QSize(64, 64));
    const QImage app = provider.requestImage(providerId(IconImageProvider::bundleIconUrl("com.example.Missing", 16)), &size, QSize());
    EXPECT_FALSE(app.isNull()) << "an unknown application gets the generic application icon";
    EXPECT_TRUE(provider.requestImage(QStringLiteral("nonsense"), &size, QSize()).isNull());
    EXPECT_TRUE(provider.requestImage(QStringLiteral("path/%2Ftmp/zero"), &size, QSize()).isNull());

    QQmlEngine engine;
    IconImageProvider::install(&engine);
    QQmlImageProviderBase *installed = engine.imageProvider(QStringLiteral("icon"));
    ASSERT_NE(installed, nullptr);
    IconImageProvider::install(&engine);
    EXPECT_EQ(engine.imageProvider(QStringLiteral("icon")), installed) << "installing twice keeps the first";
}

TEST(DesktopServices, RevealsThroughTheWorkspaceAndCopiesPlainText)
{
    FakeWorkspace workspace;
    ScopedWorkspace scoped(workspace);
    DesktopServices desktop;
    EXPECT_TRUE(desktop.reveal(QStringLiteral("/tmp/some folder")));
    EXPECT_EQ(workspace.revealed, QStringList{"/tmp/some folder"});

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
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not show \u201c/tmp/<b>folder</b>\u201d in a folder. No file manager opened it."));
    EXPECT_FALSE(desktop.open(QStringLiteral("/tmp/a file.txt")));
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not open \u201c/tmp/a file.txt\u201d. No application opened it."));
    EXPECT_EQ(workspace.opened, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/a file.txt"))});

    workspace.refuses = false;
    EXPECT_TRUE(desktop.reveal(QStringLiteral("/tmp")));
    EXPECT_TRUE(desktop.notice().isEmpty()) << "a later success clears the notice";
    workspace.refuses = true;
    desktop.reveal(QStringLiteral("/tmp"));
    desktop.dismissNotice();
    EXPECT_TRUE(desktop.notice().isEmpty());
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

    EXPECT_TRUE(desktop.reveal(QStringLiteral("/tmp/first")));
    EXPECT_TRUE(desktop.notice().isEmpty()) << "told later";
    ASSERT_TRUE(waitUntil([&] { return !desktop.notice().isEmpty(); }));
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not show \u201c/tmp/first\u201d in a folder. No file manager opened it."));

    desktop.open(QStringLiteral("/tmp/second"));
    workspace.failsLater.clear();
    desktop.open(QStringLiteral("/tmp/third"));
    EXPECT_TRUE(desktop.notice().isEmpty());
    workspace.failsLater = QStringLiteral("/usr/bin/xdg-open exited with status 3");
    desktop.open(QStringLiteral("/tmp/fourth"));
    ASSERT_TRUE(waitUntil([&] { return !desktop.notice().isEmpty(); }));
    EXPECT_EQ(desktop.notice(), QStringLiteral("Could not open \u201c/tmp/fourth\u201d. No application opened it."));
}
