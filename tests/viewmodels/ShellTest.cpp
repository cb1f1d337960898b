/*
 * Tests the shell's view-model rules. SidebarRules turns an AppState into row badges, badge notes,
 * footer texts, section lists and arrow-key steps. ShortcutDispatcher sends the rescan key to the
 * current screen or the full scan, and pauses while sheets are open. LaunchTask starts the update
 * check at once and schedules the first-launch onboarding through a replaceable runLater. Most
 * tests build the AppState through ShellFixture, whose caches stage is held open until the test
 * finishes it. The fixture's capacity field decides what every volume reading returns.
 */
#include "viewmodels/shell/LaunchTask.h"
#include "viewmodels/shell/ShellInfo.h"
#include "viewmodels/shell/AccessKeys.h"
#include "viewmodels/shell/ShortcutDispatcher.h"
#include "viewmodels/shell/SidebarRules.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDeadlineTimer>
#include <QJSEngine>
#include <QPointer>
#include <QPromise>
#include "core/services/ApplicationVersion.h"
#include "core/services/Preferences.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A stage that runs until the test finishes it.
struct HeldStage {
    // Each run makes a new promise, so finish always completes the latest call; finish needs
    // runner to have been called first, or promise is null.
    std::shared_ptr<QPromise<ScanStageTotals>> promise;
    int calls = 0;

    std::function<QFuture<ScanStageTotals>()> runner()
    {
        return [this] {
            ++calls;
            promise = std::make_shared<QPromise<ScanStageTotals>>();
            // The promise is started before its future is returned, so the stage counts as running
            // until finish.
            promise->start();
            return promise->future();
        };
    }
    void finish(qint64 bytes, qint64 items)
    {
        promise->addResult(ScanStageTotals{bytes, items});
        promise->finish();
    }
};

struct ShellFixture : TempHomeTest {
    HeldStage caches;
    // Left empty, every capacity reading fails with the error text "unreadable"; set, readings
    // return it.
    std::optional<VolumeCapacity> capacity;
    std::unique_ptr<AppState> state;
    SidebarRules rules;

    void makeState()
    {
        FullScanEngines engines;
        engines.scanCaches = caches.runner();
        // The stages other than caches resolve at once with empty totals, so only the caches stage
        // decides when the scan ends.
        engines.scanDeveloperTargets = [] { return QtFuture::makeReadyFuture(ScanStageTotals{}); };
        engines.listTrashItems = [] { return QtFuture::makeReadyFuture(ScanStageTotals{}); };
        engines.scanApplications = [] { return QtFuture::makeReadyFuture(QList<ApplicationFootprint>{}); };
        // The volume list is empty, yet capacity is still read through the second function, which
        // the footer tests change between refreshes.
        Volumes::Source volumes{[] { return std::optional<QList<Volumes::MountedVolume>>(QList<Volumes::MountedVolume>{}); },
                                [this](const QString &) {
                                    if (!capacity)
                                        return Volumes::CapacityReading{std::nullopt, QStringLiteral("unreadable")};
                                    return Volumes::CapacityReading{capacity, {}};
                                }};
        // The probe's first check answers true for any string, and both of its lists are empty.
        PermissionMonitor::Probe probe{[](const QString &) { return true; }, [](const QString &) {},
                                       [] { return QStringList{}; }, [] { return QStringList{}; }};
        state = std::make_unique<AppState>(engines, volumes, probe);
    }

    SidebarRules::Accessory accessory(CleanCategory c) { return rules.rowAccessory(state.get(), int(c)); }
};

using Accessory = SidebarRules::Accessory;

TEST_F(ShellFixture, RowAccessoriesFollowTheScan)
{
    makeState();
    for (CleanCategory c : CleanCategories::allCases())
        EXPECT_EQ(accessory(c), Accessory::None) << "no badge before the first scan";

    state->startScan();
    ASSERT_TRUE(waitUntil([&] { return caches.calls == 1; }));
    // With caches held, the scan is under way: the dashboard row shows progress and the running
    // stage shows a spinner.
    EXPECT_EQ(accessory(CleanCategory::dashboard), Accessory::ScanProgress);
    EXPECT_EQ(accessory(CleanCategory::caches), Accessory::Spinner);
    EXPECT_EQ(accessory(CleanCategory::developer), Accessory::None) << "pending shows nothing";
    EXPECT_EQ(rules.progressText(state.get()),
              QString::number(int(state->scanStats().progress * 100)) + QStringLiteral("%"));

    caches.finish(1536, 2);
    ASSERT_TRUE(waitUntil([&] { return !state->isScanning(); }));
    EXPECT_EQ(accessory(CleanCategory::dashboard), Accessory::None);
    EXPECT_EQ(accessory(CleanCategory::caches), Accessory::Bytes);
    // 1536 bytes / 1024 = 1.50 KB.
    EXPECT_EQ(rules.byteBadgeText(state.get(), int(CleanCategory::caches)), QStringLiteral("1.50 KB"));
    EXPECT_EQ(accessory(CleanCategory::developer), Accessory::None) << "measured at 0: no badge";
    EXPECT_EQ(accessory(CleanCategory::trash), Accessory::None);
}

// The App Uninstaller lists an application's caches among its leftovers, and the Caches stage
// found them first: the badge counts them once, under Caches & Junk, and its note says how much it
// leaves out and to whom, so that the badge and the screen's figures can be told apart. It also
// says that the badge counts every application's data and how much of that the orphans' banner
// shows, and, once a clean-up took bytes from the badge, only that the banner counts the orphans.
struct BadgeNoteCase {
    const char *name;
    QList<DistinctBytes::Folder> caches;
    QList<DistinctBytes::Folder> developer;
    QList<ApplicationFootprint> applications;
    // Expected size of the App Uninstaller badge: application data not counted by another
    // destination. Entries flagged true, such as the 9000-byte bundles, never enter it.
    qint64 badgeBytes; // the App Uninstaller's
    const char *note;  // its note
    // When above zero, this is recorded before the note is read, which changes the banner
    // sentence.
    qint64 reclaimed = 0; // recorded for the App Uninstaller before the note is read
};

void PrintTo(const BadgeNoteCase &c, std::ostream *os) { *os << c.name; }

class BadgeNoteTest : public TempHomeTest, public ::testing::WithParamInterface<BadgeNoteCase> {};

TEST_P(BadgeNoteTest, SaysWhatTheBadgeLeavesToAnotherDestination)
{
    const BadgeNoteCase c = GetParam();
    // Builds a stage that reports the folders' summed size, their count and the folders
    // themselves, so the badge can match paths against them.
    const auto stage = [](const QList<DistinctBytes::Folder> &folders) {
        qint64 bytes = 0;
        for (const DistinctBytes::Folder &folder : folders)
            bytes += folder.size;
        return [=] { return QtFuture::makeReadyFuture(ScanStageTotals{bytes, folders.size(), folders}); };
    };
    FullScanEngines engines;
    engines.scanCaches = stage(c.caches);
    engines.scanDeveloperTargets = stage(c.developer);
    engines.listTrashItems = [] { return QtFuture::makeReadyFuture(ScanStageTotals{}); };
    // The list is copied into the lambda, so the ready future does not depend on the case after
    // this scope.
    engines.scanApplications = [apps = c.applications] { return QtFuture::makeReadyFuture(QList<ApplicationFootprint>(apps)); };
    Volumes::Source volumes{[] { return std::optional<QList<Volumes::MountedVolume>>(QList<Volumes::MountedVolume>{}); },
                            [](const QString &) { return Volumes::CapacityReading{std::nullopt, QStringLiteral("none")}; }};
    PermissionMonitor::Probe probe{[](const QString &) { return true; }, [](const QString &) {}, [] { return QStringList{}; },
                                   [] { return QStringList{}; }};
    AppState state(engines, volumes, probe);
    SidebarRules rules;
    state.startScan();
    ASSERT_TRUE(waitUntil([&] { return !state.isScanning(); }));

    // The value -1 marks a missing entry, which no case expects.
    EXPECT_EQ(state.categoryBytes().value(CleanCategory::appUninstaller, -1), c.badgeBytes);
    if (c.reclaimed > 0)
        state.recordReclaimed(CleanCategory::appUninstaller, c.reclaimed);
    EXPECT_EQ(rules.byteBadgeNote(&state, int(CleanCategory::appUninstaller)), QString::fromUtf8(c.note));
    EXPECT_EQ(rules.byteBadgeNote(&state, int(CleanCategory::caches)), QString()) << "the first stage leaves nothing out";
}

ApplicationFootprint footprint(QList<ApplicationFootprint::Path> paths, bool orphan = false)
{
    ApplicationFootprint app;
    app.paths = std::move(paths);
    app.isOrphan = orphan;
    return app;
}

// The two macros join with the literals around them by string-literal concatenation to form each
// expected note.
#define ALL_APPS "Data that applications keep outside their bundles, installed or removed alike: "
#define BANNER " was left behind by removed applications: the figure of the Orphaned Application Leftovers banner."

INSTANTIATE_TEST_SUITE_P(
    Sidebar, BadgeNoteTest,
    ::testing::Values(
        BadgeNoteCase{"NothingShared",
                      {{"/home/u/.cache/fontconfig", 1000}},
                      {},
                      {footprint({{true, 9000, "/Applications/Editor.app"}, {false, 3000, "/home/u/Library/Application Support/Editor"}})},
                      3000,
                      ""},
        BadgeNoteCase{"AnOrphansCaches",
                      {{"/home/u/Library/Caches/Scrapbook", 512}},
                      {},
                      {footprint({{false, 3072, "/home/u/Library/Application Support/Scrapbook"},
                                  {false, 512, "/home/u/Library/Caches/Scrapbook"}},
                                 true)},
                      3072,
                      ALL_APPS "3.00 KB that no other destination counts, and 512 bytes more that Caches & Junk lists too and "
                               "counts there. Of this, 3.50 KB" BANNER},
        BadgeNoteCase{"ADataFolderHoldingItsCache",
                      {{"/home/u/.var/app/org.example.Maps/cache", 800}},
                      {},
                      {footprint({{true, 5000, "/home/u/.local/share/flatpak/app/org.example.Maps"},
                                  {false, 1000, "/home/u/.var/app/org.example.Maps"}})},
                      200,
                      ALL_APPS "200 bytes that no other destination counts, and 800 bytes more that Caches & Junk lists too and "
                               "counts there."},
        BadgeNoteCase{"CachesOfTwoDestinations",
                      {{"/home/u/Library/Caches/Scrapbook", 512}},
                      {{"/home/u/Library/Caches/com.apple.dt.Xcode", 2048}},
                      {footprint({{true, 9000, "/Applications/Xcode.app"}, {false, 2048, "/home/u/Library/Caches/com.apple.dt.Xcode"}}),
                       footprint({{false, 1024, "/home/u/Library/Application Support/Scrapbook"},
                                  {false, 512, "/home/u/Library/Caches/Scrapbook"}},
                                 true)},
                      1024,
                      ALL_APPS "1.00 KB that no other destination counts, and 2.50 KB more that Caches & Junk (512 bytes) and "
                               "Developer (2.00 KB) list too and count there. Of this, 1.50 KB" BANNER},
        BadgeNoteCase{"SharedByTwoApplications",
                      {},
                      {},
                      {footprint({{false, 700, "/home/u/.config/shared"}}), footprint({{false, 700, "/home/u/.config/shared"}})},
                      700,
                      ""},
        // Nothing shared, yet the badge counts more than the banner: an installed application's data.
        BadgeNoteCase{"AnInstalledApplicationBesideAnOrphan",
                      {},
                      {},
                      {footprint({{true, 9000, "/Applications/Editor.app"}, {false, 3072, "/home/u/Library/Application Support/Editor"}}),
                       footprint({{false, 1000, "/home/u/Library/Application Support/Scrapbook"}}, true)},
                      4072,
                      ALL_APPS "3.98 KB. Of this, 1000 bytes" BANNER},
        BadgeNoteCase{"AfterACleanUpTheBannersShareIsNotKnown",
                      {{"/home/u/Library/Caches/Scrapbook", 512}},
                      {},
                      {footprint({{true, 9000, "/Applications/Editor.app"}, {false, 3072, "/home/u/Library/Application Support/Editor"}}),
                       footprint({{false, 1024, "/home/u/Library/Application Support/Scrapbook"},
                                  {false, 512, "/home/u/Library/Caches/Scrapbook"}},
                                 true)},
                      4096,
                      ALL_APPS "1.00 KB that no other destination counts, and 512 bytes more that Caches & Junk lists too and "
                               "counts there. The Orphaned Application Leftovers banner counts only what removed applications "
                               "left behind.",
                      3072}),
    [](const ::testing::TestParamInfo<BadgeNoteCase> &info) { return std::string(info.param.name); });

TEST_F(ShellFixture, FooterTextsAndBarFraction)
{
    makeState();
    // Before any refresh, the placeholder text and a fixed fraction of 0.4 are shown.
    EXPECT_EQ(rules.freeSpaceText(state.get()), QStringLiteral("Calculating..."));
    EXPECT_DOUBLE_EQ(rules.freeSpaceFraction(state.get()), 0.4);
    EXPECT_EQ(rules.savedText(state.get()), QString());

    VolumeCapacity c;
    c.totalCapacity = 4 * 1073741824LL;
    c.availableCapacity = 1073741824LL;
    capacity = c;
    state->volumeInfo()->refresh();
    EXPECT_EQ(rules.freeSpaceText(state.get()), QStringLiteral("1.00 GB available"));
    // The fraction is available over total: 1 GiB / 4 GiB = 0.25.
    EXPECT_DOUBLE_EQ(rules.freeSpaceFraction(state.get()), 0.25);

    c.totalCapacity = 0;
    capacity = c;
    state->volumeInfo()->refresh();
    // A total of zero gives 0.0 instead of a division by zero.
    EXPECT_DOUBLE_EQ(rules.freeSpaceFraction(state.get()), 0.0);

    state->recordReclaimed(CleanCategory::caches, 1536);
    // savedText stays empty until something is reclaimed, then shows the sum: 1536 bytes as "1.50
    // KB".
    EXPECT_EQ(rules.savedText(state.get()), QStringLiteral("• 1.50 KB saved"));
}

// "/" that is not a mount the program can see: the placeholder stands only until the first
// reading has failed, then the footer says the free space is not known and draws no share.
TEST_F(ShellFixture, TheFooterSaysTheFreeSpaceIsNotKnownOnceItCannotBeRead)
{
    makeState();
    // The output captured during the failed reading is read and dropped so it stays out of the
    // test log.
    testing::internal::CaptureStdout();
    state->volumeInfo()->refresh();
    testing::internal::GetCapturedStdout();
    // capacity is still empty, so this first reading fails and the footer stops showing
    // "Calculating...".
    EXPECT_EQ(rules.freeSpaceText(state.get()), QStringLiteral("Not known"));
    EXPECT_DOUBLE_EQ(rules.freeSpaceFraction(state.get()), 0.0);

    VolumeCapacity c;
    c.totalCapacity = 4 * 1073741824LL;
    c.availableCapacity = 1073741824LL;
    capacity = c;
    state->volumeInfo()->refresh();
    // A later reading that succeeds replaces "Not known".
    EXPECT_EQ(rules.freeSpaceText(state.get()), QStringLiteral("1.00 GB available"));
}

TEST_F(ShellFixture, SectionsAndTitles)
{
    EXPECT_EQ(rules.sectionTitles(), (QStringList{"Overview", "Analyze", "Clean", "Manage"}));
    // Section 1 is "Analyze"; its rows are listed as category numbers.
    EXPECT_EQ(rules.sectionCategories(1), (QList<int>{int(CleanCategory::spaceLens), int(CleanCategory::duplicates),
                                                      int(CleanCategory::largeFiles)}));
    EXPECT_EQ(rules.title(-1), QStringLiteral("Dashboard")) << "no selection counts as the dashboard";
    EXPECT_EQ(rules.title(int(CleanCategory::largeFiles)), QStringLiteral("Large & Old Files"));
}

TEST_F(ShellFixture, ArrowStepsFollowTheRowsAcrossSections)
{
    struct Step {
        int from;
        int step;
        CleanCategory expected;
    };
    const Step steps[] = {
        {int(CleanCategory::dashboard), 1, CleanCategory::smartClean},
        {int(CleanCategory::smartClean), 1, CleanCategory::spaceLens}, // into the next section
        {int(CleanCategory::spaceLens), -1, CleanCategory::smartClean}, // back over the header
        {int(CleanCategory::dashboard), -1, CleanCategory::dashboard}, // the first row stays
        {int(CleanCategory::maintenance), 1, CleanCategory::maintenance}, // the last row stays
        {-1, 1, CleanCategory::dashboard},
        {-1, -1, CleanCategory::maintenance},
    };
    for (const Step &s : steps)
        EXPECT_EQ(rules.neighbour(s.from, s.step), int(s.expected)) << "from " << s.from << " by " << s.step;
}

TEST(ShortcutDispatcher, RescanGoesToTheScreenThenTheScanAndPausesUnderSheets)
{
    QJSEngine js;
    ShortcutDispatcher dispatcher;
    // With no screen rescan registered, the key goes to the full scan.
    EXPECT_EQ(dispatcher.dispatchRescan(), QStringLiteral("scan"));

    js.globalObject().setProperty(QStringLiteral("calls"), 0);
    auto screen = std::make_unique<QObject>();
    // The function is registered together with its owner object; dispatching calls it, which
    // raises calls to 1.
    dispatcher.setScreenRescan(screen.get(), js.evaluate(QStringLiteral("(function() { calls += 1; })")));
    EXPECT_EQ(dispatcher.dispatchRescan(), QStringLiteral("screen"));
    EXPECT_EQ(js.globalObject().property(QStringLiteral("calls")).toInt(), 1);

    QObject sheet;
    dispatcher.sheetOpened(&sheet);
    // The same sheet opened twice is held once, so one sheetClosed unpauses.
    dispatcher.sheetOpened(&sheet);
    EXPECT_TRUE(dispatcher.paused());
    EXPECT_EQ(dispatcher.dispatchRescan(), QStringLiteral("paused"));
    dispatcher.sheetClosed(&sheet);
    EXPECT_FALSE(dispatcher.paused()) << "opening twice needs one close";

    // Another screen's leaving does not clear the shown screen's rescan; its own leaving does.
    QObject other;
    // Clearing with an object that is not the owner leaves the registration in place.
    dispatcher.clearScreenRescan(&other);
    EXPECT_TRUE(dispatcher.screenHasRescan());
    // Destroying the owner drops its rescan, so the key falls back to "scan".
    screen.reset();
    EXPECT_FALSE(dispatcher.screenHasRescan());
    EXPECT_EQ(dispatcher.dispatchRescan(), QStringLiteral("scan"));

    {
        QObject transient;
        dispatcher.sheetOpened(&transient);
        EXPECT_TRUE(dispatcher.paused());
    }
    // The sheet's destruction counts as its close.
    EXPECT_FALSE(dispatcher.paused()) << "a sheet destroyed while open no longer pauses";
}

struct LaunchCase {
    bool completed;
};

void PrintTo(const LaunchCase &c, std::ostream *os) { *os << (c.completed ? "completed" : "first launch"); }

class LaunchTaskTest : public ShellFixture, public ::testing::WithParamInterface<LaunchCase> {};

// The delays the task asked for, held until the test fires them.
struct HeldDelays {
    QList<int> delays;
    // QPointer turns null when its owner is destroyed, which shows whether the timer's owner still
    // exists.
    QList<QPointer<QObject>> owners;
    QList<std::function<void()>> fires;

    std::function<void(int, QObject *, std::function<void()>)> runLater()
    {
        return [this](int delayMs, QObject *owner, std::function<void()> fire) {
            delays.append(delayMs);
            owners.append(owner);
            fires.append(std::move(fire));
        };
    }
};

TEST_P(LaunchTaskTest, OnboardingAfterADelayOnlyOnAFirstLaunchAndTheUpdateCheckAtOnce)
{
    makeState();
    HeldDelays later;
    LaunchTask task;
    task.setAppState(state.get());
    // GetParam is static in gtest, so a lambda with no captures can call it.
    task.readOnboardingCompleted = [] { return GetParam().completed; };
    task.runLater = later.runLater();
    int checks = 0;
    bool onboardingUpWhenChecked = true;
    task.startBackgroundUpdateCheck = [&](AppState &s) {
        ++checks;
        // Records whether the onboarding was already up when the check ran; it must not be.
        onboardingUpWhenChecked = s.permissions()->isShowingOnboarding();
    };

    task.run();
    EXPECT_EQ(checks, 1) << "the background check does not wait for the onboarding";
    EXPECT_FALSE(onboardingUpWhenChecked);
    EXPECT_FALSE(state->permissions()->isShowingOnboarding());

    if (GetParam().completed) {
        EXPECT_TRUE(later.delays.isEmpty()) << "nothing is scheduled";
    } else {
        ASSERT_EQ(later.delays, QList<int>{LaunchTask::onboardingDelayMs});
        // The task owns the delay, so destroying the task cancels it.
        EXPECT_EQ(later.owners.first(), &task);
        EXPECT_FALSE(state->permissions()->isShowingOnboarding()) << "not before the delay";
        // Firing the held callback stands for the timer running out.
        later.fires.first()();
        EXPECT_TRUE(state->permissions()->isShowingOnboarding());
    }
    EXPECT_EQ(checks, 1);
}

INSTANTIATE_TEST_SUITE_P(Launch, LaunchTaskTest, ::testing::Values(LaunchCase{false}, LaunchCase{true}));

TEST_F(ShellFixture, TheRealDelayRaisesTheOnboardingNoEarlierThanItSays)
{
    makeState();
    LaunchTask task;
    task.setAppState(state.get());
    task.readOnboardingCompleted = [] { return false; };
    task.startBackgroundUpdateCheck = [](AppState &) {};
    QElapsedTimer clock;
    clock.start();
    task.run();
    ASSERT_TRUE(waitUntil([&] { return state->permissions()->isShowingOnboarding(); }));
    // The default runLater is used here; 5 ms of slack allows for the timer's precision.
    EXPECT_GE(clock.elapsed(), LaunchTask::onboardingDelayMs - 5);
}

TEST_F(ShellFixture, ClosingTheWindowCancelsThePendingOnboarding)
{
    makeState();
    HeldDelays later;
    {
        LaunchTask task;
        task.setAppState(state.get());
        task.readOnboardingCompleted = [] { return false; };
        task.startBackgroundUpdateCheck = [](AppState &) {};
        task.runLater = later.runLater();
        task.run();
        ASSERT_EQ(later.owners.size(), 1);
        EXPECT_EQ(later.owners.first(), &task);
    }
    // The delay belongs to the destroyed task, so its timer is gone with it.
    EXPECT_TRUE(later.owners.first().isNull());
    EXPECT_FALSE(state->permissions()->isShowingOnboarding());
}

TEST_F(ShellFixture, ShellInfoTextsPagesAndScreens)
{
    ShellInfo info;
    EXPECT_FALSE(info.hasCompletedOnboarding());
    Preferences::shared().setValue(ShellInfo::onboardingKey(), true);
    EXPECT_TRUE(info.hasCompletedOnboarding());

    // Checks the build string directly, then against ApplicationVersion.
    EXPECT_EQ(info.aboutBuild(), QStringLiteral("2"));
    // One version and build, the program's own: what --version prints, and what the About panel
    // and Settings' About tab show (aboutLine).
    EXPECT_EQ(info.aboutVersion(), ApplicationVersion::version());
    EXPECT_EQ(info.aboutBuild(), ApplicationVersion::build());
    EXPECT_EQ(info.aboutLine(), QStringLiteral("Version %1 (Build %2)").arg(ApplicationVersion::version(), ApplicationVersion::build()));
    EXPECT_EQ(info.aboutCredits().first(), QStringLiteral("Next-Gen Disk Cleaning & Space Analysis"));
    EXPECT_EQ(info.aboutCredits().last(), QStringLiteral("100% Local \u2022 Zero Telemetry"));

    EXPECT_EQ(info.privacyPolicyUrl().scheme(), QStringLiteral("https"));
    Preferences::shared().setValue(ShellInfo::issueTrackerKey(), QStringLiteral("not a web address"));
    // An issue-tracker preference that does not parse gives an empty URL.
    EXPECT_TRUE(info.issueTrackerUrl().isEmpty()) << "an address that does not parse opens nothing";

    // An index of -1 means no selection and maps to the dashboard screen.
    EXPECT_EQ(info.screenName(-1), QStringLiteral("DashboardView"));
    EXPECT_EQ(info.screenName(int(CleanCategory::caches)), QStringLiteral("CachesView"));
    EXPECT_EQ(info.screenName(int(CleanCategory::maintenance)), QStringLiteral("MaintenanceView"));
}

} // namespace

TEST(AccessKeys, ReadTheMarkedLetterAndShowItUnderlined)
{
    const struct {
        const char *text;
        const char *key;
        const char *plain;
        const char *styled;
    } cases[] = {
        {"&File", "F", "File", "<u>F</u>ile"},
        {"Refresh &diagnostics", "D", "Refresh diagnostics", "Refresh <u>d</u>iagnostics"},
        {"&Privacy && Security Policy…", "P", "Privacy & Security Policy…", "<u>P</u>rivacy &amp; Security Policy…"},
        {"Send Feedback && &Report Issue…", "R", "Send Feedback & Report Issue…", "Send Feedback &amp; <u>R</u>eport Issue…"},
        {"No key", "", "No key", "No key"},
        {"a <b> & c", "", "a <b>  c", "a &lt;b&gt;  c"},
        {"Trailing &", "", "Trailing &", "Trailing &amp;"},
    };
    for (const auto &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(AccessKeys::key(text), QString::fromUtf8(c.key)) << c.text;
        EXPECT_EQ(AccessKeys::plain(text), QString::fromUtf8(c.plain)) << c.text;
        EXPECT_EQ(AccessKeys::styled(text), QString::fromUtf8(c.styled)) << c.text;
    }
}
