/*
 * Tests the fixed maintenance task catalogue and the store of each task's last run date. The
 * catalogue tests pin down the task order, sample field values, the grouping by category, the
 * one-click subset, the exact category raw strings, and that every field counts in equality and
 * hashing. The last-run tests run in a temporary home, so preferences start empty. They check that
 * save writes only the current key, and that lastRunDate falls back through older prefixed keys in
 * a fixed order. Values that are not dates are skipped, and older keys are never touched.
 */
#include "core/models/MaintenanceTaskItem.h"
#include "core/services/MaintenanceLastRun.h"
#include "core/services/Preferences.h"
#include "tests/support/TempHome.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

using Category = MaintenanceTaskItem::TaskCategory;

// Keeps the catalogue's order, so comparing against a literal list checks both membership and
// order.
QStringList ids(const QList<MaintenanceTaskItem> &items)
{
    QStringList out;
    for (const MaintenanceTaskItem &item : items)
        out << item.id;
    return out;
}

TEST(MaintenanceTaskItemTest, TheCatalogueHoldsEightTasksInDisplayOrder)
{
    const QList<MaintenanceTaskItem> &catalogue = MaintenanceTaskItem::catalogue();
    EXPECT_EQ(ids(catalogue),
              QStringList({"free_ram", "thin_snapshots", "flush_dns", "rebuild_quicklook", "clean_diagnostics",
                           "rebuild_launch_services", "reindex_spotlight", "verify_disk_integrity"}));
    // Both calls return the same address, so catalogue hands out a reference to one shared list
    // rather than building a new one per call.
    EXPECT_EQ(&catalogue, &MaintenanceTaskItem::catalogue());

    const MaintenanceTaskItem &purge = catalogue.at(0);
    EXPECT_EQ(purge.title, QStringLiteral("Free Inactive RAM"));
    EXPECT_EQ(purge.systemImage, QStringLiteral("memorychip"));
    EXPECT_EQ(purge.color, QStringLiteral("purple"));
    EXPECT_EQ(purge.category, Category::memory);
    EXPECT_EQ(purge.estimatedDuration, QStringLiteral("Fast (~2s)"));
    EXPECT_TRUE(purge.description.startsWith(QStringLiteral("Forces the kernel to release")));

    const MaintenanceTaskItem &verify = catalogue.at(7);
    EXPECT_EQ(verify.title, QStringLiteral("Verify Startup Disk Integrity"));
    EXPECT_EQ(verify.color, QStringLiteral("mint"));
    EXPECT_FALSE(verify.isRecommended);
    EXPECT_FALSE(verify.isSafeForOneClick);

    QSet<QString> distinct;
    for (const MaintenanceTaskItem &item : catalogue) {
        distinct.insert(item.id);
        EXPECT_FALSE(item.description.isEmpty()) << item.id.toStdString();
        // find yields something that compares equal to the catalogue entry and tests false when
        // nothing matches, so it can be checked both ways.
        EXPECT_EQ(MaintenanceTaskItem::find(item.id), item);
    }
    EXPECT_EQ(distinct.size(), 8);
    // Lookup is case sensitive: the upper-case spelling of an existing id finds nothing.
    EXPECT_FALSE(MaintenanceTaskItem::find(QStringLiteral("FREE_RAM")));
}

TEST(MaintenanceTaskItemTest, OneClickTasksAreTheRecommendedSafeOnes)
{
    // The subset keeps catalogue order and stops before the last three tasks; the last one, for
    // example, is shown above to be neither recommended nor safe for one click.
    EXPECT_EQ(ids(MaintenanceTaskItem::oneClickTasks()),
              QStringList({"free_ram", "thin_snapshots", "flush_dns", "rebuild_quicklook", "clean_diagnostics"}));
}

TEST(MaintenanceTaskItemTest, CategoriesGroupTheCatalogue)
{
    // The hash's own order is irrelevant here, but each per-category list is built in catalogue
    // order, which the expected lists rely on.
    QHash<Category, QStringList> byCategory;
    for (const MaintenanceTaskItem &item : MaintenanceTaskItem::catalogue())
        byCategory[item.category] << item.id;
    EXPECT_EQ(byCategory.value(Category::memory), QStringList({"free_ram"}));
    EXPECT_EQ(byCategory.value(Category::storage),
              QStringList({"thin_snapshots", "clean_diagnostics", "verify_disk_integrity"}));
    EXPECT_EQ(byCategory.value(Category::system),
              QStringList({"rebuild_quicklook", "rebuild_launch_services", "reindex_spotlight"}));
    EXPECT_EQ(byCategory.value(Category::network), QStringList({"flush_dns"}));
}

TEST(MaintenanceTaskItemTest, CategoriesRoundTripThroughTheirExactRawValues)
{
    QStringList raw;
    // The order of allCategories fixes the order of the raw strings compared below.
    for (const Category category : MaintenanceTaskItem::allCategories()) {
        raw << MaintenanceTaskItem::rawValue(category);
        EXPECT_EQ(MaintenanceTaskItem::categoryFromRawValue(MaintenanceTaskItem::rawValue(category)), category);
    }
    EXPECT_EQ(raw, QStringList({"Memory & RAM", "Storage & Disk", "System Services", "Network & DNS"}));
    // Only the exact raw string maps back: a different case, a prefix, an empty string or a
    // trailing space all give nothing.
    for (const char *text : {"memory & ram", "Memory", "", "Memory & RAM ", "memory"})
        EXPECT_FALSE(MaintenanceTaskItem::categoryFromRawValue(QString::fromUtf8(text))) << text;
    // A category hashes exactly like its raw string with the same seed, here 7.
    EXPECT_EQ(qHash(Category::storage, 7), qHash(QStringLiteral("Storage & Disk"), 7));
}

TEST(MaintenanceTaskItemTest, EveryFieldTakesPartInEqualityAndHash)
{
    // Index 2 is flush_dns; any entry would do, since each change below is applied to a copy.
    const MaintenanceTaskItem base = MaintenanceTaskItem::catalogue().at(2);
    EXPECT_EQ(base, MaintenanceTaskItem::catalogue().at(2));
    EXPECT_EQ(qHash(base, 1), qHash(MaintenanceTaskItem::catalogue().at(2), 1));

    // Each lambda alters exactly one of the nine fields, in declaration order.
    const QList<std::function<void(MaintenanceTaskItem &)>> changes = {
        [](MaintenanceTaskItem &i) { i.id += QLatin1Char('x'); },
        [](MaintenanceTaskItem &i) { i.title += QLatin1Char('x'); },
        [](MaintenanceTaskItem &i) { i.description += QLatin1Char('x'); },
        [](MaintenanceTaskItem &i) { i.systemImage += QLatin1Char('x'); },
        [](MaintenanceTaskItem &i) { i.color = QStringLiteral("red"); },
        [](MaintenanceTaskItem &i) { i.category = Category::system; },
        [](MaintenanceTaskItem &i) { i.isRecommended = !i.isRecommended; },
        [](MaintenanceTaskItem &i) { i.estimatedDuration = QStringLiteral("Slow (~2m)"); },
        [](MaintenanceTaskItem &i) { i.isSafeForOneClick = !i.isSafeForOneClick; },
    };
    // A field left out of operator== or qHash makes that iteration fail, and the message names its
    // index n.
    for (qsizetype n = 0; n < changes.size(); ++n) {
        MaintenanceTaskItem changed = base;
        changes.at(n)(changed);
        EXPECT_NE(changed, base) << "field " << n;
        EXPECT_NE(qHash(changed, 1), qHash(base, 1)) << "field " << n;
    }
}

// The temporary home keeps each test's preferences apart from the others and from the real user's.
class MaintenanceLastRunTest : public TempHomeTest
{
};

TEST_F(MaintenanceLastRunTest, SavesUnderTheCurrentKey)
{
    EXPECT_FALSE(MaintenanceLastRun::lastRunDate(QStringLiteral("free_ram")));
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    MaintenanceLastRun::save(QStringLiteral("free_ram"), when);
    // The current key is a fixed prefix followed by the task id; reading it through Preferences
    // shows the date is stored as a date value.
    EXPECT_EQ(Preferences::shared().dateValue(QStringLiteral("Tallowbracken_Maintenance_LastRun_free_ram")), when);
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(QStringLiteral("free_ram")), when);
    // Keys are per id, so saving free_ram leaves flush_dns without a date.
    EXPECT_FALSE(MaintenanceLastRun::lastRunDate(QStringLiteral("flush_dns")));
}

TEST_F(MaintenanceLastRunTest, OlderKeysAreFallbacksInOrderAndOnlyDatesCount)
{
    Preferences &prefs = Preferences::shared();
    const QDateTime mavix = QDateTime::fromSecsSinceEpoch(1'600'000'000);
    const QDateTime glimwey = QDateTime::fromSecsSinceEpoch(1'700'000'000);
    const QDateTime current = QDateTime::fromSecsSinceEpoch(1'800'000'000);
    const QString id = QStringLiteral("thin_snapshots");

    prefs.setValue(QStringLiteral("Mavix_Maintenance_LastRun_") + id, mavix);
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(id), mavix);

    // With both older keys present, the second prefix wins over the first.
    prefs.setValue(QStringLiteral("Glimwey_Maintenance_LastRun_") + id, glimwey);
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(id), glimwey);

    // A value of another type under a key is passed over.
    prefs.setValue(MaintenanceLastRun::key(id), QStringLiteral("2030-01-01T00:00:00"));
    // The current key holds a string rather than a date, so it is skipped and the next key
    // answers.
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(id), glimwey);
    prefs.setValue(QStringLiteral("Glimwey_Maintenance_LastRun_") + id, 12345);
    // The integer makes the second older key fail as well, leaving the first older key as the
    // answer.
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(id), mavix);

    MaintenanceLastRun::save(id, current);
    EXPECT_EQ(MaintenanceLastRun::lastRunDate(id), current);
    // The older keys are never written or removed.
    EXPECT_EQ(prefs.dateValue(QStringLiteral("Mavix_Maintenance_LastRun_") + id), mavix);
    // The integer is read back untouched, so save neither rewrote nor removed the older key.
    EXPECT_EQ(prefs.value(QStringLiteral("Glimwey_Maintenance_LastRun_") + id), QVariant(12345));
}

} // namespace
