// A preferences file that another program damaged must not read as an empty exclusion list:
// the folders the user protected would be removed by the next clean-up. While the list is not
// known nothing is removed, the refusal names the file, and the user goes on with an empty list
// only by choice. A store that is truly empty is no such case.
#include "core/engines/CacheEngine.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileRemover.h"
#include "core/services/Preferences.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/Exclusions.h"
#include "tests/support/Fifos.h"
#include "tests/support/ImmutableFlag.h"
#include "tests/support/PreferencesClient.h"
#include "tests/support/TempHome.h"
#include "tests/support/UnmountedDrive.h"
#include "tests/support/UntouchableBackend.h"
#include "viewmodels/shell/SettingsViewModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Opens the store as an ordinary user would: a file without the owner's read bit cannot be
// opened, also when the test runs as root (who may read anything).
int openAsItsOwner(const QByteArray &path)
{
    struct stat st{};
    if (::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IRUSR) == 0) {
        errno = EACCES;
        return -1;
    }
    return ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

// The seam for as long as a test runs.
struct OwnerPermissions {
    OwnerPermissions() { Preferences::shared().setStoreOpener(openAsItsOwner); }
    ~OwnerPermissions() { Preferences::shared().setStoreOpener({}); }
};

struct DamageCase {
    const char *name;
    std::function<void(const QString &store)> damage;
};

void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }


// Whatever was kept aside: files, and FIFOs and sockets too.
QStringList keptAside(const QString &store)
{
    const QFileInfo info(store);
    return QDir(info.path()).entryList({info.fileName() + QStringLiteral(".unreadable-*")},
                                       QDir::Files | QDir::System | QDir::Hidden);
}

// A socket file at `path`, as a program that listens there leaves it. It is bound through the
// folder's descriptor, so that a temporary home of any length (a long TMPDIR) fits the socket
// address.
void makeSocket(const QString &path)
{
    const QFileInfo info(path);
    const int folder = ::open(QFile::encodeName(info.path()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(folder, 0) << info.path().toStdString();
    const QByteArray encoded = "/proc/self/fd/" + QByteArray::number(folder) + '/' + QFile::encodeName(info.fileName());
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool fits = size_t(encoded.size()) < sizeof(address.sun_path);
    if (fits)
        std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int bound = fd >= 0 && fits ? ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) : -1;
    const int bindError = errno;
    if (fd >= 0)
        ::close(fd);
    ::close(folder);
    ASSERT_TRUE(fits) << encoded.constData();
    ASSERT_EQ(bound, 0) << std::strerror(bindError);
}

class DamagedStoreTest : public TempHomeTest, public ::testing::WithParamInterface<DamageCase>
{
protected:
    OwnerPermissions permissions;
    QString caches() const { return home.filePath(QStringLiteral("Library/Caches")); }
};

TEST_P(DamagedStoreTest, NothingIsRemovedUntilTheUserGoesOnWithAnEmptyList)
{
    const QString protectedFolder = home.makeDir(QStringLiteral("Library/Caches/com.example.junk/keepInside"));
    const QString protectedFile = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.junk/keepInside/data"), 4000);
    const QString junk = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.junk/junk"), 4000);
    setExclusions({protectedFolder});
    ASSERT_FALSE(ExclusionManager::shared().unknownReason().has_value());
    CacheEngine engine(home.path());
    const QList<CacheCategory> records = engine.scanUserCaches(caches(), CacheCategory::Group::userCache);
    ASSERT_EQ(records.size(), 1);

    const QString store = Preferences::shared().storePath();
    GetParam().damage(store);
    ASSERT_FALSE(HasFatalFailure()) << "the damage could not be made";

    // The clean-up removes nothing and says why, naming where the damaged file is kept. Nothing
    // waits on what stands at the store's path (a FIFO is given a writer should it wait all the
    // same, so that the test fails rather than hang).
    QFuture<RemovalResult> cleaning = engine.clean(records);
    ASSERT_TRUE(finishesWithoutAWriter({store}, cleaning)) << "the clean-up waited on what stands at the store's path";
    const RemovalResult cleaned = cleaning.result();
    EXPECT_TRUE(QFile::exists(protectedFile));
    EXPECT_TRUE(QFile::exists(junk)) << "any item might hold an excluded folder";
    EXPECT_EQ(cleaned.bytesFreed, 0);
    ASSERT_FALSE(cleaned.failures.isEmpty());
    const QStringList aside = keptAside(store);
    ASSERT_EQ(aside.size(), 1) << "the damaged file is kept aside at once";
    const QString asidePath = QFileInfo(store).path() + u'/' + aside.first();
    for (const RemovalFailure &failure : cleaned.failures) {
        EXPECT_FALSE(failure.gone);
        EXPECT_TRUE(failure.message.contains(asidePath)) << failure.message.toStdString();
    }

    // The removal gate refuses the protected item and every other one, touching nothing.
    for (const QString &path : {protectedFile, junk}) {
        const std::optional<RemovalError> refused = FileRemover::removeItem(path, true, untouchableBackend());
        ASSERT_TRUE(refused.has_value()) << path.toStdString();
        ASSERT_TRUE(refused->refusal().has_value());
        EXPECT_EQ(refused->refusal()->errorCase(), FileRemoverError::Case::exclusionsUnknown);
        EXPECT_TRUE(refused->description().contains(asidePath)) << refused->description().toStdString();
    }
    EXPECT_TRUE(FileRemover::validateDeletionTarget(junk).has_value());

    // A change of another preference keeps the list unknown: it is no choice about the list.
    EXPECT_TRUE(Preferences::shared().setValue(QStringLiteral("moveToTrash"), true));
    EXPECT_TRUE(ExclusionManager::shared().unknownReason().has_value());

    // The settings window says so, and where the damaged copy is; going on is the user's choice.
    SettingsViewModel settings;
    settings.loadExclusions();
    EXPECT_TRUE(settings.storedExclusionsUnreadable());
    EXPECT_TRUE(settings.customExclusions().isEmpty());
    EXPECT_TRUE(settings.unreadableExclusionsText().contains(asidePath)) << settings.unreadableExclusionsText().toStdString();
    EXPECT_TRUE(settings.goOnWithEmptyList());
    EXPECT_FALSE(settings.storedExclusionsUnreadable());
    EXPECT_TRUE(settings.unreadableExclusionsText().isEmpty());
    EXPECT_FALSE(ExclusionManager::shared().unknownReason().has_value());
    EXPECT_EQ(keptAside(store), aside) << "the damaged copy stays where the words said";

    // Chosen: the clean-up runs again.
    QFuture<RemovalResult> again = engine.clean(records);
    again.waitForFinished();
    EXPECT_TRUE(again.result().removedAll());
    EXPECT_FALSE(QFile::exists(junk));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, DamagedStoreTest,
    ::testing::Values(
        DamageCase{"Garbage",
                   [](const QString &store) {
                       QFile file(store);
                       ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                       file.write("not what a preferences file holds");
                   }},
        DamageCase{"TruncatedToNothing", [](const QString &store) { ASSERT_TRUE(QFile::resize(store, 0)); }},
        DamageCase{"ModeNone",
                   [](const QString &store) { ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0), 0); }},
        DamageCase{"Fifo",
                   [](const QString &store) {
                       ASSERT_TRUE(QFile::remove(store));
                       ASSERT_EQ(::mkfifo(QFile::encodeName(store).constData(), 0600), 0);
                   }},
        DamageCase{"Socket",
                   [](const QString &store) {
                       ASSERT_TRUE(QFile::remove(store));
                       makeSocket(store);
                   }},
        // A store as written, then grown past what any store holds (a hole costs no disk).
        DamageCase{"PaddedPastTheBound",
                   [](const QString &store) { ASSERT_TRUE(QFile::resize(store, Preferences::maxStoreBytes + 1)); }},
        DamageCase{"LinkToALargeFile",
                   [](const QString &store) {
                       const QString large = QFileInfo(store).path() + QStringLiteral("/../large");
                       ASSERT_TRUE(QFile::rename(store, large));
                       ASSERT_TRUE(QFile::resize(large, Preferences::maxStoreBytes + 1));
                       ASSERT_TRUE(QFile::link(large, store));
                   }}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

// Something on the way hides the store the user has: a link that leads nowhere (at the store's
// path, or the store's folder or the whole configuration folder linked into a drive that is not
// mounted), or a file where the folder should be. That is no first launch: the list is not known,
// nothing is removed, the words name what stands there, nothing is made through the link or in
// its place, and once it is put right the stored list holds again.
struct HiddenCase {
    const char *name;
    // Hides the store; returns the path named as standing in the way.
    std::function<QString(const TempHome &home, const QString &store)> hide;
    // Puts it right, as mounting the drive or restoring the folder would.
    std::function<void(const TempHome &home, const QString &store)> putRight;
};

void PrintTo(const HiddenCase &c, std::ostream *os) { *os << c.name; }

QString folderOf(const QString &path) { return QFileInfo(path).path(); }

class HiddenStoreTest : public TempHomeTest, public ::testing::WithParamInterface<HiddenCase>
{
protected:
    OwnerPermissions permissions;
};

TEST_P(HiddenStoreTest, NothingIsRemovedAndNothingMadeUntilWhatHidesTheStoreIsPutRight)
{
    const QString keptFolder = home.makeDir(QStringLiteral("Library/Caches/com.example.junk/keepInside"));
    const QString keptFile = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.junk/keepInside/data"), 4000);
    const QString junk = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.junk/junk"), 4000);
    setExclusions({keptFolder});
    CacheEngine engine(home.path());
    const QList<CacheCategory> records =
        engine.scanUserCaches(home.filePath(QStringLiteral("Library/Caches")), CacheCategory::Group::userCache);
    ASSERT_EQ(records.size(), 1);
    const QString store = Preferences::shared().storePath();
    const QString named = GetParam().hide(home, store);

    QFuture<RemovalResult> cleaning = engine.clean(records);
    cleaning.waitForFinished();
    EXPECT_TRUE(QFile::exists(keptFile));
    EXPECT_TRUE(QFile::exists(junk));
    EXPECT_EQ(cleaning.result().bytesFreed, 0);
    ASSERT_FALSE(cleaning.result().failures.isEmpty());
    for (const RemovalFailure &failure : cleaning.result().failures)
        EXPECT_TRUE(failure.message.contains(named + QStringLiteral(" is "))) << failure.message.toStdString();
    const std::optional<RemovalError> refused = FileRemover::removeItem(junk, true, untouchableBackend());
    ASSERT_TRUE(refused.has_value() && refused->refusal().has_value());
    EXPECT_EQ(refused->refusal()->errorCase(), FileRemoverError::Case::exclusionsUnknown);

    // The settings window names what stands there and offers no going on: a list stored now
    // would be made through the link, or not at all.
    SettingsViewModel settings;
    settings.loadExclusions();
    EXPECT_TRUE(settings.storedExclusionsUnreadable());
    EXPECT_TRUE(settings.customExclusions().isEmpty());
    EXPECT_TRUE(settings.unreadableExclusionsText().contains(named + QStringLiteral(" is ")))
        << settings.unreadableExclusionsText().toStdString();
    EXPECT_FALSE(settings.canGoOnWithEmptyList());
    testing::internal::CaptureStdout();
    EXPECT_FALSE(settings.goOnWithEmptyList());
    EXPECT_FALSE(settings.addExclusion(home.filePath(QStringLiteral("Other"))));
    EXPECT_FALSE(Preferences::shared().setValue(QStringLiteral("moveToTrash"), false));
    const QString out = QString::fromStdString(testing::internal::GetCapturedStdout());
    EXPECT_TRUE(out.startsWith(QStringLiteral("Failed to save preferences: ") + named)) << out.toStdString();
    EXPECT_TRUE(ExclusionManager::shared().unknownReason().has_value());
    EXPECT_TRUE(keptAside(store).isEmpty());
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("Drive"))).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        << "nothing is made on the empty mount point";
    EXPECT_TRUE(QFileInfo(named).isSymLink() || QFileInfo(named).isFile()) << "what stands there stays";

    // Put right, the stored list holds again: the clean-up keeps the excluded folder alone.
    GetParam().putRight(home, store);
    settings.loadExclusions();
    EXPECT_FALSE(settings.storedExclusionsUnreadable());
    EXPECT_EQ(settings.customExclusions(), QStringList{keptFolder});
    QFuture<RemovalResult> again = engine.clean(records);
    again.waitForFinished();
    EXPECT_TRUE(QFile::exists(keptFile));
    EXPECT_FALSE(QFile::exists(junk));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HiddenStoreTest,
    ::testing::Values(
        HiddenCase{"StoreLinkedIntoAnUnmountedDrive",
                   [](const TempHome &home, const QString &store) { return linkIntoUnmountedDrive(home, store); },
                   [](const TempHome &home, const QString &store) { mountDrive(home, store); }},
        HiddenCase{"FolderLinkedIntoAnUnmountedDrive",
                   [](const TempHome &home, const QString &store) { return linkIntoUnmountedDrive(home, folderOf(store)); },
                   [](const TempHome &home, const QString &store) { mountDrive(home, folderOf(store)); }},
        HiddenCase{"ConfigurationLinkedIntoAnUnmountedDrive",
                   [](const TempHome &home, const QString &store) {
                       return linkIntoUnmountedDrive(home, folderOf(folderOf(store)));
                   },
                   [](const TempHome &home, const QString &store) { mountDrive(home, folderOf(folderOf(store))); }},
        HiddenCase{"FileWhereTheFolderShouldBe",
                   [](const TempHome &home, const QString &store) {
                       const QString folder = folderOf(store);
                       EXPECT_TRUE(QDir().rename(folder, home.filePath(QStringLiteral("Unmounted"))));
                       QFile file(folder);
                       EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                       return folder;
                   },
                   [](const TempHome &home, const QString &store) {
                       ASSERT_TRUE(QFile::remove(folderOf(store)));
                       ASSERT_TRUE(QDir().rename(home.filePath(QStringLiteral("Unmounted")), folderOf(store)));
                   }}),
    [](const ::testing::TestParamInfo<HiddenCase> &info) { return std::string(info.param.name); });

// The store was read, then moved away while the program runs (a read in between finds nothing
// there, as at a first launch), then hidden where it was. The running program finds what hides
// it as a new launch does: the next clean-up keeps the excluded folder and says why.
struct VanishedCase {
    const char *name;
    // What moves away: the store or a folder above it.
    std::function<QString(const QString &store)> moved;
    // What comes in its place: a link that leads nowhere, else a file.
    bool link;
};

void PrintTo(const VanishedCase &c, std::ostream *os) { *os << c.name; }

class VanishedStoreTest : public TempHomeTest, public ::testing::WithParamInterface<VanishedCase>
{
};

TEST_P(VanishedStoreTest, WhatThenHidesItIsFoundByTheRunningProgramAsByANewLaunch)
{
    const QString keptFile = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.junk/keepInside/data"), 4000);
    const QString junk = home.writeSizedFile(QStringLiteral("Library/Caches/com.example.junk/junk"), 4000);
    setExclusions({QFileInfo(keptFile).path()});
    CacheEngine engine(home.path());
    const QList<CacheCategory> records =
        engine.scanUserCaches(home.filePath(QStringLiteral("Library/Caches")), CacheCategory::Group::userCache);
    ASSERT_EQ(records.size(), 1);
    ASSERT_FALSE(ExclusionManager::shared().unknownReason().has_value());

    const QString moved = GetParam().moved(Preferences::shared().storePath());
    ASSERT_TRUE(QDir().rename(moved, home.filePath(QStringLiteral("Unmounted"))));
    EXPECT_FALSE(ExclusionManager::shared().unknownReason().has_value()) << "nothing there: a first launch's empty store";
    if (GetParam().link) {
        ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Drive/")) + QFileInfo(moved).fileName(), moved));
    } else {
        QFile file(moved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QFuture<RemovalResult> cleaning = engine.clean(records);
    cleaning.waitForFinished();
    EXPECT_TRUE(QFile::exists(keptFile));
    EXPECT_TRUE(QFile::exists(junk)) << "any item might hold an excluded folder";
    EXPECT_EQ(cleaning.result().bytesFreed, 0);
    ASSERT_FALSE(cleaning.result().failures.isEmpty());
    for (const RemovalFailure &failure : cleaning.result().failures)
        EXPECT_TRUE(failure.message.contains(moved + QStringLiteral(" is "))) << failure.message.toStdString();

    const std::optional<QString> running = ExclusionManager::shared().unknownReason();
    ASSERT_TRUE(running.has_value());
    auto launch = startPreferencesClient({QStringLiteral("exclusions-unknown")});
    ASSERT_EQ(finishPreferencesClient(*launch), 0);
    EXPECT_EQ(QString::fromUtf8(launch->readAllStandardOutput()).trimmed(), *running);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, VanishedStoreTest,
    ::testing::Values(VanishedCase{"FolderThenALinkThatLeadsNowhere", [](const QString &store) { return folderOf(store); }, true},
                      VanishedCase{"FolderThenAFileInItsPlace", [](const QString &store) { return folderOf(store); }, false},
                      VanishedCase{"StoreThenALinkThatLeadsNowhere", [](const QString &store) { return store; }, true},
                      VanishedCase{"ConfigurationThenALinkThatLeadsNowhere",
                                   [](const QString &store) { return folderOf(folderOf(store)); }, true}),
    [](const ::testing::TestParamInfo<VanishedCase> &info) { return std::string(info.param.name); });

// The store cannot be kept aside (its folder may not be written): the list stays unknown and
// the refusal names the store itself. Root writes any folder: an immutable one stops it too.
TEST_F(DamagedStoreTest, AStoreThatCannotBeKeptAsideIsNamedWhereItIs)
{
    setExclusions({home.makeDir(QStringLiteral("Kept"))});
    const QString store = Preferences::shared().storePath();
    ASSERT_TRUE(QFile::resize(store, 0));
    const QString folder = QFileInfo(store).path();
    std::optional<ImmutableFlag> frozen;
    if (::geteuid() == 0) {
        frozen.emplace(folder);
        if (!frozen->isSet())
            GTEST_SKIP() << "the immutable attribute cannot be set here, and root writes any folder";
    } else {
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0500), 0);
    }
    const std::optional<QString> reason = ExclusionManager::shared().unknownReason();
    const std::optional<FileRemoverError> refused = FileRemover::validateDeletionTarget(home.filePath(QStringLiteral("x")));
    frozen.reset();
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    ASSERT_TRUE(reason.has_value());
    EXPECT_TRUE(reason->contains(store)) << reason->toStdString();
    EXPECT_TRUE(reason->contains(QStringLiteral("it is empty"))) << reason->toStdString();
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->errorCase(), FileRemoverError::Case::exclusionsUnknown);
    EXPECT_TRUE(keptAside(store).isEmpty());
}

// No file at a first launch, a file with every exclusion removed, a file that never held the
// list: the list is known and empty, and removals run.
TEST_F(DamagedStoreTest, ATrulyEmptyStoreIsNoDamage)
{
    const QString store = Preferences::shared().storePath();
    const struct {
        const char *name;
        std::function<void()> arrange;
    } cases[] = {
        {"no file", [&] { QFile::remove(store); }},
        {"every exclusion removed", [&] { setExclusions({}); }},
        {"a store without the list", [&] {
             QFile::remove(store);
             Preferences::shared().setValue(QStringLiteral("moveToTrash"), true);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_FALSE(ExclusionManager::shared().unknownReason().has_value());
        EXPECT_FALSE(Preferences::shared().damage().has_value());
        EXPECT_FALSE(FileRemover::validateDeletionTarget(home.filePath(QStringLiteral("Library/Caches/x"))).has_value());
        SettingsViewModel settings;
        settings.loadExclusions();
        EXPECT_FALSE(settings.storedExclusionsUnreadable());
        EXPECT_TRUE(keptAside(store).isEmpty());
    }
}

// A list stored in a form that cannot be read is unknown too, and the refusal names the store.
TEST_F(DamagedStoreTest, AListThatCannotBeReadIsUnknown)
{
    const QString kept = home.makeDir(QStringLiteral("Kept"));
    for (const QVariant &value : {QVariant(QStringLiteral("not json")), QVariant(QString()), QVariant(qint64(3)),
                                  QVariant(QStringLiteral("[\"%1\", 3]").arg(kept))}) {
        SCOPED_TRACE(value.toString().toStdString());
        Preferences::shared().setValue(ExclusionManager::preferenceKey(), value);
        const std::optional<FileRemoverError> refused = FileRemover::validateDeletionTarget(kept + QStringLiteral("/f"));
        ASSERT_TRUE(refused.has_value());
        EXPECT_EQ(refused->errorCase(), FileRemoverError::Case::exclusionsUnknown);
        EXPECT_TRUE(refused->description().contains(Preferences::shared().storePath())) << refused->description().toStdString();
    }
}

} // namespace
