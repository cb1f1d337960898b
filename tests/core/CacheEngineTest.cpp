/*
 * Exercises CacheEngine, which scans a home folder's cache locations into CacheCategory rows and
 * cleans the rows a caller chooses. The locations are Library/Caches, the caches inside
 * Library/Containers, Library/Logs, the XDG cache folder and Flatpak data folders. Each row
 * carries a group, a safety rating, a size in allocated blocks and a fresh id. Cleaning returns a
 * RemovalResult with the bytes freed, the failures and what each row still holds. The engine's
 * constructor takes a remove function, a measure function and options, so tests can inject
 * failures, races, blocking measurements and Flatpak layouts. Exclusions are stored through
 * setExclusions and read by the shared ExclusionManager, before a scan, after it or in the middle
 * of a clean.
 */
#include "core/engines/AppUninstaller.h"
#include "core/engines/CacheEngine.h"
#include "core/platform/FileOps.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileMeasurement.h"
#include "core/services/FileRemover.h"
#include "core/platform/Paths.h"
#include "core/services/Preferences.h"
#include "tests/support/ImmutableFlag.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/DuTotal.h"
#include "tests/support/Exclusions.h"
#include "tests/support/FlatpakFixture.h"
#include "tests/support/FlatpakInstallationCases.h"
#include "tests/support/HardLinks.h"
#include "tests/support/MidWalkExclusion.h"
#include "tests/support/PreferencesClient.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QtConcurrent>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <algorithm>

using namespace FileMeasurement;
using namespace CleanRemoval;

namespace {

using Group = CacheCategory::Group;
using Safety = CacheCategory::SafetyLevel;

// Gives the paths below the fixture's home folder that the engine scans. Its helpers start engine
// work and block on the future, so each test reads plain results.
class CacheEngineTest : public TempHomeTest
{
protected:
    QString caches() const { return home.filePath(QStringLiteral("Library/Caches")); }
    QString containers() const { return home.filePath(QStringLiteral("Library/Containers")); }
    QString logs() const { return home.filePath(QStringLiteral("Library/Logs")); }

    // A test calls this before a scan, between scan and clean, or not at all, and several tests
    // check exactly that order.
    void exclude(const QStringList &paths) { setExclusions(paths); }

    // Suits scans that run to the end. The cancel test reads resultCount instead, since a
    // cancelled scan yields no list.
    static QList<CacheCategory> scanOf(CacheEngine &engine)
    {
        QFuture<QList<CacheCategory>> future = engine.scan();
        future.waitForFinished();
        return future.result();
    }

    // Returns the first row with that bundle ID, or nullptr. The pointer points into records, so
    // it is only good while that list lives unchanged.
    static const CacheCategory *find(const QList<CacheCategory> &records, const QString &bundleID)
    {
        for (const CacheCategory &r : records) {
            if (r.bundleID == bundleID)
                return &r;
        }
        return nullptr;
    }

    // Uses the same blocking pattern for clean. Failures and remaining sizes come back in the
    // RemovalResult.
    static RemovalResult cleanResultOf(CacheEngine &engine, const QList<CacheCategory> &categories)
    {
        QFuture<RemovalResult> future = engine.clean(categories);
        future.waitForFinished();
        return future.result();
    }
    // Returns only the freed bytes. Failure lines still reach stdout, so some callers capture it.
    static qint64 cleanOf(CacheEngine &engine, const QList<CacheCategory> &categories)
    {
        return cleanResultOf(engine, categories).bytesFreed;
    }
};

// --- records -----------------------------------------------------------------------------

TEST(CacheCategoryRecord, RawValuesInDisplayOrderAndRoundTrip)
{
    // allCases gives the order the rows are shown in, so it is compared as a list and not as a
    // set.
    QStringList levels;
    for (Safety s : CacheSafetyLevels::allCases())
        levels.append(CacheSafetyLevels::rawValue(s));
    EXPECT_EQ(levels, (QStringList{"Safe", "Review Recommended", "Use Caution"}));
    QStringList groups;
    for (Group g : CacheGroups::allCases())
        groups.append(CacheGroups::rawValue(g));
    EXPECT_EQ(groups, (QStringList{"Application Caches", "Sandbox Caches", "Browser Data", "Logs & Reports",
                                   "Broken Preferences"}));
    // Each raw value must map back to the enum value it came from.
    for (Group g : CacheGroups::allCases())
        EXPECT_EQ(CacheGroups::fromRawValue(CacheGroups::rawValue(g)), g);
    for (Safety s : CacheSafetyLevels::allCases())
        EXPECT_EQ(CacheSafetyLevels::fromRawValue(CacheSafetyLevels::rawValue(s)), s);
    // Matching is case-sensitive: a raw value written in other letters gives no value.
    EXPECT_FALSE(CacheGroups::fromRawValue(QStringLiteral("browser data")).has_value());
    EXPECT_FALSE(CacheSafetyLevels::fromRawValue(QStringLiteral("safe")).has_value());
}

TEST(CacheCategoryRecord, AgeInDaysCountsWholeDays)
{
    // Every offset below is taken from one instant, which keeps the hour counts exact.
    const QDateTime now = QDateTime::currentDateTime();
    CacheCategory record;
    // A record with no modification time has no age.
    EXPECT_FALSE(record.ageInDays(now).has_value());
    record.lastModified = now.addSecs(-23 * 3600);
    EXPECT_EQ(record.ageInDays(now), 0);
    record.lastModified = now.addSecs(-25 * 3600);
    EXPECT_EQ(record.ageInDays(now), 1);
    record.lastModified = now.addDays(-40);
    EXPECT_EQ(record.ageInDays(now), 40);
    // A time 49 hours ahead is -2.04 days. It is truncated toward zero to -2, not rounded down to
    // -3, just as 23 hours gives 0 and 25 hours gives 1.
    record.lastModified = now.addSecs(49 * 3600);
    EXPECT_EQ(record.ageInDays(now), -2);
}

// --- naming and rating -------------------------------------------------------------------

struct NameCase {
    const char *name;
    const char *displayName;
};
void PrintTo(const NameCase &c, std::ostream *os) { *os << '"' << c.name << '"'; }

class DisplayNames : public ::testing::TestWithParam<NameCase> {};

// The function is static and works on the string alone, with no folder on disk.
TEST_P(DisplayNames, LastPieceOfAReverseDnsIdentifierElseTheFolderName)
{
    EXPECT_EQ(CacheEngine::displayNameFromBundleID(QString::fromUtf8(GetParam().name)),
              QString::fromUtf8(GetParam().displayName));
}

// Beyond taking the last component, the case is reworked: an all-capital component keeps only its
// first capital, "my app" becomes "My App", and "ÉCLAIR" becomes "Éclair", so non-ASCII letters
// are recased too. Empty components in the middle are skipped ("com..example..app" gives "App"),
// while a trailing empty one keeps the whole name.
INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayNames,
    ::testing::Values(NameCase{"com.apple.Safari", "Safari"}, NameCase{"com.example.client", "Client"},
                      NameCase{"org.example.VLC", "Vlc"}, NameCase{"Homebrew", "Homebrew"}, NameCase{"...", "..."},
                      NameCase{"", ""}, NameCase{"com..example..app", "App"}, NameCase{"com.example.my app", "My App"},
                      NameCase{"com.example.ÉCLAIR", "Éclair"},
                      // Only reverse-DNS identifiers give way to their last component: any other
                      // name, with a version or too few components, is the folder's own.
                      NameCase{"JetBrains", "JetBrains"}, NameCase{"gstreamer-1.0", "gstreamer-1.0"},
                      NameCase{"org.freedesktop.gstreamer-1.0", "org.freedesktop.gstreamer-1.0"},
                      NameCase{"com..example.", "com..example."}, NameCase{"mesa_shader.cache", "mesa_shader.cache"},
                      NameCase{"com.1password.app", "com.1password.app"}));

// A folder name under the cache folder, with the group and safety rating its row must get.
struct RatingCase {
    const char *folder;
    Group group;
    Safety safety;
};
void PrintTo(const RatingCase &c, std::ostream *os) { *os << c.folder; }

// GoogleTest builds a new fixture for each row of the table.
class CacheRatings : public CacheEngineTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(CacheRatings, BrowserTestFirstThenCaseSensitiveSystemServiceRule)
{
    const QString name = QString::fromUtf8(GetParam().folder);
    // One 1000-byte file makes the folder hold something; an empty folder gets no row.
    home.writeSizedFile(QStringLiteral("Library/Caches/") + name + QStringLiteral("/data"), 1000);
    CacheEngine engine(home.path());
    // scanUserCaches is called directly with userCache as the group. Browser folders still come
    // back as browserCache, so the group is decided per folder.
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].group, GetParam().group);
    EXPECT_EQ(records[0].safetyLevel, GetParam().safety);
    EXPECT_EQ(records[0].bundleID, name);
    EXPECT_EQ(records[0].displayName, CacheEngine::displayNameFromBundleID(name));
}

// The caution rating matches case-sensitively: a name that differs from a caution name only in
// letter case stays safe. The browser check comes first, so a service-like name that carries a
// browser marker is browser data and not caution. Browser markers ignore case.
INSTANTIATE_TEST_SUITE_P(
    Cases, CacheRatings,
    ::testing::Values(RatingCase{"com.apple.nsurlsessiond", Group::userCache, Safety::caution},
                      RatingCase{"com.apple.passd", Group::userCache, Safety::caution},
                      RatingCase{"com.apple.cloudkit.daemonhelper", Group::userCache, Safety::caution},
                      RatingCase{"com.Apple.passd", Group::userCache, Safety::safe},
                      RatingCase{"com.example.daemon", Group::userCache, Safety::safe},
                      RatingCase{"com.apple.Daemon", Group::userCache, Safety::safe},
                      RatingCase{"com.apple.Safari", Group::browserCache, Safety::safe},
                      RatingCase{"com.apple.safaridaemon", Group::browserCache, Safety::safe},
                      RatingCase{"com.google.Chrome", Group::browserCache, Safety::safe},
                      RatingCase{"org.mozilla.FIREFOX", Group::browserCache, Safety::safe},
                      RatingCase{"BraveSoftware", Group::browserCache, Safety::safe},
                      RatingCase{"Microsoft Edge", Group::browserCache, Safety::safe},
                      RatingCase{"company.thebrowser.Browser", Group::browserCache, Safety::safe},
                      RatingCase{"com.example.knowledgebase", Group::browserCache, Safety::safe},
                      RatingCase{"com.spotify.client", Group::userCache, Safety::safe}));

// The marker may sit in a parent folder rather than in the name: "Default" counts as browser data
// under the browser's own path but not under a sibling folder.
TEST(CacheEngineRules, BrowserPathMarkersMatchAnywhereInThePath)
{
    EXPECT_TRUE(CacheEngine::isBrowserCache(QStringLiteral("Default"), QStringLiteral("/h/Google/Chrome/Default")));
    EXPECT_TRUE(CacheEngine::isBrowserCache(QStringLiteral("Profile"), QStringLiteral("/h/BraveSoftware/x")));
    EXPECT_TRUE(CacheEngine::isBrowserCache(QStringLiteral("x"), QStringLiteral("/h/Microsoft Edge/x")));
    EXPECT_FALSE(CacheEngine::isBrowserCache(QStringLiteral("Default"), QStringLiteral("/h/Google/Drive/Default")));
}

// --- scanning ----------------------------------------------------------------------------

TEST_F(CacheEngineTest, UserCacheRecordsMeasureFoldersAndSkipWhatHoldsNothing)
{
    // The 30000 bytes sit one level down, so the size must include a nested folder's own blocks.
    const QString a = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/blobs/a"), 30000);
    const QString b = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/b"), 100);
    // A hidden file still counts in the size, since the clean removes it.
    const QString hidden = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/.hidden"), 90000);
    // A folder holding only an empty subfolder gets no row.
    home.makeDir(QStringLiteral("Library/Caches/com.example.empty/sub"));
    // A folder whose only entry is hidden gets no row either, although hidden files do count
    // toward a listed row's size.
    home.writeFile(QStringLiteral("Library/Caches/com.example.onlyhidden/.x"), "hidden");
    // A loose file lying directly in the cache folder is not a row.
    home.writeSizedFile(QStringLiteral("Library/Caches/plain-file.db"), 5000);
    // The link to Elsewhere is neither listed nor followed, so its 50000 bytes appear nowhere.
    home.writeSizedFile(QStringLiteral("Elsewhere/big"), 50000);
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Elsewhere")), caches() + QStringLiteral("/com.example.link")));
    const QString dated = caches() + QStringLiteral("/com.example.app");
    // The time is set last, after every write into the folder, so no later write moves its
    // modification time away from the fixed value compared below.
    struct utimbuf times{1'700'000'000, 1'700'000'000};
    ASSERT_EQ(::utime(QFile::encodeName(dated).constData(), &times), 0);

    CacheEngine engine(home.path());
    const QList<CacheCategory> records = scanOf(engine);
    ASSERT_EQ(records.size(), 1);
    const CacheCategory &r = records[0];
    EXPECT_EQ(r.bundleID, QStringLiteral("com.example.app"));
    EXPECT_EQ(r.displayName, QStringLiteral("App"));
    EXPECT_EQ(r.path, dated);
    // What emptying it frees: the hidden file and the folder inside too.
    EXPECT_EQ(r.size, allocatedSize(a) + allocatedSize(b) + allocatedSize(hidden) + allocatedSize(QFileInfo(a).path()));
    EXPECT_EQ(r.group, Group::userCache);
    EXPECT_EQ(r.safetyLevel, Safety::safe);
    ASSERT_TRUE(r.lastModified.has_value());
    EXPECT_EQ(r.lastModified->toSecsSinceEpoch(), 1'700'000'000);
    // A new row starts unselected.
    EXPECT_FALSE(r.isSelected);
    EXPECT_FALSE(r.id.isNull());

    // Each scan gives its rows new ids, so an id never carries over from one scan to the next.
    const QList<CacheCategory> again = scanOf(engine);
    ASSERT_EQ(again.size(), 1);
    EXPECT_NE(again[0].id, r.id);
}

TEST_F(CacheEngineTest, SandboxRecordsComeFromContainerCachesOnly)
{
    // A container with no Library/Caches inside it gets no row.
    home.makeDir(QStringLiteral("Library/Containers/com.example.nocaches/Data/Documents"));
    // A container whose Caches folder is empty gets no row.
    home.makeDir(QStringLiteral("Library/Containers/com.example.emptycaches/Data/Library/Caches"));
    const QString f = home.writeSizedFile(QStringLiteral("Library/Containers/com.example.Notes/Data/Library/Caches/x/y"), 20000);
    // The 80000 bytes of documents beside the caches must not show in the size.
    home.writeSizedFile(QStringLiteral("Library/Containers/com.example.Notes/Data/Documents/doc"), 80000);
    const QString cachesPath = containers() + QStringLiteral("/com.example.Notes/Data/Library/Caches");
    // The time goes on the Caches folder itself, since the row's path and date belong to that
    // folder and not to the container.
    struct utimbuf times{1'650'000'000, 1'650'000'000};
    ASSERT_EQ(::utime(QFile::encodeName(cachesPath).constData(), &times), 0);

    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanSandboxCaches(containers());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].bundleID, QStringLiteral("com.example.Notes"));
    EXPECT_EQ(records[0].displayName, QStringLiteral("Notes"));
    EXPECT_EQ(records[0].path, cachesPath);
    EXPECT_TRUE(records[0].path.endsWith(QLatin1String("Data/Library/Caches")));
    // f lies at Caches/x/y, so the size is y's blocks plus folder x's blocks. The Caches folder
    // itself is not counted.
    EXPECT_EQ(records[0].size, allocatedSize(f) + allocatedSize(QFileInfo(f).path()));
    EXPECT_EQ(records[0].group, Group::sandboxCache);
    EXPECT_EQ(records[0].safetyLevel, Safety::safe);
    EXPECT_EQ(records[0].lastModified->toSecsSinceEpoch(), 1'650'000'000);
}

TEST_F(CacheEngineTest, ALinkedContainerOrALinkOnTheWayToItsCachesIsNoRecord)
{
    // Elsewhere holds trees shaped like containers; links lead into them from the container
    // itself and from each folder on the way to its caches.
    const QString precious = home.writeSizedFile(QStringLiteral("Elsewhere/box/Data/Library/Caches/precious"), 20000);
    // This is the one real container, the control that must still be listed.
    home.writeSizedFile(QStringLiteral("Library/Containers/com.example.real/Data/Library/Caches/f"), 4000);
    // Each container is built up to the step its link replaces, so each link stands in for exactly
    // one folder on the way Container/Data/Library/Caches.
    home.makeDir(QStringLiteral("Library/Containers/com.example.datalink"));
    home.makeDir(QStringLiteral("Library/Containers/com.example.librarylink/Data"));
    home.makeDir(QStringLiteral("Library/Containers/com.example.cacheslink/Data/Library"));
    const QList<std::pair<QString, QString>> links{
        {QStringLiteral("Elsewhere/box"), QStringLiteral("Library/Containers/com.example.linked")},
        {QStringLiteral("Elsewhere/box/Data"), QStringLiteral("Library/Containers/com.example.datalink/Data")},
        {QStringLiteral("Elsewhere/box/Data/Library"), QStringLiteral("Library/Containers/com.example.librarylink/Data/Library")},
        {QStringLiteral("Elsewhere/box/Data/Library/Caches"),
         QStringLiteral("Library/Containers/com.example.cacheslink/Data/Library/Caches")},
    };
    // Each link points at the matching step inside Elsewhere/box, so following any of them would
    // reach precious.
    for (const auto &[target, link] : links)
        ASSERT_TRUE(QFile::link(home.filePath(target), home.filePath(link)));

    CacheEngine engine(home.path());
    QStringList ids;
    for (const CacheCategory &record : engine.scanSandboxCaches(containers()))
        ids.append(record.bundleID);
    // Only the real container is listed; none of the four paths through a link gives a row.
    EXPECT_EQ(ids, QStringList{QStringLiteral("com.example.real")});

    // A record made for one of them all the same (an older scan) empties nothing behind a link.
    QList<CacheCategory> stale;
    // section(u'/', 0, 2) keeps the first three components. For example,
    // "Library/Containers/com.example.datalink/Data" becomes
    // "Library/Containers/com.example.datalink", and the usual Data/Library/Caches is then
    // appended.
    for (const auto &[target, link] : links) {
        CacheCategory record;
        record.path = home.filePath(link.section(u'/', 0, 2) + QStringLiteral("/Data/Library/Caches"));
        stale.append(record);
    }
    // Clean prints a line for each failed removal to stdout. It is captured here only to keep the
    // output quiet, then dropped.
    testing::internal::CaptureStdout();
    // All four stale rows together free nothing.
    EXPECT_EQ(cleanOf(engine, stale), 0);
    testing::internal::GetCapturedStdout();
    // The file behind the links survives.
    EXPECT_TRUE(QFile::exists(precious));
}

TEST_F(CacheEngineTest, TheLogsRecordLeavesTheReportsToTheirOwnRecord)
{
    // The log lies in the logs folder itself, beside the reports folder.
    const QString log = home.writeSizedFile(QStringLiteral("Library/Logs/app.log"), 3000);
    const QString report = home.writeSizedFile(QStringLiteral("Library/Logs/DiagnosticReports/crash.ips"), 5000);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanLogs(logs());
    // There are two fixed rows, logs first, each with a fixed bundle ID that is not a folder name.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].bundleID, QStringLiteral("com.apple.logs"));
    EXPECT_EQ(records[0].displayName, QStringLiteral("System & User Logs"));
    EXPECT_EQ(records[0].path, logs());
    // The size holds only the log. The reports' 5000 bytes belong to the second row, so no byte is
    // counted twice.
    EXPECT_EQ(records[0].size, allocatedSize(log));
    EXPECT_EQ(records[1].bundleID, QStringLiteral("com.apple.diagnosticreports"));
    EXPECT_EQ(records[1].displayName, QStringLiteral("Crash & Diagnostic Reports"));
    EXPECT_EQ(records[1].path, logs() + QStringLiteral("/DiagnosticReports"));
    EXPECT_EQ(records[1].size, allocatedSize(report));
    for (const CacheCategory &r : records) {
        EXPECT_EQ(r.group, Group::logs);
        EXPECT_EQ(r.safetyLevel, Safety::safe);
    }
    // A missing logs folder gives no rows at all, not empty ones.
    EXPECT_TRUE(engine.scanLogs(home.filePath(QStringLiteral("NoLogs"))).isEmpty());
}

TEST_F(CacheEngineTest, ScanPutsUserCachesFirstThenSandboxesThenLogs)
{
    // One of the three user folders is browser data, so the first part holds two groups.
    for (const char *name : {"com.a.one", "com.google.Chrome", "com.c.three"})
        home.writeSizedFile(QStringLiteral("Library/Caches/%1/f").arg(QLatin1String(name)), 4000);
    for (const char *name : {"com.s.one", "com.s.two"})
        home.writeSizedFile(QStringLiteral("Library/Containers/%1/Data/Library/Caches/f").arg(QLatin1String(name)), 4000);
    home.writeSizedFile(QStringLiteral("Library/Logs/l"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Logs/DiagnosticReports/r"), 4000);

    CacheEngine engine(home.path());
    const QList<CacheCategory> records = scanOf(engine);
    ASSERT_EQ(records.size(), 7);
    // userCache and browserCache share rank 0 because browser rows sit among the user caches in
    // listing order, not after them.
    auto rank = [](const CacheCategory &r) {
        switch (r.group) {
        case Group::userCache:
        case Group::browserCache: return 0;
        case Group::sandboxCache: return 1;
        default: return 2;
        }
    };
    // The rank must never go down from one row to the next.
    for (qsizetype i = 1; i < records.size(); ++i)
        EXPECT_LE(rank(records[i - 1]), rank(records[i])) << i;
    // The logs rows close the list, logs before reports, at indexes 5 and 6 of 7.
    EXPECT_EQ(records[5].bundleID, QStringLiteral("com.apple.logs"));
    EXPECT_EQ(records[6].bundleID, QStringLiteral("com.apple.diagnosticreports"));
    // Seven rows must carry seven distinct ids.
    QSet<QUuid> ids;
    for (const CacheCategory &r : records)
        ids.insert(r.id);
    EXPECT_EQ(ids.size(), 7);
}

TEST_F(CacheEngineTest, ScansSkipExcludedRootsAndEntries)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.keep.me/f"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.skip.me/f"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Containers/com.keep.box/Data/Library/Caches/f"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Containers/com.skip.box/Data/Library/Caches/f"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Containers/com.skip.inner/Data/Library/Caches/f"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Logs/a.log"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Logs/DiagnosticReports/r"), 4000);
    // Four kinds of exclusion are stored: a cache folder, a whole container, a container's Caches
    // folder and the reports folder. The logs row stays, because only its reports child is
    // excluded.
    exclude({caches() + QStringLiteral("/com.skip.me"), containers() + QStringLiteral("/com.skip.box"),
             containers() + QStringLiteral("/com.skip.inner/Data/Library/Caches"),
             logs() + QStringLiteral("/DiagnosticReports")});

    CacheEngine engine(home.path());
    QStringList ids;
    for (const CacheCategory &r : scanOf(engine))
        ids.append(r.bundleID);
    EXPECT_EQ(ids, (QStringList{"com.keep.me", "com.keep.box", "com.apple.logs"}));

    // Excluding a folder above every location removes every row.
    exclude({home.filePath(QStringLiteral("Library"))});
    EXPECT_TRUE(scanOf(engine).isEmpty());
}

// --- cleaning ----------------------------------------------------------------------------

// A scan cancelled while it measures gives no result and starts no further measurement; the
// engine serves the next scan in full. Every thread of the measurement pool waits inside a
// measurement until the cancel: none is between its check and its measurement then, so any
// measurement that starts after the cancel is one the engine began after it.
TEST_F(CacheEngineTest, AScanCancelledWhileItMeasuresStopsThereAndTheNextScanRunsInFull)
{
    // The pool's thread count is how many measurements can run at once. Ten more folders than
    // threads leave measurements queued once every thread blocks.
    const int workers = measurementPool()->maxThreadCount();
    const int folders = workers + 10;
    for (int i = 0; i < folders; ++i)
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app%1/blob").arg(i), 4096);
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool cancelled = false;
    int startedAfterCancel = 0;
    // The injected measure function takes the folder path and a stop token. Before the cancel,
    // each call counts itself and blocks. After it, each call is counted as started after the
    // cancel and returns at once.
    CacheEngine engine(home.path(), {}, [&](const QString &, std::stop_token) -> qint64 {
        std::unique_lock lock(mutex);
        if (cancelled) {
            ++startedAfterCancel;
            return 4096;
        }
        ++waiting;
        // Wakes the test thread so it can see waiting reach the thread count.
        changed.notify_all();
        // The wait releases the mutex while blocked, so other workers and the test thread can take
        // it.
        changed.wait(lock, [&] { return cancelled; });
        return 4096;
    });
    QFuture<QList<CacheCategory>> scan = engine.scan();
    bool allWaiting = false;
    {
        std::unique_lock lock(mutex);
        // The wait is bounded by 60 seconds, so a pool that never fills fails the test instead of
        // hanging it.
        allWaiting = changed.wait_for(lock, std::chrono::seconds(60), [&] { return waiting == workers; });
    }
    // The cancel comes first, while every worker is still blocked. Only then is any call that sees
    // cancelled set one the engine started after the cancel.
    scan.cancel();
    {
        std::lock_guard lock(mutex);
        // The flag changes under the lock, so no worker between its check and its wait can miss
        // it.
        cancelled = true;
    }
    // Releases every blocked worker.
    changed.notify_all();
    scan.waitForFinished();
    // This is asserted only after the workers are released. Returning earlier would leave pool
    // threads blocked on this frame's mutex and condition variable.
    ASSERT_TRUE(allWaiting) << waiting << " of " << workers << " workers measured";
    EXPECT_TRUE(scan.isCanceled());
    // A cancelled scan reports no list at all, not a partial one.
    EXPECT_EQ(scan.resultCount(), 0);
    EXPECT_EQ(startedAfterCancel, 0) << "the cancelled scan went on measuring";

    // The same engine scans again. Measurements now return at once, and every folder gets its row.
    const QList<CacheCategory> next = scanOf(engine);
    EXPECT_EQ(std::count_if(next.cbegin(), next.cend(),
                            [](const CacheCategory &c) { return c.path.contains(QLatin1String("/com.example.app")); }),
              folders);
}

TEST_F(CacheEngineTest, CleanEmptiesFoldersAndCountsOnlyWhatItRemoved)
{
    // The reports lie inside the logs folder, so the two rows overlap on disk.
    const QString log = home.writeSizedFile(QStringLiteral("Library/Logs/app.log"), 3000);
    const QString crash = home.writeSizedFile(QStringLiteral("Library/Logs/DiagnosticReports/crash.ips"), 5000);
    const qint64 logBytes = allocatedSize(log);
    const qint64 crashBytes = allocatedSize(crash);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanLogs(logs());
    ASSERT_EQ(records.size(), 2);

    // Each child counts as the record's walk measured it (a file by the blocks it occupies). The
    // logs record's clean leaves the reports to theirs, which empties them.
    const QString reports = logs() + QStringLiteral("/DiagnosticReports");
    // Cleaning the logs row frees exactly the log's blocks and leaves DiagnosticReports alone.
    EXPECT_EQ(cleanOf(engine, {records[0]}), logBytes);
    // The reports folder is the only entry left in the logs folder.
    EXPECT_EQ(QDir(logs()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{"DiagnosticReports"});
    EXPECT_TRUE(QFile::exists(reports + QStringLiteral("/crash.ips")));
    EXPECT_EQ(cleanOf(engine, {records[1]}), crashBytes);
    // Cleaning a row empties its folder but keeps the folder.
    EXPECT_TRUE(QDir(reports).exists());
    EXPECT_TRUE(QDir(reports).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));

    // A folder that vanished after the scan adds nothing; an empty list gives 0.
    EXPECT_EQ(cleanOf(engine, records), 0);
    EXPECT_EQ(cleanOf(engine, {}), 0);
}

TEST_F(CacheEngineTest, AFailedRemovalPrintsALineAndIsNotCounted)
{
    const QString a = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/a"), 10000);
    const QString b = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/b"), 20000);
    const QString c = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/c"), 40000);
    // A RemoveFunction gets the path, an error text to fill, a counter for freed bytes and the
    // keep test. This one fails on b without touching it and passes every other path to the
    // default remover.
    const RemoveFunction failOnB = [](const QString &path, QString *error, qint64 *bytes, const FileOps::KeepTest &keep) {
        if (path.endsWith(QLatin1String("/b"))) {
            *error = QStringLiteral("Operation not permitted");
            return false;
        }
        return defaultRemoveFunction()(path, error, bytes, keep);
    };
    CacheEngine engine(home.path(), failOnB);
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);
    // The files lie directly in the row's folder, so the size holds no folder blocks.
    ASSERT_EQ(records[0].size, allocatedSize(a) + allocatedSize(b) + allocatedSize(c));
    const qint64 expected = allocatedSize(a) + allocatedSize(c); // as the row's walk counted them

    testing::internal::CaptureStdout();
    const RemovalResult result = cleanResultOf(engine, records);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_EQ(result.bytesFreed, expected);
    // The one failure names the file and carries the remover's text.
    EXPECT_EQ(result.failures, (QList<RemovalFailure>{{b, QStringLiteral("Operation not permitted")}}));
    // The printed line is "Failed to remove item: ", the file's URL, ": " and the error, ending in
    // a newline.
    EXPECT_EQ(out, QStringLiteral("Failed to remove item: ") + QUrl::fromLocalFile(b).toString()
                       + QStringLiteral(": Operation not permitted\n"));
    EXPECT_TRUE(QFile::exists(b));
    EXPECT_FALSE(QFile::exists(a));
    EXPECT_FALSE(QFile::exists(c));
    // The folder keeps its row, measured again: what is left, not what it listed.
    EXPECT_EQ(result.remainingSizes, (QHash<QString, qint64>{{records[0].path, allocatedSize(b)}}));
}

TEST_F(CacheEngineTest, APartlyRemovedChildCountsNoMoreThanWasFreed)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/sub/gone"), 10000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/sub/stays"), 30000);
    // Removes all but one file of the folder it is given and reports what it freed.
    const RemoveFunction partial = [](const QString &path, QString *error, qint64 *bytes, const FileOps::KeepTest &keep) {
        // The default remover takes "gone" and adds to bytes what it freed. A failure for the
        // folder is then reported all the same.
        defaultRemoveFunction()(path + QStringLiteral("/gone"), error, bytes, keep);
        *error = path + QStringLiteral("/stays: Operation not permitted");
        return false;
    };
    CacheEngine engine(home.path(), partial);
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);
    testing::internal::CaptureStdout();
    const qint64 freed = cleanOf(engine, records);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_GT(freed, 0);
    // stays (30000 bytes) is never removed, so freed may not exceed the promised size less that
    // amount.
    EXPECT_LE(freed, records[0].size - 30000);
    // A failed removal is printed even when part of it was freed.
    EXPECT_NE(out.find("Failed to remove item: "), std::string::npos);
}

TEST_F(CacheEngineTest, ASparseFileCountsOnlyTheSpaceItHeld)
{
    const QString real = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/real"), 4000);
    const QString sparse = caches() + QStringLiteral("/com.example.app/sparse.db");
    {
        QFile file(sparse);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing without writing leaves a file 1 GiB long with next to no blocks on disk.
        ASSERT_TRUE(file.resize(qint64(1) << 30)); // a gigabyte long, next to nothing on disk
    }
    const qint64 held = allocatedSize(sparse);
    // 1 << 20 is 1 MiB. More than that means the file system filled the file in, and length could
    // not be told apart from blocks.
    if (held >= 1 << 20)
        GTEST_SKIP() << "this file system does not keep sparse files";
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);
    // The row counts the blocks the file holds, not its gigabyte length.
    EXPECT_EQ(records[0].size, allocatedSize(real) + held);

    // The freed figure matches the promise exactly.
    EXPECT_EQ(cleanOf(engine, records), allocatedSize(real) + held);
    EXPECT_FALSE(QFile::exists(sparse));
}

TEST_F(CacheEngineTest, CleanHonoursExclusionsAtEveryDepth)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.skip.all/f"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/skip-child/f"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/deep/keep/f"), 4000);
    const QString goes = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/deep/goes"), 4000);
    const QString plain = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/plain"), 4000);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    // Both rows are listed, because the exclusions are stored only after the scan. The clean
    // itself must check them.
    ASSERT_EQ(records.size(), 2);
    // deep survives because it holds keep, and the folders leading to an excluded item add
    // nothing. Only goes and plain are freed.
    const qint64 expected = allocatedSize(goes) + allocatedSize(plain); // counted as the row's walk counted them

    // The exclusions name one whole row, a child of the other row, and a folder two levels down
    // inside it.
    exclude({caches() + QStringLiteral("/com.skip.all"), caches() + QStringLiteral("/com.example.app/skip-child"),
             caches() + QStringLiteral("/com.example.app/deep/keep")});
    // Only goes and plain are counted.
    EXPECT_EQ(cleanOf(engine, records), expected);
    EXPECT_TRUE(QFile::exists(caches() + QStringLiteral("/com.skip.all/f")));
    EXPECT_TRUE(QFile::exists(caches() + QStringLiteral("/com.example.app/skip-child/f")));
    EXPECT_TRUE(QFile::exists(caches() + QStringLiteral("/com.example.app/deep/keep/f")));
    EXPECT_FALSE(QFile::exists(goes));
    EXPECT_FALSE(QFile::exists(plain));
}

// An exclusion stored while a clean-up runs (by this process or by another instance of the
// program): as the clean-up starts on the first row, as the walk that removes a child of the
// second row is about to enter a folder inside it, or as it empties a folder of files that is the
// second row's only child (about to unlink a file part-way, or just after it asked about the
// last one). What it names is kept, with what is left inside it and the folders that hold it,
// and the result names it with the exclusion as the reason, as the deletion gate words a
// refusal; the row that holds it keeps its row, with what is left. Garbage written over the store
// as the folder of files is emptied stops the walk the same way, with the unknown list's words.
using Writer = MidWalkExclusion::Writer;

// With 300 files, a question about file 150 lands part-way through, and file 300 is the last.
constexpr int filesInTheFolder = 300;

struct ExcludedMidClean {
    const char *name;
    const char *excluded; // below the second row's folder ("" for the folder itself); garbage: the child the walk is in
    Writer writer;
    const char *reached = nullptr; // below the second row's folder; none: as the first row goes
    // Above zero: `reached` is the second row's only child, a folder of filesInTheFolder files,
    // and the moment is the walk's question about its fileNumber-th file.
    int fileNumber = 0;
    // Matters only when fileNumber is above zero. With false, the exclusion is stored as the walk
    // asks about that file, so the file stays. With true, it is stored after the answer, so that
    // file goes too.
    bool afterTheAnswer = false;
};

void PrintTo(const ExcludedMidClean &c, std::ostream *os) { *os << c.name; }

class ExcludedMidCleanTest : public CacheEngineTest, public ::testing::WithParamInterface<ExcludedMidClean> {};

TEST_P(ExcludedMidCleanTest, TheKeptItemIsNamedWithTheReason)
{
    const ExcludedMidClean &c = GetParam();
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.first/f"), 4000);
    // Folder-of-files cases build only the reached folder, with its 300 files, as the second row's
    // only child. The other cases build child0, deep0/keep0 with inner0 inside it, and a plain
    // file.
    if (c.fileNumber > 0) {
        for (int i = 0; i < filesInTheFolder; ++i)
            home.writeSizedFile(QStringLiteral("Library/Caches/com.example.second0/%1/f%2").arg(QLatin1String(c.reached)).arg(i), 4000);
    } else {
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.second0/child0/f"), 4000);
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.second0/deep0/keep0/f"), 4000);
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.second0/deep0/keep0/inner0/f"), 4000);
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.second0/plain"), 4000);
    }
    const QString second = caches() + QStringLiteral("/com.example.second0");
    // The store is written as the other instance writes it: a name with "0" appended.
    const QString excluded = *c.excluded == '\0' ? second : second + u'/' + QLatin1String(c.excluded);
    // Empty when no reached folder is given; the exclusion is then stored as the first row's clean
    // goes.
    const QString reached = c.reached ? second + u'/' + QLatin1String(c.reached) : QString();
    // Stores excluded at the chosen moment. The writer is this process, a write made the way
    // another instance makes it, or garbage over the store.
    MidWalkExclusion exclusion(excluded, c.writer);
    // The remover the engine calls is wrapped with the folder, the file number and whether to wait
    // for the answer.
    CacheEngine engine(home.path(), exclusion.remover(home.path(), {reached, c.fileNumber, c.afterTheAnswer}));
    QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 2);
    // Sorting by path puts com.example.first before com.example.second0, so records[1] is the row
    // that holds the exclusion.
    std::sort(records.begin(), records.end(), [](const CacheCategory &a, const CacheCategory &b) { return a.path < b.path; });

    // du -sB1 reports disk usage in bytes. Its drop across the clean is what really left the disk.
    const qint64 before = duTotal(caches(), {QStringLiteral("-sB1")});
    testing::internal::CaptureStdout();
    const RemovalResult result = cleanResultOf(engine, records);
    testing::internal::GetCapturedStdout();

    // The remover did store the exclusion, so the moment was reached.
    ASSERT_TRUE(exclusion.stored());
    // This is the reason FileRemoverError gives for a path in the list, built from the
    // standardized path.
    QString reason = FileRemoverError::exclusionProtected(Paths::standardizedPath(excluded)).description();
    // Garbage makes the list unknown, so the reason instead names the path with the manager's own
    // text for why the list is unknown.
    if (c.writer == Writer::garbage) {
        const std::optional<QString> unknown = ExclusionManager::shared().unknownReason();
        ASSERT_TRUE(unknown.has_value());
        reason = FileRemoverError::exclusionsUnknown(Paths::standardizedPath(excluded), *unknown).description();
        EXPECT_TRUE(reason.startsWith(QStringLiteral("Operation blocked: '") + excluded + QStringLiteral("' was left where it is.")))
            << reason.toStdString();
    } else {
        EXPECT_EQ(reason, QStringLiteral("Operation blocked: '") + excluded + QStringLiteral("' is in the exclusion list."));
    }
    // There is one failure only: the excluded item, with that reason.
    EXPECT_EQ(result.failures, (QList<RemovalFailure>{{excluded, reason}}));
    EXPECT_TRUE(QFileInfo::exists(excluded));
    if (!reached.isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(reached)) << "the folder the walk was about to enter or was emptying stays";
    }
    qint64 leftInside = 0; // what is left in the folder of files, as a clean-up would free it
    if (c.fileNumber > 0) {
        // The files the walk had not unlinked yet stay: the one it was asked about too, unless
        // the exclusion came after that answer.
        const QFileInfoList left = QDir(reached).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        // Worked case: with 300 files and fileNumber 150, 151 files are left when the exclusion
        // came before the answer. With fileNumber 300 after the answer, none are.
        EXPECT_EQ(left.size(), filesInTheFolder - c.fileNumber + (c.afterTheAnswer ? 0 : 1));
        for (const QFileInfo &file : left)
            leftInside += allocatedSize(file.filePath());
    }
    // The first row's clean is not held back by the second row's exclusion.
    EXPECT_FALSE(FileOps::exists(caches() + QStringLiteral("/com.example.first/f")));
    // In the tree cases with an exclusion inside the row, plain holds nothing excluded and must be
    // gone.
    if (excluded != second && c.fileNumber == 0) {
        EXPECT_FALSE(FileOps::exists(second + QStringLiteral("/plain"))) << "what no exclusion holds goes";
    }
    // The result reports that something was left at or inside the second row's folder.
    EXPECT_TRUE(result.leftAtOrInside(second));
    // What is left inside the row is the excluded item and the folders leading to it: nothing a
    // clean-up would free. A row excluded as a whole is not measured again (it leaves the list).
    // Kept because the list became unknown, what is left is measured as it is: the files left and
    // the folder that holds them.
    const qint64 leftToFree = *c.excluded == '\0'           ? records[1].size
                              : c.writer == Writer::garbage ? leftInside + allocatedSize(reached)
                                                            : 0;
    // value() falls back to the scanned size. So a row excluded as a whole matches leftToFree
    // whether it has left remainingSizes or holds that size.
    EXPECT_EQ(result.remainingSizes.value(second, records[1].size), leftToFree) << "the row stays with what is left to free";
    // The freed figure equals what du saw leave the disk, no more.
    EXPECT_EQ(result.bytesFreed, before - duTotal(caches(), {QStringLiteral("-sB1")})) << "only what went is counted";
}

// Most moments are run with both this process and another instance as the writer. Garbage is tried
// only where the walk is inside the folder of files, at file 150 or after the last one.
INSTANTIATE_TEST_SUITE_P(
    WhileItRuns, ExcludedMidCleanTest,
    ::testing::Values(
        ExcludedMidClean{"TheRowsFolderInThisProcess", "", Writer::thisProcess},
        ExcludedMidClean{"AFolderInsideTheRowInThisProcess", "child0", Writer::thisProcess},
        ExcludedMidClean{"AFolderDeepInsideTheRowInThisProcess", "deep0/keep0", Writer::thisProcess},
        ExcludedMidClean{"TheRowsFolderByAnotherInstance", "", Writer::anotherInstance},
        ExcludedMidClean{"AFolderInsideTheRowByAnotherInstance", "child0", Writer::anotherInstance},
        ExcludedMidClean{"AFolderDeepInsideTheRowByAnotherInstance", "deep0/keep0", Writer::anotherInstance},
        ExcludedMidClean{"AFolderAsTheWalkReachesItInThisProcess", "deep0/keep0", Writer::thisProcess, "deep0/keep0"},
        ExcludedMidClean{"AFolderAsTheWalkReachesItByAnotherInstance", "deep0/keep0", Writer::anotherInstance, "deep0/keep0"},
        ExcludedMidClean{"TheFolderTheWalkIsInInThisProcess", "deep0/keep0", Writer::thisProcess, "deep0/keep0/inner0"},
        ExcludedMidClean{"TheChildTheWalkIsInInThisProcess", "deep0", Writer::thisProcess, "deep0/keep0"},
        ExcludedMidClean{"TheChildTheWalkIsInByAnotherInstance", "deep0", Writer::anotherInstance, "deep0/keep0"},
        ExcludedMidClean{"AFolderOfFilesPartWayInThisProcess", "many0", Writer::thisProcess, "many0", 150},
        ExcludedMidClean{"AFolderOfFilesPartWayByAnotherInstance", "many0", Writer::anotherInstance, "many0", 150},
        ExcludedMidClean{"AFolderOfFilesAfterItsLastFileInThisProcess", "many0", Writer::thisProcess, "many0",
                         filesInTheFolder, true},
        ExcludedMidClean{"AFolderOfFilesAfterItsLastFileByAnotherInstance", "many0", Writer::anotherInstance, "many0",
                         filesInTheFolder, true},
        ExcludedMidClean{"GarbageOverTheStorePartWayThroughAFolderOfFiles", "many0", Writer::garbage, "many0", 150},
        ExcludedMidClean{"GarbageOverTheStoreAfterTheLastFileOfAFolder", "many0", Writer::garbage, "many0",
                         filesInTheFolder, true}),
    [](const ::testing::TestParamInfo<ExcludedMidClean> &info) { return std::string(info.param.name); });

// A folder excluded inside a row stays when the row is cleaned, so the row's size never counts
// it, nor a file whose other name lies in it; the folders that lead to it add nothing, as ever.
// Excluded before the scan, the scan measures the row without it (a row holding nothing else is
// not listed); excluded since, measuring the row again gives the same figures. Either way the
// promise is what the clean-up then frees.
struct ExcludedInsideARow {
    const char *name;
    QStringList files;    // below the row's folder, 50,000 bytes each
    const char *excluded; // below the row's folder
    QStringList offered;  // the files the row's size counts, and the folders that go with them
    bool sinceTheScan;
    const char *linkedIntoExcluded = nullptr; // one of `files` that also has a name in the excluded folder
};

void PrintTo(const ExcludedInsideARow &c, std::ostream *os) { *os << c.name; }

class ExcludedInsideARowTest : public CacheEngineTest, public ::testing::WithParamInterface<ExcludedInsideARow> {};

TEST_P(ExcludedInsideARowTest, IsNeitherMeasuredNorPromised)
{
    const ExcludedInsideARow &c = GetParam();
    const QString row = caches() + QStringLiteral("/com.example.row");
    // A second row of 50000 bytes is never excluded and serves as a control.
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.other/f"), 50000);
    for (const QString &file : c.files)
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.row/") + file, 50000);
    // The list holds the name composed, as typed; the disk may hold it decomposed.
    const QString onDisk = row + u'/' + QString::fromUtf8(c.excluded);
    const QString excluded = onDisk.normalized(QString::NormalizationForm_C);
    // The excluded folder is made first, then a hard link gives that file a second name inside it.
    if (c.linkedIntoExcluded) {
        ASSERT_TRUE(QDir().mkpath(onDisk));
        ASSERT_EQ(::link(QFile::encodeName(row + u'/' + QLatin1String(c.linkedIntoExcluded)).constData(),
                         QFile::encodeName(onDisk + QStringLiteral("/second-name")).constData()),
                  0);
    }
    // offered lists folders too, such as "sub", so the promise includes their own blocks.
    qint64 expected = 0;
    for (const QString &file : c.offered)
        expected += allocatedSize(row + u'/' + file);

    // Excluded before the scan, the item must be left out by the scan itself.
    if (!c.sinceTheScan)
        exclude({excluded});
    CacheEngine engine(home.path());
    QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    if (c.sinceTheScan) {
        ASSERT_EQ(records.size(), 2);
        // Excluded since the scan, the item must be left out by measureAgain.
        exclude({excluded});
        QFuture<QList<CacheCategory>> again = engine.measureAgain(records);
        again.waitForFinished();
        // There is one result: the whole list, not one result per row.
        ASSERT_EQ(again.resultCount(), 1);
        records = again.result();
        ASSERT_EQ(records.size(), 2) << "measured again, every record comes back in its place";
    }
    const CacheCategory *measured = find(records, QStringLiteral("com.example.row"));
    // With nothing offered and the exclusion made before the scan, the row is not listed. Excluded
    // since, the row stays with a size of 0.
    if (expected == 0 && !c.sinceTheScan) {
        EXPECT_EQ(measured, nullptr) << "a row with nothing to free is not listed";
    } else {
        ASSERT_NE(measured, nullptr);
        EXPECT_EQ(measured->size, expected);
        EXPECT_EQ(hasNothingToFree(*measured), expected == 0);
        // The row records the excluded path in its standardized, composed form.
        EXPECT_EQ(measured->excludedInside, QStringList{Paths::standardizedPath(excluded)});
    }
    // The other row is measured in full either way.
    EXPECT_EQ(find(records, QStringLiteral("com.example.other"))->size, allocatedSize(caches() + QStringLiteral("/com.example.other/f")));

    // The clean-up frees at least what was promised (folders' own blocks may come on top) and
    // keeps the excluded folder whole.
    QList<CacheCategory> chosen;
    // Only a row with something to free is chosen; otherwise the clean gets an empty list.
    if (measured && !hasNothingToFree(*measured))
        chosen.append(*measured);
    const RemovalResult result = cleanResultOf(engine, chosen);
    // The clean frees at least the promise, since the folders it removes may add their own blocks.
    // An empty choice frees 0.
    EXPECT_GE(result.bytesFreed, chosen.isEmpty() ? 0 : measured->size);
    // The excluded item stays, found under the disk's own spelling of its name.
    EXPECT_TRUE(QFileInfo::exists(onDisk));
    for (const QString &file : c.offered)
        EXPECT_FALSE(FileOps::exists(row + u'/' + file)) << qPrintable(file);
}

// In the last case "linked" is not offered: its data keeps a name in the excluded folder, so
// removing it would free nothing. In the decomposed case the disk holds e followed by a combining
// accent, while the list holds the composed letter.
INSTANTIATE_TEST_SUITE_P(
    Caches, ExcludedInsideARowTest,
    ::testing::Values(
        ExcludedInsideARow{"OnlyTheExcludedFolderBeforeTheScan", {"keep/a", "keep/deeper/b"}, "keep", {}, false},
        ExcludedInsideARow{"OnlyTheExcludedFolderSinceTheScan", {"keep/a", "keep/deeper/b"}, "keep", {}, true},
        ExcludedInsideARow{"BesideOtherFilesBeforeTheScan", {"keep/a", "plain", "sub/c"}, "keep", {"plain", "sub/c", "sub"}, false},
        ExcludedInsideARow{"BesideOtherFilesSinceTheScan", {"keep/a", "plain", "sub/c"}, "keep", {"plain", "sub/c", "sub"}, true},
        ExcludedInsideARow{"DeepBesideItsNeighboursSinceTheScan",
                           {"deep/er/keep/a", "deep/er/goes", "deep/goes", "plain"},
                           "deep/er/keep",
                           {"deep/er/goes", "deep/goes", "plain"},
                           true},
        ExcludedInsideARow{"AnExcludedFileSinceTheScan", {"keep.bin", "plain"}, "keep.bin", {"plain"}, true},
        ExcludedInsideARow{"ANameStoredDecomposedSinceTheScan",
                           {"sub/cafe\u0301/keep/a", "sub/goes"},
                           "sub/cafe\u0301/keep",
                           {"sub/goes"},
                           true},
        ExcludedInsideARow{"AFileWithASecondNameInTheExcludedFolderSinceTheScan",
                           {"linked", "plain"},
                           "keep",
                           {"plain"},
                           true,
                           "linked"}),
    [](const ::testing::TestParamInfo<ExcludedInsideARow> &info) { return std::string(info.param.name); });

TEST_F(CacheEngineTest, AnExclusionMatchesAFolderWhoseNameIsStoredDecomposed)
{
    // The disk holds "café" decomposed (as copied from some systems); the user typed it composed.
    const QString decomposed = QStringLiteral("cafe\u0301");
    const QString kept = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/sub/") + decomposed
                                                 + QStringLiteral("/keep/f"),
                                             4000);
    const QString goes = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/sub/goes"), 4000);
    const QString excluded = caches() + QStringLiteral("/com.example.app/sub/caf\u00e9/keep");
    exclude({excluded});
    // The manager must match the composed entry against the decomposed path on disk before the
    // engine is involved at all.
    ASSERT_TRUE(ExclusionManager::shared().isExcluded(QFileInfo(kept).path()));

    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);
    // The freed figure is not checked here, only which files stay.
    cleanOf(engine, records);
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_FALSE(QFile::exists(goes));
}

TEST_F(CacheEngineTest, CleanNeverFollowsALinkOutOfTheFolder)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/f"), 4000);
    const QString precious = home.writeSizedFile(QStringLiteral("Documents/precious.txt"), 4000);
    const QString documents = home.filePath(QStringLiteral("Documents"));
    // A link inside the row leads out to Documents.
    ASSERT_TRUE(QFile::link(documents, caches() + QStringLiteral("/com.example.app/docs")));
    CacheEngine engine(home.path());
    QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);

    // Something is freed: the row's own file.
    EXPECT_GT(cleanOf(engine, records), 0);
    EXPECT_TRUE(QFile::exists(precious));
    // The link itself is removed while its target stays.
    EXPECT_FALSE(FileOps::exists(caches() + QStringLiteral("/com.example.app/docs")));

    // The category folder itself replaced by a link after the scan: nothing behind it is touched.
    const QString folder = caches() + QStringLiteral("/com.example.app");
    // After the scan, the whole row folder is replaced by a link to Documents.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(QFile::link(documents, folder));
    // Nothing behind the replaced folder is removed or counted.
    EXPECT_EQ(cleanOf(engine, records), 0);
    EXPECT_TRUE(QFile::exists(precious));
}

// A chosen cache folder that is no folder when its turn comes is left whole, and the result says
// why: a link put in its place since the scan (never followed, nor removed), or a file.
struct NoFolderNow {
    const char *name;
    // true puts a link in the folder's place; false puts a regular file there.
    bool link;
};

void PrintTo(const NoFolderNow &c, std::ostream *os) { *os << c.name; }

class NoFolderNowTest : public CacheEngineTest, public ::testing::WithParamInterface<NoFolderNow> {};

TEST_P(NoFolderNowTest, TheFolderIsLeftAndTheResultSaysWhy)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/f"), 8000);
    // A second row must still be cleaned in full.
    const QString other = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.other/f"), 4000);
    const qint64 otherBytes = allocatedSize(other);
    const QString precious = home.writeSizedFile(QStringLiteral("Elsewhere/precious"), 4000);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 2);

    const QString folder = caches() + QStringLiteral("/com.example.app");
    // The folder is replaced after the scan, either with a link to Elsewhere or with a 3000-byte
    // file of the same name.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    if (GetParam().link)
        ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Elsewhere")), folder));
    else
        home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app"), 3000);

    testing::internal::CaptureStdout();
    const RemovalResult result = cleanResultOf(engine, records);
    testing::internal::GetCapturedStdout();

    // The link case expects RemovalResult's own linked message with two further flags. The file
    // case expects a fixed sentence.
    const RemovalFailure expected = GetParam().link
                                        ? RemovalFailure{folder, RemovalResult::linkedMessage(), false, true}
                                        : RemovalFailure{folder, QStringLiteral("It is no longer a folder, so nothing in it was removed.")};
    EXPECT_EQ(result.failures, QList<RemovalFailure>{expected});
    // Only the other row's blocks are counted.
    EXPECT_EQ(result.bytesFreed, otherBytes);
    // The result reports that the row's folder was left in place.
    EXPECT_TRUE(result.leftAt(folder));
    EXPECT_TRUE(FileOps::exists(folder));
    // A link, when there is one, is neither followed nor removed.
    EXPECT_EQ(QFileInfo(folder).isSymLink(), GetParam().link);
    EXPECT_TRUE(QFile::exists(precious));
    EXPECT_FALSE(QFile::exists(other));
}

INSTANTIATE_TEST_SUITE_P(AfterTheScan, NoFolderNowTest,
                         ::testing::Values(NoFolderNow{"ALinkInItsPlace", true}, NoFolderNow{"AFileInItsPlace", false}),
                         [](const ::testing::TestParamInfo<NoFolderNow> &info) { return std::string(info.param.name); });

TEST_F(CacheEngineTest, AFolderOnTheWaySwappedForALinkAfterTheScanIsNeverFollowed)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/f"), 4000);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);

    // Between scan and clean, Library/Caches becomes a link to a folder that holds a folder of
    // the same name.
    const QString precious = home.writeSizedFile(QStringLiteral("Elsewhere/com.example.app/precious"), 4000);
    // The real Caches folder goes and a link to Elsewhere takes its place. Elsewhere holds
    // com.example.app at the same relative path as the row.
    ASSERT_TRUE(FileOps::removeRecursively(caches()));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Elsewhere")), caches()));
    testing::internal::CaptureStdout();
    // Nothing is freed and a failure is printed: the clean does not reach through the swapped
    // folder.
    EXPECT_EQ(cleanOf(engine, records), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(QFile::exists(precious));
    EXPECT_NE(out.find("Failed to remove item: "), std::string::npos) << out;
}

TEST_F(CacheEngineTest, AFileWhoseDataOtherLinksKeepCountsNothing)
{
    const QString kept = home.writeSizedFile(QStringLiteral("Documents/kept.bin"), 40000);
    const QString own = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/own.bin"), 12000);
    const qint64 ownBytes = allocatedSize(own);
    const QString linked = caches() + QStringLiteral("/com.example.app/linked.bin");
    // linked.bin and Documents/kept.bin become one file with two names.
    ASSERT_EQ(::link(QFile::encodeName(kept).constData(), QFile::encodeName(linked).constData()), 0);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);

    // Unlinking linked.bin frees no blocks while kept.bin holds them, so only own.bin counts.
    EXPECT_EQ(cleanOf(engine, records), ownBytes) << "the linked file's data is still on disk";
    EXPECT_FALSE(QFile::exists(linked));
    EXPECT_TRUE(QFile::exists(kept));
}

TEST_F(CacheEngineTest, WhatVanishedSinceTheListingCountsNothingAndTheRestIsCleaned)
{
    // This whole row will be gone before the clean starts.
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.gone/blob"), 8000);
    const QString stays = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.here/blob"), 4000);
    // Another party deletes this file during the clean.
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.here/vanishing"), 6000);
    // A file counts as the listing measures it (the blocks it occupies), never more than it freed.
    const qint64 staysBytes = allocatedSize(stays);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 2);

    // A whole cache folder goes before the clean, one file inside another during it.
    ASSERT_TRUE(QDir(caches() + QStringLiteral("/com.example.gone")).removeRecursively());
    // removerBeneath builds a remover for paths under the home folder. The wrapper deletes
    // vanishing itself just before handing the path on, as if the application got there first.
    CacheEngine racing(home.path(), [remove = CleanRemoval::removerBeneath({home.path()})](const QString &path, QString *error,
                                                                                       qint64 *bytes, const FileOps::KeepTest &keep) {
        if (path.endsWith(QLatin1String("/vanishing")))
            QFile::remove(path);
        return remove(path, error, bytes, keep);
    });
    testing::internal::CaptureStdout();
    // cleanBlocking runs on this thread, with no future.
    const RemovalResult result = racing.cleanBlocking(records);
    const std::string printed = testing::internal::GetCapturedStdout();
    // vanishing was removed by someone else, so its blocks are not counted.
    EXPECT_EQ(result.bytesFreed, staysBytes) << "only what this clean removed counts";
    EXPECT_FALSE(QFile::exists(stays));
    // Neither the vanished file nor the vanished folder prints a failure line.
    EXPECT_EQ(printed, std::string()) << "nothing failed";
    // The folder that was promised and is gone is said to be gone; what its application removed
    // from a folder that is still there is nothing to report.
    const QString gone = caches() + QStringLiteral("/com.example.gone");
    // The missing folder still appears in failures, with the gone message and its flag set.
    EXPECT_EQ(result.failures, (QList<RemovalFailure>{{gone, RemovalResult::goneMessage(), true}}));
}

TEST_F(CacheEngineTest, DestroyingTheEngineStopsItsScanAndWaitsForIt)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.held/f"), 1000);
    // A measurement that only ends when the engine asks it to stop (or, failing that, late).
    std::atomic<bool> measuring{false};
    std::atomic<bool> stoppedByEngine{false};
    const auto heldMeasure = [&](const QString &, std::stop_token stop) -> qint64 {
        measuring = true;
        // A 20-second deadline means a destructor that never stops the measurement fails the test
        // instead of hanging it.
        const QDeadlineTimer deadline(20000);
        while (!stop.stop_requested() && !deadline.hasExpired())
            QThread::msleep(1);
        // True only when the stop came from the engine rather than from the deadline.
        stoppedByEngine = stop.stop_requested();
        return 1;
    };
    QFuture<QList<CacheCategory>> future;
    {
        CacheEngine engine(home.path(), {}, heldMeasure);
        future = engine.scan();
        // The engine is destroyed only once a measurement is under way.
        ASSERT_TRUE(waitUntil([&] { return measuring.load(); }));
        EXPECT_FALSE(future.isFinished());
    }
    // The future is already finished when the destructor returns.
    EXPECT_TRUE(future.isFinished()) << "the destructor waits for the scan";
    EXPECT_TRUE(stoppedByEngine) << "the destructor stops the measurement instead of waiting it out";
}

} // namespace

// A real failure of the default remover: an immutable file cannot be unlinked, even by root.
namespace {

TEST_F(CacheEngineTest, ARealRemovalFailureLeavesTheRestCleanedAndCounted)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/stuck/locked"), 30000);
    const QString loose = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/stuck/loose"), 10000);
    const QString free = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/free"), 5000);
    const qint64 freeBytes = allocatedSize(free);
    // Setting the immutable flag needs privileges, so the test is skipped when it cannot be set.
    ImmutableFlag flag(caches() + QStringLiteral("/com.example.app/stuck/locked"));
    if (!flag.isSet())
        GTEST_SKIP() << "cannot set the immutable flag here (needs root on a file system that supports it)";
    const qint64 looseBytes = allocatedSize(loose);

    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);
    testing::internal::CaptureStdout();
    const qint64 freed = cleanOf(engine, records);
    const std::string out = testing::internal::GetCapturedStdout();
    // free and loose are counted. locked stays, so the stuck folder stays too, and neither of them
    // counts.
    EXPECT_EQ(freed, freeBytes + looseBytes);
    // Exactly one failure line is printed, for locked.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1);
    // rfind from position 0 checks that the output starts with the prefix and a file URL.
    EXPECT_EQ(out.rfind("Failed to remove item: file://", 0), 0u) << out;
    EXPECT_NE(out.find("Operation not permitted"), std::string::npos) << out;
    EXPECT_TRUE(QFile::exists(caches() + QStringLiteral("/com.example.app/stuck/locked")));
    EXPECT_FALSE(QFile::exists(loose));
}

TEST_F(CacheEngineTest, ARowLeftAfterAFailureIsMeasuredAgainAsItsRemovalWouldFreeIt)
{
    const QString own = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/stuck/own"), 30000);
    const QString shared = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/stuck/shared"), 40000);
    // A second name in Documents keeps shared's data on disk whatever the clean does.
    ASSERT_TRUE(addHardLink(shared, home.filePath(QStringLiteral("Documents/shared"))));
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/free"), 5000);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), Group::userCache);
    ASSERT_EQ(records.size(), 1);
    // An immutable folder forbids removing entries from it, so own and shared both stay.
    ImmutableFlag flag(caches() + QStringLiteral("/com.example.app/stuck"));
    if (!flag.isSet())
        GTEST_SKIP() << "cannot set the immutable flag here (needs root on a file system that supports it)";

    testing::internal::CaptureStdout();
    const RemovalResult result = cleanResultOf(engine, records);
    testing::internal::GetCapturedStdout();
    ASSERT_FALSE(result.removedAll());
    // The row is measured again as a removal would free it: own plus the stuck folder, but not
    // shared, whose data the Documents name keeps.
    EXPECT_EQ(result.remainingSizes.value(records[0].path), allocatedSize(own) + allocatedSize(QFileInfo(own).path()))
        << "the document keeps the shared file";
}

} // namespace

// --- Linux locations ---------------------------------------------------------------------

namespace {

// Adds the Linux locations: the XDG cache folder in its default place, Flatpak's per-application
// data folders and the user's Flatpak installation.
class CacheEngineLinuxTest : public CacheEngineTest
{
protected:
    QString xdgCache() const { return home.filePath(QStringLiteral(".cache")); }
    QString flatpakData() const { return home.filePath(QStringLiteral(".var/app")); }
    QString userFlatpak() const { return home.filePath(QStringLiteral(".local/share/flatpak")); }
    // Installs Flatpak applications in the user's installation.
    void installFlatpaks(const QStringList &ids) const
    {
        // Each application is installed with only its id; the other fields stay empty.
        for (const QString &id : ids)
            makeFlatpakApp(userFlatpak(), {id, {}, {}, {}});
    }
};

class LinuxCacheRatings : public CacheEngineLinuxTest, public ::testing::WithParamInterface<RatingCase> {};

TEST_P(LinuxCacheRatings, BrowserFoldersByWholeNameAndSearchIndexesForReview)
{
    const QString name = QString::fromUtf8(GetParam().folder);
    home.writeSizedFile(QStringLiteral(".cache/") + name + QStringLiteral("/data"), 1000);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(xdgCache(), Group::userCache);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].group, GetParam().group);
    EXPECT_EQ(records[0].safetyLevel, GetParam().safety);
    EXPECT_EQ(records[0].bundleID, name);
}

// cooperative, operator and mozillavpn-notes stay ordinary caches, while a browser folder with a
// hyphenated suffix or a capital letter is still browser data. Search index folders get caution,
// but tracker3-old does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxCacheRatings,
    ::testing::Values(RatingCase{"mozilla", Group::browserCache, Safety::safe},
                      RatingCase{"chromium", Group::browserCache, Safety::safe},
                      RatingCase{"google-chrome", Group::browserCache, Safety::safe},
                      RatingCase{"BraveSoftware", Group::browserCache, Safety::safe},
                      RatingCase{"microsoft-edge", Group::browserCache, Safety::safe},
                      RatingCase{"vivaldi", Group::browserCache, Safety::safe},
                      RatingCase{"vivaldi-snapshot", Group::browserCache, Safety::safe},
                      RatingCase{"opera", Group::browserCache, Safety::safe},
                      RatingCase{"Opera-beta", Group::browserCache, Safety::safe},
                      RatingCase{"cooperative", Group::userCache, Safety::safe},
                      RatingCase{"operator", Group::userCache, Safety::safe},
                      RatingCase{"mozillavpn-notes", Group::userCache, Safety::safe},
                      RatingCase{"tracker3", Group::userCache, Safety::caution},
                      RatingCase{"tracker", Group::userCache, Safety::caution},
                      RatingCase{"localsearch", Group::userCache, Safety::caution},
                      RatingCase{"baloo", Group::userCache, Safety::caution},
                      RatingCase{"tracker3-old", Group::userCache, Safety::safe},
                      RatingCase{"thumbnails", Group::userCache, Safety::safe},
                      RatingCase{"fontconfig", Group::userCache, Safety::safe}));

TEST_F(CacheEngineLinuxTest, ScanListsTheXdgCacheFolderAfterLibraryCachesAndFlatpakCachesAfterContainers)
{
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/f"), 4000);
    home.writeSizedFile(QStringLiteral(".cache/thumbnails/large/a.png"), 4000);
    home.writeSizedFile(QStringLiteral(".cache/mozilla/firefox/p.default/cache2/entry"), 4000);
    home.writeSizedFile(QStringLiteral(".cache/tracker3/files/meta.db"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Containers/com.s.one/Data/Library/Caches/f"), 4000);
    home.writeSizedFile(QStringLiteral(".var/app/org.gnome.Maps/cache/tiles/1"), 4000);
    // The data beside the Flatpak cache must not count.
    home.writeSizedFile(QStringLiteral(".var/app/org.gnome.Maps/data/saved"), 90000);
    // Installed, so its cache belongs to a live application and not to a leftover.
    installFlatpaks({QStringLiteral("org.gnome.Maps")});
    home.writeSizedFile(QStringLiteral("Library/Logs/a.log"), 4000);

    CacheEngine engine(home.path());
    QStringList ids;
    for (const CacheCategory &r : scanOf(engine))
        ids.append(r.bundleID);
    // Within a folder the order is the listing's; the parts keep theirs.
    const QStringList userPart = ids.mid(0, 4);
    // The Library/Caches row comes first; the three XDG rows follow in listing order.
    EXPECT_EQ(userPart.first(), QStringLiteral("com.example.app"));
    EXPECT_EQ(QSet<QString>(userPart.begin(), userPart.end()),
              (QSet<QString>{"com.example.app", "thumbnails", "mozilla", "tracker3"}));
    EXPECT_EQ(ids.mid(4), (QStringList{"com.s.one", "org.gnome.Maps", "com.apple.logs"}));

    const QList<CacheCategory> records = scanOf(engine);
    const CacheCategory *maps = find(records, QStringLiteral("org.gnome.Maps"));
    ASSERT_NE(maps, nullptr);
    EXPECT_EQ(maps->displayName, QStringLiteral("Maps"));
    EXPECT_EQ(maps->path, flatpakData() + QStringLiteral("/org.gnome.Maps/cache"));
    EXPECT_EQ(maps->group, Group::sandboxCache);
    EXPECT_EQ(maps->safetyLevel, Safety::safe);
    // The row's path is the cache folder, and its size is tiles/1 plus the tiles folder.
    EXPECT_EQ(maps->size, allocatedSize(flatpakData() + QStringLiteral("/org.gnome.Maps/cache/tiles/1"))
                              + allocatedSize(flatpakData() + QStringLiteral("/org.gnome.Maps/cache/tiles")));
    const CacheCategory *thumbnails = find(records, QStringLiteral("thumbnails"));
    ASSERT_NE(thumbnails, nullptr);
    EXPECT_EQ(thumbnails->path, xdgCache() + QStringLiteral("/thumbnails"));
    // The name is not reverse-DNS, so the display name is the folder name as it stands.
    EXPECT_EQ(thumbnails->displayName, QStringLiteral("thumbnails"));
}

TEST_F(CacheEngineLinuxTest, TheXdgVariableMovesTheCacheFolderAndOneFolderIsNeverListedTwice)
{
    home.writeSizedFile(QStringLiteral("elsewhere/cache/moved/f"), 4000);
    home.writeSizedFile(QStringLiteral(".cache/default/f"), 4000);
    // The variable moves the cache folder, and the default .cache is then not scanned.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.filePath(QStringLiteral("elsewhere/cache"))));
    CacheEngine engine(home.path());
    QStringList ids;
    for (const CacheCategory &r : scanOf(engine))
        ids.append(r.bundleID);
    EXPECT_EQ(ids, QStringList{"moved"});

    // Pointed at Library/Caches, the folder is listed once.
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/f"), 4000);
    // Pointed at Library/Caches, the same folder is reached twice but yields one row.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(caches()));
    ids.clear();
    for (const CacheCategory &r : scanOf(engine))
        ids.append(r.bundleID);
    EXPECT_EQ(ids, QStringList{"com.example.app"});

    // Pointed at the home folder, it would list the whole home as caches: the default is used.
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    ids.clear();
    for (const CacheCategory &r : scanOf(engine))
        ids.append(r.bundleID);
    EXPECT_EQ(ids, (QStringList{"com.example.app", "default"}));
}

TEST_F(CacheEngineLinuxTest, AnXdgCacheFolderOutsideTheHomeFolderIsCleanedFromThereWithoutFollowingALink)
{
    // A folder outside the home folder.
    ScratchFolder outside;
    ASSERT_TRUE(outside.isValid());
    const QString xdg = outside.filePath(QStringLiteral("cache"));
    QDir().mkpath(xdg + QStringLiteral("/thumbnails/large"));
    QDir().mkpath(xdg + QStringLiteral("/fontconfig"));
    // The files are written with QFile because writeSizedFile works below the home folder.
    for (const QString &file : {QStringLiteral("/thumbnails/large/a.png"), QStringLiteral("/fontconfig/b.cache")}) {
        QFile f(xdg + file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4000, 'c'));
    }
    qputenv("XDG_CACHE_HOME", QFile::encodeName(xdg));
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = scanOf(engine);
    ASSERT_EQ(records.size(), 2);

    // After the scan the thumbnails folder becomes a link to one of the same shape in the home folder.
    const QString precious = home.writeSizedFile(QStringLiteral("Pictures/large/precious.png"), 4000);
    ASSERT_TRUE(FileOps::removeRecursively(xdg + QStringLiteral("/thumbnails")));
    // After the scan, thumbnails becomes a link to Pictures, which holds large/precious.png at the
    // same relative place.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Pictures")), xdg + QStringLiteral("/thumbnails")));
    const qint64 fontconfigBytes = allocatedSize(xdg + QStringLiteral("/fontconfig/b.cache"));
    testing::internal::CaptureStdout();
    // Only fontconfig is freed; the thumbnails row fails without following the link.
    EXPECT_EQ(cleanOf(engine, records), fontconfigBytes);
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(QFile::exists(xdg + QStringLiteral("/fontconfig/b.cache")));
    EXPECT_TRUE(QFile::exists(precious));
}

TEST_F(CacheEngineLinuxTest, FlatpakCachesComeOnlyFromRealCacheFoldersOfRealDataFolders)
{
    const QString kept = home.writeSizedFile(QStringLiteral(".var/app/org.example.Kept/cache/f"), 4000);
    home.makeDir(QStringLiteral(".var/app/org.example.NoCache/config"));
    // An empty cache folder gets no row.
    home.makeDir(QStringLiteral(".var/app/org.example.EmptyCache/cache"));
    // A data folder that is a link, and a cache folder that is a link, both pointing at documents.
    const QString precious = home.writeSizedFile(QStringLiteral("Documents/precious/cache/f"), 4000);
    // The whole data folder is a link.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Documents/precious")), flatpakData() + QStringLiteral("/org.example.Linked")));
    home.makeDir(QStringLiteral(".var/app/org.example.LinkedCache"));
    // Only the cache folder is a link.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Documents/precious/cache")),
                            flatpakData() + QStringLiteral("/org.example.LinkedCache/cache")));
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Excluded/cache/f"), 4000);
    exclude({flatpakData() + QStringLiteral("/org.example.Excluded/cache")});
    // All six applications are installed, so no row is dropped as a leftover; only the folder
    // checks decide.
    installFlatpaks({QStringLiteral("org.example.Kept"), QStringLiteral("org.example.NoCache"), QStringLiteral("org.example.EmptyCache"),
                     QStringLiteral("org.example.Linked"), QStringLiteral("org.example.LinkedCache"), QStringLiteral("org.example.Excluded")});

    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanFlatpakCaches(flatpakData());
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].bundleID, QStringLiteral("org.example.Kept"));
    // The file lies directly in the cache folder, so the size holds no folder blocks.
    EXPECT_EQ(records[0].size, allocatedSize(kept));

    EXPECT_GT(cleanOf(engine, scanOf(engine)), 0);
    EXPECT_FALSE(QFile::exists(kept));
    // The clean empties the cache folder but leaves the folder in place.
    EXPECT_TRUE(QDir(flatpakData() + QStringLiteral("/org.example.Kept/cache")).exists());
    EXPECT_TRUE(QFile::exists(precious));
}

} // namespace

// --- rows that belong elsewhere ----------------------------------------------------------

namespace {

class CacheEngineOverlapTest : public CacheEngineLinuxTest
{
protected:
    // Sorting makes the comparisons independent of listing order.
    static QStringList bundleIDs(const QList<CacheCategory> &records)
    {
        QStringList ids;
        for (const CacheCategory &r : records)
            ids.append(r.bundleID);
        ids.sort();
        return ids;
    }
};

TEST_F(CacheEngineOverlapTest, DeveloperFoldersAndWhatThisProgramWritesAreNoCacheRows)
{
    // Developer rows in both cache folders.
    for (const char *folder : {".cache/pip/wheels/w", ".cache/yarn/v6/p", ".cache/JetBrains/idx", ".cache/Homebrew/b",
                               "Library/Caches/Homebrew/b", "Library/Caches/com.apple.dt.Xcode/d",
                               "Library/Caches/JetBrains/i", "Library/Caches/Yarn/y"})
        home.writeSizedFile(QString::fromLatin1(folder), 4000);
    // Qt's shader cache and this program's own cache folder, rewritten while it runs.
    home.writeSizedFile(QStringLiteral(".cache/qtshadercache-x86_64-little_endian-lp64/a"), 4000);
    // QStandardPaths gives this program's cache folder. The assertion below checks that it lies
    // inside the scanned .cache; otherwise the case would prove nothing.
    const QString own = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    ASSERT_TRUE(own.startsWith(xdgCache() + u'/')) << own.toStdString();
    QDir().mkpath(own);
    // mid strips the home path and its slash, giving the relative path writeSizedFile expects.
    home.writeSizedFile(own.mid(home.path().size() + 1) + QStringLiteral("/qmlcache/x"), 4000);
    // Ordinary caches, one of them named with a version.
    home.writeSizedFile(QStringLiteral(".cache/gstreamer-1.0/registry.x86_64.bin"), 4000);
    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.app/f"), 4000);

    CacheEngine engine(home.path());
    const QList<CacheCategory> records = scanOf(engine);
    // Only the two ordinary rows remain. The developer folders, the shader cache and the program's
    // own folder are all left out.
    EXPECT_EQ(bundleIDs(records), (QStringList{"com.example.app", "gstreamer-1.0"}));
    const CacheCategory *gstreamer = find(records, QStringLiteral("gstreamer-1.0"));
    ASSERT_NE(gstreamer, nullptr);
    // The version in the name keeps the folder's own name as the display name.
    EXPECT_EQ(gstreamer->displayName, QStringLiteral("gstreamer-1.0"));
}

TEST_F(CacheEngineOverlapTest, TheCacheOfAFlatpakInstalledNowhereIsLeftToItsLeftovers)
{
    installFlatpaks({QStringLiteral("org.example.Kept")});
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Kept/cache/f"), 4000);
    // Gone is installed nowhere.
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Gone/cache/f"), 4000);
    // Large enough for the App Uninstaller to offer it as an orphan.
    home.writeSizedFile(QStringLiteral(".var/app/org.example.Gone/data/d"), 2'000'000);
    // A folder of the machine's installation counts as well as the user's.
    makeFlatpakApp(home.filePath(QStringLiteral("Machine/flatpak")), {QStringLiteral("org.example.System"), {}, {}, {}});
    // System is installed in the machine's folder, so its cache belongs to a live application.
    home.writeSizedFile(QStringLiteral(".var/app/org.example.System/cache/f"), 4000);

    CacheEngine engine(home.path());
    // Gone's cache is left out.
    EXPECT_EQ(bundleIDs(scanOf(engine)), (QStringList{"org.example.Kept", "org.example.System"}));

    // When an extra installation's configuration cannot be read, nothing is known to be gone.
    home.writeFile(QStringLiteral("Machine/flatpak-config/installations.d/extra.conf"), "this is no key file\n");
    // Once the extra configuration cannot be read, Gone comes back beside the other two.
    EXPECT_EQ(bundleIDs(scanOf(engine)), (QStringList{"org.example.Gone", "org.example.Kept", "org.example.System"}));
}

// However the Flatpak installations are laid out, the cache of an application installed nowhere
// goes with its leftovers. Where what is installed cannot be known, the App Uninstaller offers
// no Flatpak data, so every application's cache stays here.
class FlatpakInstallationsCacheTest : public CacheEngineOverlapTest, public ::testing::WithParamInterface<FlatpakInstallationCase>
{
protected:
    // Writes the data folders, lays out this case's installations and passes them as
    // options.flatpak to a fresh engine. Only the Flatpak scan runs.
    QStringList flatpakCacheRows()
    {
        writeFlatpakDataFolders(home);
        CacheEngineOptions options;
        options.flatpak = layOutFlatpakInstallations(home, GetParam());
        CacheEngine engine(home.path(), {}, {}, options);
        return bundleIDs(engine.scanFlatpakCaches(flatpakData()));
    }
};

class SeenInstallationCacheTest : public FlatpakInstallationsCacheTest {};
class UnseenInstallationCacheTest : public FlatpakInstallationsCacheTest {};

TEST_P(SeenInstallationCacheTest, LeavesTheCacheOfAnApplicationInstalledNowhereToItsLeftovers)
{
    EXPECT_EQ(flatpakCacheRows(), QStringList{kInstalledFlatpak});
}

TEST_P(UnseenInstallationCacheTest, KeepsTheCacheOfEveryApplication)
{
    EXPECT_EQ(flatpakCacheRows(), (QStringList{kInstalledFlatpak, kGoneFlatpak}));
}

// flatpakInstallationCaseName gives each run its name.
INSTANTIATE_TEST_SUITE_P(Cases, SeenInstallationCacheTest, ::testing::ValuesIn(seenFlatpakInstallations()),
                         flatpakInstallationCaseName);
INSTANTIATE_TEST_SUITE_P(Cases, UnseenInstallationCacheTest, ::testing::ValuesIn(unseenFlatpakInstallations()),
                         flatpakInstallationCaseName);

// The cache of a Flatpak application installed nowhere is offered on exactly one screen: by the
// App Uninstaller with its orphaned data folder when that is large enough to be offered, else
// by Caches.
struct OrphanCacheCase {
    const char *name;
    qint64 cacheBytes;
    qint64 dataBytes; // the rest of the data folder; 0: none
    // Whether the App Uninstaller must list the application as an orphan.
    bool offeredAsOrphan;
};

void PrintTo(const OrphanCacheCase &c, std::ostream *os) { *os << c.name; }

class FlatpakOrphanCacheTest : public CacheEngineOverlapTest, public ::testing::WithParamInterface<OrphanCacheCase>
{
};

TEST_P(FlatpakOrphanCacheTest, TheCacheOfAnApplicationInstalledNowhereIsOfferedOnExactlyOneScreen)
{
    const OrphanCacheCase &c = GetParam();
    installFlatpaks({QStringLiteral("org.example.Kept")});
    home.writeSizedFile(QStringLiteral(".var/app/org.gnome.Maps/cache/tiles/1"), c.cacheBytes);
    if (c.dataBytes > 0)
        home.writeSizedFile(QStringLiteral(".var/app/org.gnome.Maps/data/saved"), c.dataBytes);

    CacheEngine caches(home.path());
    const bool cacheRow = find(scanOf(caches), QStringLiteral("org.gnome.Maps")) != nullptr;

    AppUninstallerOptions options;
    // No application is reported running, so none is held back for that reason.
    options.running.find = [](const QString &) { return QList<RunningApplication>(); };
    // The applications folder lies under the home folder, so the scan sees only this test's files.
    AppUninstaller uninstaller(home.path(), QStringList{home.filePath(QStringLiteral("Applications"))}, options);
    bool orphan = false;
    // Set if any listed application has the Maps id.
    for (const InstalledApp &app : uninstaller.scanApplicationsBlocking())
        orphan = orphan || app.bundleID == QLatin1String("org.gnome.Maps");

    EXPECT_EQ(orphan, c.offeredAsOrphan);
    // Exactly one of the two screens offers the cache.
    EXPECT_NE(cacheRow, orphan) << "offered by Caches: " << cacheRow << ", as an orphan: " << orphan;
}

// The cache's size counts toward the leftover. A 1,200,000-byte cache alone is offered as an
// orphan. 600,000 of cache plus 391,808 of data (400,000 less two 4096-byte blocks) stays short.
INSTANTIATE_TEST_SUITE_P(
    Sizes, FlatpakOrphanCacheTest,
    ::testing::Values(OrphanCacheCase{"small_leftover_keeps_its_cache_row", 688'000, 0, false},
                      OrphanCacheCase{"leftover_just_under_the_threshold_keeps_its_cache_row", 600'000, 400'000 - 2 * 4096, false},
                      OrphanCacheCase{"large_leftover_takes_its_cache", 688'000, 400'000, true},
                      OrphanCacheCase{"large_cache_alone_goes_with_its_leftover", 1'200'000, 0, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(CacheEngineOverlapTest, ARunningFlatpaksTemporaryFolderIsLeftOutOfItsRowAndItsClean)
{
    installFlatpaks({QStringLiteral("org.example.Player")});
    const QString fonts = home.writeSizedFile(QStringLiteral(".var/app/org.example.Player/cache/fontconfig/f"), 4000);
    const QString socket = home.writeSizedFile(QStringLiteral(".var/app/org.example.Player/cache/tmp/pulse-socket"), 8000);
    bool running = true;
    CacheEngineOptions options;
    // The option is read at scan time through the captured reference, so flipping running changes
    // the next scan.
    options.runningFlatpakApplications = [&running] {
        return running ? QSet<QString>{QStringLiteral("org.example.Player")} : QSet<QString>{};
    };
    CacheEngine engine(home.path(), {}, {}, options);

    QList<CacheCategory> records = scanOf(engine);
    ASSERT_EQ(records.size(), 1);
    // What goes is the file with the folder that holds it.
    const qint64 fontsOnDisk = allocatedSize(fonts) + allocatedSize(QFileInfo(fonts).path());
    EXPECT_EQ(records[0].size, fontsOnDisk);
    EXPECT_EQ(cleanOf(engine, records), fontsOnDisk);
    EXPECT_FALSE(QFile::exists(fonts));
    // The running application's tmp folder survives the clean.
    EXPECT_TRUE(QFile::exists(socket));

    // Once the application has quit, its temporary files are junk like the rest.
    running = false;
    records = scanOf(engine);
    ASSERT_EQ(records.size(), 1);
    const qint64 socketOnDisk = allocatedSize(socket) + allocatedSize(QFileInfo(socket).path());
    EXPECT_EQ(records[0].size, socketOnDisk);
    EXPECT_EQ(cleanOf(engine, records), socketOnDisk);
    EXPECT_FALSE(QFile::exists(socket));
}

// Whether the variable is unset or names the default folder, ~/.cache is the default one inside
// the home folder and is reached from there.
class DefaultCacheFolder : public CacheEngineOverlapTest, public ::testing::WithParamInterface<bool> {};

TEST_P(DefaultCacheFolder, SwappedForALinkAfterTheScanItIsNeverFollowed)
{
    // Either way, the cache folder is the default one.
    if (GetParam())
        qputenv("XDG_CACHE_HOME", QFile::encodeName(xdgCache()));
    else
        qunsetenv("XDG_CACHE_HOME");
    home.writeSizedFile(QStringLiteral(".cache/thumbnails/large/a.png"), 4000);
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = scanOf(engine);
    ASSERT_EQ(bundleIDs(records), QStringList{"thumbnails"});

    // After the scan ~/.cache becomes a link to a folder of the same shape.
    const QString precious = home.writeSizedFile(QStringLiteral("Pictures/thumbnails/large/precious.png"), 4000);
    // Renaming moves the real folder aside instead of deleting it.
    ASSERT_TRUE(QDir(home.path()).rename(QStringLiteral(".cache"), QStringLiteral("old-cache")));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Pictures")), xdgCache()));
    testing::internal::CaptureStdout();
    // Nothing is freed through the link.
    EXPECT_EQ(cleanOf(engine, records), 0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(QFile::exists(precious));
    EXPECT_NE(out.find("Failed to remove item: "), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Variable, DefaultCacheFolder, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) { return info.param ? "set" : "unset"; });

// What a clean-up reports freed is what left the disk, and what the rows promised: a file lying
// directly in a cache folder counts the blocks it occupied, not its length, and the folders
// inside count their own blocks, as do the hidden files and a package's contents, which the
// clean-up removes too.
struct BlocksCase {
    const char *name;
    int rows;
    int looseFiles;      // directly in each row's folder
    qint64 looseBytes;   // the length of each
    int nestedFiles;     // in folders inside each row's folder
    qint64 nestedBytes;
    bool looseLink;      // a link with a long target (one that takes a block of its own) lies beside them
    int nestedFolders = 1; // the nested files are spread over this many folders, each two deep
    bool hiddenAndPackage = false; // a hidden file, a hidden folder and a package of files lie beside them
};

void PrintTo(const BlocksCase &c, std::ostream *os) { *os << c.name; }

class FreedBlocksTest : public CacheEngineLinuxTest, public ::testing::WithParamInterface<BlocksCase> {};

TEST_P(FreedBlocksTest, TheFreedFigureIsWhatLeftTheDiskAndWhatTheRowsPromised)
{
    const BlocksCase &c = GetParam();
    for (int row = 0; row < c.rows; ++row) {
        const QString folder = QStringLiteral(".cache/row%1/").arg(row);
        for (int i = 0; i < c.looseFiles; ++i)
            home.writeSizedFile(folder + QStringLiteral("loose%1").arg(i), c.looseBytes);
        for (int i = 0; i < c.nestedFiles; ++i) {
            // With 2000 folders, file 1234 goes to inner24/f1234/, so each innerN holds 50
            // folders. With one folder, every file goes to inner/.
            const int spread = i % c.nestedFolders;
            const QString inner = c.nestedFolders == 1 ? QStringLiteral("inner/")
                                                       : QStringLiteral("inner%1/f%2/").arg(spread / 50).arg(spread);
            home.writeSizedFile(folder + inner + QStringLiteral("nested%1").arg(i), c.nestedBytes);
        }
        if (c.looseLink) {
            // A dangling link with a 300-character target.
            ASSERT_TRUE(QFile::link(QString(300, u'x'), home.filePath(folder + QStringLiteral("link"))));
        }
        if (c.hiddenAndPackage) {
            home.writeSizedFile(folder + QStringLiteral(".lock"), 100);
            home.writeSizedFile(folder + QStringLiteral(".index/journal"), 30'000);
            home.writeSizedFile(folder + QStringLiteral("Plugin.bundle/Contents/Resources/data"), 70'000);
        }
    }
    // du -sB1 gives the folder's usage in bytes; a negative value means du could not run.
    const qint64 before = duTotal(xdgCache(), {QStringLiteral("-sB1")});
    if (before < 0)
        GTEST_SKIP() << "du cannot be run here";
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(xdgCache(), Group::userCache);
    ASSERT_EQ(records.size(), c.rows);
    qint64 promised = 0;
    for (const CacheCategory &record : records)
        promised += record.size;

    const RemovalResult result = cleanResultOf(engine, records);
    const qint64 left = before - duTotal(xdgCache(), {QStringLiteral("-sB1")});

    EXPECT_TRUE(result.removedAll());
    for (const CacheCategory &record : records)
        EXPECT_TRUE(QDir(record.path).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            << record.path.toStdString();
    // The freed figure is what left the disk by du's measure.
    EXPECT_EQ(result.bytesFreed, left) << "the blocks that left the disk";
    EXPECT_EQ(promised, left) << "the rows' promise, the folders inside included";
}

// 512 loose files of 10 bytes each take a block apiece, so here length and blocks differ the most.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FreedBlocksTest,
    ::testing::Values(BlocksCase{"FiveHundredTwelveFilesOfTenBytes", 1, 512, 10, 0, 0, false},
                      BlocksCase{"SeventeenRowsOfLooseAndNestedFiles", 17, 3, 1500, 2, 90'000, false},
                      BlocksCase{"ALooseLinkBesideAnEmptyFileAndANestedOne", 2, 1, 0, 1, 5000, true},
                      BlocksCase{"TwoThousandFoldersOfSmallFiles", 1, 0, 0, 2000, 300, false, 2000},
                      BlocksCase{"HiddenFilesAndAPackageBesideNestedFolders", 3, 2, 9000, 30, 2000, false, 10, true}),
    [](const ::testing::TestParamInfo<BlocksCase> &info) { return std::string(info.param.name); });

} // namespace
