#include "core/services/Preferences.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/ImmutableFlag.h"
#include "tests/support/PreferencesClient.h"
#include "tests/support/TempHome.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class PreferencesTest : public TempHomeTest {};

TEST_F(PreferencesTest, ValuesKeepTheirTypes)
{
    auto &prefs = Preferences::shared();
    EXPECT_TRUE(prefs.storePath().startsWith(home.path()));

    prefs.setValue(QStringLiteral("bytes"), qint64(5'000'000'000));
    prefs.setValue(QStringLiteral("text"), QStringLiteral("12345"));
    prefs.setValue(QStringLiteral("flag"), false);
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1'700'000'000'123);
    prefs.setValue(QStringLiteral("when"), when);

    EXPECT_EQ(prefs.int64Value(QStringLiteral("bytes")), 5'000'000'000);
    EXPECT_EQ(prefs.int64Value(QStringLiteral("text")), 0) << "a stored text is never parsed as a number";
    EXPECT_FALSE(prefs.boolValue(QStringLiteral("text"), true));
    EXPECT_FALSE(prefs.boolValue(QStringLiteral("flag"), true));
    EXPECT_TRUE(prefs.boolValue(QStringLiteral("absent"), true));
    EXPECT_EQ(prefs.int64Value(QStringLiteral("absent"), 7), 7);
    EXPECT_EQ(prefs.stringValue(QStringLiteral("text")), QStringLiteral("12345"));
    EXPECT_FALSE(prefs.stringValue(QStringLiteral("bytes")).has_value());
    EXPECT_EQ(prefs.dateValue(QStringLiteral("when")), when);

    // Everything survives a reopen of the store, types included.
    prefs.reload();
    EXPECT_EQ(prefs.value(QStringLiteral("bytes")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(prefs.value(QStringLiteral("flag")).typeId(), QMetaType::Bool);
    EXPECT_EQ(prefs.dateValue(QStringLiteral("when")), when);
    EXPECT_EQ(prefs.stringValue(QStringLiteral("text")), QStringLiteral("12345"));
}

TEST_F(PreferencesTest, WritesBumpTheRevisionAndRemoveForgets)
{
    auto &prefs = Preferences::shared();
    const quint64 before = prefs.revision();
    prefs.setValue(QStringLiteral("k"), 1);
    EXPECT_GT(prefs.revision(), before);
    prefs.remove(QStringLiteral("k"));
    EXPECT_FALSE(prefs.contains(QStringLiteral("k")));
}

TEST_F(PreferencesTest, ACorruptStoreReadsAsEmpty)
{
    const QString path = Preferences::defaultStorePath();
    home.writeFile(path.mid(home.path().size() + 1), QByteArray("garbage that is not a store"));
    Preferences::shared().reload();
    EXPECT_FALSE(Preferences::shared().contains(QStringLiteral("anything")));
    Preferences::shared().setValue(QStringLiteral("x"), true);
    EXPECT_TRUE(Preferences::shared().boolValue(QStringLiteral("x")));
}

TEST_F(PreferencesTest, AnUnreadableStoreIsKeptAsideBeforeTheFirstWrite)
{
    const QString path = Preferences::defaultStorePath();
    const QByteArray unreadable("TBKP but not what a store holds: the user's exclusions were in here");
    home.writeFile(path.mid(home.path().size() + 1), unreadable);
    Preferences::shared().reload();
    const QStringList before = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);

    testing::internal::CaptureStdout();
    Preferences::shared().setValue(QStringLiteral("x"), true);
    Preferences::shared().setValue(QStringLiteral("y"), 2);
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());

    QStringList kept = QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : before)
        kept.removeAll(name);
    ASSERT_EQ(kept.size(), 1) << out.toStdString();
    const QString keptPath = QFileInfo(path).path() + u'/' + kept.first();
    EXPECT_TRUE(kept.first().startsWith(QFileInfo(path).fileName()));
    EXPECT_TRUE(kept.first().contains(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")))) << kept.first().toStdString();
    QFile keptFile(keptPath);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), unreadable);
    EXPECT_EQ(out.count(u'\n'), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(keptPath)) << out.toStdString();

    // The new store holds what was written since, and reads back after a reopen.
    Preferences::shared().reload();
    EXPECT_TRUE(Preferences::shared().boolValue(QStringLiteral("x")));
    EXPECT_EQ(Preferences::shared().int64Value(QStringLiteral("y")), 2);
}

// Every write replaces the file whole with one that begins with the store's mark: an empty file
// was cut short by someone else, and is kept aside like any other damage. Only a missing one is
// an empty store.
TEST_F(PreferencesTest, AMissingStoreIsEmptyAndAnEmptyFileIsDamage)
{
    const QString path = Preferences::defaultStorePath();
    home.writeFile(path.mid(home.path().size() + 1), QByteArray());
    Preferences::shared().reload();
    ASSERT_TRUE(Preferences::shared().damage().has_value());
    EXPECT_EQ(Preferences::shared().damage()->reason, QStringLiteral("it is empty"));
    EXPECT_TRUE(Preferences::shared().keepDamagedAside());
    ASSERT_TRUE(Preferences::shared().damage().has_value());
    const QString aside = Preferences::shared().damage()->keptAside;
    EXPECT_TRUE(aside.startsWith(path + QStringLiteral(".unreadable-"))) << aside.toStdString();
    EXPECT_EQ(QFileInfo(aside).size(), 0);
    ASSERT_TRUE(QFile::remove(aside));
    ASSERT_TRUE(QFile::remove(path));

    for (int round = 0; round < 2; ++round) {
        Preferences::shared().reload();
        testing::internal::CaptureStdout();
        Preferences::shared().setValue(QStringLiteral("x"), round);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string());
        EXPECT_EQ(QDir(QFileInfo(path).path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QFileInfo(path).fileName()});
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A store is small: a file larger than any store is damage, found from its size on the opened
// file without reading it (what is read is counted on a second descriptor of the same opening),
// and kept aside; one at the bound is read. No change makes a store larger than the bound.
TEST_F(PreferencesTest, AStoreLargerThanTheBoundIsDamageFoundWithoutReadingIt)
{
    auto &prefs = Preferences::shared();
    const QString store = prefs.storePath();
    int counter = -1;
    struct Opener {
        int &counter;
        ~Opener()
        {
            Preferences::shared().setStoreOpener({});
            if (counter >= 0)
                ::close(counter);
        }
    } opener{counter};
    prefs.setStoreOpener([&counter](const QByteArray &path) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (counter >= 0)
            ::close(counter);
        counter = fd >= 0 ? ::dup(fd) : -1;
        return fd;
    });
    const auto bytesRead = [&counter] { return counter >= 0 ? qint64(::lseek(counter, 0, SEEK_CUR)) : -1; };

    ASSERT_TRUE(prefs.setValue(QStringLiteral("k"), 1));
    ASSERT_TRUE(QFile::resize(store, Preferences::maxStoreBytes));
    EXPECT_EQ(prefs.int64Value(QStringLiteral("k")), 1) << "a store at the bound is read";
    EXPECT_FALSE(prefs.damage().has_value());
    EXPECT_EQ(bytesRead(), Preferences::maxStoreBytes);

    ASSERT_TRUE(QFile::resize(store, Preferences::maxStoreBytes + 1));
    const std::optional<Preferences::Damage> damage = prefs.damage();
    ASSERT_TRUE(damage.has_value());
    EXPECT_TRUE(damage->reason.contains(QStringLiteral("larger"))) << damage->reason.toStdString();
    EXPECT_EQ(bytesRead(), 0) << "nothing of it was read";
    EXPECT_FALSE(prefs.contains(QStringLiteral("k")));
    testing::internal::CaptureStdout();
    EXPECT_TRUE(prefs.keepDamagedAside());
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(prefs.damage().has_value());
    const QString aside = prefs.damage()->keptAside;
    EXPECT_TRUE(aside.startsWith(store + QStringLiteral(".unreadable-"))) << aside.toStdString();
    EXPECT_EQ(QFileInfo(aside).size(), Preferences::maxStoreBytes + 1);

    // A value that would make the store larger than the bound is refused, and the store stays.
    const quint64 revision = prefs.revision();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(prefs.setValue(QStringLiteral("large"), QString(Preferences::maxStoreBytes / 2, u'x')));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(out.startsWith(QStringLiteral("Failed to save preferences: "))) << out.toStdString();
    EXPECT_FALSE(prefs.contains(QStringLiteral("large")));
    EXPECT_LE(QFileInfo(store).size(), Preferences::maxStoreBytes);
    EXPECT_EQ(prefs.revision(), revision);
    EXPECT_EQ(prefs.damage()->keptAside, aside) << "the record of the damaged file stays";

    // Refused as the first change after damage, it still leaves the record of the kept file.
    ASSERT_TRUE(QFile::resize(store, Preferences::maxStoreBytes + 1));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(prefs.setValue(QStringLiteral("large"), QString(Preferences::maxStoreBytes / 2, u'x')));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(prefs.damage().has_value());
    EXPECT_TRUE(prefs.damage()->keptAside.startsWith(store + QStringLiteral(".unreadable-")));
    EXPECT_NE(prefs.damage()->keptAside, aside);
}

// Another instance of the program writes the same file: every read shows what the file holds
// at that moment, and a change of this process keeps what the other one stored.
TEST_F(PreferencesTest, ReadsAndChangesFollowWhatAnotherProcessStored)
{
    auto &prefs = Preferences::shared();
    prefs.setValue(QStringLiteral("mine"), 1);
    EXPECT_FALSE(prefs.contains(QStringLiteral("theirs")));
    const quint64 before = prefs.revision();

    for (const QString &text : {QStringLiteral("first"), QStringLiteral("second"), QStringLiteral("third")}) {
        ASSERT_EQ(runPreferencesClient({QStringLiteral("set-text"), QStringLiteral("theirs"), text}), 0);
        EXPECT_EQ(prefs.stringValue(QStringLiteral("theirs")), text) << "read after the other process wrote";
    }
    EXPECT_GT(prefs.revision(), before);

    EXPECT_TRUE(prefs.setValue(QStringLiteral("mine"), 2));
    EXPECT_TRUE(prefs.remove(QStringLiteral("gone")));
    EXPECT_EQ(prefs.stringValue(QStringLiteral("theirs")), QStringLiteral("third")) << "our write kept theirs";
    prefs.reload();
    EXPECT_EQ(prefs.stringValue(QStringLiteral("theirs")), QStringLiteral("third"));
    EXPECT_EQ(prefs.int64Value(QStringLiteral("mine")), 2);

    // The file removed by someone else reads as an empty store, and the next write starts it.
    ASSERT_TRUE(QFile::remove(prefs.storePath()));
    EXPECT_FALSE(prefs.contains(QStringLiteral("theirs")));
    EXPECT_TRUE(prefs.setValue(QStringLiteral("mine"), 3));
    EXPECT_EQ(prefs.int64Value(QStringLiteral("mine")), 3);
}

TEST_F(PreferencesTest, ALockLeftByADeadProcessIsTakenOver)
{
    auto &prefs = Preferences::shared();
    ASSERT_TRUE(prefs.setValue(QStringLiteral("k"), 1));
    auto client = startPreferencesClient({QStringLiteral("hold-lock-and-die")});
    client->waitForFinished(-1);
    ASSERT_EQ(client->exitStatus(), QProcess::CrashExit);
    ASSERT_TRUE(QFile::exists(prefs.lockPath())) << "the dead process left its lock";

    testing::internal::CaptureStdout();
    EXPECT_TRUE(prefs.setValue(QStringLiteral("k"), 2));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string());
    EXPECT_EQ(prefs.int64Value(QStringLiteral("k")), 2);
    EXPECT_FALSE(QFile::exists(prefs.lockPath()));
}

// A lock that a running instance holds is waited for a few seconds only, never for ever: the
// change is refused with a line that names the process holding it, and goes through once that
// process lets the lock go. The change is another instance's, so that one that waits too long
// fails the test rather than hang it. This test alone measures time, and only against bounds
// that load cannot break: the change waits out the store's bound before it gives up (the clock
// starts before the client does), and is refused within half a minute, so that a change that
// waits a minute fails, while a machine whose processors are all busy still has several times
// what it needs to start the client and wait out the bound.
TEST_F(PreferencesTest, ALockThatALiveProcessHoldsRefusesTheChangeAndNamesTheProcess)
{
    constexpr int refusedWithinMs = 30'000;
    auto &prefs = Preferences::shared();
    ASSERT_TRUE(prefs.setValue(QStringLiteral("k"), QStringLiteral("before")));
    auto holder = startPreferencesClient({QStringLiteral("hold-lock")});
    while (!holder->canReadLine())
        ASSERT_TRUE(holder->waitForReadyRead(-1)) << "the holder ended before it held the lock";
    ASSERT_EQ(holder->readLine().trimmed(), QByteArray("held"));

    QElapsedTimer waited;
    waited.start();
    auto change = startPreferencesClient({QStringLiteral("set-text"), QStringLiteral("k"), QStringLiteral("after")});
    if (!returnsWithin(*change, refusedWithinMs))
        FAIL() << "the change waited for the lock more than " << refusedWithinMs << " ms (the store waits up to "
               << Preferences::lockWaitMs << " ms)";
    EXPECT_GE(waited.elapsed(), Preferences::lockWaitMs) << "the change gave up before the store's bound";
    const QString out = QString::fromLocal8Bit(change->readAllStandardOutput());
    EXPECT_EQ(change->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(change->exitCode(), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(prefs.lockPath() + QStringLiteral(" is held by process ") + QString::number(holder->processId())
                             + u'\n'))
        << out.toStdString();
    EXPECT_EQ(prefs.stringValue(QStringLiteral("k")), QStringLiteral("before"));

    holder->closeWriteChannel();
    ASSERT_EQ(finishPreferencesClient(*holder), 0);
    EXPECT_TRUE(prefs.setValue(QStringLiteral("k"), QStringLiteral("after")));
    EXPECT_EQ(prefs.stringValue(QStringLiteral("k")), QStringLiteral("after"));
}

// A stale lock of the user's own that they may not read or write, or anything else in the lock's
// place, never holds a change for ever (QLockFile alone retries for ever): the change is made or
// refused with the reason, and so is the lifetime total after a clean-up. Run as the home's owner,
// an ordinary user: root could write the lock whatever its mode (as root, the home is another
// user's, where that user reaches it).
struct LockCase {
    const char *name;
    std::function<void(const QString &lock, const TempHome &home)> arrange;
    bool stored;
    const char *why; // in the refusal's line
};

void PrintTo(const LockCase &c, std::ostream *os) { *os << c.name; }

void leaveStaleLock()
{
    auto client = startPreferencesClient({QStringLiteral("hold-lock-and-die")});
    client->waitForFinished(-1);
    ASSERT_EQ(client->exitStatus(), QProcess::CrashExit);
}

class LockInTheWayTest : public TempHomeTest, public ::testing::WithParamInterface<LockCase>
{
protected:
    LockInTheWayTest()
        : TempHomeTest(TempHome::ReachedBy::OtherUserToo)
    {
    }
};

TEST_P(LockInTheWayTest, AChangeIsMadeOrRefusedWithItsReason)
{
    auto &prefs = Preferences::shared();
    ASSERT_TRUE(prefs.setValue(QStringLiteral("k"), QStringLiteral("before")));
    const QString lock = prefs.lockPath();
    GetParam().arrange(lock, home);

    struct Change {
        QStringList arguments;
        std::function<bool()> stored;
    };
    const Change changes[] = {
        {{QStringLiteral("set-text"), QStringLiteral("k"), QStringLiteral("after")},
         [&] { return prefs.stringValue(QStringLiteral("k")) == QStringLiteral("after"); }},
        {{QStringLiteral("record-reclaimed"), QStringLiteral("4096"), QStringLiteral("1")},
         [&] { return prefs.int64Value(QStringLiteral("historicalLifetimeBytesReclaimed")) == 4096; }},
        {{QStringLiteral("add-exclusions"), home.path() + QStringLiteral("/Kept"), QStringLiteral("1")},
         [&] { return prefs.stringValue(QStringLiteral("customExclusionsJSON")).has_value(); }},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.arguments.join(u' ').toStdString());
        auto client = startPreferencesClientAsOwner(home.path(), change.arguments);
        if (!client->waitForStarted(-1))
            FAIL() << "the client did not start: " << client->errorString().toStdString();
        if (!returnsAtAll(*client))
            FAIL() << "the change did not return";
        const QString out = QString::fromLocal8Bit(client->readAllStandardOutput());
        ASSERT_EQ(client->exitStatus(), QProcess::NormalExit);
        if (GetParam().stored) {
            EXPECT_EQ(client->exitCode(), 0) << out.toStdString();
            EXPECT_TRUE(change.stored());
        } else {
            EXPECT_EQ(client->exitCode(), 1);
            EXPECT_FALSE(change.stored());
            EXPECT_TRUE(out.contains(lock + QString::fromUtf8(GetParam().why))) << out.toStdString();
        }
    }
    if (!GetParam().stored) {
        EXPECT_TRUE(QFileInfo(lock).isSymLink() || QFileInfo::exists(lock)) << "what is in the way stays";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, LockInTheWayTest,
    ::testing::Values(
        LockCase{"StaleAndReadOnly",
                 [](const QString &lock, const TempHome &) {
                     leaveStaleLock();
                     ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0444), 0);
                 },
                 true, ""},
        LockCase{"StaleAndModeNone",
                 [](const QString &lock, const TempHome &) {
                     leaveStaleLock();
                     ASSERT_EQ(::chmod(QFile::encodeName(lock).constData(), 0), 0);
                 },
                 true, ""},
        LockCase{"DanglingLink",
                 [](const QString &lock, const TempHome &home) {
                     ASSERT_EQ(::symlink(QFile::encodeName(home.filePath(QStringLiteral("nothing"))).constData(),
                                         QFile::encodeName(lock).constData()),
                               0);
                 },
                 false, " is a link, not a lock file"},
        LockCase{"LinkToAnotherFile",
                 [](const QString &lock, const TempHome &home) {
                     const QString other = home.writeFile(QStringLiteral("other.txt"), "12345\nanother\n\n");
                     ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), QFile::encodeName(lock).constData()), 0);
                 },
                 false, " is a link, not a lock file"},
        LockCase{"Fifo",
                 [](const QString &lock, const TempHome &) {
                     ASSERT_EQ(::mkfifo(QFile::encodeName(lock).constData(), 0600), 0);
                 },
                 false, " is a FIFO, not a lock file"},
        LockCase{"Folder",
                 [](const QString &lock, const TempHome &) { ASSERT_TRUE(QDir().mkpath(lock)); },
                 false, " is a folder, not a lock file"}),
    [](const ::testing::TestParamInfo<LockCase> &info) { return std::string(info.param.name); });

// A write that cannot be made says so, in its result and in one line, and leaves the stored
// values as they were; once the obstacle is gone, writes work again.
TEST_F(PreferencesTest, AWriteThatFailsIsReportedAndChangesNothing)
{
    auto &prefs = Preferences::shared();
    const QString store = prefs.storePath();
    const QString folder = QFileInfo(store).path();
    const bool root = ::geteuid() == 0;

    struct Case {
        const char *name;
        // Sets the obstacle up; returns what undoes it, or nothing where it cannot be made.
        std::function<std::function<void()>()> block;
        bool storedStays; // the stored values still read (the file is still there)
    };
    // Root writes whatever the permissions say: the immutable flag stops it instead.
    const auto readOnly = [&](const QString &path, QFileDevice::Permissions blocked,
                              QFileDevice::Permissions restored) -> std::function<void()> {
        if (root) {
            auto flag = std::make_shared<ImmutableFlag>(path);
            if (!flag->isSet())
                return {};
            return [flag]() mutable { flag.reset(); };
        }
        QFile::setPermissions(path, blocked);
        return [path, restored] { QFile::setPermissions(path, restored); };
    };
    const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const Case cases[] = {
        {"a store file the user cannot write", [&] { return readOnly(store, QFileDevice::ReadOwner, owner); }, true},
        {"a folder the user cannot write",
         [&] { return readOnly(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner, owner | QFileDevice::ExeOwner); },
         true},
        {"a file where the folder should be",
         [&]() -> std::function<void()> {
             const QString aside = folder + QStringLiteral(".aside");
             if (!QFile::rename(folder, aside))
                 return {};
             home.writeFile(folder.mid(home.path().size() + 1), "not a folder");
             return [folder, aside] {
                 QFile::remove(folder);
                 QFile::rename(aside, folder);
             };
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(prefs.setValue(QStringLiteral("k"), 1));
        const std::function<void()> unblock = c.block();
        if (!unblock) {
            std::cout << "[  SKIPPED ] " << c.name << ": cannot be made here" << std::endl;
            continue;
        }
        testing::internal::CaptureStdout();
        EXPECT_FALSE(prefs.setValue(QStringLiteral("k"), 2));
        EXPECT_FALSE(prefs.remove(QStringLiteral("k")));
        const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
        EXPECT_EQ(out.count(u'\n'), 1) << out.toStdString();
        EXPECT_TRUE(out.startsWith(QStringLiteral("Failed to save preferences: "))) << out.toStdString();
        if (c.storedStays)
            EXPECT_EQ(prefs.int64Value(QStringLiteral("k")), 1) << "nothing changed";
        else
            EXPECT_FALSE(prefs.contains(QStringLiteral("k"))) << "no store reads as empty";

        unblock();
        EXPECT_EQ(prefs.int64Value(QStringLiteral("k")), 1);
        testing::internal::CaptureStdout();
        EXPECT_TRUE(prefs.setValue(QStringLiteral("k"), 3));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), std::string());
        EXPECT_EQ(prefs.int64Value(QStringLiteral("k")), 3);
    }
}

} // namespace
