#include "core/services/Preferences.h"
#include "tests/support/TempHome.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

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

TEST_F(PreferencesTest, AnEmptyOrMissingStoreIsNoReasonToKeepAnythingAside)
{
    const QString path = Preferences::defaultStorePath();
    home.writeFile(path.mid(home.path().size() + 1), QByteArray());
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

} // namespace
