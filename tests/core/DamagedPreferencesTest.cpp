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
#include "tests/support/ImmutableFlag.h"
#include "tests/support/TempHome.h"
#include "tests/support/UntouchableBackend.h"
#include "viewmodels/shell/SettingsViewModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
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


QStringList keptAside(const QString &store)
{
    const QFileInfo info(store);
    return QDir(info.path()).entryList({info.fileName() + QStringLiteral(".unreadable-*")}, QDir::Files | QDir::Hidden);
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

    // The clean-up removes nothing and says why, naming where the damaged file is kept.
    QFuture<RemovalResult> cleaning = engine.clean(records);
    cleaning.waitForFinished();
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
                   [](const QString &store) { ASSERT_EQ(::chmod(QFile::encodeName(store).constData(), 0), 0); }}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return std::string(info.param.name); });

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
