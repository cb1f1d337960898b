#include "core/platform/Paths.h"
#include "viewmodels/caches/CachesViewModel.h"
#include "viewmodels/developer/DeveloperViewModel.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QFuture>
#include <gtest/gtest.h>

// The rules the Caches and Developer screens share through one cleanable list, held to both
// screens at once so that neither drifts from the other.

namespace {

// What a test needs to know of one screen: how to scan it, and what its engine finds.
template <typename VM>
struct Screen;

template <>
struct Screen<CachesViewModel> {
    using Row = CacheCategory;
    static void scan(CachesViewModel &vm) { vm.scanCaches(); }
    static const QList<Row> &rows(const CachesViewModel &vm) { return vm.categories(); }
    // A folder the cache engine lists, inside `home`.
    static void writeTarget(const TempHome &home, const QString &homeFolder)
    {
        home.writeSizedFile(homeFolder + QStringLiteral("/Library/Caches/com.example.Notes/blob"), 4000);
    }
    static Row row(qint64 size)
    {
        Row row;
        row.id = QUuid::createUuid();
        row.displayName = QStringLiteral("Notes");
        row.path = QStringLiteral("/h/Library/Caches/com.example.Notes");
        row.size = size;
        row.safetyLevel = CacheCategory::SafetyLevel::caution;
        return row;
    }
    static void hold(CachesViewModel &vm, const QList<Row> &found)
    {
        vm.setOperations({[found] { return QtFuture::makeReadyFuture(QList<Row>(found)); },
                          [](const QList<Row> &) { return QtFuture::makeReadyFuture(RemovalResult{}); }});
    }
};

template <>
struct Screen<DeveloperViewModel> {
    using Row = DeveloperTarget;
    static void scan(DeveloperViewModel &vm) { vm.scanTargets(); }
    static const QList<Row> &rows(const DeveloperViewModel &vm) { return vm.targets(); }
    static void writeTarget(const TempHome &home, const QString &homeFolder)
    {
        home.writeSizedFile(homeFolder + QStringLiteral("/.npm/_cacache/index"), 4000);
    }
    static Row row(qint64 size)
    {
        Row row;
        row.id = QUuid::createUuid();
        row.name = QStringLiteral("MyApp");
        row.path = QStringLiteral("/h/Library/Developer/Xcode/DerivedData/MyApp");
        row.size = size;
        row.category = DeveloperCategory::xcodeDerivedData;
        return row;
    }
    static void hold(DeveloperViewModel &vm, const QList<Row> &found)
    {
        vm.setOperations({[found] { return QtFuture::makeReadyFuture(QList<Row>(found)); },
                          [](const QList<Row> &) { return QtFuture::makeReadyFuture(RemovalResult{}); },
                          [] { return QtFuture::makeReadyFuture(QStringList{}); }, [] {}});
    }
};

template <typename VM>
class CleanableListTest : public TempHomeTest
{
protected:
    void scanned(VM &vm)
    {
        Screen<VM>::scan(vm);
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    }
};

using Screens = ::testing::Types<CachesViewModel, DeveloperViewModel>;
TYPED_TEST_SUITE(CleanableListTest, Screens);

// An id no row has (a row a rescan replaced, a stale id from the view) never joins the
// selection: it would count in the batch title and select nothing the clean-up can reach.
TYPED_TEST(CleanableListTest, AnIdNoRowHasIsNeverSelected)
{
    TypeParam vm;
    Screen<TypeParam>::hold(vm, {Screen<TypeParam>::row(100)});
    this->scanned(vm);
    ASSERT_EQ(Screen<TypeParam>::rows(vm).size(), 1);
    ASSERT_EQ(vm.selectedCount(), 0);
    const QString title = vm.batchCleanTitle();

    vm.toggleSelection(QUuid::createUuid());
    vm.toggleSelection(QUuid::createUuid().toString());

    EXPECT_EQ(vm.selectedCount(), 0);
    EXPECT_TRUE(vm.selectedIDs().isEmpty());
    EXPECT_EQ(vm.batchCleanTitle(), title);
}

// The model's own engine belongs to the home folder it was made for: once the home changes,
// the next scan looks at the new home only.
TYPED_TEST(CleanableListTest, AScanAfterTheHomeFolderChangedLooksAtTheNewHome)
{
    Screen<TypeParam>::writeTarget(this->home, QStringLiteral("first"));
    Screen<TypeParam>::writeTarget(this->home, QStringLiteral("second"));
    const QString first = this->home.filePath(QStringLiteral("first"));
    const QString second = this->home.filePath(QStringLiteral("second"));
    TypeParam vm;
    const auto inside = [&](const QString &folder) {
        int count = 0;
        for (const auto &row : Screen<TypeParam>::rows(vm))
            count += Paths::isSameOrInside(row.path, folder) ? 1 : 0;
        return count;
    };

    vm.setHomePath(first);
    this->scanned(vm);
    EXPECT_EQ(inside(first), 1);

    vm.setHomePath(second);
    this->scanned(vm);
    EXPECT_EQ(inside(second), 1);
    EXPECT_EQ(inside(first), 0);
}

} // namespace
