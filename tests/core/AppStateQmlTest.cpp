// The shell binds to the application state from QML: these checks make sure the records
// (scan figures, volume capacity, disks, the available update) read there as plain values.
#include "core/state/AppState.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/TempHome.h"

#include <QQmlContext>
#include <QQmlError>
#include <QQmlExpression>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Only the temporary home is needed; the engines and volumes are built inside the test.
class AppStateInQml : public TempHomeTest {};

TEST_F(AppStateInQml, RecordsReadAsValues)
{
    // Engines left empty: no stage does any real work.
    FullScanEngines none;
    // One mounted disk at /mnt/Backup with a total of 50; the list read later starts with the
    // System Disk entry and then this disk, which the test expects to be named Backup.
    Volumes::Source volumes{[] {
                                Volumes::MountedVolume disk;
                                disk.mountPoint = QStringLiteral("/mnt/Backup");
                                disk.totalCapacity = 50;
                                return std::optional<QList<Volumes::MountedVolume>>(QList{disk});
                            },
                            [](const QString &) {
                                VolumeCapacity c;
                                c.totalCapacity = 1000;
                                c.availableCapacity = 250;
                                return Volumes::CapacityReading{c, {}};
                            }};
    AppState state(none, volumes);
    state.updateCategoryBytes(CleanCategory::caches, 42);
    // Reads the capacity now, so volumeInfo.capacity holds the 250 by the time QML asks for it.
    state.volumeInfo()->refresh();

    QQmlEngine engine;
    // Expressions evaluated with the state as their scope, as a binding in the shell would be.
    const auto eval = [&](const char *code) {
        // With the state as the scope object, bare names such as scanStats resolve to its
        // properties, as they would in a binding.
        QQmlExpression expression(engine.rootContext(), &state, QString::fromUtf8(code));
        const QVariant value = expression.evaluate();
        EXPECT_FALSE(expression.hasError()) << code << ": " << expression.error().toString().toStdString();
        return value;
    };
    EXPECT_EQ(eval("scanStats.totalStages").toInt(), 5);
    EXPECT_EQ(eval("scanStats.progress").toDouble(), 0.0);
    // In QML the category map is keyed by display names, so CleanCategory::caches reads as 'Caches
    // & Junk'.
    EXPECT_EQ(eval("categoryBytes['Caches & Junk']").toLongLong(), 42);
    EXPECT_EQ(eval("volumeInfo.capacity.availableCapacity").toLongLong(), 250);
    EXPECT_EQ(eval("volumeInfo.availableDisks[0].name").toString(), QStringLiteral("System Disk"));
    EXPECT_EQ(eval("volumeInfo.availableDisks[1].name").toString(), QStringLiteral("Backup"));
    EXPECT_EQ(eval("volumeInfo.availableDisks[1].totalCapacity").toLongLong(), 50);
    EXPECT_TRUE(eval("updateChecker.availableUpdate === null || updateChecker.availableUpdate === undefined").toBool());
    EXPECT_FALSE(eval("updateChecker.showUpdateSheet").toBool());
    EXPECT_EQ(eval("selectedCategory").toInt(), 0);

    // A write from QML goes through the property's setter; the integer 8 is CleanCategory::trash.
    eval("selectedCategory = 8");
    EXPECT_EQ(state.selectedCategory(), CleanCategory::trash) << "the sidebar writes the selection";
    state.startScan();
    // After startScan the statuses are keyed by name as well, and every stage not yet reached
    // reads as 'pending'.
    EXPECT_EQ(eval("scanStats.categoryStatuses['Trash'].state").toString(), QStringLiteral("pending"));
    EXPECT_EQ(eval("isScanning").toBool(), true);
    // cancelScan can be called from QML and stops the scan at once.
    eval("cancelScan()");
    EXPECT_FALSE(state.isScanning());
    // -1 clears the selection, leaving selectedCategory without a value.
    state.setSelectedCategoryIndex(-1);
    EXPECT_FALSE(state.selectedCategory().has_value());
}

} // namespace
