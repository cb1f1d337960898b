/*
 * Checks the icon loader's process-wide cache and lookups: icons for plain files, for application
 * bundles found by path or by identifier, for Flatpak identifiers and for desktop entries. SetUp
 * empties the cache and points bundle lookups at an Applications folder under the temporary home,
 * so counts and keys from one test do not carry into the next. Sizes are asked for in points, and
 * the tests expect bitmaps twice as wide in pixels, keyed by path or identifier plus the
 * whole-number part of the size. Bundles are built on disk with an Info.plist naming a one-colour
 * PNG, so the colour of the centre pixel tells which icon was loaded.
 */
#include "core/services/AppIconLoader.h"
#include "tests/support/TempHome.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

class AppIconLoaderTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        // The cache is static and shared by every test in the process; clearing it lets
        // cachedCount start from zero here.
        AppIconLoader::clearCache();
        // Lookups by identifier are pointed at this temporary folder, so identifiers can be
        // matched against the bundles makeBundle creates there.
        AppIconLoader::setApplicationFolders({home.filePath(QStringLiteral("Applications"))});
    }

    // A bundle whose Info.plist names a solid-colour PNG as its icon.
    QString makeBundle(const QString &name, const QString &bundleID, QColor colour)
    {
        // Builds Name.app with an Info.plist whose CFBundleIdentifier is the given identifier and
        // whose CFBundleIconFile is AppIcon.png.
        const QString bundle = home.makeDir(QStringLiteral("Applications/") + name + QStringLiteral(".app"));
        home.writeFile(QStringLiteral("Applications/") + name + QStringLiteral(".app/Contents/Info.plist"),
                       QStringLiteral("<plist><dict><key>CFBundleIdentifier</key><string>%1</string>"
                                      "<key>CFBundleIconFile</key><string>AppIcon.png</string></dict></plist>")
                           .arg(bundleID)
                           .toUtf8());
        // The icon is one flat colour, so the centre pixel keeps that colour whatever size the
        // loader scales it to.
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(colour);
        home.makeDir(QStringLiteral("Applications/") + name + QStringLiteral(".app/Contents/Resources"));
        // EXPECT rather than ASSERT: gtest's ASSERT macros can only be used in functions returning
        // void.
        EXPECT_TRUE(icon.save(bundle + QStringLiteral("/Contents/Resources/AppIcon.png")));
        return bundle;
    }
};

TEST_F(AppIconLoaderTest, KeysBitmapSizesAndSharing)
{
    const QString file = home.writeFile(QStringLiteral("notes.txt"), "x");
    // Two sizes of the same file make two cache entries, since the size is part of the key.
    const QImage small = AppIconLoader::iconForPath(file, 28);
    const QImage large = AppIconLoader::iconForPath(file, 56);
    EXPECT_EQ(AppIconLoader::cachedCount(), 2);
    // 28 points give 56 pixels and 56 points give 112.
    EXPECT_EQ(small.width(), 56);
    EXPECT_EQ(large.width(), 112);
    // An equal QImage cacheKey means the cached image itself came back rather than a fresh render.
    EXPECT_EQ(AppIconLoader::iconForPath(file, 28).cacheKey(), small.cacheKey()) << "a second request is served from the cache";

    const QImage odd = AppIconLoader::iconForPath(file, 27.9);
    // The key keeps only the whole part, 27. The pixel width is 27.9 × 2 = 55.8, rounded down to
    // 55, yet the device-independent width is still 27.9, so the pixel ratio is 55 / 27.9.
    EXPECT_EQ(AppIconLoader::cacheKey(file, 27.9), file + QStringLiteral("_27"));
    EXPECT_EQ(odd.width(), 55);
    EXPECT_NEAR(odd.deviceIndependentSize().width(), 27.9, 1e-9);
}

TEST_F(AppIconLoaderTest, BundlesShowTheirOwnIconAndIdentifiersFindTheirBundle)
{
    const QString bundle = makeBundle(QStringLiteral("Tool"), QStringLiteral("com.example.tool"), Qt::red);
    const QImage byPath = AppIconLoader::iconForPath(bundle, 72);
    // 72 points give 144 pixels; (72, 72) is the centre, well inside the red fill.
    EXPECT_EQ(byPath.width(), 144);
    EXPECT_EQ(QColor(byPath.pixel(72, 72)), QColor(Qt::red));

    const QImage byID = AppIconLoader::iconForBundleID(QStringLiteral("com.example.tool"), 64);
    EXPECT_EQ(QColor(byID.pixel(64, 64)), QColor(Qt::red));

    // Paths and identifiers share one key space; an unknown identifier gets the generic icon.
    const QImage unknown = AppIconLoader::iconForBundleID(QStringLiteral("com.nobody.none"), 64);
    // The fallback is still sized like any other request: 64 points give 128 pixels.
    EXPECT_EQ(unknown.width(), 128);
    EXPECT_NE(QColor(unknown.pixel(64, 64)), QColor(Qt::red));
    EXPECT_GT(qAlpha(unknown.pixel(64, 64)), 0) << "the theme's application icon, not an empty bitmap";
    // The fallback is cached as well: asking again returns the same image.
    EXPECT_EQ(AppIconLoader::iconForBundleID(QStringLiteral("com.nobody.none"), 64).cacheKey(), unknown.cacheKey());
}

TEST_F(AppIconLoaderTest, WithoutABitmapTheImageItselfIsSizedInPoints)
{
    QImage source(40, 40, QImage::Format_ARGB32);
    source.fill(Qt::blue);
    // 0.4 points would need fewer than one pixel, so the 40×40 pixels are kept as they are and
    // only the pixel ratio changes, making the device-independent width 0.4.
    const QImage same = AppIconLoader::resizedIcon(source, 0.4); // less than one pixel
    EXPECT_EQ(same.size(), source.size());
    EXPECT_NEAR(same.deviceIndependentSize().width(), 0.4, 1e-9);
    EXPECT_EQ(QColor(same.pixel(0, 0)), QColor(Qt::blue));
}

TEST_F(AppIconLoaderTest, TheCacheHoldsAtMost250Entries)
{
    const QString file = home.writeFile(QStringLiteral("a.png"), "x");
    // Each of the 300 sizes is a separate key; the cache must drop entries beyond 250 without
    // emptying itself.
    for (int size = 1; size <= 300; ++size)
        AppIconLoader::iconForPath(file, size);
    EXPECT_LE(AppIconLoader::cachedCount(), 250);
    EXPECT_GT(AppIconLoader::cachedCount(), 0);
}

} // namespace

#include "tests/support/FlatpakFixture.h"

namespace {

TEST_F(AppIconLoaderTest, AFlatpakIdentifierShowsTheIconItsDesktopEntryNames)
{
    const QString installation = home.filePath(QStringLiteral("flatpak"));
    // The list of Flatpak installations is static as well, which is why the test puts it back to
    // empty at its end.
    AppIconLoader::setFlatpakInstallations({installation});
    makeFlatpakApp(installation, {QStringLiteral("org.example.Maps"), QStringLiteral("Maps"), {}, Qt::green});
    const QImage maps = AppIconLoader::iconForBundleID(QStringLiteral("org.example.Maps"), 64);
    EXPECT_EQ(QColor(maps.pixel(64, 64)), QColor(Qt::green));

    // An entry naming an icon of the user's own theme folder, and one naming an image file.
    QImage blue(48, 48, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    home.makeDir(QStringLiteral(".local/share/icons/hicolor/48x48/apps"));
    ASSERT_TRUE(blue.save(home.filePath(QStringLiteral(".local/share/icons/hicolor/48x48/apps/own-icon.png"))));
    // A bare icon name is looked up in the hicolor theme under the home's .local/share/icons; the
    // 48-pixel blue icon comes back at 32 points.
    EXPECT_EQ(QColor(AppIconLoader::iconForDesktopEntry(QStringLiteral("a"), QStringLiteral("own-icon"), {}, 32).pixel(32, 32)),
              QColor(Qt::blue));
    const QString file = home.filePath(QStringLiteral(".local/share/icons/hicolor/48x48/apps/own-icon.png"));
    // An absolute path given as the icon is loaded straight from that file.
    EXPECT_EQ(QColor(AppIconLoader::iconForDesktopEntry(QStringLiteral("b"), file, {}, 32).pixel(32, 32)), QColor(Qt::blue));
    // A name that would leave the theme folders names nothing: the generic icon.
    const QImage escaped = AppIconLoader::iconForDesktopEntry(QStringLiteral("c"), QStringLiteral("../48x48/apps/own-icon"), {}, 32);
    EXPECT_NE(QColor(escaped.pixel(32, 32)), QColor(Qt::blue));
    // Puts the static setting back so later tests see no Flatpak installations.
    AppIconLoader::setFlatpakInstallations({});
}

} // namespace
