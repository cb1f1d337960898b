/*
 * Tests the application uninstaller end to end: discovering macOS-style bundles, Flatpak
 * applications and AppImages with their leftover folders, the name and identifier matching rules,
 * and removal, which unloads agents, quits running processes, honours exclusions and reports bytes
 * freed. AppUninstallerTest builds a temporary home holding user and machine application folders
 * and a machine LaunchAgents folder. It hands each engine options whose runner records commands in
 * `runs` instead of running them, and whose running-application lookup finds nothing. Tests write
 * fixtures, build a fresh engine per call, scan or load, then uninstall or removeLeftovers. They
 * compare what was freed with du-style measurements taken before the removal, and the removal
 * subclasses swap the Trash or permanent backends to inject failures, races and exclusions.
 */
#include "core/engines/AppUninstaller.h"
#include "core/platform/FileOps.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileMeasurement.h"
#include "core/services/Preferences.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/DuTotal.h"
#include "tests/support/Exclusions.h"
#include "tests/support/HardLinks.h"
#include "tests/support/Fifos.h"
#include "tests/support/FlatpakFixture.h"
#include "tests/support/FlatpakInstallationCases.h"
#include "tests/support/ImmutableFlag.h"
#include "tests/support/MidWalkExclusion.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using Kind = InstalledApp::AssociatedPath::Kind;

namespace {

// Builds a minimal XML property list whose dict holds each key with a string value. Values are
// HTML-escaped so a value containing & or < keeps the XML well formed; keys are inserted as given,
// so they must be plain. An empty list yields an empty dict, which the tests use where a launch
// agent only has to be a readable plist.
QString plistXML(const QList<std::pair<QString, QString>> &entries)
{
    // Entries are appended in list order, so the dict keeps the caller's order.
    QString body;
    for (const auto &[key, value] : entries)
        body += QStringLiteral("<key>%1</key><string>%2</string>").arg(key, value.toHtmlEscaped());
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>") + body
           + QStringLiteral("</dict></plist>");
}

// What a fake launchctl was asked to do.
struct RecordedRun {
    // The program path exactly as the engine passed it; the tests below expect /bin/launchctl for
    // agents and /usr/bin/flatpak for Flatpak removals.
    QString program;
    // The argument list as passed, compared whole, order included, by the tests.
    QStringList arguments;
};

// Fixture shared by discovery and removal tests; TempHomeTest supplies `home`, the temporary home
// folder every path here lives under.
class AppUninstallerTest : public TempHomeTest
{
protected:
    // Runs before each test, so each test starts with empty application folders and an empty
    // machine agents folder.
    void SetUp() override
    {
        // The "Machine" prefix keeps the machine-wide locations the engine is pointed at inside
        // the temporary home as well.
        systemApps = home.makeDir(QStringLiteral("Machine/Applications"));
        userApps = home.makeDir(QStringLiteral("Applications"));
        systemAgents = home.makeDir(QStringLiteral("Machine/Library/LaunchAgents"));
    }

    // Returns a new option set on each call; its runner captures `this`, so commands from every
    // engine built in a test land in the same `runs` list.
    AppUninstallerOptions options()
    {
        // Starts from the defaults and overrides only the machine agent folder, the runner, the
        // process lookup and the machine Flatpak installation.
        AppUninstallerOptions o;
        o.systemLaunchAgentsFolder = systemAgents;
        // Fake command runner: records the call and reports a started process with exit status 0
        // without running anything; the int argument is ignored.
        o.runner = [this](const QString &program, const QStringList &arguments, int) {
            runs.append({program, arguments});
            ProcessResult result;
            result.started = true;
            result.exitCode = 0;
            return result;
        };
        // Nothing of ours is running unless a test says so.
        o.running.find = [](const QString &) { return QList<RunningApplication>(); };
        // The machine's Flatpak installation is a fixture too.
        o.flatpakSystemInstallation = home.filePath(QStringLiteral("Machine/flatpak"));
        // Returned by value; tests adjust the copy (for example clearing the runner) before
        // passing it to engine().
        return o;
    }

    // Each call constructs a new engine with the home path, the machine folder then the user
    // folder as application folders, and the given options. Tests that must scan and remove with
    // the same engine keep the returned pointer.
    std::unique_ptr<AppUninstaller> engine(AppUninstallerOptions o)
    {
        // The order of the two folders matters: orphan records take the first one, the machine
        // folder, for their made-up bundle path.
        return std::make_unique<AppUninstaller>(home.path(), QStringList{systemApps, userApps}, std::move(o));
    }
    // Shorthand for an engine with the default fake options.
    std::unique_ptr<AppUninstaller> engine() { return engine(options()); }

    // A bundle with an Info.plist of the given entries and an executable of `size` bytes.
    QString makeBundle(const QString &folder, const QString &fileName, const QList<std::pair<QString, QString>> &info,
                       qint64 size = 10'000)
    {
        // `fileName` may hold sub-folders, such as "Utilities/Nested.app", which writeAbsolute
        // creates.
        const QString bundle = folder + u'/' + fileName;
        // Writes the XML Info.plist; the parent folders come from writeAbsolute's mkpath.
        writeAbsolute(bundle + QStringLiteral("/Contents/Info.plist"), plistXML(info).toUtf8());
        // The executable gives the bundle a measurable size: `size` bytes of 'x', 10,000 by
        // default, 50,000 for the discovery test's bundle.
        writeAbsolute(bundle + QStringLiteral("/Contents/MacOS/exe"), QByteArray(size, 'x'));
        return bundle;
    }

    // Writes a file at an absolute path, creating missing parent folders. Its ASSERT_TRUE is fatal
    // only to this helper: on a failed open the helper returns and the calling test goes on.
    static void writeAbsolute(const QString &path, const QByteArray &contents)
    {
        // mkpath creates every missing folder of the file's parent path and succeeds when they
        // already exist.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // Absolute path under the temporary home's Library; `relative` is given without a leading
    // slash.
    QString library(const QString &relative) const { return home.filePath(QStringLiteral("Library/") + relative); }

    // Linear search returning a pointer into the list passed in, the first record whose bundleID
    // matches exactly, or nullptr. The pointer is only usable while that list lives.
    static const InstalledApp *find(const QList<InstalledApp> &apps, const QString &bundleID)
    {
        for (const InstalledApp &app : apps) {
            if (app.bundleID == bundleID)
                return &app;
        }
        return nullptr;
    }

    // Flattens the associated paths to (kind, path) pairs so a whole listing, in its order,
    // compares with one EXPECT_EQ.
    static QList<std::pair<Kind, QString>> kindsAndPaths(const InstalledApp &app)
    {
        QList<std::pair<Kind, QString>> result;
        for (const auto &path : app.associatedPaths)
            result.append({path.kind, path.path()});
        return result;
    }

    // Absolute paths of the two application folders and the machine launch agent folder made in
    // SetUp.
    QString systemApps, userApps, systemAgents;
    // Every command the fake runners were asked to run, in call order; only tests that call
    // clear() reset it within a test.
    QList<RecordedRun> runs;
};

// ---- Records

TEST(InstalledAppRecord, KindLabelsSymbolsAndDerivedValues)
{
    // The labels in the order allCases() yields the kinds; each index below pairs a kind with its
    // expected raw value.
    const QStringList labels{"Application", "Application Support", "Caches", "Preferences", "Container", "Group Container",
                             "Saved State", "WebKit Data", "HTTP Storage", "Launch Agent", "Other"};
    // A fatal size check first, so the at(i) calls in the loop stay in range.
    ASSERT_EQ(AssociatedPathKinds::allCases().size(), labels.size());
    for (qsizetype i = 0; i < labels.size(); ++i) {
        const Kind kind = AssociatedPathKinds::allCases().at(i);
        // Each kind must round-trip: its raw value is the label, and parsing the label gives the
        // kind back.
        EXPECT_EQ(AssociatedPathKinds::rawValue(kind), labels.at(i));
        EXPECT_EQ(AssociatedPathKinds::fromRawValue(labels.at(i)), kind);
        // Every kind has some symbol name; only the group container's exact symbol is pinned
        // below.
        EXPECT_FALSE(AssociatedPathKinds::systemImage(kind).isEmpty());
    }
    EXPECT_EQ(AssociatedPathKinds::systemImage(Kind::groupContainer), QStringLiteral("square.stack.3d.up"));
    // Parsing compares labels exactly, so the lower-case "caches" gives no kind rather than
    // Kind::caches.
    EXPECT_EQ(AssociatedPathKinds::fromRawValue(QStringLiteral("caches")), std::nullopt) << "labels compare exactly";

    InstalledApp app;
    // Listed sizes 100, 20 and 3; only the first is the application bundle.
    app.associatedPaths = {{QUuid::createUuid(), QUrl::fromLocalFile("/a.app"), 100, Kind::appBundle, false},
                           {QUuid::createUuid(), QUrl::fromLocalFile("/b"), 20, Kind::caches, false},
                           {QUuid::createUuid(), QUrl::fromLocalFile("/c"), 3, Kind::launchAgent, false}};
    // Worked figures: leftoverSize skips the bundle, 20 + 3 = 23; totalSize counts everything, 100
    // + 20 + 3 = 123.
    EXPECT_EQ(app.leftoverSize(), 23);
    EXPECT_EQ(app.totalSize(), 123);
    // Without a last-used date there is no day count.
    EXPECT_EQ(app.daysSinceLastUsed(), std::nullopt);
    const QDateTime now = QDateTime::currentDateTime();
    app.lastUsedDate = now.addDays(-90);
    // A date 90 days before `now` gives 90; a date 3 days after it gives -3, so future dates are
    // not clamped to zero.
    EXPECT_EQ(app.daysSinceLastUsed(now), 90);
    app.lastUsedDate = now.addDays(3);
    EXPECT_EQ(app.daysSinceLastUsed(now), -3);
}

// ---- Discovery

TEST_F(AppUninstallerTest, DiscoversBundlesWithTheirDetailsAndEveryKindOfLeftover)
{
    // The fully described bundle: identifier, name, version, and a 50,000-byte executable so its
    // size is clearly above the others.
    const QString tool = makeBundle(systemApps, QStringLiteral("Tool.app"),
                                    {{"CFBundleIdentifier", "com.example.tool"},
                                     {"CFBundleName", "Tool"},
                                     {"CFBundleShortVersionString", "2.1"}},
                                    50'000);
    // Only an identifier: name and version must come from elsewhere or stay empty.
    makeBundle(userApps, QStringLiteral("Plain Thing.app"), {{"CFBundleIdentifier", "org.plain.thing"}});
    // A com.apple identifier marks a system application, checked at the end of this test.
    makeBundle(systemApps, QStringLiteral("Safari.app"), {{"CFBundleIdentifier", "com.apple.Safari"}});
    // An upper-case extension is not taken as an application bundle.
    makeBundle(systemApps, QStringLiteral("Shouty.APP"), {{"CFBundleIdentifier", "com.shouty"}});
    // A bundle one folder down is not found, so the scan does not descend into sub-folders of the
    // application folders.
    makeBundle(systemApps, QStringLiteral("Utilities/Nested.app"), {{"CFBundleIdentifier", "com.nested"}});
    // A bundle without CFBundleIdentifier is not listed as an application.
    makeBundle(systemApps, QStringLiteral("NoID.app"), {{"CFBundleName", "NoID"}});
    // A plain file named like a bundle is not a bundle.
    home.writeFile(QStringLiteral("Machine/Applications/File.app"), "not a bundle");

    // Leftovers of every kind follow, each found either by the identifier or by the name "Tool".
    const QString supportByID = home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/db"), 7000);
    // Found through CFBundleName rather than the identifier, and listed after the folder found by
    // identifier.
    home.writeSizedFile(QStringLiteral("Library/Application Support/Tool/state"), 9000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/blob"), 12'000);
    const QString prefs = home.writeSizedFile(QStringLiteral("Library/Preferences/com.example.tool.plist"), 321);
    home.writeSizedFile(QStringLiteral("Library/Containers/com.example.tool/Data/x"), 5000);
    home.writeSizedFile(QStringLiteral("Library/Saved Application State/com.example.tool.savedState/w"), 100);
    home.writeSizedFile(QStringLiteral("Library/WebKit/com.example.tool/w"), 100);
    home.writeSizedFile(QStringLiteral("Library/HTTPStorages/com.example.tool/h"), 100);
    // A user agent whose identifier differs only in case is matched; agents compare without regard
    // to case.
    home.writeFile(QStringLiteral("Library/LaunchAgents/com.Example.Tool.agent.plist"), plistXML({}).toUtf8());
    // Another vendor's agent, which must not be matched.
    home.writeFile(QStringLiteral("Library/LaunchAgents/com.other.plist"), plistXML({}).toUtf8());
    // The identifier with a non-plist extension is not taken as an agent.
    home.writeFile(QStringLiteral("Library/LaunchAgents/com.example.tool.txt"), "not a plist");
    // The machine-wide agent is listed after the user's.
    writeAbsolute(systemAgents + QStringLiteral("/com.example.tool.helper.plist"), plistXML({}).toUtf8());
    // A group container with a prefix before the identifier is matched.
    home.writeSizedFile(QStringLiteral("Library/Group Containers/ABCDE.com.example.tool/g"), 100);
    // The identifier in upper case is not matched for group containers, unlike agents above.
    home.writeSizedFile(QStringLiteral("Library/Group Containers/GROUP.COM.EXAMPLE.TOOL/g"), 100);

    // result() blocks until the asynchronous scan has finished.
    const QList<InstalledApp> apps = engine()->scanApplications().result();
    QStringList ids;
    for (const InstalledApp &app : apps)
        ids.append(app.bundleID);
    ids.sort();
    // Sorted first because this test does not pin the order the scan lists applications in.
    EXPECT_EQ(ids, (QStringList{"com.apple.Safari", "com.example.tool", "org.plain.thing"}))
        << "capitalised extensions, sub-folders, files and bundles without an identifier are not applications";

    const InstalledApp *app = find(apps, QStringLiteral("com.example.tool"));
    ASSERT_TRUE(app);
    EXPECT_EQ(app->name, QStringLiteral("Tool"));
    EXPECT_EQ(app->version, QStringLiteral("2.1"));
    EXPECT_EQ(app->bundleURL, QUrl::fromLocalFile(tool));
    // Lying in the machine folder does not make it a system application; only the identifier does,
    // as the com.apple bundle shows below.
    EXPECT_FALSE(app->isSystemApp);
    EXPECT_FALSE(app->isSelected);
    EXPECT_EQ(app->lastUsedDate, std::nullopt) << "no metadata search records a last-used date here";
    // 144 pixels wide for an icon of 72 points means the icon is rendered at twice the point size.
    EXPECT_EQ(app->icon.width(), 144) << "the icon is loaded at 72 points";
    EXPECT_TRUE(app->iconSymbol.isEmpty());

    // The expected listing: bundle first, then the kinds in a fixed order, folders by identifier
    // before those by name, user agents before machine agents, and only the group container in the
    // identifier's own case.
    const QList<std::pair<Kind, QString>> expected{
        {Kind::appBundle, tool},
        {Kind::applicationSupport, library("Application Support/com.example.tool")},
        {Kind::applicationSupport, library("Application Support/Tool")},
        {Kind::caches, library("Caches/com.example.tool")},
        {Kind::preferences, prefs},
        {Kind::container, library("Containers/com.example.tool")},
        {Kind::savedState, library("Saved Application State/com.example.tool.savedState")},
        {Kind::webKit, library("WebKit/com.example.tool")},
        {Kind::httpStorage, library("HTTPStorages/com.example.tool")},
        {Kind::launchAgent, library("LaunchAgents/com.Example.Tool.agent.plist")},
        {Kind::launchAgent, systemAgents + QStringLiteral("/com.example.tool.helper.plist")},
        {Kind::groupContainer, library("Group Containers/ABCDE.com.example.tool")},
    };
    EXPECT_EQ(kindsAndPaths(*app), expected);
    // Each at what its removal frees, as du counts it.
    for (const auto &path : app->associatedPaths) {
        // Each listed size must equal what du reports for that path, the figure the removal is
        // measured against.
        EXPECT_EQ(path.size, bytesOnDisk({path.path()})) << path.path().toStdString();
        EXPECT_GT(path.size, 0) << path.path().toStdString();
        EXPECT_FALSE(path.isSelected);
    }
    // At least the 50,000 bytes of its executable.
    EXPECT_GE(app->associatedPaths.first().size, 50'000);
    // Index 4 is the 321-byte preferences file, which counts as one file-system block.
    EXPECT_EQ(app->associatedPaths.at(4).size, fileSystemBlockSize(prefs)) << "a single file counts the block it holds";
    // Equivalent to the 23 = 123 - 100 identity shown in the record test, now on measured sizes.
    EXPECT_EQ(app->leftoverSize(), app->totalSize() - app->associatedPaths.first().size);
    // Each associated path gets its own id.
    EXPECT_NE(app->associatedPaths.at(0).id, app->associatedPaths.at(1).id);

    const InstalledApp *plain = find(apps, QStringLiteral("org.plain.thing"));
    ASSERT_TRUE(plain);
    // Without CFBundleName, the bundle's file name without ".app" is the name.
    EXPECT_EQ(plain->name, QStringLiteral("Plain Thing")) << "without CFBundleName the file name names it";
    EXPECT_EQ(plain->version, QString());
    // Nothing in the Library matches this identifier, so only the bundle itself is listed.
    EXPECT_EQ(plain->associatedPaths.size(), 1);

    const InstalledApp *safari = find(apps, QStringLiteral("com.apple.Safari"));
    ASSERT_TRUE(safari);
    EXPECT_TRUE(safari->isSystemApp);
}

// loadInstalledApp reads one bundle directly, without a scan; here its Info.plist is in the binary
// property list format rather than XML.
TEST_F(AppUninstallerTest, ReadsBinaryInfoPlists)
{
    // {CFBundleIdentifier: com.example.binary, CFBundleName: Binary, CFBundleShortVersionString: 3.0}
    const QByteArray binary = QByteArray::fromHex(
        "62706c6973743030d30102030405065f1012434642756e646c654964656e7469666965725c434642756e646c654e616d655f101a4346"
        "42756e646c6553686f727456657273696f6e537472696e675f1012636f6d2e6578616d706c652e62696e6172795642696e6172795333"
        "2e30080f24314e636a000000000000010100000000000000070000000000000000000000000000006e");
    // Only the Info.plist is written, with no executable, and the bundle still loads.
    writeAbsolute(userApps + QStringLiteral("/B.app/Contents/Info.plist"), binary);
    const auto app = engine()->loadInstalledApp(userApps + QStringLiteral("/B.app"));
    ASSERT_TRUE(app.has_value());
    EXPECT_EQ(app->bundleID, QStringLiteral("com.example.binary"));
    EXPECT_EQ(app->name, QStringLiteral("Binary"));
    EXPECT_EQ(app->version, QStringLiteral("3.0"));
}

// A FIFO where a bundle keeps its Info.plist, its icon or its launch agent is never opened to be
// read: opening one blocks until someone writes to it. Should a reader block all the same, the
// test opens the FIFOs' write ends once it has failed, so that it ends instead of hanging.
TEST_F(AppUninstallerTest, AFifoInABundleIsNeverWaitedFor)
{
    // A normal bundle, to show the scan carries on past the FIFOs to list it.
    makeBundle(systemApps, QStringLiteral("Plain.app"), {{"CFBundleIdentifier", "com.example.plain"}});
    makeBundle(systemApps, QStringLiteral("FifoIcon.app"),
               {{"CFBundleIdentifier", "com.example.fifoicon"}, {"CFBundleIconFile", "Icon.png"}});
    // This bundle's Info.plist will be a FIFO, so it cannot be read and the bundle is left out of
    // the results.
    home.makeDir(QStringLiteral("Machine/Applications/FifoInfo.app/Contents"));
    home.makeDir(QStringLiteral("Machine/Applications/FifoIcon.app/Contents/Resources"));
    home.makeDir(QStringLiteral("Library/LaunchAgents"));
    // The three FIFOs: an Info.plist, an icon that FifoIcon.app's Info.plist names, and a launch
    // agent matched by FifoIcon's identifier.
    const QStringList fifos{systemApps + QStringLiteral("/FifoInfo.app/Contents/Info.plist"),
                            systemApps + QStringLiteral("/FifoIcon.app/Contents/Resources/Icon.png"),
                            library("LaunchAgents/com.example.fifoicon.agent.plist")};
    // mkfifo with mode 0600 must succeed; a failure here stops the test before anything could
    // block.
    for (const QString &fifo : fifos)
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0) << fifo.toStdString();
    // Wraps the waiting helper with the FIFO list, so on a timeout it can open their write ends
    // and release any blocked reader.
    const auto finishes = [&fifos](const auto &future) { return finishesWithoutAWriter(fifos, future); };

    const std::unique_ptr<AppUninstaller> uninstaller = engine();
    const QFuture<QList<InstalledApp>> scan = uninstaller->scanApplications();
    // The scan must end with no writer ever opening the FIFOs.
    ASSERT_TRUE(finishes(scan)) << "the scan waited on a FIFO";
    QStringList ids;
    for (const InstalledApp &app : scan.result())
        ids.append(app.bundleID);
    ids.sort();
    // The bundle with the FIFO icon is still listed; the one whose Info.plist is a FIFO is not.
    EXPECT_EQ(ids, (QStringList{"com.example.fifoicon", "com.example.plain"}));

    const InstalledApp *app = find(scan.result(), QStringLiteral("com.example.fifoicon"));
    ASSERT_TRUE(app);
    // The agent FIFO was listed, as the last path, so the uninstall below reaches it.
    ASSERT_EQ(app->associatedPaths.last().kind, Kind::launchAgent);
    // Output printed by the removal is captured and dropped.
    testing::internal::CaptureStdout();
    const QFuture<AppRemovalResult> removal = uninstaller->uninstall(*app, true);
    const bool removed = finishes(removal);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(removed) << "unloading the launch agent waited on a FIFO";
    // The agent FIFO itself is removed, even though unloading it could not read it.
    EXPECT_FALSE(FileOps::exists(fifos.last()));
}

// When identifier and name are the same string, the folder matches both lookups and appears twice;
// duplicates are not merged.
TEST_F(AppUninstallerTest, AnApplicationNamedAsItsIdentifierListsItsSupportFolderTwice)
{
    makeBundle(systemApps, QStringLiteral("Same.app"), {{"CFBundleIdentifier", "same"}, {"CFBundleName", "same"}});
    home.writeSizedFile(QStringLiteral("Library/Application Support/same/f"), 10);
    // findAssociatedPaths takes the identifier first and the name second.
    const auto paths = engine()->findAssociatedPaths(QStringLiteral("same"), QStringLiteral("same"));
    ASSERT_EQ(paths.size(), 2);
    EXPECT_EQ(paths[0].url, paths[1].url);
}

TEST_F(AppUninstallerTest, MissingFoldersYieldNothingAndNeverFail)
{
    // Both application folders are removed, so neither exists when the engine scans.
    QDir(systemApps).removeRecursively();
    QDir(userApps).removeRecursively();
    // An empty result, not an error, for missing folders.
    EXPECT_TRUE(engine()->scanApplications().result().isEmpty());

    // makeBundle recreates the user folder through mkpath, while the machine folder stays missing.
    makeBundle(userApps, QStringLiteral("Only.app"), {{"CFBundleIdentifier", "com.only"}});
    const QList<InstalledApp> apps = engine()->scanApplications().result();
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps.first().bundleID, QStringLiteral("com.only"));
}

TEST_F(AppUninstallerTest, OrphansFollowTheirThresholdsSkipNamesAndOrder)
{
    // Plain files measure their logical size exactly, so they pin the thresholds to the byte.
    home.writeSizedFile(QStringLiteral("Library/Application Support/AtFloor"), 500'000);
    // One byte over the 500,000-byte Application Support threshold: listed, while AtFloor at
    // exactly 500,000 is not, so the threshold is strict.
    home.writeSizedFile(QStringLiteral("Library/Application Support/JustOver"), 500'001);
    // Containers need more: exactly 1,000,000 bytes is not enough, and 1,000,001 bytes in the next
    // line is.
    home.writeSizedFile(QStringLiteral("Library/Containers/com.example.atfloor"), 1'000'000);
    home.writeSizedFile(QStringLiteral("Library/Containers/com.example.MyTool"), 1'000'001);
    // Large folders that are skipped by name.
    for (const QString name : {"Google", "Quick Look", ".hidden", "com.applesauce", "com.apple.thing", "Tool",
                               "COM.EXAMPLE.TOOL", "CrashReporter"})
        home.writeSizedFile(QStringLiteral("Library/Application Support/") + name + QStringLiteral("/blob"), 600'000);
    // A name that begins with one of the skipped names but is longer is not skipped, so names are
    // skipped as wholes.
    home.writeSizedFile(QStringLiteral("Library/Application Support/Google Chrome/blob"), 600'000);
    // A cache folder of the same name is paired with that orphan.
    home.writeSizedFile(QStringLiteral("Library/Caches/Google Chrome/c"), 10);
    // In Containers this name is listed although the same name was skipped in Application Support,
    // while the com.apple container on the next line is not listed.
    home.writeSizedFile(QStringLiteral("Library/Containers/com.applesauce/blob"), 1'200'000);
    home.writeSizedFile(QStringLiteral("Library/Containers/com.apple.mail/blob"), 1'200'000);
    // An installed application owns its folders.
    makeBundle(systemApps, QStringLiteral("Tool.app"), {{"CFBundleIdentifier", "com.example.tool"}, {"CFBundleName", "Tool"}});

    // Installed applications come before orphan records in the result.
    const QList<InstalledApp> all = engine()->scanApplications().result();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first().bundleID, QStringLiteral("com.example.tool")) << "installed applications come first";

    QStringList support, containers;
    // mid(1) skips the installed application; every later record must be an orphan.
    for (const InstalledApp &app : all.mid(1)) {
        EXPECT_FALSE(app.isSystemApp);
        EXPECT_FALSE(app.isSelected);
        EXPECT_EQ(app.lastUsedDate, std::nullopt);
        // Orphan records are told apart only by their version string: "Leftover" for Application
        // Support, "Container Leftover" for Containers.
        if (app.version == QLatin1String("Leftover"))
            support.append(app.name);
        else if (app.version == QLatin1String("Container Leftover"))
            containers.append(app.bundleID);
        else
            ADD_FAILURE() << "unexpected record " << app.name.toStdString();
    }
    support.sort();
    containers.sort();
    // "Tool" and its identifier in upper case are absent because the installed application owns
    // them, matched here regardless of case.
    EXPECT_EQ(support, (QStringList{"Google Chrome", "JustOver"}));
    EXPECT_EQ(containers, (QStringList{"com.applesauce", "com.example.MyTool"}));
    // Application Support orphans precede container orphans.
    qsizetype lastSupport = -1, firstContainer = all.size();
    for (qsizetype i = 1; i < all.size(); ++i) {
        if (all[i].version == QLatin1String("Leftover"))
            lastSupport = i;
        else
            firstContainer = std::min(firstContainer, i);
    }
    EXPECT_LT(lastSupport, firstContainer);

    const InstalledApp *chrome = find(all, QStringLiteral("Google Chrome"));
    ASSERT_TRUE(chrome);
    // An orphan's bundle URL is made up from the machine application folder and its name plus
    // ".app"; no such bundle exists.
    EXPECT_EQ(chrome->bundleURL, QUrl::fromLocalFile(systemApps + QStringLiteral("/Google Chrome.app")));
    // Orphan records carry a symbol instead of an icon: this one for Application Support,
    // "shippingbox.fill" for containers.
    EXPECT_EQ(chrome->iconSymbol, QStringLiteral("trash.slash.fill"));
    EXPECT_EQ(kindsAndPaths(*chrome), (QList<std::pair<Kind, QString>>{
                                          {Kind::applicationSupport, library("Application Support/Google Chrome")},
                                          {Kind::caches, library("Caches/Google Chrome")}}));
    // The paired cache folder is measured like any location, by what du counts.
    EXPECT_EQ(chrome->associatedPaths[1].size, bytesOnDisk({library("Caches/Google Chrome")}));
    const InstalledApp *justOver = find(all, QStringLiteral("JustOver"));
    ASSERT_TRUE(justOver);
    // No Caches folder named "JustOver" exists, so only the support folder is listed.
    EXPECT_EQ(justOver->associatedPaths.size(), 1) << "a Caches folder is added only when it exists";
    // allocatedSize counts the file's blocks, not its 500,001 logical bytes.
    EXPECT_EQ(justOver->associatedPaths[0].size, allocatedSize(library("Application Support/JustOver")))
        << "listed at the blocks its removal frees";

    const InstalledApp *myTool = find(all, QStringLiteral("com.example.MyTool"));
    ASSERT_TRUE(myTool);
    // The container's display name comes from containerDisplayName: "com.example.MyTool" gives
    // "Mytool".
    EXPECT_EQ(myTool->name, QStringLiteral("Mytool"));
    EXPECT_EQ(myTool->bundleURL, QUrl::fromLocalFile(systemApps + QStringLiteral("/Mytool.app")));
    EXPECT_EQ(myTool->iconSymbol, QStringLiteral("shippingbox.fill"));
    // The made-up bundle path of an orphan does not exist, while the installed application's
    // bundle does.
    EXPECT_FALSE(myTool->bundleExists());
    EXPECT_TRUE(all.first().bundleExists());
    EXPECT_EQ(kindsAndPaths(*myTool),
              (QList<std::pair<Kind, QString>>{{Kind::container, library("Containers/com.example.MyTool")}}));
}

// A bundle without an identifier is no application, so nothing owns the folder named after its
// CFBundleName.
TEST_F(AppUninstallerTest, ABundleWithoutIdentifierLeavesItsSupportFolderAnOrphan)
{
    makeBundle(systemApps, QStringLiteral("Nameless.app"), {{"CFBundleName", "Nameless"}});
    // 700,000 bytes, over the 500,000-byte threshold, so the folder becomes an orphan named after
    // itself.
    home.writeSizedFile(QStringLiteral("Library/Application Support/Nameless/blob"), 700'000);
    const QList<InstalledApp> all = engine()->scanApplications().result();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().version, QStringLiteral("Leftover"));
    EXPECT_EQ(all.first().name, QStringLiteral("Nameless"));
}

// containerDisplayName keeps the last dot-separated component and capitalises each word with the
// rest in lower case: "org.x.big tOOL" gives "Big Tool"; a name without dots stays as it is.
TEST(AppUninstallerNames, ContainerDisplayNames)
{
    EXPECT_EQ(AppUninstaller::containerDisplayName(QStringLiteral("com.example.MyTool")), QStringLiteral("Mytool"));
    EXPECT_EQ(AppUninstaller::containerDisplayName(QStringLiteral("Plain")), QStringLiteral("Plain"));
    EXPECT_EQ(AppUninstaller::containerDisplayName(QStringLiteral("org.x.big tOOL")), QStringLiteral("Big Tool"));
}

// ---- A name or identifier from a bundle never leads out of its Library folder

struct EscapeCase {
    // The case's name, used by PrintTo and as the instantiated test's name.
    const char *label;
    QString bundleID;
    QString name;
};

// gtest calls PrintTo to show a parameter; printing the label keeps failure messages readable.
void PrintTo(const EscapeCase &c, std::ostream *os) { *os << c.label; }

class PathEscapeTest : public AppUninstallerTest, public ::testing::WithParamInterface<EscapeCase>
{
};

// For each case, findAssociatedPaths must list nothing at all for an identifier or name that could
// lead out of the Library folder it is joined to.
TEST_P(PathEscapeTest, UnusableValuesNameNoLocation)
{
    // Every place the escapes below would reach.
    home.writeSizedFile(QStringLiteral("Documents/precious.txt"), 100);
    home.writeSizedFile(QStringLiteral("Library/Preferences/other.plist"), 100);
    home.writeSizedFile(QStringLiteral("Library/Caches/x/y"), 100);
    home.writeSizedFile(QStringLiteral("Library/Application Support/a/b/c"), 100);
    home.writeSizedFile(QStringLiteral("Library/LaunchAgents/com.some.agent.plist"), 100);
    home.writeSizedFile(QStringLiteral("Library/Group Containers/group.some/g"), 100);

    // Any path returned is a failure, whatever it is.
    const auto paths = engine()->findAssociatedPaths(GetParam().bundleID, GetParam().name);
    for (const auto &path : paths)
        ADD_FAILURE() << "listed " << path.path().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Values, PathEscapeTest,
    ::testing::Values(EscapeCase{"nameClimbsToDocuments", QStringLiteral("com.x"), QStringLiteral("../../Documents")},
                      EscapeCase{"idClimbsToDocuments", QStringLiteral("../../Documents"), QString()},
                      EscapeCase{"idIntoSiblingFolder", QStringLiteral("../Preferences"), QStringLiteral("n")},
                      EscapeCase{"nameIsDotDot", QStringLiteral("com.x"), QStringLiteral("..")},
                      EscapeCase{"nameIsDot", QStringLiteral("com.x"), QStringLiteral(".")},
                      EscapeCase{"idIsDot", QStringLiteral("."), QStringLiteral("n")},
                      EscapeCase{"idIsDotDot", QStringLiteral(".."), QString()},
                      EscapeCase{"nameWithSlash", QStringLiteral("com.x"), QStringLiteral("a/b")},
                      EscapeCase{"idWithSlash", QStringLiteral("x/y"), QString()},
                      EscapeCase{"nameWithNul", QStringLiteral("com.x"), QStringLiteral("a") + QChar(u'\0')},
                      EscapeCase{"emptyBoth", QString(), QString()}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(AppUninstallerNames, UsablePathComponents)
{
    // Rejected: empty, ".", "..", anything with a slash, and a name with a NUL character.
    for (const QString bad : {"", ".", "..", "a/b", "/abs", "..\u0000"})
        EXPECT_FALSE(AppUninstaller::isUsablePathComponent(bad)) << bad.toStdString();
    // Accepted: plain names, dotted identifiers, spaces, and names that only begin with dots; only
    // "." and ".." exactly are rejected.
    for (const QString good : {"Tool", "com.example.tool", "...", "My App", "..hidden"})
        EXPECT_TRUE(AppUninstaller::isUsablePathComponent(good)) << good.toStdString();
}

// ---- A name matches agents and group containers only as a whole token

struct TokenCase {
    // The text searched, a file or folder name.
    const char *label;
    QString haystack;
    // The token looked for; it matches only with a separator or the text's start or end on both
    // sides.
    QString needle;
    // Whether containsToken must find it.
    bool matches;
};

void PrintTo(const TokenCase &c, std::ostream *os) { *os << c.label; }

class TokenMatchTest : public ::testing::TestWithParam<TokenCase>
{
};

TEST_P(TokenMatchTest, Matches)
{
    // containsToken itself compares case-sensitively, as the "caseCounts" case shows.
    EXPECT_EQ(AppUninstaller::containsToken(GetParam().haystack, GetParam().needle), GetParam().matches);
}

// Worked example: in "cargo.plist", "go" ends the word "cargo" and is preceded by "r", so there is
// no match; in "org.golang.go.plist" the second "go" lies between dots and matches. Dots, spaces,
// hyphens and underscores separate tokens, a later whole occurrence still counts, and an empty
// needle never matches.
INSTANTIATE_TEST_SUITE_P(
    Table, TokenMatchTest,
    ::testing::Values(TokenCase{"insideAWord", QStringLiteral("com.google.keystone.plist"), QStringLiteral("go"), false},
                      TokenCase{"betweenDots", QStringLiteral("org.golang.go.plist"), QStringLiteral("go"), true},
                      TokenCase{"atTheStartBeforeSpace", QStringLiteral("go helper.plist"), QStringLiteral("go"), true},
                      TokenCase{"wordEnd", QStringLiteral("cargo.plist"), QStringLiteral("go"), false},
                      TokenCase{"hyphenAndUnderscore", QStringLiteral("x-notes_y"), QStringLiteral("notes"), true},
                      TokenCase{"laterOccurrenceCounts", QStringLiteral("notesapp.notes"), QStringLiteral("notes"), true},
                      TokenCase{"nameWithSpace", QStringLiteral("com.google chrome.plist"), QStringLiteral("google chrome"), true},
                      TokenCase{"whole", QStringLiteral("Notes"), QStringLiteral("Notes"), true},
                      TokenCase{"caseCounts", QStringLiteral("group.notes"), QStringLiteral("Notes"), false},
                      TokenCase{"emptyNeedle", QStringLiteral("abc"), QString(), false}),
    [](const auto &info) { return std::string(info.param.label); });

// ---- Identifiers and names match launch agents and group containers only as wholes

struct LeftoverCase {
    // The case's name, used by PrintTo and as the instantiated test's name.
    const char *label;
    QString bundleID;
    QString name;
    // Expected file names only, sorted, as the test sorts what it finds before comparing.
    QStringList found; // file names, sorted
};

void PrintTo(const LeftoverCase &c, std::ostream *os) { *os << c.label; }

class LeftoverMatchTest : public AppUninstallerTest, public ::testing::WithParamInterface<LeftoverCase>
{
protected:
    // Extends the base SetUp, which must run first to create the machine agent folder written to
    // below.
    void SetUp() override
    {
        AppUninstallerTest::SetUp();
        // User agents that a rule could wrongly match: other applications of the same vendor,
        // identifiers that contain another as a prefix, and names built from top-level components.
        for (const QString agent : {"com.example.app.plist", "com.Example.App.helper.plist", "com.example.appstore.plist",
                                    "com.example.office.updater.agent.plist", "com.google.keystone.agent.plist",
                                    "org.golang.go.plist", "notes-sync.plist", "homebrew.mxcl.postgresql.plist",
                                    "com.other.helper.plist",
                                    // Top-level components standing alone or as a whole token.
                                    "com.plist", "Org-Sync.plist"})
            home.writeFile(QStringLiteral("Library/LaunchAgents/") + agent, plistXML({}).toUtf8());
        // One machine-wide agent for the identifier, to show both agent folders are searched.
        writeAbsolute(systemAgents + QStringLiteral("/com.example.app.updater.plist"), plistXML({}).toUtf8());
        // Group container folders, in different cases and with prefixes, that the names and
        // identifiers below must match or miss.
        for (const QString group : {"group.com.example.app", "TEAMID.com.example.app", "GROUP.COM.EXAMPLE.APP",
                                    "group.com.example.appstore", "group.com.example.office", "UBF8T346G9.Office",
                                    "group.Notes.shared", "group.com.apple.notes", "Com", "group.ORG"})
            home.makeDir(QStringLiteral("Library/Group Containers/") + group);
    }
};

TEST_P(LeftoverMatchTest, FindsOnlyTheApplicationsOwnAgentsAndContainers)
{
    QStringList found;
    // Only file names are compared, so where a name came from does not count.
    for (const auto &path : engine()->findAssociatedPaths(GetParam().bundleID, GetParam().name))
        found.append(QFileInfo(path.path()).fileName());
    found.sort();
    EXPECT_EQ(found, GetParam().found);
}

// Worked reading of the table: "com.example.app" finds its own agents and containers, the agent
// ignoring case, but not "com.example.appstore" and not the upper-case group container. Names
// match agents ignoring case ("Go" finds "org.golang.go.plist") but group containers only in the
// name's own case ("Office" finds "UBF8T346G9.Office", not "group.com.example.office"). Single
// letters, "plist", "group", top-level components and a vendor's second component find nothing.
INSTANTIATE_TEST_SUITE_P(
    Table, LeftoverMatchTest,
    ::testing::Values(
        LeftoverCase{"identifierOfOneComponent", QStringLiteral("com"), QString(), {}},
        LeftoverCase{"identifierOfOneLetter", QStringLiteral("a"), QString(), {}},
        LeftoverCase{"identifierAsAWholeRunOfComponents", QStringLiteral("com.example.app"), QString(),
                     {"TEAMID.com.example.app", "com.Example.App.helper.plist", "com.example.app.plist",
                      "com.example.app.updater.plist", "group.com.example.app"}},
        LeftoverCase{"identifierOfAnotherVendor", QStringLiteral("com.example.office"), QString(),
                     {"com.example.office.updater.agent.plist", "group.com.example.office"}},
        LeftoverCase{"nameIsTheExtension", QStringLiteral("net.none.tool"), QStringLiteral("plist"), {}},
        LeftoverCase{"nameIsTheGroupPrefix", QStringLiteral("net.none.tool"), QStringLiteral("group"), {}},
        LeftoverCase{"nameOfOneLetter", QStringLiteral("net.none.tool"), QStringLiteral("a"), {}},
        LeftoverCase{"nameOfTwoLetters", QStringLiteral("org.golang"), QStringLiteral("Go"), {"org.golang.go.plist"}},
        LeftoverCase{"nameAsAWholeToken", QStringLiteral("net.none.tool"), QStringLiteral("Notes"),
                     {"group.Notes.shared", "notes-sync.plist"}},
        LeftoverCase{"nameOfATeamContainer", QStringLiteral("net.none.tool"), QStringLiteral("Office"),
                     {"UBF8T346G9.Office", "com.example.office.updater.agent.plist"}},
        // A top-level component of reverse-DNS names names no one, and the vendor part of such a
        // name (its first two components) names no single application of the vendor.
        LeftoverCase{"nameIsATopLevelComponent", QStringLiteral("net.none.tool"), QStringLiteral("Com"), {}},
        LeftoverCase{"nameIsAnotherTopLevelComponent", QStringLiteral("net.none.tool"), QStringLiteral("ORG"), {}},
        LeftoverCase{"nameIsTheVendorsDomain", QStringLiteral("net.none.tool"), QStringLiteral("Google"), {}},
        LeftoverCase{"nameIsTheVendorOfOtherApplications", QStringLiteral("net.none.tool"), QStringLiteral("Example"), {}},
        LeftoverCase{"nameAfterTheVendor", QStringLiteral("net.none.tool"), QStringLiteral("Keystone"),
                     {"com.google.keystone.agent.plist"}},
        LeftoverCase{"nameOfAToolNotNamedInReverseDNS", QStringLiteral("net.none.tool"), QStringLiteral("Homebrew"),
                     {"homebrew.mxcl.postgresql.plist"}}),
    [](const auto &info) { return std::string(info.param.label); });

// ---- Removal

class RemovalTest : public AppUninstallerTest
{
protected:
    // An installed application with a bundle, a support folder, a cache and a launch agent.
    InstalledApp discoveredApp(const QString &agentPlist = plistXML({{"Label", "com.example.tool.agent"}}))
    {
        // The bundle, with identifier and name "Tool", goes in the machine folder.
        makeBundle(systemApps, QStringLiteral("Tool.app"), {{"CFBundleIdentifier", "com.example.tool"}, {"CFBundleName", "Tool"}});
        // Support and cache folders by identifier, 7000 and 12,000 bytes of data.
        home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/db"), 7000);
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/blob"), 12'000);
        // The agent plist defaults to a Label, which the removal uses in launchctl's bootout
        // target.
        home.writeFile(QStringLiteral("Library/LaunchAgents/com.example.tool.agent.plist"), agentPlist.toUtf8());
        // The app is loaded directly, so the expected listing is bundle, support, caches and
        // agent, four paths.
        const auto app = engine()->loadInstalledApp(systemApps + QStringLiteral("/Tool.app"));
        EXPECT_TRUE(app.has_value());
        // On a load failure the EXPECT above records it and an empty record is returned, so the
        // test's own assertions then fail rather than crash.
        return app.value_or(InstalledApp{});
    }

    // What a location occupies on disk now (bytesOnDisk): what its removal frees, which its
    // listed size is not.
    static qint64 onDisk(const QString &path) { return bytesOnDisk({path}); }
    // The same for the application's locations, those of the kinds in `leaving` left out.
    static qint64 onDisk(const InstalledApp &app, const QList<Kind> &leaving = {})
    {
        // Collects the listed paths whose kind is not in `leaving`, then measures them together.
        QStringList paths;
        for (const auto &path : app.associatedPaths) {
            if (!leaving.contains(path.kind))
                paths.append(path.path());
        }
        // Measured together, as one du run over all the paths.
        return bytesOnDisk(paths);
    }

    // Sum of the listed sizes of one kind, the figures from the scan rather than from disk.
    static qint64 sizeOf(const InstalledApp &app, Kind kind)
    {
        qint64 total = 0;
        for (const auto &path : app.associatedPaths)
            total += path.kind == kind ? path.size : 0;
        return total;
    }

    // A removal backend whose Trash refuses the paths ending in one of `failing`.
    AppUninstallerOptions failingFor(const QStringList &failing)
    {
        // Only the Trash backend is replaced; permanent removal stays real, so these injections
        // bite only when removals go to the Trash, the default without a stored preference.
        AppUninstallerOptions o = options();
        // Refuses any path ending in one of the suffixes and writes a message naming the suffix;
        // the engine must pass a non-null error pointer.
        o.removal.moveToTrash = [failing](const QString &path, QString *error) {
            for (const QString &suffix : failing) {
                if (path.endsWith(suffix)) {
                    *error = QStringLiteral("injected failure for ") + suffix;
                    return false;
                }
            }
            // Every other path goes to the real Trash.
            return FileOps::moveToTrash(path, error);
        };
        return o;
    }
};

// The test name's "first" is shown through `runs`: both launchctl calls are recorded, bootout then
// unload.
TEST_F(RemovalTest, UninstallRemovesEverythingAndUnloadsTheAgentFirst)
{
    // Stored false, so every path is deleted permanently rather than moved to the Trash.
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    const InstalledApp app = discoveredApp();
    ASSERT_EQ(app.associatedPaths.size(), 4);
    // Measured before the removal; afterwards the paths are gone.
    const qint64 existed = onDisk(app);

    const AppRemovalResult result = engine()->uninstall(app, true).result();
    EXPECT_FALSE(result.failed());
    EXPECT_TRUE(result.failures.isEmpty());
    // The freed figure is the on-disk total measured before, not the sum of the listed sizes.
    EXPECT_EQ(result.bytesFreed, existed) << "what the paths occupied, not the sizes they were listed with";
    for (const auto &path : app.associatedPaths)
        EXPECT_FALSE(FileOps::exists(path.path())) << path.path().toStdString();

    const QString agent = library("LaunchAgents/com.example.tool.agent.plist");
    const QString uid = QString::number(::getuid());
    // Exactly two commands: a bootout from the user's GUI domain, then a legacy unload.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[0].program, QStringLiteral("/bin/launchctl"));
    // The bootout target is gui/<uid>/<Label>, the Label read from the agent plist, followed by
    // the plist path.
    EXPECT_EQ(runs[0].arguments, (QStringList{"bootout", "gui/" + uid + "/com.example.tool.agent", agent}));
    // "-w" with unload, given the plist path again.
    EXPECT_EQ(runs[1].arguments, (QStringList{"unload", "-w", agent}));
}

TEST_F(RemovalTest, UninstallWithoutTheBundleLeavesItAndMovesTheRestToTheTrash)
{
    // An agent plist without a Label.
    const InstalledApp app = discoveredApp(plistXML({}));
    // The bundle is left out of the expected figure because uninstall(app, false) keeps it.
    const qint64 leftovers = onDisk(app, {Kind::appBundle});
    // The second argument false means the bundle is not removed; its leftovers are.
    const AppRemovalResult result = engine()->uninstall(app, false).result();
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(result.bytesFreed, leftovers);
    EXPECT_TRUE(QFileInfo::exists(app.bundlePath()));
    EXPECT_FALSE(FileOps::exists(library("Caches/com.example.tool")));
    // The Trash lives at the freedesktop location under the home, where the cache folder arrives
    // under its own name.
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Trash/files/com.example.tool"))))
        << "without a stored preference removals go to the Trash";
    ASSERT_FALSE(runs.isEmpty());
    // Without a Label, the bootout target is the bare user domain "gui/<uid>".
    EXPECT_EQ(runs[0].arguments.at(1), QStringLiteral("gui/") + QString::number(::getuid()))
        << "an agent without a Label is booted out of the user's domain";
}

TEST_F(RemovalTest, AMissingLaunchctlPrintsALineAndTheRemovalGoesOn)
{
    const InstalledApp app = discoveredApp();
    AppUninstallerOptions o = options();
    // An empty runner makes the engine start the program itself; the launchctl path given does not
    // exist, so starting fails.
    o.runner = {};
    o.launchctlProgram = home.filePath(QStringLiteral("no/such/launchctl"));
    const qint64 existed = onDisk(app);
    testing::internal::CaptureStdout();
    // The agent cannot be unloaded, yet the removal result is not failed.
    const AppRemovalResult result = engine(o)->uninstall(app, true).result();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(result.bytesFreed, existed);
    // The failure is printed on standard output with the agent's path.
    EXPECT_NE(out.find("Failed to unload launch agent: " + library("LaunchAgents/com.example.tool.agent.plist").toStdString()),
              std::string::npos)
        << out;
    // The agent file is still removed after the unload failed.
    EXPECT_FALSE(FileOps::exists(library("LaunchAgents/com.example.tool.agent.plist")));
}

TEST_F(RemovalTest, ASystemApplicationIsRefusedBeforeAnything)
{
    // A loaded app is marked as a system app by hand, since the refusal goes by the record's flag.
    InstalledApp app = discoveredApp();
    app.isSystemApp = true;
    app.name = QStringLiteral("Safari");
    int finds = 0, terminations = 0;
    AppUninstallerOptions o = options();
    o.running.find = [&](const QString &) {
        ++finds;
        // The lookup reports a running instance, so any attempt to quit it would show in
        // `terminations`.
        return QList<RunningApplication>{{4242, QStringLiteral("/x")}};
    };
    // The comma expression counts the call and returns true.
    o.running.terminate = [&](const RunningApplication &) { return ++terminations, true; };
    o.running.forceTerminate = o.running.terminate;

    const AppRemovalResult result = engine(o)->uninstall(app, true).result();
    ASSERT_TRUE(result.refusal.has_value());
    EXPECT_EQ(result.refusal->errorCase(), AppUninstallerError::Case::cannotUninstallSystemApp);
    EXPECT_EQ(result.errorDescription(),
              QStringLiteral("Operation blocked: 'Safari' is a protected system application and cannot be uninstalled."));
    EXPECT_EQ(result.bytesFreed, 0);
    // Zero calls of both kinds: the refusal comes before running processes are looked up or quit.
    EXPECT_EQ(finds + terminations, 0);
    // No launchctl run either, and every file below still exists.
    EXPECT_TRUE(runs.isEmpty());
    for (const auto &path : app.associatedPaths)
        EXPECT_TRUE(FileOps::exists(path.path()));
    // The same message style for a process that may not be terminated.
    EXPECT_EQ(AppUninstallerError::criticalProcessProtected(QStringLiteral("com.apple.dock")).description(),
              QStringLiteral("Operation blocked: 'com.apple.dock' is a critical system service and cannot be terminated."));
}

TEST_F(RemovalTest, ACriticalApplicationIsNotTerminatedButItsFilesGo)
{
    InstalledApp app = discoveredApp();
    // The identifier is set to one in the critical process list, so termination is skipped.
    app.bundleID = QStringLiteral("com.tallowbracken.app");
    int terminations = 0;
    AppUninstallerOptions o = options();
    o.running.find = [](const QString &) { return QList<RunningApplication>{{4242, QStringLiteral("/x")}}; };
    o.running.terminate = [&](const RunningApplication &) { return ++terminations, true; };
    o.running.forceTerminate = o.running.terminate;
    const qint64 existed = onDisk(app);

    const AppRemovalResult result = engine(o)->uninstall(app, true).result();
    // The running instance reported is never asked to quit, yet its files go.
    EXPECT_EQ(terminations, 0);
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(result.bytesFreed, existed);
    EXPECT_FALSE(FileOps::exists(app.bundlePath()));
}

TEST_F(RemovalTest, ABundleThatResistsFailsTheUninstallButTheFreedBytesAreKept)
{
    const InstalledApp app = discoveredApp();
    // The expected figure leaves out the bundle and caches, whose moves to the Trash are refused.
    const qint64 went = onDisk(app, {Kind::appBundle, Kind::caches});
    testing::internal::CaptureStdout();
    // No preference is stored here, so removals go to the Trash, where both injections apply.
    const AppRemovalResult result =
        engine(failingFor({QStringLiteral("/Tool.app"), QStringLiteral("/Caches/com.example.tool")}))->uninstall(app, true).result();
    const std::string out = testing::internal::GetCapturedStdout();

    EXPECT_TRUE(result.failed());
    ASSERT_TRUE(result.error.has_value());
    // Both a bundle and a leftover fail, and the result's error is the bundle's.
    EXPECT_EQ(result.error->description(), QStringLiteral("injected failure for /Tool.app")) << "the bundle's error fails it";
    // Both refused paths are listed among the failures.
    EXPECT_EQ(result.failures.size(), 2);
    // Worked: only the support folder and the agent left the disk, so those two make up the freed
    // figure.
    EXPECT_EQ(result.bytesFreed, went) << "the support folder and the agent";
    EXPECT_FALSE(FileOps::exists(library("Application Support/com.example.tool")));

    // Each failure prints "Failed to remove item: " with the fully encoded file URL and the error
    // text, ending in a newline.
    const std::string bundleLine = "Failed to remove item: " + QUrl::fromLocalFile(app.bundlePath()).toString(QUrl::FullyEncoded).toStdString()
                                   + ", error: injected failure for /Tool.app\n";
    EXPECT_NE(out.find(bundleLine), std::string::npos) << out;
    EXPECT_NE(out.find("error: injected failure for /Caches/com.example.tool"), std::string::npos) << out;
}

TEST_F(RemovalTest, ALeftoverThatResistsIsReportedWithoutFailingTheUninstall)
{
    const InstalledApp app = discoveredApp();
    // Only the cache's move is refused, so everything else counts.
    const qint64 went = onDisk(app, {Kind::caches});
    testing::internal::CaptureStdout();
    const AppRemovalResult result = engine(failingFor({QStringLiteral("/Caches/com.example.tool")}))->uninstall(app, true).result();
    testing::internal::GetCapturedStdout();
    // A leftover's failure is listed but does not make the uninstall failed; only the bundle's
    // would.
    EXPECT_FALSE(result.failed());
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0].path.kind, Kind::caches);
    EXPECT_EQ(result.bytesFreed, went);
    EXPECT_FALSE(QFileInfo::exists(app.bundlePath()));
}

// A folder of the Library swapped for a link after the scan leads the removal nowhere: what the
// link points at stays, and so does the link; everything else of the application goes.
TEST_F(RemovalTest, AHoldingFolderSwappedForALinkAfterTheScanIsNotFollowed)
{
    // Permanent removal, so the real permanent backend meets the link.
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    const InstalledApp app = discoveredApp();
    // The real folder the link will lead to, holding data of the same name.
    const QString elsewhere = home.filePath(QStringLiteral("Elsewhere/Support"));
    home.writeSizedFile(QStringLiteral("Elsewhere/Support/com.example.tool/db"), 7000);
    const QString support = library("Application Support");
    // The whole Application Support folder is replaced by a link after the scan, so the listed
    // support path now runs through it.
    ASSERT_TRUE(QDir(support).removeRecursively());
    ASSERT_TRUE(QFile::link(elsewhere, support));
    // The expected figure leaves out the support folder, which must not be removed through the
    // link.
    const qint64 went = onDisk(app, {Kind::applicationSupport});

    testing::internal::CaptureStdout();
    const AppRemovalResult uninstalled = engine()->uninstall(app, true).result();
    // A second attempt on the leftovers alone, after the uninstall took the rest.
    const AppRemovalResult leftovers = engine()->removeLeftovers(app.associatedPaths).result();
    testing::internal::GetCapturedStdout();

    // The data the link points at is still there.
    EXPECT_TRUE(QFileInfo::exists(elsewhere + QStringLiteral("/com.example.tool/db")));
    EXPECT_TRUE(QFileInfo(support).isSymLink());
    ASSERT_EQ(uninstalled.failures.size(), 1);
    EXPECT_EQ(uninstalled.failures[0].path.kind, Kind::applicationSupport);
    // For uninstall only a bundle failure fails the result, so the refused support folder does
    // not.
    EXPECT_FALSE(uninstalled.failed()) << "only a leftover resisted";
    EXPECT_EQ(uninstalled.bytesFreed, went);
    EXPECT_FALSE(QFileInfo::exists(app.bundlePath()));
    EXPECT_FALSE(FileOps::exists(library("Caches/com.example.tool")));
    ASSERT_EQ(leftovers.failures.size(), 1) << "asked again, the linked folder is still not followed";
    // removeLeftovers fails on any failure, unlike uninstall, so the same refusal now fails it.
    EXPECT_TRUE(leftovers.failed());
}

// A permanent uninstall keeps what the exclusion list names inside a leftover, with the folders
// that hold it, whether it was stored before the removal or while its walk runs (by this process
// or by another instance, as the walk is about to enter the folder, or as it empties a folder of
// files: about to unlink a file part-way, or just after it asked about the last one); the
// leftover fails naming the excluded folder, nothing of it goes to the administrator removal, and
// the rest of the application goes. Garbage written over the store as the folder of files is
// emptied keeps what is left the same way, with the unknown list's words, and nothing is removed
// after it. In a move to the Trash, which takes a leftover with an exclusion inside piece by
// piece, garbage written once the first piece went keeps every piece after it, and the leftover
// says why.
constexpr int filesInKeepme = 300;

// The case's name, printed by PrintTo and used as the test's name.
struct UninstallExcluded {
    const char *name;
    // False: the exclusion is stored before the removal starts; true: MidWalkExclusion writes it
    // while the removal walks.
    bool asTheWalkReachesIt;
    // Who writes the store: this process, another instance, or garbage over it.
    MidWalkExclusion::Writer writer;
    // Above zero: the excluded folder is data/keepme0, a folder of filesInKeepme files, and the
    // moment is the walk's question about its fileNumber-th file.
    int fileNumber = 0;
    // True when the exclusion arrives just after the walk's answer about the fileNumber-th file,
    // so that file is already unlinked.
    bool afterTheAnswer = false;
    // To the Trash, with the exclusion known from the start; the garbage comes once the bundle and
    // the leftover's first piece moved.
    bool toTrash = false;
};

void PrintTo(const UninstallExcluded &c, std::ostream *os) { *os << c.name; }

class UninstallExcludedTest : public RemovalTest, public ::testing::WithParamInterface<UninstallExcluded> {};

TEST_P(UninstallExcludedTest, KeepsTheExcludedFolderAndNamesIt)
{
    // Reference to the parameter; the case decides where and when the exclusion appears.
    const UninstallExcluded &c = GetParam();
    // Garbage in the store leaves the exclusion list unknown, which changes what the test expects
    // further down.
    const bool garbage = c.writer == MidWalkExclusion::Writer::garbage;
    const QString support = library("Application Support/com.example.tool");
    // The store is written as the other instance writes it: a name with "0" appended.
    const QString excluded = support + (c.fileNumber > 0 ? QStringLiteral("/data/keepme0") : QStringLiteral("/deep/keep0"));
    // Cases with a file number need a folder of 300 files of 5000 bytes each, enough for the walk
    // to be caught part way.
    if (c.fileNumber > 0) {
        for (int i = 0; i < filesInKeepme; ++i)
            home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/data/keepme0/f%1").arg(i), 5000);
    } else {
        home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/deep/keep0/f"), 5000);
    }
    // A file beside the excluded folder, which goes unless the store becomes garbage.
    const QString beside = home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/deep/beside"), 5000);
    // For the Trash case, three more pieces in the leftover, so pieces remain after the first one
    // moved.
    if (c.toTrash) {
        for (int i = 0; i < 3; ++i)
            home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/p%1").arg(i), 5000);
    }
    // Counts files below a folder, hidden and system files included, to see how much of the
    // leftover moved.
    const auto filesIn = [](const QString &folder) {
        int files = 0;
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories); it.hasNext(); it.next())
            ++files;
        return files;
    };
    const InstalledApp app = discoveredApp();
    // Counted before anything is removed, to compare after the move.
    const int supportFiles = filesIn(support);
    // Total on disk before, the base of the freed figure checked at the end.
    const qint64 before = onDisk(app);
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), c.toTrash);
    MidWalkExclusion exclusion(excluded, c.writer);
    // When the exclusion is not to arrive during the walk, it is stored now, before the removal.
    if (!c.asTheWalkReachesIt)
        exclusion.store();
    AppUninstallerOptions o = options();
    // In the Trash case the exclusion list holds the folder from the start; the mover's count 2
    // fits the bundle plus the leftover's first piece named in the case's field comment.
    if (c.toTrash) {
        setExclusions({excluded});
        o.removal.moveToTrash = exclusion.trashMover(home.path(), 2);
    }
    // Adapts the fixture's remover to the backend's signature: the extra argument is passed as
    // nullptr and the keep test is forwarded.
    o.removal.removePermanently = [remove = exclusion.remover(home.path(), {excluded, c.fileNumber, c.afterTheAnswer})](
                                      const QString &path, QString *error, const FileOps::KeepTest &keep) {
        return remove(path, error, nullptr, keep);
    };
    // The administrator removal is never asked for what an exclusion kept.
    o.removal.runner = [](const QString &program, const QStringList &, int) {
        ADD_FAILURE() << "ran " << program.toStdString();
        return ProcessResult{};
    };

    testing::internal::CaptureStdout();
    const AppRemovalResult result = engine(o)->uninstall(app, true).result();
    testing::internal::GetCapturedStdout();

    // Proves the exclusion was really written, whether before or during the walk.
    ASSERT_TRUE(exclusion.stored());
    EXPECT_TRUE(QFileInfo::exists(excluded));
    if (c.fileNumber > 0) {
        // The files the walk had not unlinked yet stay: the one it was asked about too, unless
        // the exclusion came after that answer.
        EXPECT_EQ(QDir(excluded).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                  filesInKeepme - c.fileNumber + (c.afterTheAnswer ? 0 : 1));
    } else {
        EXPECT_TRUE(QFileInfo::exists(excluded + QStringLiteral("/f")));
    }
    // With a known exclusion the neighbour goes; with garbage it may be kept, so it is not
    // checked.
    if (!garbage) {
        EXPECT_FALSE(FileOps::exists(beside)) << "what the exclusion does not hold goes";
    }
    ASSERT_FALSE(result.failures.isEmpty());
    // The first failure is always the support folder holding the exclusion.
    EXPECT_EQ(result.failures[0].path.path(), support);
    if (garbage && c.toTrash) {
        // The bundle and one piece of the leftover went, and nothing after them.
        EXPECT_EQ(filesIn(support), supportFiles - 1);
        // Two entries in the Trash: the bundle and that one piece.
        EXPECT_EQ(QDir(home.filePath(QStringLiteral(".local/share/Trash/files"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2);
        // The cache comes after the damage and stays.
        EXPECT_TRUE(FileOps::exists(library("Caches/com.example.tool")));
        // The unknown reason the exclusion manager gives is the text the failure must quote.
        const std::optional<QString> unknown = ExclusionManager::shared().unknownReason();
        ASSERT_TRUE(unknown.has_value());
        // The leftover says why the rest of it stayed; the excluded folder, when the move reached
        // it before the damage, is named as kept; what came after is refused by the gate, untouched.
        bool said = false;
        // Each failure must carry a refusal: either the kept excluded folder, or the unknown-list
        // refusal.
        for (const PathRemovalFailure &failure : result.failures) {
            ASSERT_TRUE(failure.error.refusal().has_value()) << failure.error.description().toStdString();
            if (failure.path.path() == support && failure.error.keptExcluded()) {
                EXPECT_EQ(failure.error.refusal()->path(), excluded);
                continue;
            }
            EXPECT_EQ(failure.error.refusal()->errorCase(), FileRemoverError::Case::exclusionsUnknown);
            // Records that the support leftover itself says the exclusion list is unknown, with
            // the manager's reason.
            said |= failure.path.path() == support
                    && failure.error.description() == FileRemoverError::exclusionsUnknown(support, *unknown).description();
        }
        EXPECT_TRUE(said);
    } else if (garbage) {
        const std::optional<QString> unknown = ExclusionManager::shared().unknownReason();
        ASSERT_TRUE(unknown.has_value());
        // The permanent garbage case: the support folder fails with the unknown-list description.
        EXPECT_EQ(result.failures[0].error.description(), FileRemoverError::exclusionsUnknown(support, *unknown).description());
        // What came after is refused by the gate, untouched.
        for (const PathRemovalFailure &failure : result.failures.mid(1)) {
            ASSERT_TRUE(failure.error.refusal().has_value());
            EXPECT_EQ(failure.error.refusal()->errorCase(), FileRemoverError::Case::exclusionsUnknown);
        }
    } else {
        // With a known exclusion there is exactly one failure, worded as a blocked path.
        EXPECT_EQ(result.failures.size(), 1);
        EXPECT_EQ(result.failures[0].error.description(),
                  QStringLiteral("Operation blocked: '") + excluded + QStringLiteral("' is in the exclusion list."));
        // In this case the removal goes on past the excluded folder, so the cache is removed.
        EXPECT_FALSE(FileOps::exists(library("Caches/com.example.tool")));
    }
    // The bundle goes in every case.
    EXPECT_FALSE(FileOps::exists(app.bundlePath()));
    QStringList left;
    // Whatever still exists of the listed paths is measured and subtracted.
    for (const auto &path : app.associatedPaths) {
        if (FileOps::exists(path.path()))
            left.append(path.path());
    }
    // Worked: freed = before - what still exists, so the excluded folder and anything kept count
    // nothing.
    EXPECT_EQ(result.bytesFreed, before - bytesOnDisk(left)) << "what went around the excluded folder counts, what stays does not";
}

// Permanent cases: 150 lands the exclusion half way through the 300 files; filesInKeepme with
// afterTheAnswer lands it after the last answer.
INSTANTIATE_TEST_SUITE_P(
    Permanently, UninstallExcludedTest,
    ::testing::Values(
        UninstallExcluded{"StoredBefore", false, MidWalkExclusion::Writer::thisProcess},
        UninstallExcluded{"AsTheWalkReachesItInThisProcess", true, MidWalkExclusion::Writer::thisProcess},
        UninstallExcluded{"AsTheWalkReachesItByAnotherInstance", true, MidWalkExclusion::Writer::anotherInstance},
        UninstallExcluded{"AFolderOfFilesPartWayInThisProcess", true, MidWalkExclusion::Writer::thisProcess, 150},
        UninstallExcluded{"AFolderOfFilesPartWayByAnotherInstance", true, MidWalkExclusion::Writer::anotherInstance, 150},
        UninstallExcluded{"AFolderOfFilesAfterItsLastFileInThisProcess", true, MidWalkExclusion::Writer::thisProcess,
                          filesInKeepme, true},
        UninstallExcluded{"GarbageOverTheStorePartWayThroughAFolderOfFiles", true, MidWalkExclusion::Writer::garbage, 150},
        UninstallExcluded{"GarbageOverTheStoreAfterTheLastFileOfAFolder", true, MidWalkExclusion::Writer::garbage,
                          filesInKeepme, true}),
    [](const ::testing::TestParamInfo<UninstallExcluded> &info) { return std::string(info.param.name); });

// The single Trash case: garbage once the first piece has moved.
INSTANTIATE_TEST_SUITE_P(
    ToTheTrash, UninstallExcludedTest,
    ::testing::Values(UninstallExcluded{"GarbageOverTheStoreAfterTheFirstPieceMoved", true, MidWalkExclusion::Writer::garbage, 0,
                                        false, true}),
    [](const ::testing::TestParamInfo<UninstallExcluded> &info) { return std::string(info.param.name); });

// What stops the owner from deleting a leftover (here the immutable attribute, which stops root
// too) is cleared through the same walk from home that removes it, in both modes.
TEST_F(RemovalTest, ALockedLeftoverIsUnlockedThroughTheWalkAndRemoved)
{
    // Loaded once; the paths stay the same while the folder is recreated on each pass.
    const InstalledApp app = discoveredApp();
    const QString support = library("Application Support/com.example.tool");
    // Permanent removal first, then to the Trash.
    for (const bool trash : {false, true}) {
        // Written again on each pass, since the first pass removed the folder.
        home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/db"), 7000);
        // ImmutableFlag sets the immutable attribute on the support folder itself.
        ImmutableFlag locked(support);
        // Where the attribute cannot be set there is nothing to show, so the test is skipped.
        if (!locked.isSet())
            GTEST_SKIP() << "the immutable attribute cannot be set here";
        Preferences::shared().setValue(QStringLiteral("moveToTrash"), trash);
        // Only the support folder is removed, as a leftover.
        QList<InstalledApp::AssociatedPath> paths;
        for (const auto &path : app.associatedPaths) {
            if (path.kind == Kind::applicationSupport)
                paths.append(path);
        }
        const AppRemovalResult result = engine()->removeLeftovers(paths).result();
        // The message says which mode failed.
        EXPECT_FALSE(result.failed()) << (trash ? "trash: " : "permanent: ") << result.errorDescription().toStdString();
        EXPECT_FALSE(FileOps::exists(support));
    }
}

TEST_F(RemovalTest, RemoveLeftoversTriesEveryPathAndFailsWithTheFirstError)
{
    // Real files exist for the first and third items; the fourth path is never created.
    home.writeSizedFile(QStringLiteral("Library/Caches/one/f"), 100);
    home.writeSizedFile(QStringLiteral("Library/Caches/three/f"), 100);
    home.writeSizedFile(QStringLiteral("Library/Application Support/kept/f"), 100);
    // Builds a record with a listed size that need not match the disk.
    const auto item = [](const QString &path, qint64 size, Kind kind) {
        return InstalledApp::AssociatedPath{QUuid::createUuid(), QUrl::fromLocalFile(path), size, kind, false};
    };
    // The second is a protected folder the safety layer refuses; the third fails in the Trash.
    const QList<InstalledApp::AssociatedPath> paths{
        item(library("Caches/one"), 11, Kind::caches),
        item(library("Application Support"), 22, Kind::applicationSupport),
        item(library("Caches/three"), 33, Kind::caches),
        item(library("Caches/gone"), 44, Kind::caches),
    };
    // Only the first item will be freed, so only it is measured.
    const qint64 one = onDisk(library("Caches/one"));
    testing::internal::CaptureStdout();
    // The Trash backend refuses paths ending in "/three"; no preference is stored, so removals go
    // to the Trash.
    const AppRemovalResult result = engine(failingFor({QStringLiteral("/three")}))->removeLeftovers(paths).result();
    const std::string out = testing::internal::GetCapturedStdout();

    // The result's error is the first one met, the protected folder's refusal.
    ASSERT_TRUE(result.error.has_value());
    ASSERT_TRUE(result.error->refusal().has_value());
    EXPECT_EQ(result.error->refusal()->errorCase(), FileRemoverError::Case::criticalPathProtected);
    // Two failures: the refusal and the injected failure.
    EXPECT_EQ(result.failures.size(), 2) << "the third was tried after the second failed";
    EXPECT_EQ(result.failures[1].error.description(), QStringLiteral("injected failure for /three"));
    // Only the first item's on-disk size: a refused path, a failed path and a path already gone
    // free nothing.
    EXPECT_EQ(result.bytesFreed, one) << "a path already gone frees nothing";
    // The missing path is listed as already gone, not as failed.
    ASSERT_EQ(result.gone.size(), 1);
    EXPECT_EQ(result.gone[0].path(), library("Caches/gone"));
    EXPECT_FALSE(FileOps::exists(library("Caches/one")));
    EXPECT_TRUE(QFileInfo::exists(library("Application Support")));
    // Three lines printed: the two failures and the item already gone.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;

    // An empty list frees nothing and is not a failure.
    const AppRemovalResult empty = engine()->removeLeftovers({}).result();
    EXPECT_EQ(empty.bytesFreed, 0);
    EXPECT_FALSE(empty.failed());
}

// A location that another program removed after the scan, before the removal reached it or
// while the removal was at it, is already gone in both modes: it frees nothing, fails nothing,
// and the rest goes as usual.
TEST_F(RemovalTest, ALocationAnotherProgramRemovedAfterTheScanIsAlreadyGoneNotFreed)
{
    // The cache folder is the one taken away.
    const QString caches = library("Caches/com.example.tool");
    // Four passes: each mode, with the folder taken before the removal and while the removal acts
    // on it.
    for (const bool toTrash : {true, false}) {
        for (const bool duringTheRemoval : {false, true}) {
            SCOPED_TRACE(std::string(toTrash ? "to the Trash, " : "permanently, ")
                         + (duringTheRemoval ? "taken during the removal" : "taken before it"));
            // Made and listed again each time: what goes counts no more than the listing says.
            const InstalledApp app = discoveredApp();
            // Sets the mode for this pass.
            Preferences::shared().setValue(QStringLiteral("moveToTrash"), toTrash);
            AppUninstallerOptions o = options();
            // The other program takes the folder just as the removal acts on it; the removal
            // then finds nothing to take.
            const auto takenFirst = [caches](auto real) {
                // The variadic keep forwards the permanent backend's extra argument, so one
                // wrapper fits both signatures.
                return [caches, real](const QString &path, QString *error, const auto &...keep) {
                    if (path != caches)
                        return real(path, error, keep...);
                    QDir(caches).removeRecursively();
                    *error = path + QStringLiteral(": No such file or directory");
                    return false;
                };
            };
            if (duringTheRemoval) {
                o.removal.moveToTrash = takenFirst([](const QString &path, QString *error) {
                    return FileOps::moveToTrash(path, error);
                });
                o.removal.removePermanently = takenFirst([](const QString &path, QString *error, const FileOps::KeepTest &keep) {
                    return FileOps::removeRecursively(path, error, nullptr, keep);
                });
            } else {
                // Taken before: the folder is gone before the engine acts.
                ASSERT_TRUE(QDir(caches).removeRecursively());
            }
            // The expected freed figure leaves out the cache, which this removal did not take.
            const qint64 went = onDisk(app, {Kind::caches});
            testing::internal::CaptureStdout();
            const AppRemovalResult result = engine(o)->uninstall(app, true).result();
            const std::string out = testing::internal::GetCapturedStdout();

            EXPECT_FALSE(result.failed()) << result.errorDescription().toStdString();
            EXPECT_TRUE(result.failures.isEmpty());
            // The cache is listed as gone, neither freed nor failed.
            ASSERT_EQ(result.gone.size(), 1);
            EXPECT_EQ(result.gone[0].kind, Kind::caches);
            EXPECT_EQ(result.bytesFreed, went);
            // An "Item already gone: " line with the fully encoded file URL is printed.
            EXPECT_NE(out.find("Item already gone: " + QUrl::fromLocalFile(caches).toString(QUrl::FullyEncoded).toStdString()),
                      std::string::npos)
                << out;
            for (const auto &path : app.associatedPaths)
                EXPECT_FALSE(FileOps::exists(path.path())) << path.path().toStdString();

            // Asked again for it alone, as "Delete Selected Data" would.
            testing::internal::CaptureStdout();
            // The gone item alone, through removeLeftovers.
            const AppRemovalResult again = engine(o)->removeLeftovers({result.gone[0]}).result();
            testing::internal::GetCapturedStdout();
            EXPECT_FALSE(again.failed());
            EXPECT_EQ(again.gone.size(), 1);
            // Asked again, it is still gone and frees nothing.
            EXPECT_EQ(again.bytesFreed, 0);
            // Each pass starts with an empty Trash.
            QDir(home.filePath(QStringLiteral(".local/share/Trash"))).removeRecursively();
        }
    }
}

// A leftover that changed after the scan counts only what this removal took, in both modes: one
// swapped for a link is left as it is, link and target, and said to be (nothing of it went, and
// it fails nothing); one that another program emptied in part goes with what was left of it.
struct ChangedLeftover {
    // The case's name, printed by PrintTo and used in the test name.
    const char *name;
    // Runs after the scan; `folder` is the listed leftover, `outside` a folder beside the Library
    // holding 2.5 MB.
    std::function<void(const QString &folder, const QString &outside)> change;
    // True when the change leaves a link at the listed path.
    bool leftAsALink = false;
};

void PrintTo(const ChangedLeftover &c, std::ostream *os) { *os << c.name; }

class ChangedLeftoverTest : public RemovalTest, public ::testing::WithParamInterface<std::tuple<ChangedLeftover, bool>> {};

TEST_P(ChangedLeftoverTest, CountsOnlyWhatThisRemovalTook)
{
    // The second parameter chooses Trash or permanent removal.
    const auto &[c, toTrash] = GetParam();
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), toTrash);
    const QString folder = library("Caches/com.example.tool");
    // Sizes 2,500,000 and 9000, so the listed size is clearly above 2.5 MB.
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/big.bin"), 2'500'000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/small.bin"), 9000);
    const QString outside = home.filePath(QStringLiteral("Outside/com.example.tool"));
    // 2.5 MB outside the Library, which must survive.
    const QString kept = home.writeSizedFile(QStringLiteral("Outside/com.example.tool/keep.bin"), 2'500'000);
    // Listed now, before the change, so the listed size still counts big.bin.
    const InstalledApp::AssociatedPath leftover{QUuid::createUuid(), QUrl::fromLocalFile(folder),
                                                FileMeasurement::sizeOfItem(folder), Kind::caches, false};
    ASSERT_GT(leftover.size, 2'500'000);

    // The change after the scan: a link swapped in, or big.bin deleted.
    c.change(folder, outside);
    // What stands at the path now: the link itself, or the folder with what is left in it.
    struct stat st;
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &st), 0);
    // Worked: the lstat blocks times 512 give what stands at the path itself, and
    // allocatedSizeOfTree adds what is below it; with big.bin gone this is about the folder block
    // plus small.bin's blocks, far below 2.5 MB.
    const qint64 standing = qint64(st.st_blocks) * 512 + FileMeasurement::allocatedSizeOfTree(folder);
    ASSERT_LT(standing, 2'500'000);

    testing::internal::CaptureStdout();
    // Removal of the single stale record.
    const AppRemovalResult result = engine()->removeLeftovers({leftover}).result();
    testing::internal::GetCapturedStdout();

    EXPECT_FALSE(result.failed()) << result.errorDescription().toStdString();
    EXPECT_TRUE(result.failures.isEmpty());
    // Neither change makes the leftover gone: something still stands at the path.
    EXPECT_TRUE(result.gone.isEmpty());
    // A link is reported as linked and left alone; a folder emptied in part goes.
    EXPECT_EQ(result.linked.size(), c.leftAsALink ? 1 : 0);
    if (c.leftAsALink) {
        EXPECT_EQ(result.linked.value(0).path(), folder);
        // Nothing was taken through the link, so nothing is freed.
        EXPECT_EQ(result.bytesFreed, 0);
        EXPECT_TRUE(QFileInfo(folder).isSymLink()) << "the link stays";
    } else {
        // Worked: listed about 2.51 MB, standing about a few kilobytes, so the freed figure is the
        // smaller, what actually left.
        EXPECT_EQ(result.bytesFreed, std::min(leftover.size, standing)) << "the listed " << leftover.size;
        EXPECT_FALSE(FileOps::exists(folder));
    }
    // keep.bin keeps its 2,500,000 bytes and stays alone in the outside folder.
    EXPECT_EQ(QFileInfo(kept).size(), 2'500'000) << "nothing outside is touched";
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"keep.bin"});
}

// Each change is crossed with both modes; the name gets "_ToTheTrash" or "_Permanently".
INSTANTIATE_TEST_SUITE_P(
    AfterTheScan, ChangedLeftoverTest,
    ::testing::Combine(
        ::testing::Values(ChangedLeftover{"SwappedForALink",
                                          [](const QString &folder, const QString &outside) {
                                              // The listed folder is removed and replaced by a
                                              // link to the outside folder.
                                              ASSERT_TRUE(QDir(folder).removeRecursively());
                                              ASSERT_TRUE(QFile::link(outside, folder));
                                          },
                                          true},
                          ChangedLeftover{"EmptiedInPart",
                                          [](const QString &folder, const QString &) {
                                              // Only big.bin goes, so the folder stays with
                                              // small.bin.
                                              ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/big.bin")));
                                          }}),
        ::testing::Bool()),
    [](const auto &info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_ToTheTrash" : "_Permanently");
    });

// What a leftover frees is what left the disk, in both modes: a single file its blocks (an
// autostart entry of 81 bytes holds a 4 KiB block), a folder its own blocks and those of the
// folders inside with the files, none of which its listed size counts.
struct LeftoverShape {
    // The case's name, printed by PrintTo and used in the test name.
    const char *name;
    const char *path; // below the home folder
    // Writes the shape under the given home.
    std::function<void(const TempHome &home)> make;
};

void PrintTo(const LeftoverShape &c, std::ostream *os) { *os << c.name; }

class LeftoverBlocksTest : public RemovalTest, public ::testing::WithParamInterface<std::tuple<LeftoverShape, bool>> {};

TEST_P(LeftoverBlocksTest, TheFreedFigureIsWhatLeftTheDisk)
{
    const auto &[c, toTrash] = GetParam();
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), toTrash);
    c.make(home);
    const QString path = home.filePath(QString::fromLatin1(c.path));
    // What du reports before the removal.
    const qint64 existed = onDisk(path);
    // A zero total means du could not be run.
    ASSERT_GT(existed, 0) << "du cannot be run here";
    // The listed size is what sizeOfItem reports.
    const InstalledApp::AssociatedPath leftover{QUuid::createUuid(), QUrl::fromLocalFile(path),
                                                FileMeasurement::sizeOfItem(path), Kind::other, false};
    // The listed size must be below the disk figure; otherwise the test could not tell which
    // figure the removal reports.
    ASSERT_LT(leftover.size, existed);

    const AppRemovalResult result = engine()->removeLeftovers({leftover}).result();

    EXPECT_FALSE(result.failed()) << result.errorDescription().toStdString();
    // The freed figure is the disk figure measured before the removal.
    EXPECT_EQ(result.bytesFreed, existed) << "listed " << leftover.size;
    EXPECT_FALSE(FileOps::exists(path));
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LeftoverBlocksTest,
    ::testing::Combine(
        ::testing::Values(LeftoverShape{"AnAutostartEntry", ".config/autostart/tool.desktop",
                                        [](const TempHome &home) {
                                            // 81 bytes of data hold a whole block on disk.
                                            home.writeSizedFile(QStringLiteral(".config/autostart/tool.desktop"), 81);
                                        }},
                          LeftoverShape{"AFolderWithFoldersInside", ".config/tool",
                                        [](const TempHome &home) {
                                            // Nested folders, whose own blocks du counts but the
                                            // listed size does not.
                                            home.writeSizedFile(QStringLiteral(".config/tool/a/b/settings.json"), 5000);
                                            home.writeSizedFile(QStringLiteral(".config/tool/a/state"), 700);
                                        }}),
        ::testing::Bool()),
    [](const auto &info) {
        // The shape's name with the mode appended.
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_ToTheTrash" : "_Permanently");
    });

// A location's listed size is what its removal then takes off the disk, as du sees it: a folder of
// thousands of folders their blocks too, hidden entries and a package's contents with the rest, a
// sparse file the blocks written, a file with another name in Documents nothing (that name
// stays), and a folder excluded inside neither itself nor the folders that lead to it.
struct MeasuredLeftover {
    const char *name;
    const char *path; // below the home folder
    std::function<void(const TempHome &home)> make;
};

void PrintTo(const MeasuredLeftover &c, std::ostream *os) { *os << c.name; }

class LeftoverSizeTest : public RemovalTest, public ::testing::WithParamInterface<MeasuredLeftover> {};

TEST_P(LeftoverSizeTest, TheListedSizeIsWhatTheRemovalTakesOffTheDisk)
{
    const MeasuredLeftover &c = GetParam();
    // Permanent removal, so du measures the disk directly rather than the Trash.
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    // The installed bundle that owns the leftovers below.
    makeBundle(systemApps, QStringLiteral("Tool.app"), {{"CFBundleIdentifier", "com.example.tool"}, {"CFBundleName", "Tool"}});
    c.make(home);
    // Worked: a 1 GiB file of which 4096 bytes were written keeps its holes only if fewer than 1
    // MiB are allocated; otherwise the file system filled it and the test is skipped.
    if (QFile::exists(home.filePath(QStringLiteral("Library/Preferences/com.example.tool.plist")))
        && allocatedSize(home.filePath(QStringLiteral("Library/Preferences/com.example.tool.plist"))) >= qint64(1) << 20)
        GTEST_SKIP() << "this file system does not keep sparse files";
    const QString path = home.filePath(QString::fromLatin1(c.path));
    const std::optional<InstalledApp> app = engine()->loadInstalledApp(systemApps + QStringLiteral("/Tool.app"));
    ASSERT_TRUE(app);
    // Finds the listed record whose path is exactly the case's path.
    const auto listed = std::find_if(app->associatedPaths.cbegin(), app->associatedPaths.cend(),
                                     [&](const InstalledApp::AssociatedPath &p) { return p.path() == path; });
    ASSERT_NE(listed, app->associatedPaths.cend()) << path.toStdString();

    // The preferences are written meanwhile, and are no leftover.
    const QStringList du{QStringLiteral("-sB1"), QStringLiteral("--exclude=") + QFileInfo(Preferences::defaultStorePath()).path()};
    // du over the whole home before the removal.
    const qint64 before = duTotal(home.path(), du);
    ASSERT_GT(before, 0) << "du cannot be run here";
    const AppRemovalResult result = engine()->removeLeftovers({*listed}).result();
    EXPECT_FALSE(result.failed()) << result.errorDescription().toStdString();
    // The listed size must equal the drop in du's total over the home.
    EXPECT_EQ(listed->size, before - duTotal(home.path(), du));
    // Only the hard-link case creates this file.
    if (QFile::exists(home.filePath(QStringLiteral("Documents/shared.bin")))) {
        EXPECT_EQ(QFileInfo(home.filePath(QStringLiteral("Documents/shared.bin"))).size(), 1024 * 1024) << "the other name stays";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, LeftoverSizeTest,
    ::testing::Values(
        MeasuredLeftover{"AFolderOfTwoThousandFolders", "Library/Application Support/com.example.tool",
                         [](const TempHome &home) {
                             // Two thousand folders of one byte each, so the folders' own blocks
                             // dominate the figure.
                             for (int i = 0; i < 2000; ++i)
                                 home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/%1/f").arg(i), 1);
                         }},
        MeasuredLeftover{"HiddenEntriesAndAPackage", "Library/Caches/com.example.tool",
                         [](const TempHome &home) {
                             // A hidden folder and a bundle inside the leftover count with the
                             // rest.
                             home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/blob"), 12'000);
                             home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/.journal/log"), 30'000);
                             home.writeSizedFile(QStringLiteral("Library/Caches/com.example.tool/Helper.app/Contents/big"), 70'000);
                         }},
        MeasuredLeftover{"ASparseFile", "Library/Preferences/com.example.tool.plist",
                         [](const TempHome &home) {
                             QFile file(home.writeSizedFile(QStringLiteral("Library/Preferences/com.example.tool.plist"), 4096));
                             // Grows the 4096-byte file to 1 GiB without writing, leaving a hole.
                             ASSERT_TRUE(file.resize(qint64(1) << 30));
                         }},
        MeasuredLeftover{"AFileWithANameInDocuments", "Library/Application Support/com.example.tool",
                         [](const TempHome &home) {
                             home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/db"), 7000);
                             const QString shared = home.writeSizedFile(QStringLiteral("Documents/shared.bin"), 1024 * 1024);
                             // A second name for the Documents file inside the leftover; removing
                             // that name frees none of its data.
                             ASSERT_TRUE(addHardLink(shared, home.filePath(QStringLiteral(
                                                                  "Library/Application Support/com.example.tool/data/shared.bin"))));
                         }},
        MeasuredLeftover{"AFolderExcludedInside", "Library/Application Support/com.example.tool",
                         [](const TempHome &home) {
                             home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/db"), 7000);
                             home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/a/keep/k.bin"), 9000);
                             home.writeSizedFile(QStringLiteral("Library/Application Support/com.example.tool/a/beside"), 5000);
                             // The excluded folder, its parent "a" and the leftover folder itself
                             // stay; "db" and "beside" go.
                             setExclusions({home.filePath(QStringLiteral("Library/Application Support/com.example.tool/a/keep"))});
                         }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(RemovalTest, AnAppBundlePassedAsALeftoverIsRemovedLikeAnyOther)
{
    // Permanent removal, so the figure is the disk figure.
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    const InstalledApp app = discoveredApp();
    // What the bundle occupies on disk before the removal.
    const qint64 bundle = onDisk(app.associatedPaths.first().path());
    // The bundle passed on its own, as a leftover.
    const AppRemovalResult result = engine()->removeLeftovers({app.associatedPaths.first()}).result();
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(result.bytesFreed, bundle);
    EXPECT_FALSE(FileOps::exists(app.bundlePath()));
}

// ---- Quitting running applications

class TerminationTest : public ::testing::Test
{
protected:
    // A fake application that stays running until it has received `quitAfter` polite requests.
    AppUninstaller::RunningApps fake(int quitAfter)
    {
        // Starts empty; every callback is filled in below.
        AppUninstaller::RunningApps control;
        // Counts lookups and reports one process, pid 4242, while the fake is alive.
        control.find = [this](const QString &) {
            ++finds;
            return alive ? QList<RunningApplication>{{4242, QStringLiteral("/Apps/X.app/x")}} : QList<RunningApplication>{};
        };
        // Counts polite requests; the quitAfter-th one ends the process.
        control.terminate = [this, quitAfter](const RunningApplication &) {
            if (++politeRequests >= quitAfter)
                alive = false;
            return true;
        };
        // A forced termination ends it at once.
        control.forceTerminate = [this](const RunningApplication &) {
            ++forced;
            alive = false;
            return true;
        };
        // Records each wait and really sleeps, so the elapsed time can be checked.
        control.sleep = [this](int ms) {
            sleeps.append(ms);
            QThread::msleep(static_cast<unsigned long>(ms));
        };
        return control;
    }
    // Shared state the callbacks change and the tests read.
    bool alive = true;
    int finds = 0, politeRequests = 0, forced = 0;
    QList<int> sleeps;
};

TEST_F(TerminationTest, AnApplicationThatQuitsIsNeverForced)
{
    // A 5-second grace period, but the fake quits on the first polite request, so no force is
    // needed.
    AppUninstaller::terminateApp(QStringLiteral("com.example.x"), 5.0, fake(1));
    EXPECT_EQ(politeRequests, 1);
    EXPECT_EQ(forced, 0);
    EXPECT_FALSE(alive);
}

TEST_F(TerminationTest, AnApplicationThatKeepsRunningIsForcedOnceAfterTheGracePeriod)
{
    QElapsedTimer clock;
    clock.start();
    // Worked: a 0.3-second grace with a fake that would need 1000 requests; one polite request,
    // then 100 ms waits until at least 300 ms have passed, then one forced termination.
    AppUninstaller::terminateApp(QStringLiteral("com.example.x"), 0.3, fake(1000));
    EXPECT_GE(clock.elapsed(), 300);
    EXPECT_EQ(politeRequests, 1);
    EXPECT_EQ(forced, 1);
    ASSERT_FALSE(sleeps.isEmpty());
    EXPECT_TRUE(std::all_of(sleeps.cbegin(), sleeps.cend(), [](int ms) { return ms == 100; }));
}

TEST_F(TerminationTest, CriticalProcessesAreLeftAlone)
{
    // Every identifier given must be in the critical list.
    for (const QString id : {"com.apple.finder", "com.apple.dock", "com.tallowbracken.app", "com.tallowbracken.Tallowbracken"}) {
        EXPECT_TRUE(AppUninstaller::criticalProcessBundleIDs().contains(id));
        // Called with the same fake for each identifier.
        AppUninstaller::terminateApp(id, 0.3, fake(1000));
    }
    // Not even looked up: no lookup, no request, no force.
    EXPECT_EQ(finds + politeRequests + forced, 0);
}

TEST_F(RemovalTest, ARunningApplicationIsQuitBeforeItsBundleIsRemoved)
{
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    // The real termination reaches every process of the user with the identifier, other test
    // processes included: the identifier is this process's own.
    const QString id = QStringLiteral("com.example.running") + QString::number(QCoreApplication::applicationPid());
    makeBundle(systemApps, QStringLiteral("Running.app"), {{"CFBundleIdentifier", id}, {"CFBundleName", "Running"}});
    const std::optional<InstalledApp> loaded = engine()->loadInstalledApp(systemApps + QStringLiteral("/Running.app"));
    ASSERT_TRUE(loaded.has_value());
    const InstalledApp app = *loaded;
    // The executable goes inside the bundle, so the running process can be traced back to the
    // bundle's identifier.
    const QString executable = app.bundlePath() + QStringLiteral("/Contents/MacOS/Running");
    QDir().mkpath(QFileInfo(executable).absolutePath());
    // /bin/sleep copied in, and run for 60 seconds below.
    ASSERT_TRUE(QFile::copy(QStringLiteral("/bin/sleep"), executable));
    QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcess process;
    process.start(executable, {QStringLiteral("60")});
    ASSERT_TRUE(process.waitForStarted(10000));
    // The real lookup must find exactly the one process before the removal.
    ASSERT_EQ(RunningApplications::withBundleIdentifier(id).size(), 1);

    AppUninstallerOptions o = options();
    o.running = {}; // the real processes
    const AppRemovalResult result = engine(o)->uninstall(app, true).result();
    // The process ends well before its 60 seconds because the removal quit it.
    EXPECT_TRUE(process.waitForFinished(10000));
    EXPECT_FALSE(result.failed());
    EXPECT_FALSE(FileOps::exists(app.bundlePath()));
}

} // namespace

// ---- Linux applications: Flatpak and AppImages

namespace {

class LinuxAppsTest : public RemovalTest
{
protected:
    // The user installation at its default place under the home.
    QString userFlatpak() const { return home.filePath(QStringLiteral(".local/share/flatpak")); }
    // The same path options() gives as the machine installation.
    QString systemFlatpak() const { return home.filePath(QStringLiteral("Machine/flatpak")); }

    // The centre pixel's colour, enough to tell which icon was loaded.
    static QColor centre(const QImage &image) { return QColor(image.pixel(image.width() / 2, image.height() / 2)); }

    // A user installation of the editor with its data folder and autostart entry.
    InstalledApp discoveredFlatpak(AppUninstallerOptions o)
    {
        // A user installation of the editor, with a desktop entry giving its name and version and
        // a red icon.
        makeFlatpakApp(userFlatpak(), {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("3.1"), Qt::red});
        home.writeSizedFile(QStringLiteral(".var/app/org.example.Editor/config/settings"), 5000);
        home.writeFile(QStringLiteral(".config/autostart/org.example.Editor.desktop"), "[Desktop Entry]\nName=Editor\n");
        // Scanned with the given options, so a test can keep the same fake runner for the removal.
        const QList<InstalledApp> apps = engine(std::move(o))->scanApplications().result();
        const InstalledApp *editor = find(apps, QStringLiteral("org.example.Editor"));
        EXPECT_NE(editor, nullptr);
        // An empty record when it is missing; the EXPECT above records the failure.
        return editor ? *editor : InstalledApp{};
    }

    // A fake flatpak that records its runs and, when it succeeds, removes the application's
    // folder as the real one does.
    AppUninstallerOptions fakeFlatpak(int exitCode, bool removes = true, bool starts = true)
    {
        AppUninstallerOptions o = options();
        // Records each call and answers as configured.
        o.runner = [this, exitCode, removes, starts](const QString &program, const QStringList &arguments, int) {
            runs.append({program, arguments});
            ProcessResult result;
            // `starts` false reports a program that could not be run.
            result.started = starts;
            result.exitCode = exitCode;
            // A failing exit comes with an error message on standard error.
            if (exitCode != 0)
                result.standardError = "error: org.example.Editor/x86_64/stable is in use\n";
            // --user selects the user installation; anything else the machine one.
            const QString installation = arguments.contains(QStringLiteral("--user")) ? userFlatpak() : systemFlatpak();
            // Only a started, successful run with `removes` removes the application's folder,
            // named by the last argument.
            if (starts && exitCode == 0 && removes)
                QDir(installation + QStringLiteral("/app/") + arguments.last()).removeRecursively();
            return result;
        };
        return o;
    }
};

TEST_F(LinuxAppsTest, FlatpakApplicationsOfBothInstallationsWithTheirEntryIconVersionAndLeftovers)
{
    const InstalledApp editor = discoveredFlatpak(options());
    // A machine installation's application with neither version nor icon.
    makeFlatpakApp(systemFlatpak(), {QStringLiteral("org.example.Viewer"), QStringLiteral("Viewer"), {}, {}});
    // An application with no desktop entry.
    makeFlatpakApp(systemFlatpak(), {QStringLiteral("org.example.Console"), {}, {}, {}});

    EXPECT_EQ(editor.name, QStringLiteral("Editor"));
    EXPECT_EQ(editor.version, QStringLiteral("3.1"));
    EXPECT_EQ(editor.bundlePath(), userFlatpak() + QStringLiteral("/app/org.example.Editor"));
    EXPECT_FALSE(editor.isSystemApp);
    // The red icon its export ships.
    EXPECT_EQ(centre(editor.icon), QColor(Qt::red)) << "the icon its export ships";
    const QString data = home.filePath(QStringLiteral(".var/app/org.example.Editor"));
    const QString autostart = home.filePath(QStringLiteral(".config/autostart/org.example.Editor.desktop"));
    // Bundle, the data folder under .var/app as a container, and the autostart entry as a launch
    // agent.
    EXPECT_EQ(kindsAndPaths(editor), (QList<std::pair<Kind, QString>>{{Kind::appBundle, editor.bundlePath()},
                                                                      {Kind::container, data},
                                                                      {Kind::launchAgent, autostart}}));
    // Sizes as du sees them.
    EXPECT_EQ(editor.associatedPaths[0].size, bytesOnDisk({editor.bundlePath()}));
    EXPECT_EQ(editor.associatedPaths[1].size, bytesOnDisk({data}));

    const QList<InstalledApp> apps = engine()->scanApplications().result();
    const InstalledApp *viewer = find(apps, QStringLiteral("org.example.Viewer"));
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->bundlePath(), systemFlatpak() + QStringLiteral("/app/org.example.Viewer"));
    EXPECT_EQ(viewer->version, QString());
    // Without its own icon, it gets the theme's application icon.
    EXPECT_FALSE(viewer->icon.isNull()) << "the theme's application icon";
    const InstalledApp *console = find(apps, QStringLiteral("org.example.Console"));
    ASSERT_NE(console, nullptr);
    // Without a desktop entry the identifier is the name.
    EXPECT_EQ(console->name, QStringLiteral("org.example.Console")) << "without a desktop entry the id names it";
}

// Flatpak checks an application's files out as other names of its repository's objects, and its
// uninstall takes both: the application counts each of its files once, as du counts the folder.
TEST_F(LinuxAppsTest, AFlatpakApplicationCountsEachFileItsRepositoryHoldsOnce)
{
    makeFlatpakApp(userFlatpak(), {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), QStringLiteral("3.1"), Qt::red});
    // A 1 MiB object in the repository.
    const QString object = home.writeSizedFile(QStringLiteral(".local/share/flatpak/repo/objects/ab/cdef.file"), 1024 * 1024);
    const QString bundle = userFlatpak() + QStringLiteral("/app/org.example.Editor");
    // A second name of the same object inside the checkout.
    ASSERT_TRUE(addHardLink(object, bundle + QStringLiteral("/x86_64/stable/abc123/files/lib/libeditor.so")));

    const QList<InstalledApp> apps = engine()->scanApplications().result();
    const InstalledApp *editor = find(apps, QStringLiteral("org.example.Editor"));
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->associatedPaths.first().kind, Kind::appBundle);
    // Over 1 MiB means the object is counted, and equal to du means counted once.
    EXPECT_GT(editor->associatedPaths.first().size, 1024 * 1024);
    EXPECT_EQ(editor->associatedPaths.first().size, bytesOnDisk({bundle}));
}

TEST_F(LinuxAppsTest, AppImagesWithTheFoldersNamedAfterThemAndTheirDesktopIntegration)
{
    // The AppImage in the user application folder.
    const QString image = home.writeSizedFile(QStringLiteral("Applications/Obsidian-1.4.16-x86_64.AppImage"), 20000);
    // Folders named after the AppImage's name are matched without regard to case: .config, .cache
    // and .local/share each in another case.
    const QString config = home.writeSizedFile(QStringLiteral(".config/obsidian/obsidian.json"), 3000);
    home.writeSizedFile(QStringLiteral(".cache/Obsidian/GPUCache/data"), 3000);
    home.writeSizedFile(QStringLiteral(".local/share/OBSIDIAN/state"), 3000);
    // A folder whose name only begins with the AppImage's name belongs to another program.
    home.writeSizedFile(QStringLiteral(".config/obsidian-backup/copy"), 3000); // another program's
    // A file with the name is not taken; only folders are.
    home.writeSizedFile(QStringLiteral(".config/obsidian.conf"), 3000);        // a file, not a folder
    // A desktop entry whose Exec names the AppImage, with an icon name and version.
    const QString entry = home.writeFile(QStringLiteral(".local/share/applications/appimagekit_5f3-Obsidian.desktop"),
                                         QStringLiteral("[Desktop Entry]\nType=Application\nName=Obsidian\n"
                                                        "Exec=\"%1\" %U\nIcon=appimagekit_5f3_obsidian\nX-AppImage-Version=1.4.16\n")
                                             .arg(image)
                                             .toUtf8());
    // An entry for another AppImage, not listed.
    home.writeFile(QStringLiteral(".local/share/applications/other.desktop"),
                   "[Desktop Entry]\nName=Other\nExec=/opt/Other.AppImage\n");
    // A blue 64-pixel icon under the name the entry gives, in the user's icon theme.
    QImage icon(64, 64, QImage::Format_ARGB32);
    icon.fill(Qt::blue);
    home.makeDir(QStringLiteral(".local/share/icons/hicolor/64x64/apps"));
    ASSERT_TRUE(icon.save(home.filePath(QStringLiteral(".local/share/icons/hicolor/64x64/apps/appimagekit_5f3_obsidian.png"))));
    // Not AppImages: a link to one, a folder named like one.
    ASSERT_TRUE(QFile::link(image, userApps + QStringLiteral("/Linked.AppImage")));
    // A folder named like an AppImage is no AppImage.
    home.makeDir(QStringLiteral("Applications/Folder.AppImage"));
    // A lower-case extension is an AppImage.
    home.writeSizedFile(QStringLiteral("Applications/nvim.appimage"), 9000);

    const QList<InstalledApp> apps = engine()->scanApplications().result();
    // Two: the first AppImage and nvim; the link and folder are not.
    ASSERT_EQ(apps.size(), 2);
    const InstalledApp *obsidian = find(apps, QStringLiteral("Obsidian-1.4.16-x86_64.AppImage"));
    ASSERT_NE(obsidian, nullptr);
    EXPECT_EQ(obsidian->name, QStringLiteral("Obsidian"));
    // Version 1.4.16, present in both the entry and the file name.
    EXPECT_EQ(obsidian->version, QStringLiteral("1.4.16"));
    EXPECT_EQ(centre(obsidian->icon), QColor(Qt::blue)) << "the icon the integration installed";
    // Bundle, config folder as preferences, cache, data as application support, then the desktop
    // entry as other.
    EXPECT_EQ(kindsAndPaths(*obsidian),
              (QList<std::pair<Kind, QString>>{{Kind::appBundle, image},
                                               {Kind::preferences, QFileInfo(config).path()},
                                               {Kind::caches, home.filePath(QStringLiteral(".cache/Obsidian"))},
                                               {Kind::applicationSupport, home.filePath(QStringLiteral(".local/share/OBSIDIAN"))},
                                               {Kind::other, entry}}));
    // A single file is measured by its blocks.
    EXPECT_EQ(obsidian->associatedPaths[0].size, allocatedSize(image)) << "a file by its blocks";
    const InstalledApp *nvim = find(apps, QStringLiteral("nvim.appimage"));
    ASSERT_NE(nvim, nullptr);
    EXPECT_EQ(nvim->name, QStringLiteral("nvim"));
    // No desktop entry and no version in the file name: no version.
    EXPECT_EQ(nvim->version, QString());
    // Only the file itself.
    EXPECT_EQ(nvim->associatedPaths.size(), 1);

    // Removed like any file, its folders and entry with it.
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    // Measured before the permanent removal below.
    const qint64 existed = onDisk(*obsidian);
    const AppRemovalResult result = engine()->uninstall(*obsidian, true).result();
    EXPECT_FALSE(result.failed());
    EXPECT_EQ(result.bytesFreed, existed);
    for (const auto &path : obsidian->associatedPaths)
        EXPECT_FALSE(FileOps::exists(path.path())) << path.path().toStdString();
    // The other program's folder stays.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral(".config/obsidian-backup/copy"))));
    EXPECT_TRUE(runs.isEmpty()) << "nothing to unload, nothing to uninstall";
}

struct AppImageNameCase {
    // The file name given to appImageName.
    const char *file;
    // The name expected back.
    const char *name;
};
void PrintTo(const AppImageNameCase &c, std::ostream *os) { *os << c.file; }

class AppImageNames : public ::testing::TestWithParam<AppImageNameCase> {};

TEST_P(AppImageNames, TheNameEndsWhereTheVersionOrArchitectureBegins)
{
    // Worked: "tool_v2.1_amd64.AppImage" gives "tool", and "App-aarch64.AppImage" gives "App", the
    // name ending where a version or architecture part begins. "2048-game" and "Vector-Editor"
    // stay whole because no such part follows.
    EXPECT_EQ(AppUninstaller::appImageName(QString::fromUtf8(GetParam().file)), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppImageNames,
    ::testing::Values(AppImageNameCase{"Obsidian-1.4.16.AppImage", "Obsidian"},
                      AppImageNameCase{"Krita-5.2.0-x86_64.appimage", "Krita"},
                      AppImageNameCase{"balenaEtcher-1.18.11-x86_64.AppImage", "balenaEtcher"},
                      AppImageNameCase{"LM-Studio-0.2.8-beta-v1.AppImage", "LM-Studio"},
                      AppImageNameCase{"MuseScore-Studio-4.4.0.242381034-x86_64.AppImage", "MuseScore-Studio"},
                      AppImageNameCase{"tool_v2.1_amd64.AppImage", "tool"}, AppImageNameCase{"App-aarch64.AppImage", "App"},
                      AppImageNameCase{"nvim.appimage", "nvim"}, AppImageNameCase{"Zoom 5.AppImage", "Zoom"},
                      AppImageNameCase{"2048-game.AppImage", "2048-game"},
                      AppImageNameCase{"Vector-Editor.AppImage", "Vector-Editor"}));

// A folder of the home that the XDG variables leave at its default place, or the user's
// applications folder, swapped for a link after the scan: an uninstall, to the Trash or for good,
// reaches nothing through the link. What it points at (another user's folder where the test runs
// as root) keeps its data and its mode, the link stays, and the item's removal is reported as
// failed.
struct SwappedHomeFolderCase {
    // The case's name, printed by PrintTo and used as the test name.
    const char *label;
    const char *swapped; // below the home folder: it becomes a link to a tree of the same names
    const char *item;    // the application's item, below the swapped folder
    // True when the item is a folder, false for the AppImage file.
    bool isFolder;
    // Chooses Trash or permanent removal.
    bool toTrash;
};

void PrintTo(const SwappedHomeFolderCase &c, std::ostream *os) { *os << c.label; }

class SwappedHomeFolder : public LinuxAppsTest, public ::testing::WithParamInterface<SwappedHomeFolderCase> {};

TEST_P(SwappedHomeFolder, LeadsAnUninstallNowhere)
{
    const SwappedHomeFolderCase &c = GetParam();
    // With the XDG variables unset, config, data and cache sit at their default places under the
    // home.
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(variable);
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), c.toTrash);
    // The AppImage with config, cache and data folders found by its name.
    home.writeSizedFile(QStringLiteral("Applications/Krita-5.2.0-x86_64.AppImage"), 20000);
    home.writeSizedFile(QStringLiteral(".config/krita/kritarc"), 3000);
    home.writeSizedFile(QStringLiteral(".cache/krita/tiles"), 3000);
    home.writeSizedFile(QStringLiteral(".local/share/krita/brushes"), 3000);
    const QList<InstalledApp> apps = engine()->scanApplications().result();
    const InstalledApp *krita = find(apps, QStringLiteral("Krita-5.2.0-x86_64.AppImage"));
    ASSERT_NE(krita, nullptr);
    // Four paths: the image and its three folders.
    ASSERT_EQ(krita->associatedPaths.size(), 4);

    // A folder outside the home, which the swapped folder will point at.
    QTemporaryDir other;
    ASSERT_TRUE(other.isValid());
    // The item's place below that folder, named as it is below the swapped one.
    const QString target = other.filePath(QString::fromUtf8(c.item));
    // Creates the folder, or for the AppImage file only its parent.
    QDir().mkpath(c.isFolder ? target : QFileInfo(target).path());
    // Planted data the removal must not reach: a file inside the folder, or the file itself.
    QFile planted(c.isFolder ? target + QStringLiteral("/data") : target);
    ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
    ASSERT_EQ(planted.write("planted"), 7);
    planted.close();
    const QByteArray encodedTarget = QFile::encodeName(target);
    // A locked folder shows that nothing unlocks it through the link. Moving it to the Trash is
    // left unlocked: a user other than root could not move a folder locked so anyway.
    const mode_t folderMode = c.toTrash ? 0755 : 0555;
    if (c.isFolder) {
        ASSERT_EQ(::chmod(encodedTarget.constData(), folderMode), 0);
    }
    // As root, every level from the target up to the temporary folder is handed to another uid and
    // gid, so the tree belongs to another user.
    if (::geteuid() == 0) { // another local user's tree
        // Goes up one level each time until the path no longer lies below the temporary folder,
        // which itself is included.
        for (QString path = target; path.startsWith(other.path()); path = QFileInfo(path).path())
            ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), ::getuid() + 4242, ::getgid() + 4242), 0);
    }
    const QString swapped = home.filePath(QString::fromUtf8(c.swapped));
    // The real folder is moved aside, then a link to the outside folder takes its place.
    ASSERT_TRUE(QDir().rename(swapped, swapped + QStringLiteral(".moved")));
    ASSERT_TRUE(QFile::link(other.path(), swapped));
    // The item's path through the link, as listed.
    const QString item = swapped + u'/' + QString::fromUtf8(c.item);

    testing::internal::CaptureStdout();
    const AppRemovalResult result = engine()->uninstall(*krita, true).result();
    testing::internal::GetCapturedStdout();

    struct stat st;
    // The planted data must still exist.
    ASSERT_EQ(::lstat(QFile::encodeName(c.isFolder ? target + QStringLiteral("/data") : target).constData(), &st), 0)
        << "the data behind the link is gone";
    ASSERT_EQ(::lstat(encodedTarget.constData(), &st), 0);
    if (c.isFolder) {
        // A locked folder keeps its mode, so nothing unlocked it through the link.
        EXPECT_EQ(st.st_mode & 07777, folderMode) << "a folder behind the link was unlocked";
    }
    EXPECT_TRUE(QFileInfo(swapped).isSymLink());
    // Exactly one failure, for the item behind the link.
    ASSERT_EQ(result.failures.size(), 1);
    EXPECT_EQ(result.failures[0].path.path(), item);
    // Said as it is: the folder on the way is a link and was left alone.
    EXPECT_EQ(result.failures[0].error.description(), swapped + QStringLiteral(": a link, not a folder; left alone"));
    // Only the AppImage is the bundle, so only its failure fails the uninstall.
    EXPECT_EQ(result.failed(), !c.isFolder) << "only the AppImage itself fails the uninstall";
    // Every other listed path is removed.
    for (const auto &path : krita->associatedPaths) {
        if (path.path() != item) {
            EXPECT_FALSE(FileOps::exists(path.path())) << path.path().toStdString();
        }
    }
    ::chmod(encodedTarget.constData(), 0755);
}

// Each folder that can be swapped, in both modes.
INSTANTIATE_TEST_SUITE_P(
    Folders, SwappedHomeFolder,
    ::testing::Values(SwappedHomeFolderCase{"config", ".config", "krita", true, false},
                      SwappedHomeFolderCase{"cache", ".cache", "krita", true, false},
                      SwappedHomeFolderCase{"local", ".local", "share/krita", true, false},
                      SwappedHomeFolderCase{"applications", "Applications", "Krita-5.2.0-x86_64.AppImage", false, false},
                      SwappedHomeFolderCase{"config_to_trash", ".config", "krita", true, true},
                      SwappedHomeFolderCase{"cache_to_trash", ".cache", "krita", true, true},
                      SwappedHomeFolderCase{"local_to_trash", ".local", "share/krita", true, true},
                      SwappedHomeFolderCase{"applications_to_trash", "Applications", "Krita-5.2.0-x86_64.AppImage",
                                            false, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(LinuxAppsTest, ANameThatIsTheDesktopsOwnFolderOrTooShortTakesNoFolder)
{
    // Names that are the desktop's own folders, and one of two letters.
    home.writeSizedFile(QStringLiteral("Applications/Trash-1.0.AppImage"), 1000);
    home.writeSizedFile(QStringLiteral("Applications/applications.AppImage"), 1000);
    home.writeSizedFile(QStringLiteral("Applications/Qt-6.AppImage"), 1000);
    // A Trash folder, an applications folder and a qt config folder exist, which the names would
    // otherwise match.
    home.writeSizedFile(QStringLiteral(".local/share/Trash/files/letter.txt"), 1000);
    home.writeSizedFile(QStringLiteral(".local/share/applications/x.desktop"), 10);
    home.writeSizedFile(QStringLiteral(".config/qt/settings"), 1000);

    // Each AppImage lists only itself.
    for (const InstalledApp &app : engine()->scanApplications().result())
        EXPECT_EQ(app.associatedPaths.size(), 1) << app.name.toStdString();
}

TEST_F(LinuxAppsTest, DataFoldersOfFlatpaksNoLongerInstalledAreOrphans)
{
    // The editor is installed, so its data folder belongs to it.
    makeFlatpakApp(userFlatpak(), {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), {}, {}});
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Editor/data/big"), 2'000'000);
    // Data of an identifier installed nowhere, over 2 MB.
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Gone/data/big"), 2'000'000);
    // Too small to be offered.
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Small/data/small"), 500'000);
    // Not a Flatpak identifier.
    home.writeSizedFile(QStringLiteral(".var/app/not-an-id/data/big"), 2'000'000);
    home.writeSizedFile(QStringLiteral("Elsewhere/org.example.Linked/big"), 2'000'000);
    // A data folder that is a link is not offered.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Elsewhere/org.example.Linked")),
                            home.filePath(QStringLiteral(".var/app/org.example.Linked"))));

    const QList<InstalledApp> apps = engine()->scanApplications().result();
    const InstalledApp *gone = find(apps, QStringLiteral("org.example.Gone"));
    ASSERT_NE(gone, nullptr);
    // The name is the identifier's last component.
    EXPECT_EQ(gone->name, QStringLiteral("Gone"));
    EXPECT_EQ(gone->version, QStringLiteral("Container Leftover"));
    EXPECT_EQ(gone->iconSymbol, QStringLiteral("shippingbox.fill"));
    // Its made-up bundle does not exist.
    EXPECT_FALSE(gone->bundleExists());
    EXPECT_EQ(kindsAndPaths(*gone),
              (QList<std::pair<Kind, QString>>{{Kind::container, home.filePath(QStringLiteral(".var/app/org.example.Gone"))}}));
    QStringList ids;
    for (const InstalledApp &app : apps)
        ids.append(app.bundleID);
    // The editor, then the one orphan.
    EXPECT_EQ(ids, (QStringList{"org.example.Editor", "org.example.Gone"}));

    // With an installation that is there but cannot be listed, no data folder is called orphaned.
    home.writeFile(QStringLiteral("Machine/flatpak/app"), "not a folder");
    ids.clear();
    for (const InstalledApp &app : engine()->scanApplications().result())
        ids.append(app.bundleID);
    // With an installation that cannot be listed, no data folder is offered as an orphan.
    EXPECT_EQ(ids, QStringList{"org.example.Editor"});
}

// Whatever way the installations are laid out, the data folders of the applications installed
// there are no orphans. An installation that cannot be looked into, or that is not where it
// must be, is not an empty one: then none is offered, and the scan says why.
class FlatpakInstallationsTest : public LinuxAppsTest, public ::testing::WithParamInterface<FlatpakInstallationCase>
{
protected:
    // Writes the data folders, lays out the installations of the case, points the engine at them
    // and returns the whole scan, with apps and whether Flatpak data was withheld.
    ApplicationScan scanOf(const FlatpakInstallationCase &c)
    {
        writeFlatpakDataFolders(home);
        const Flatpak::InstallationRoots roots = layOutFlatpakInstallations(home, c);
        AppUninstallerOptions o = options();
        o.flatpakUserInstallation = roots.user;
        o.flatpakSystemInstallation = roots.system;
        o.flatpakInstallationsConfig = roots.configFolder;
        o.flatpakFiles = roots.files;
        return engine(std::move(o))->scan().result();
    }
    // Identifiers of the container orphans, in scan order.
    static QStringList leftovers(const ApplicationScan &scan)
    {
        QStringList ids;
        for (const InstalledApp &app : scan.apps) {
            if (app.version == QLatin1String("Container Leftover"))
                ids.append(app.bundleID);
        }
        return ids;
    }
};

// Two fixtures so the seen and unseen layouts instantiate under separate names.
class SeenInstallationTest : public FlatpakInstallationsTest {};
class UnseenInstallationTest : public FlatpakInstallationsTest {};

TEST_P(SeenInstallationTest, OffersTheDataOfApplicationsInstalledNowhereOnly)
{
    // In every seen layout the installed application is listed with its bundle, and only the gone
    // one is an orphan.
    const ApplicationScan scan = scanOf(GetParam());
    const InstalledApp *installed = find(scan.apps, QString::fromLatin1(kInstalledFlatpak));
    ASSERT_NE(installed, nullptr);
    EXPECT_TRUE(installed->bundleExists());
    EXPECT_EQ(leftovers(scan), QStringList{kGoneFlatpak});
    EXPECT_FALSE(scan.flatpakDataWithheld);
}

TEST_P(UnseenInstallationTest, OffersNoFlatpakDataAndSaysSo)
{
    // No orphans, and the scan reports the data withheld.
    const ApplicationScan scan = scanOf(GetParam());
    EXPECT_EQ(leftovers(scan), QStringList{});
    EXPECT_TRUE(scan.flatpakDataWithheld) << "the orphans' list says that it leaves data out";
}

INSTANTIATE_TEST_SUITE_P(Cases, SeenInstallationTest, ::testing::ValuesIn(seenFlatpakInstallations()), flatpakInstallationCaseName);
INSTANTIATE_TEST_SUITE_P(Cases, UnseenInstallationTest, ::testing::ValuesIn(unseenFlatpakInstallations()),
                         flatpakInstallationCaseName);

TEST_F(LinuxAppsTest, MissingDefaultInstallationsHoldNothingAndHideNothing)
{
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Gone/data/big"), 2'000'000);
    // An extra installation that is there without an app folder has nothing installed either.
    makeFlatpakInstallation(home.filePath(QStringLiteral("Media/flatpak")));
    home.writeFile(QStringLiteral("Machine/flatpak-config/installations.d/media.conf"),
                   QStringLiteral("[Installation \"media\"]\nPath=%1\n").arg(home.filePath(QStringLiteral("Media/flatpak"))).toUtf8());
    const ApplicationScan scan = engine()->scan().result();
    EXPECT_FALSE(scan.flatpakDataWithheld);
    // The only record is the data orphan.
    ASSERT_EQ(scan.apps.size(), 1);
    EXPECT_EQ(scan.apps[0].bundleID, QStringLiteral("org.example.Gone"));
    EXPECT_EQ(scan.apps[0].version, QStringLiteral("Container Leftover"));
}

TEST_F(LinuxAppsTest, ApplicationsOfExtraInstallationsAndOfTheMovedMachineInstallationAreNoOrphans)
{
    const QString extra = home.filePath(QStringLiteral("Media/flatpak"));
    // The extra installation is named "media" in the configuration.
    home.writeFile(QStringLiteral("Machine/flatpak-config/installations.d/media.conf"),
                   QStringLiteral("[Installation \"media\"]\nPath=%1\nDisplayName=Media\n").arg(extra).toUtf8());
    makeFlatpakApp(extra, {QStringLiteral("org.example.Extra"), QStringLiteral("Extra"), {}, {}});
    const QString moved = home.filePath(QStringLiteral("Moved/flatpak"));
    // FLATPAK_SYSTEM_DIR moves the machine installation.
    qputenv("FLATPAK_SYSTEM_DIR", QFile::encodeName(moved));
    makeFlatpakApp(moved, {QStringLiteral("org.example.Moved"), QStringLiteral("Moved"), {}, {}});
    for (const char *id : {"org.example.Extra", "org.example.Moved", "org.example.Gone"})
        home.writeSizedFile(QStringLiteral(".var/app/%1/data/big").arg(QLatin1String(id)), 2'000'000);
    // The engine is told the default machine path, so the variable decides where it is.
    const auto scanIDs = [this] {
        AppUninstallerOptions o = fakeFlatpak(0);
        o.flatpakSystemInstallation = Flatpak::defaultSystemInstallationPath();
        QStringList ids;
        for (const InstalledApp &app : engine(std::move(o))->scanApplications().result())
            ids.append(app.bundleID + (app.version == QLatin1String("Container Leftover") ? QStringLiteral(" (leftover)") : QString()));
        return ids;
    };
    // The moved machine installation's application, the extra one's, then the orphan.
    EXPECT_EQ(scanIDs(), (QStringList{"org.example.Moved", "org.example.Extra", "org.example.Gone (leftover)"}));

    // Flatpak removes an extra installation's application from that installation.
    AppUninstallerOptions o = fakeFlatpak(0);
    o.flatpakSystemInstallation = Flatpak::defaultSystemInstallationPath();
    const std::unique_ptr<AppUninstaller> uninstaller = engine(std::move(o));
    const QList<InstalledApp> apps = uninstaller->scanApplications().result();
    const InstalledApp *extraApp = find(apps, QStringLiteral("org.example.Extra"));
    ASSERT_NE(extraApp, nullptr);
    uninstaller->uninstall(*extraApp, true).result();
    ASSERT_FALSE(runs.isEmpty());
    // The extra installation is named with --installation=media.
    EXPECT_EQ(runs[0].arguments, (QStringList{"uninstall", "--noninteractive", "--installation=media", "org.example.Extra"}));

    // A configuration that cannot be read leaves what is installed unknown: no Flatpak orphans.
    home.writeFile(QStringLiteral("Machine/flatpak-config/installations.d/broken.conf"), "no key file here\n");
    // An unreadable configuration drops the extra one and the orphan; only the moved machine
    // application is listed.
    EXPECT_EQ(scanIDs(), (QStringList{"org.example.Moved"}));
}

// FLATPAK_USER_DIR, set and not empty, moves the user's installation as it moves Flatpak's own:
// its applications are listed and uninstalled from it (flatpak --user reads the same variable),
// and their data folders are no orphans. Set but empty, it moves nothing.
TEST_F(LinuxAppsTest, TheUserInstallationIsWhereFlatpakUserDirSays)
{
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    // Where FLATPAK_USER_DIR will point.
    const QString moved = home.filePath(QStringLiteral("Moved/user-flatpak"));
    makeFlatpakApp(moved, {QStringLiteral("org.example.Moved"), QStringLiteral("Moved"), {}, {}});
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Moved/data/big"), 2'000'000);
    // Each record as identifier, version and bundle path, separated by spaces.
    const auto scan = [this](AppUninstallerOptions o) {
        QStringList ids;
        for (const InstalledApp &app : engine(std::move(o))->scanApplications().result())
            ids.append(app.bundleID + u' ' + app.version + u' ' + app.bundlePath());
        return ids;
    };
    const QString orphan = QStringLiteral("org.example.Moved Container Leftover ") + userFlatpak()
                           + QStringLiteral("/app/org.example.Moved");
    // Set but empty: the default user installation, where nothing is installed, so the data is an
    // orphan.
    qputenv("FLATPAK_USER_DIR", "");
    EXPECT_EQ(scan(options()), QStringList{orphan});

    // Set with a trailing slash.
    qputenv("FLATPAK_USER_DIR", QFile::encodeName(moved + u'/'));
    // Two spaces because the version is empty.
    const QString listed = QStringLiteral("org.example.Moved  ") + moved + QStringLiteral("/app/org.example.Moved");
    EXPECT_EQ(scan(options()), QStringList{listed});

    AppUninstallerOptions o = options();
    QByteArray seenVariable;
    // Records the variable as seen at run time, and removes the application from the moved
    // installation when asked with --user.
    o.runner = [&](const QString &program, const QStringList &arguments, int) {
        runs.append({program, arguments});
        seenVariable = qgetenv("FLATPAK_USER_DIR");
        if (arguments.contains(QStringLiteral("--user")))
            QDir(moved + QStringLiteral("/app/") + arguments.last()).removeRecursively();
        ProcessResult result;
        result.started = true;
        result.exitCode = 0;
        return result;
    };
    const std::unique_ptr<AppUninstaller> uninstaller = engine(std::move(o));
    const QList<InstalledApp> apps = uninstaller->scanApplications().result();
    const InstalledApp *app = find(apps, QStringLiteral("org.example.Moved"));
    ASSERT_NE(app, nullptr);
    const AppRemovalResult result = uninstaller->uninstall(*app, true).result();
    EXPECT_FALSE(result.failed()) << result.errorDescription().toStdString();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].arguments, (QStringList{"uninstall", "--noninteractive", "--user", "org.example.Moved"}));
    // The trailing slash included: the same value flatpak reads.
    EXPECT_EQ(QFile::decodeName(seenVariable), moved + u'/') << "flatpak is told of the same installation";
    EXPECT_FALSE(FileOps::exists(moved + QStringLiteral("/app/org.example.Moved")));
    // The data folder goes too.
    EXPECT_FALSE(FileOps::exists(home.filePath(QStringLiteral(".var/app/org.example.Moved"))));
}

TEST_F(LinuxAppsTest, AFlatpakIsUninstalledByFlatpakWithFixedArgumentsThenItsLeftoversGo)
{
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    // Scanned with a fake flatpak, whose runner records nothing during the scan.
    const InstalledApp editor = discoveredFlatpak(fakeFlatpak(0));
    ASSERT_EQ(editor.associatedPaths.size(), 3);
    // Flatpak reports nothing of what it removes: the application counts as listed.
    const qint64 expected = sizeOf(editor, Kind::appBundle) + onDisk(editor, {Kind::appBundle});

    const AppRemovalResult result = engine(fakeFlatpak(0))->uninstall(editor, true).result();
    EXPECT_FALSE(result.failed()) << result.errorDescription().toStdString();
    EXPECT_EQ(result.bytesFreed, expected);
    // One run only: the autostart entry is not unloaded.
    ASSERT_EQ(runs.size(), 1) << "the autostart entry is not a launchd agent: nothing is unloaded";
    EXPECT_EQ(runs[0].program, QStringLiteral("/usr/bin/flatpak"));
    // Fixed arguments: uninstall, --noninteractive, the installation and the identifier.
    EXPECT_EQ(runs[0].arguments, (QStringList{"uninstall", "--noninteractive", "--user", "org.example.Editor"}));
    for (const auto &path : editor.associatedPaths)
        EXPECT_FALSE(FileOps::exists(path.path())) << path.path().toStdString();

    // The machine's installation is named as such.
    runs.clear();
    makeFlatpakApp(systemFlatpak(), {QStringLiteral("org.example.Viewer"), QStringLiteral("Viewer"), {}, {}});
    const InstalledApp *viewer = nullptr;
    const QList<InstalledApp> apps = engine()->scanApplications().result();
    viewer = find(apps, QStringLiteral("org.example.Viewer"));
    ASSERT_NE(viewer, nullptr);
    runs.clear();
    // The machine bundle alone, through removeLeftovers.
    EXPECT_FALSE(engine(fakeFlatpak(0))->removeLeftovers({viewer->associatedPaths[0]}).result().failed());
    ASSERT_EQ(runs.size(), 1);
    // The machine installation is named with --system.
    EXPECT_EQ(runs[0].arguments, (QStringList{"uninstall", "--noninteractive", "--system", "org.example.Viewer"}));
}

TEST_F(LinuxAppsTest, AFlatpakUninstalledByAnotherProgramAfterTheScanIsAlreadyGoneAndFlatpakIsNotRun)
{
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    const InstalledApp editor = discoveredFlatpak(fakeFlatpak(0));
    // The bundle folder is removed after the scan, as another program would.
    ASSERT_TRUE(QDir(editor.bundlePath()).removeRecursively());
    const qint64 leftovers = onDisk(editor, {Kind::appBundle});

    testing::internal::CaptureStdout();
    const AppRemovalResult result = engine(fakeFlatpak(0))->uninstall(editor, true).result();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(result.failed()) << result.errorDescription().toStdString();
    // Flatpak is not run for a bundle already gone.
    EXPECT_TRUE(runs.isEmpty());
    ASSERT_EQ(result.gone.size(), 1);
    EXPECT_EQ(result.gone[0].kind, Kind::appBundle);
    // Only the leftovers' disk figure.
    EXPECT_EQ(result.bytesFreed, leftovers) << "its leftovers went";
}

struct FlatpakFailureCase {
    // The case's name, printed by PrintTo and used as the test name.
    const char *name;
    // Exit status the fake reports.
    int exitCode;
    // Whether the fake removes the folder; false in every case here.
    bool removes;
    // False makes the fake report a program that could not be run.
    bool starts;
    // Text the error description must contain.
    const char *message;
};
void PrintTo(const FlatpakFailureCase &c, std::ostream *os) { *os << c.name; }

class FlatpakFailures : public LinuxAppsTest, public ::testing::WithParamInterface<FlatpakFailureCase> {};

TEST_P(FlatpakFailures, AreReportedAndTheLeftoversStillGo)
{
    Preferences::shared().setValue(QStringLiteral("moveToTrash"), false);
    const FlatpakFailureCase &c = GetParam();
    // Scanned with the default runner; the failing fake is only used for the removal.
    const InstalledApp editor = discoveredFlatpak(options());
    // Leftovers only, since the application stays.
    const qint64 leftovers = onDisk(editor, {Kind::appBundle});
    testing::internal::CaptureStdout();
    const AppRemovalResult result = engine(fakeFlatpak(c.exitCode, c.removes, c.starts))->uninstall(editor, true).result();
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());

    ASSERT_TRUE(result.error.has_value());
    // The error is attributed to the package manager.
    EXPECT_EQ(result.error->kind(), RemovalError::Kind::packageManager);
    EXPECT_TRUE(result.errorDescription().contains(QString::fromUtf8(c.message))) << result.errorDescription().toStdString();
    // The printed line starts with the failure text and a file URL.
    EXPECT_TRUE(out.startsWith(QStringLiteral("Failed to remove item: file://"))) << out.toStdString();
    EXPECT_EQ(result.bytesFreed, leftovers) << "the leftovers went, the application did not";
    // The application folder stays.
    EXPECT_TRUE(QDir(editor.bundlePath()).exists());
    // Its data goes all the same.
    EXPECT_FALSE(FileOps::exists(home.filePath(QStringLiteral(".var/app/org.example.Editor"))));
}

// Three failures: exit 1 with its error text, a program that could not be started, and exit 0 with
// the application still there.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlatpakFailures,
    ::testing::Values(FlatpakFailureCase{"fails", 1, false, true, "exit status 1): error: org.example.Editor/x86_64/stable is in use"},
                      FlatpakFailureCase{"missing", 0, false, false, "Flatpak could not be run (/usr/bin/flatpak)"},
                      FlatpakFailureCase{"claims_success", 0, false, true, "reported success, but the application is still installed"}),
    [](const ::testing::TestParamInfo<FlatpakFailureCase> &info) { return std::string(info.param.name); });

TEST_F(LinuxAppsTest, AFolderOfTheInstallationNotNamedByAValidIdIsNeitherRunNorDeleted)
{
    // A folder in the user installation's app folder whose name is not an identifier.
    const QString odd = home.makeDir(QStringLiteral(".local/share/flatpak/app/not-an-id"));
    home.writeSizedFile(QStringLiteral(".local/share/flatpak/app/not-an-id/files"), 1000);
    // Passed as a bundle, with a listed size of 1000.
    InstalledApp::AssociatedPath path{QUuid::createUuid(), QUrl::fromLocalFile(odd), 1000, Kind::appBundle, false};
    const AppRemovalResult result = engine(fakeFlatpak(0))->removeLeftovers({path}).result();
    ASSERT_TRUE(result.error.has_value());
    // A package manager error, without running flatpak.
    EXPECT_EQ(result.error->kind(), RemovalError::Kind::packageManager);
    EXPECT_TRUE(runs.isEmpty());
    // The folder stays.
    EXPECT_TRUE(QDir(odd).exists());
}

} // namespace
