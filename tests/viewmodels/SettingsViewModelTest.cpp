#include "viewmodels/shell/SettingsViewModel.h"
#include "viewmodels/shell/FolderChooserModel.h"
#include "viewmodels/shared/ExclusionListWatch.h"

#include "core/engines/SpaceLensEngine.h"
#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/Exclusions.h"
#include "tests/support/PreferencesClient.h"
#include "tests/support/TempHome.h"
#include "tests/support/UnmountedDrive.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QVariant stored(const QString &key) { return Preferences::shared().value(key); }
QString storedList() { return stored(ExclusionManager::preferenceKey()).toString(); }

using SettingsViewModelTest = TempHomeTest;

TEST_F(SettingsViewModelTest, DefaultsWithNothingStored)
{
    SettingsViewModel settings;
    settings.loadExclusions();
    EXPECT_EQ(settings.defaultScanLocation(), "User Home");
    EXPECT_TRUE(settings.moveToTrash());
    EXPECT_TRUE(settings.warnOnLargeDelete());
    EXPECT_EQ(settings.largeFileThresholdMB(), 100);
    EXPECT_EQ(settings.largeFileThresholdText(), "100 MB");
    EXPECT_EQ(settings.oldFileThresholdMonths(), 6);
    EXPECT_EQ(settings.defaultDuplicateStrategy(), "Keep Newest");
    EXPECT_TRUE(settings.customExclusions().isEmpty());
    EXPECT_FALSE(settings.storedExclusionsUnreadable());
    EXPECT_FALSE(stored(ExclusionManager::preferenceKey()).isValid()) << "showing writes nothing";
}

// Each control writes its key with the key's own type, and reads back what it wrote; a value
// stored with another type reads as the default.
TEST_F(SettingsViewModelTest, PreferencesKeepTheirTypes)
{
    struct Case {
        QString key;
        std::function<void(SettingsViewModel &)> write;
        QVariant written;
        std::function<QVariant(const SettingsViewModel &)> read;
        QVariant wrongType;
        QVariant defaultValue;
    };
    const QList<Case> cases{
        {"defaultScanLocation", [](auto &s) { s.setDefaultScanLocation("Macintosh HD"); }, QString("Macintosh HD"),
         [](const auto &s) { return QVariant(s.defaultScanLocation()); }, QVariant(qint64(1)), QString("User Home")},
        {"moveToTrash", [](auto &s) { s.setMoveToTrash(false); }, false,
         [](const auto &s) { return QVariant(s.moveToTrash()); }, QString("false"), true},
        {"warnOnLargeDelete", [](auto &s) { s.setWarnOnLargeDelete(false); }, false,
         [](const auto &s) { return QVariant(s.warnOnLargeDelete()); }, qint64(0), true},
        {"largeFileThresholdMB", [](auto &s) { s.storeLargeFileThreshold(275.0); }, qint64(275),
         [](const auto &s) { return QVariant(s.largeFileThresholdMB()); }, QString("275"), qint64(100)},
        {"oldFileThresholdMonths", [](auto &s) { s.setOldFileThresholdMonths(12); }, qint64(12),
         [](const auto &s) { return QVariant(s.oldFileThresholdMonths()); }, 12.5, qint64(6)},
        {"defaultDuplicateStrategy", [](auto &s) { s.setDefaultDuplicateStrategy("Keep Shortest Path"); },
         QString("Keep Shortest Path"), [](const auto &s) { return QVariant(s.defaultDuplicateStrategy()); }, true,
         QString("Keep Newest")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        SettingsViewModel settings;
        QSignalSpy changed(&settings, &SettingsViewModel::preferencesChanged);
        c.write(settings);
        EXPECT_EQ(stored(c.key), c.written);
        EXPECT_EQ(stored(c.key).metaType(), c.written.metaType());
        EXPECT_EQ(c.read(settings), c.written);
        EXPECT_EQ(changed.count(), 1);

        Preferences::shared().setValue(c.key, c.wrongType);
        EXPECT_EQ(c.read(settings), c.defaultValue);
    }
}

TEST_F(SettingsViewModelTest, TheSliderStoresWholeStepsOfItsGrid)
{
    const std::pair<double, qint64> cases[] = {
        {50, 50}, {75, 75}, {1000, 1000}, {62.4, 50}, {62.6, 75}, {333, 325}, {10, 50}, {5000, 1000}, {-3, 50},
    };
    SettingsViewModel settings;
    for (const auto &[slider, storedValue] : cases) {
        SCOPED_TRACE(slider);
        settings.storeLargeFileThreshold(slider);
        EXPECT_EQ(stored("largeFileThresholdMB"), QVariant(storedValue));
    }
    // A stored value off the grid is shown as it is.
    Preferences::shared().setValue("largeFileThresholdMB", qint64(333));
    EXPECT_EQ(settings.largeFileThresholdText(), "333 MB");
}

TEST_F(SettingsViewModelTest, ExclusionPathsAsTheListKeepsThem)
{
    const std::pair<const char *, const char *> cases[] = {
        {"/a/b", "/a/b"},
        {"/a/b/", "/a/b"},
        {"/a/b//", "/a/b"},
        {"/", "/"},
        {"~", "/home/u"},
        {"~/", "/home/u"},
        {"~/Projects/", "/home/u/Projects"},
        {"~other/x", ""},
        {"relative/path", ""},
        {"", ""},
    };
    for (const auto &[given, kept] : cases)
        EXPECT_EQ(SettingsViewModel::normalizedExclusionPath(given, "/home/u/"), QString(kept)) << given;
}

TEST_F(SettingsViewModelTest, AddingAndRemovingWritesTheCompactEscapedList)
{
    SettingsViewModel settings;
    settings.loadExclusions();
    QSignalSpy changed(&settings, &SettingsViewModel::customExclusionsChanged);

    EXPECT_TRUE(settings.addExclusion("/a"));
    EXPECT_TRUE(settings.addExclusionUrl(QUrl::fromLocalFile("/b/")));
    EXPECT_EQ(storedList(), R"(["\/a","\/b"])");
    EXPECT_EQ(ExclusionManager::decodeEntries(storedList()), (QStringList{"/a", "/b"}));

    const quint64 revision = Preferences::shared().revision();
    EXPECT_FALSE(settings.addExclusion("/a/"));
    EXPECT_FALSE(settings.addExclusionUrl(QUrl("https://example.org/a")));
    EXPECT_EQ(Preferences::shared().revision(), revision) << "nothing written for a folder already listed";

    EXPECT_TRUE(settings.addExclusion("~/Projects/"));
    EXPECT_EQ(settings.customExclusions().last(), home.path() + "/Projects");
    EXPECT_TRUE(ExclusionManager::shared().isExcluded(home.path() + "/Projects/cache"))
        << "the walks honour the new entry";

    settings.removeExclusion("/a");
    settings.removeExclusion(home.path() + "/Projects");
    EXPECT_EQ(storedList(), R"(["\/b"])");
    settings.removeExclusion("/b");
    EXPECT_EQ(storedList(), "[]");
    EXPECT_EQ(changed.count(), 6);
    EXPECT_FALSE(stored(SettingsViewModel::exclusionsBackupKey()).isValid());
}

// A stored list that cannot be read is shown as unreadable and kept under the backup key by the
// first change, which then stores only what the user sees.
TEST_F(SettingsViewModelTest, AnUnreadableListIsKeptBeforeTheFirstWrite)
{
    const QVariant unreadable[] = {QString("not json"), QString(R"({"a":"\/x"})"), QString(R"(["\/a", 3])"),
                                   QVariant(qint64(42))};
    for (const QVariant &value : unreadable) {
        SCOPED_TRACE(value.toString().toStdString());
        Preferences::shared().remove(SettingsViewModel::exclusionsBackupKey());
        Preferences::shared().setValue(ExclusionManager::preferenceKey(), value);
        SettingsViewModel settings;
        settings.loadExclusions();
        EXPECT_TRUE(settings.storedExclusionsUnreadable());
        EXPECT_TRUE(settings.customExclusions().isEmpty());
        EXPECT_EQ(stored(ExclusionManager::preferenceKey()), value) << "loading touches nothing";

        settings.addExclusion("/kept");
        EXPECT_EQ(stored(SettingsViewModel::exclusionsBackupKey()), value);
        EXPECT_EQ(stored(SettingsViewModel::exclusionsBackupKey()).metaType(), value.metaType());
        EXPECT_EQ(storedList(), R"(["\/kept"])");
        EXPECT_FALSE(settings.storedExclusionsUnreadable());

        settings.removeExclusion("/kept");
        EXPECT_EQ(stored(SettingsViewModel::exclusionsBackupKey()), value) << "the backup is written once";
    }

    Preferences::shared().remove(SettingsViewModel::exclusionsBackupKey());
    setExclusions({QStringLiteral("/x")});
    SettingsViewModel settings;
    settings.loadExclusions();
    EXPECT_FALSE(settings.storedExclusionsUnreadable());
    EXPECT_EQ(settings.customExclusions(), QStringList{"/x"});
    settings.removeExclusion("/x");
    EXPECT_FALSE(stored(SettingsViewModel::exclusionsBackupKey()).isValid()) << "a readable list needs no backup";
}

// Two settings windows, each showing the list as it was when it was shown: every add and remove
// applies to the list as stored at that moment, so neither window drops the other's folders,
// and the walks keep out of every stored folder.
TEST_F(SettingsViewModelTest, TwoWindowsKeepEachOthersExclusions)
{
    const QString keepA = home.makeDir(QStringLiteral("Library/Caches/com.example.keepA"));
    const QString keepB = home.makeDir(QStringLiteral("Library/Caches/com.example.keepB"));
    const QString keepC = home.makeDir(QStringLiteral("Library/Caches/com.example.keepC"));
    SettingsViewModel a;
    SettingsViewModel b;
    a.loadExclusions();
    b.loadExclusions();

    EXPECT_TRUE(a.addExclusion(keepA));
    EXPECT_TRUE(b.addExclusion(keepB));
    EXPECT_EQ(ExclusionManager::decodeEntries(storedList()), (QStringList{keepA, keepB}));
    EXPECT_EQ(b.customExclusions(), (QStringList{keepA, keepB})) << "B shows what it stored";
    EXPECT_TRUE(ExclusionManager::shared().isExcluded(keepA + "/data.bin"));
    EXPECT_TRUE(ExclusionManager::shared().isExcluded(keepB));

    // A still shows only its own folder; it adds one B has, and removes one while B adds another.
    EXPECT_EQ(a.customExclusions(), QStringList{keepA});
    EXPECT_FALSE(a.addExclusion(keepB)) << "already stored";
    EXPECT_EQ(a.customExclusions(), (QStringList{keepA, keepB})) << "and now shown";
    EXPECT_TRUE(a.removeExclusion(keepA));
    EXPECT_TRUE(b.addExclusion(keepC));
    EXPECT_EQ(ExclusionManager::decodeEntries(storedList()), (QStringList{keepB, keepC}));
    EXPECT_FALSE(b.removeExclusion(keepA)) << "gone already";
    EXPECT_EQ(b.customExclusions(), (QStringList{keepB, keepC}));
    EXPECT_FALSE(ExclusionManager::shared().isExcluded(keepA));

    // A window shown again shows the other's changes.
    QSignalSpy shown(&a, &SettingsViewModel::customExclusionsChanged);
    a.loadExclusions();
    EXPECT_EQ(a.customExclusions(), (QStringList{keepB, keepC}));
    EXPECT_EQ(shown.count(), 1);
    a.loadExclusions();
    EXPECT_EQ(shown.count(), 1) << "nothing new to announce";

    // An unreadable list stored meanwhile by someone else is kept as the backup, not B's copy.
    Preferences::shared().setValue(ExclusionManager::preferenceKey(), QStringLiteral("not json"));
    EXPECT_TRUE(b.addExclusion(keepA));
    EXPECT_EQ(stored(SettingsViewModel::exclusionsBackupKey()), QStringLiteral("not json"));
    EXPECT_EQ(ExclusionManager::decodeEntries(storedList()), QStringList{keepA});
    EXPECT_EQ(b.customExclusions(), QStringList{keepA});
}

// The same with another instance of the program: what it stores is honoured by the next walk of
// this one, kept by this one's next change and shown when the window is shown again.
TEST_F(SettingsViewModelTest, AnotherInstancesExclusionsAreHonouredKeptAndShown)
{
    const QString theirs = home.path() + QStringLiteral("/Library/Caches/com.example.theirs");
    const QString mine = home.makeDir(QStringLiteral("Library/Caches/com.example.mine"));
    SettingsViewModel settings;
    settings.loadExclusions();
    EXPECT_FALSE(ExclusionManager::shared().isExcluded(theirs + "0"));

    home.writeSizedFile(QStringLiteral("Library/Caches/com.example.theirs0/blob"), 8192);
    const auto scannedFolders = [&] {
        QStringList paths;
        for (const SpaceLensNode &child : SpaceLensEngine().scanNow(home.path() + QStringLiteral("/Library/Caches"), 2).children)
            paths.append(child.path);
        return paths;
    };
    EXPECT_TRUE(scannedFolders().contains(theirs + "0"));
    ASSERT_EQ(runPreferencesClient({QStringLiteral("add-exclusions"), theirs, QStringLiteral("1")}), 0);
    EXPECT_TRUE(ExclusionManager::shared().isExcluded(theirs + "0/blob")) << "the next walk sees it";
    EXPECT_FALSE(scannedFolders().contains(theirs + "0")) << "the disk explorer's next scan leaves it out";
    EXPECT_TRUE(settings.addExclusion(mine));
    EXPECT_EQ(ExclusionManager::decodeEntries(storedList()), (QStringList{theirs + "0", mine}));
    EXPECT_EQ(settings.customExclusions(), (QStringList{theirs + "0", mine}));

    ASSERT_EQ(runPreferencesClient({QStringLiteral("add-exclusions"), theirs + "-later-", QStringLiteral("1")}), 0);
    settings.loadExclusions();
    EXPECT_EQ(settings.customExclusions(), (QStringList{theirs + "0", mine, theirs + "-later-0"}));

    // Both adding at once: nothing is lost.
    auto other = startPreferencesClient({QStringLiteral("add-exclusions"), QStringLiteral("/srv/theirs/"), QStringLiteral("60")});
    ASSERT_TRUE(waitUntil([&] { return storedList().contains(QStringLiteral("srv")) || other->state() == QProcess::NotRunning; }));
    for (int i = 0; i < 60; ++i)
        EXPECT_TRUE(settings.addExclusion(QStringLiteral("/srv/mine/") + QString::number(i)));
    ASSERT_EQ(finishPreferencesClient(*other), 0);
    const QStringList all = ExclusionManager::decodeEntries(storedList());
    EXPECT_EQ(all.size(), 3 + 120);
    for (int i = 0; i < 60; ++i) {
        EXPECT_TRUE(all.contains(QStringLiteral("/srv/mine/") + QString::number(i))) << i;
        EXPECT_TRUE(all.contains(QStringLiteral("/srv/theirs/") + QString::number(i))) << i;
    }
}

// A list that cannot be stored is not shown as stored.
TEST_F(SettingsViewModelTest, AnExclusionThatCannotBeStoredIsNotShown)
{
    SettingsViewModel settings;
    settings.loadExclusions();
    const QString folder = QFileInfo(Preferences::shared().storePath()).path();
    ASSERT_TRUE(QDir(folder).removeRecursively());
    home.writeFile(folder.mid(home.path().size() + 1), "not a folder");

    testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.addExclusion(home.path() + "/Projects"));
    EXPECT_TRUE(testing::internal::GetCapturedStdout().starts_with("Failed to save preferences: "));
    EXPECT_TRUE(settings.customExclusions().isEmpty());
    EXPECT_TRUE(settings.storedExclusionsUnreadable()) << "the file in the folder's place hides the list";
    EXPECT_FALSE(ExclusionManager::shared().isExcluded(home.path() + "/Projects"));
}

// What keeps a change from being stored, the words it is refused with, and how it is put right.
struct RefusalCase {
    const char *name;
    // Blocks the store; returns what the refusal says after "Failed to save preferences: ".
    std::function<QString(const TempHome &home, const QString &store)> block;
    std::function<void(const TempHome &home, const QString &store)> putRight;
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class RefusedChangeTest : public TempHomeTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// Every change the window makes that cannot be stored comes back refused: the value announced
// is the stored one (so the control shows it again), and the window says why in the store's own
// words, the ones its damage names; once it is put right, a change is stored and the words go.
TEST_P(RefusedChangeTest, TheControlShowsTheStoredValueAndTheWindowSaysWhy)
{
    struct Change {
        const char *name;
        std::function<void(SettingsViewModel &)> make;
        std::function<QVariant(const SettingsViewModel &)> shown;
        bool isPreference = true; // one of the switches, pickers or the slider
    };
    const Change changes[] = {
        {"move to Trash", [](auto &s) { s.setMoveToTrash(false); }, [](const auto &s) { return QVariant(s.moveToTrash()); }},
        {"large-delete warning", [](auto &s) { s.setWarnOnLargeDelete(false); },
         [](const auto &s) { return QVariant(s.warnOnLargeDelete()); }},
        {"scan location", [](auto &s) { s.setDefaultScanLocation("Macintosh HD"); },
         [](const auto &s) { return QVariant(s.defaultScanLocation()); }},
        {"large file size", [](auto &s) { s.storeLargeFileThreshold(275); },
         [](const auto &s) { return QVariant(s.largeFileThresholdMB()); }},
        {"file age", [](auto &s) { s.setOldFileThresholdMonths(24); },
         [](const auto &s) { return QVariant(s.oldFileThresholdMonths()); }},
        {"duplicate rule", [](auto &s) { s.setDefaultDuplicateStrategy("Keep Oldest"); },
         [](const auto &s) { return QVariant(s.defaultDuplicateStrategy()); }},
        {"an excluded folder", [&](auto &s) { s.addExclusion(home.path() + "/Projects"); },
         [](const auto &s) { return QVariant(s.customExclusions()); }, false},
    };
    const QString store = Preferences::shared().storePath();
    ASSERT_TRUE(Preferences::shared().setValue("moveToTrash", true));
    SettingsViewModel settings;
    settings.loadExclusions();
    const QString words = QStringLiteral("Failed to save preferences: ") + GetParam().block(home, store);
    settings.loadExclusions();
    if (const std::optional<Preferences::Damage> damage = Preferences::shared().damage()) {
        EXPECT_TRUE(settings.unreadableExclusionsText().contains(damage->reason))
            << settings.unreadableExclusionsText().toStdString();
    }

    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        const QVariant before = change.shown(settings);
        QSignalSpy announced(&settings, &SettingsViewModel::preferencesChanged);
        testing::internal::CaptureStdout();
        change.make(settings);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(change.shown(settings), before) << "nothing was stored";
        EXPECT_EQ(settings.saveFailure(), words);
        if (change.isPreference) {
            EXPECT_GE(announced.count(), 1) << "the control is told to show the stored value again";
        }
        settings.reload();
        EXPECT_TRUE(settings.saveFailure().isEmpty()) << "the window read the preferences again";
    }
    GetParam().putRight(home, store);
    EXPECT_EQ(stored("moveToTrash"), QVariant(true)) << "nothing was stored meanwhile";
    settings.setMoveToTrash(true);
    settings.setMoveToTrash(false);
    EXPECT_FALSE(settings.moveToTrash());
    EXPECT_EQ(stored("moveToTrash"), QVariant(false));
    EXPECT_TRUE(settings.saveFailure().isEmpty());
}

QString folderOf(const QString &path) { return QFileInfo(path).path(); }

// The store hidden: the refusal says what its damage says, and so does the Exclusions tab.
const RefusalCase hiddenStores[] = {
    {"FolderLinkedIntoAnUnmountedDrive",
     [](const TempHome &home, const QString &store) {
         linkIntoUnmountedDrive(home, folderOf(store));
         return Preferences::shared().damage().value_or(Preferences::Damage{}).reason;
     },
     [](const TempHome &home, const QString &store) { mountDrive(home, folderOf(store)); }},
    {"FileWhereTheFolderShouldBe",
     [](const TempHome &home, const QString &store) {
         EXPECT_TRUE(QDir().rename(folderOf(store), home.filePath("Unmounted")));
         home.writeFile(folderOf(store).mid(home.path().size() + 1), "not a folder");
         return Preferences::shared().damage().value_or(Preferences::Damage{}).reason;
     },
     [](const TempHome &home, const QString &store) {
         ASSERT_TRUE(QFile::remove(folderOf(store)));
         ASSERT_TRUE(QDir().rename(home.filePath("Unmounted"), folderOf(store)));
     }},
};

std::string refusalName(const ::testing::TestParamInfo<RefusalCase> &info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(
    Forms, RefusedChangeTest,
    ::testing::Values(
        hiddenStores[0], hiddenStores[1],
        // The store readable, its lock in the way.
        RefusalCase{"FolderWhereTheLockShouldBe",
                    [](const TempHome &, const QString &) {
                        const QString lock = Preferences::shared().lockPath();
                        EXPECT_TRUE(QDir().mkpath(lock));
                        return lock + QStringLiteral(" is a folder, not a lock file");
                    },
                    [](const TempHome &, const QString &) { ASSERT_TRUE(QDir(Preferences::shared().lockPath()).removeRecursively()); }}),
    refusalName);

using HiddenStoreTest = RefusedChangeTest;

// A change refused while the store is hidden is refused no more once it is put right: the
// window, still open, drops the words with the Exclusions tab's warning at the watch's next
// look, across the tabs, before any change is stored; while it stays hidden they stay.
TEST_P(HiddenStoreTest, TheRefusalGoesOnceTheStoreReadsAgain)
{
    const QString store = Preferences::shared().storePath();
    ASSERT_TRUE(Preferences::shared().setValue("moveToTrash", true));
    SettingsViewModel settings;
    settings.reload();
    settings.loadExclusions();
    auto *watch = settings.findChild<ExclusionListWatch *>();
    ASSERT_NE(watch, nullptr);
    const QString words = QStringLiteral("Failed to save preferences: ") + GetParam().block(home, store);
    watch->check();
    ASSERT_TRUE(settings.storedExclusionsUnreadable());

    testing::internal::CaptureStdout();
    settings.setMoveToTrash(false);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(settings.saveFailure(), words);
    watch->check();
    EXPECT_EQ(settings.saveFailure(), words) << "still hidden";

    QSignalSpy noticeChanged(&settings, &SettingsViewModel::saveFailureChanged);
    GetParam().putRight(home, store);
    watch->check();
    EXPECT_FALSE(settings.storedExclusionsUnreadable());
    EXPECT_TRUE(settings.saveFailure().isEmpty()) << settings.saveFailure().toStdString();
    EXPECT_EQ(noticeChanged.count(), 1);
    EXPECT_TRUE(settings.moveToTrash()) << "nothing was stored meanwhile";
}

INSTANTIATE_TEST_SUITE_P(Forms, HiddenStoreTest, ::testing::ValuesIn(hiddenStores), refusalName);

// A refusal by a store that reads fine (its lock in the way) is not taken back by the watch: a
// change stored elsewhere meanwhile says nothing of the lock.
TEST_F(SettingsViewModelTest, ARefusalByAReadableStoreStaysUntilAChangeIsStored)
{
    SettingsViewModel settings;
    settings.loadExclusions();
    auto *watch = settings.findChild<ExclusionListWatch *>();
    ASSERT_NE(watch, nullptr);
    const QString lock = Preferences::shared().lockPath();
    ASSERT_TRUE(QDir().mkpath(lock));
    testing::internal::CaptureStdout();
    settings.setMoveToTrash(false);
    testing::internal::GetCapturedStdout();
    const QString words = settings.saveFailure();
    ASSERT_TRUE(words.contains(lock + " is a folder, not a lock file")) << words.toStdString();

    // Another instance's list reaches the store past the lock (its own write is not ours).
    ASSERT_TRUE(QDir(lock).removeRecursively());
    setExclusions({home.path() + "/Theirs"});
    ASSERT_TRUE(QDir().mkpath(lock));
    watch->check();
    EXPECT_EQ(settings.customExclusions(), QStringList{home.path() + "/Theirs"});
    EXPECT_EQ(settings.saveFailure(), words);
}

// The Exclusions tab, open, follows the store as the screens do: hidden, it says so and offers
// nothing; put right, it shows the stored list again and the button adds to it, without the
// window being shown anew. An empty stored list too, where only whether it is known changes.
TEST_F(SettingsViewModelTest, TheOpenExclusionsTabFollowsTheStore)
{
    for (const QStringList &list : {QStringList{home.path() + "/Kept"}, QStringList{}}) {
        SCOPED_TRACE(list.join(u' ').toStdString());
        setExclusions(list);
        SettingsViewModel settings;
        settings.loadExclusions();
        ASSERT_EQ(settings.customExclusions(), list);
        auto *watch = settings.findChild<ExclusionListWatch *>();
        ASSERT_NE(watch, nullptr) << "the window follows the store";
        QSignalSpy changed(&settings, &SettingsViewModel::customExclusionsChanged);
        const QString folder = QFileInfo(Preferences::shared().storePath()).path();

        linkIntoUnmountedDrive(home, folder);
        watch->check();
        EXPECT_TRUE(settings.storedExclusionsUnreadable());
        EXPECT_FALSE(settings.canGoOnWithEmptyList());
        EXPECT_TRUE(settings.unreadableExclusionsText().contains(folder + " is a link to ")) << settings.unreadableExclusionsText().toStdString();
        EXPECT_EQ(changed.count(), 1);

        mountDrive(home, folder);
        watch->check();
        EXPECT_FALSE(settings.storedExclusionsUnreadable());
        EXPECT_TRUE(settings.unreadableExclusionsText().isEmpty());
        EXPECT_EQ(settings.customExclusions(), list);
        EXPECT_EQ(changed.count(), 2);
        ASSERT_TRUE(QFile::remove(folder));
        ASSERT_TRUE(QDir().rename(home.filePath("Drive/Tallowbracken"), folder));
    }
}

} // namespace

// The exclusion list's folder chooser: what a typed path names, and which folder choosing takes.
TEST(FolderChooserModel, ResolvesTypedPathsAgainstTheHomeAndTheFolderOnShow)
{
    const struct {
        const char *typed;
        const char *resolved;
    } cases[] = {
        {"", ""},
        {"   ", ""},
        {"~", "/home/ada"},
        {"~/", "/home/ada"},
        {"~/.local/share/", "/home/ada/.local/share"},
        {"/srv//data/", "/srv/data"},
        {" /srv/data ", "/srv/data"},
        {".config", "/home/ada/work/.config"},
        {"../notes", "/home/ada/notes"},
        {"~ada", "/home/ada/work/~ada"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FolderChooserModel::resolve(QString::fromUtf8(c.typed), QStringLiteral("/home/ada/work"),
                                              QStringLiteral("/home/ada")),
                  QString::fromUtf8(c.resolved))
            << c.typed;
}

// A folder the user cannot read (mode 000) showed as an empty one. It is listed in its parent,
// and shown, it says that it could not be read; an empty folder is readable and empty. Read as
// an ordinary user: root reads the folder all the same (in a home that user reaches).
TEST_F(SettingsViewModelTest, TheChooserSaysWhenAFolderCannotBeRead)
{
    const TempHome reachable(TempHome::ReachedBy::OtherUserToo);
    const QString locked = reachable.makeDir(QStringLiteral("Shelf/locked"));
    reachable.makeDir(QStringLiteral("Shelf/locked/inside"));
    reachable.makeDir(QStringLiteral("Shelf/empty"));
    struct Reopen {
        QString folder;
        ~Reopen() { ::chmod(QFile::encodeName(folder).constData(), 0755); }
    } reopen{locked};
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    FolderChooserModel chooser;
    const struct {
        QString folder;
        bool readable;
        QStringList subfolders;
    } cases[] = {
        {reachable.filePath(QStringLiteral("Shelf")), true, {QStringLiteral("empty"), QStringLiteral("locked")}},
        {locked, false, {}},
        {reachable.filePath(QStringLiteral("Shelf/empty")), true, {}},
    };
    AsOrdinaryUser reader(reachable.path(), reachable.filePath(QStringLiteral("Shelf")));
    ASSERT_TRUE(reader.holds()) << reader.problem().toStdString();
    for (const auto &c : cases) {
        chooser.setFolder(c.folder);
        EXPECT_EQ(chooser.folder(), c.folder);
        EXPECT_EQ(chooser.readable(), c.readable) << c.folder.toStdString();
        EXPECT_EQ(chooser.subfolders(), c.subfolders) << c.folder.toStdString();
    }
}

TEST_F(SettingsViewModelTest, TheChooserListsHiddenFoldersAndTakesATypedFolderAsItIs)
{
    home.makeDir(QStringLiteral(".var/app/org.example.Pine/cache"));
    home.makeDir(QStringLiteral("Documents"));
    home.writeFile(QStringLiteral("notes.txt"));
    FolderChooserModel chooser;
    EXPECT_EQ(chooser.folder(), home.path());
    // The temporary home also holds .config and .local; names sort as people read them.
    EXPECT_EQ(chooser.subfolders(), (QStringList{QStringLiteral(".config"), QStringLiteral(".local"),
                                                 QStringLiteral(".var"), QStringLiteral("Documents")}));
    EXPECT_EQ(chooser.chosenFolder(), home.path()) << "with no row picked, the folder on show";

    chooser.setPicked(chooser.childPath(QStringLiteral("Documents")));
    EXPECT_EQ(chooser.chosenFolder(), home.filePath(QStringLiteral("Documents")));

    // Typing a path opens it, drops the pick, and makes that folder the choice (and says so).
    QSignalSpy choice(&chooser, &FolderChooserModel::choiceChanged);
    EXPECT_TRUE(chooser.openTyped(QStringLiteral("~/.var/app/org.example.Pine")));
    EXPECT_EQ(choice.count(), 1);
    EXPECT_EQ(chooser.chosenFolder(), home.filePath(QStringLiteral(".var/app/org.example.Pine")));
    EXPECT_TRUE(chooser.canChoose());
    EXPECT_EQ(chooser.subfolders(), QStringList{QStringLiteral("cache")});

    // What is not a folder changes nothing.
    for (const QString &typed : {QStringLiteral("~/notes.txt"), QStringLiteral("~/missing"), QString()})
        EXPECT_FALSE(chooser.openTyped(typed)) << typed.toStdString();
    EXPECT_EQ(chooser.folder(), home.filePath(QStringLiteral(".var/app/org.example.Pine")));

    choice.clear();
    chooser.goUp();
    EXPECT_EQ(choice.count(), 1) << "another folder on show, with no pick, is another choice";
    chooser.goUp();
    EXPECT_EQ(chooser.folder(), home.filePath(QStringLiteral(".var")));
}
