#include "core/engines/AppUninstaller.h"
#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/TrashManager.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/FileRemover.h"
#include "core/services/Preferences.h"
#include "tests/mounts/MountedInside.h"
#include "tests/support/AllocatedSize.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/smartclean/SmartCleanViewModel.h"
#include "tests/support/WaitUntil.h"
#include "viewmodels/spacelens/SpaceLensViewModel.h"

#include <QDirIterator>
#include <functional>
#include <sstream>

namespace {

// What a screen's removal or move reported.
struct Reported {
    // The figure the row or the sheet showed before (absent where the screen shows none).
    std::optional<qint64> listed;
    // What the screen says went: freed, or moved to the Trash.
    qint64 went = -1;
    // Every item it said was left, with its words, as (path, message).
    QList<QPair<QString, QString>> left;
    // Whether the screen took the removal for a failure (the uninstaller's alert).
    bool failed = false;
    // The items the collector counted as moved whole (-1 elsewhere).
    int movedWhole = -1;
};

// One screen's removal or move of the chosen folder `chosen` (relative to the home), which holds
// a mount point at chosen/inner/mnt.
struct Screen {
    const char *name;
    const char *chosen;
    // The folder whose `du` before and after tells what left the disk (relative to the home).
    const char *measured;
    // Whether it moves to the Trash rather than deleting.
    bool movesToTrash;
    std::function<Reported(const TempHome &home, const QString &chosen)> run;
    // Puts what else the screen needs in place, before anything is measured.
    std::function<void(const TempHome &home, const QString &chosen)> prepare = {};
};

QList<QPair<QString, QString>> leftOf(const QList<RemovalFailure> &failures)
{
    QList<QPair<QString, QString>> left;
    for (const RemovalFailure &failure : failures)
        left.append({failure.path, failure.message});
    return left;
}

Reported uninstallerRemoval(const TempHome &home, const QString &chosen, bool toTrash)
{
    Preferences::shared().setValue(FileRemover::moveToTrashPreferenceKey(), toTrash);
    AppUninstaller uninstaller(home.path());
    const QList<InstalledApp::AssociatedPath> measured =
        uninstaller.measureAgain({InstalledApp::AssociatedPath{QUuid::createUuid(), QUrl::fromLocalFile(chosen), 0,
                                                               InstalledApp::AssociatedPath::Kind::applicationSupport, true}})
            .result();
    const AppRemovalResult result = uninstaller.removeLeftoversBlocking(measured);
    Reported reported{measured.value(0).size, result.bytesFreed, {}, result.failed()};
    for (const PathRemovalFailure &failure : result.failures)
        reported.left.append({failure.error.keptExcluded() ? failure.error.refusal()->path() : failure.path.path(),
                              failure.error.description()});
    return reported;
}

// The entry came to the Trash with the volume still mounted inside it, as a move used to carry
// one; another entry lies beside it.
void trashEntries(const TempHome &home, const QString &chosen)
{
    const QString name = QFileInfo(chosen).fileName();
    home.writeFile(QStringLiteral(".local/share/Trash/info/") + name + QStringLiteral(".trashinfo"),
                   "[Trash Info]\nPath=/somewhere/" + name.toUtf8() + "\nDeletionDate=2024-01-02T03:04:05\n");
    home.writeSizedFile(QStringLiteral(".local/share/Trash/files/beside.bin"), 6000);
    home.writeFile(QStringLiteral(".local/share/Trash/info/beside.bin.trashinfo"),
                   "[Trash Info]\nPath=/somewhere/beside.bin\nDeletionDate=2024-01-02T03:04:05\n");
}

Reported trashDeletion(const TempHome &, const QString &chosen, bool everything)
{
    TrashManager manager([] { return QStringList(); });
    QList<TrashOffer> offers = manager.listTrashOffers().result();
    qint64 listed = 0;
    for (const TrashOffer &offer : offers)
        listed += offer.path() == chosen || everything ? offer.size : 0;
    if (!everything)
        offers.removeIf([&](const TrashOffer &offer) { return offer.path() != chosen; });
    const RemovalResult result = manager.deleteItems(TrashOffer::itemsOf(offers)).result();
    return {listed, result.bytesFreed, leftOf(result.failures)};
}

const Screen screens[] = {
    {"Caches", ".cache/com.example.app", ".cache/com.example.app", false,
     [](const TempHome &home, const QString &chosen) {
         CacheEngine engine(home.path());
         const QList<CacheCategory> rows = engine.scanUserCaches(home.filePath(QStringLiteral(".cache")),
                                                                 CacheCategory::Group::userCache);
         const auto row = std::find_if(rows.cbegin(), rows.cend(), [&](const CacheCategory &c) { return c.path == chosen; });
         if (row == rows.cend())
             return Reported{};
         const RemovalResult result = engine.cleanBlocking({*row});
         return Reported{row->size, result.bytesFreed, leftOf(result.failures)};
     }},
    {"Developer", ".cache/pip", ".cache/pip", false,
     [](const TempHome &home, const QString &chosen) {
         DeveloperCleanEngine engine(home.path(), [](const QString &, const QStringList &, int) { return ProcessResult{}; });
         const QList<DeveloperTarget> targets = engine.scanBlocking();
         const auto target = std::find_if(targets.cbegin(), targets.cend(),
                                          [&](const DeveloperTarget &t) { return t.path == chosen; });
         if (target == targets.cend())
             return Reported{};
         const RemovalResult result = engine.cleanBlocking({*target});
         return Reported{target->size, result.bytesFreed, leftOf(result.failures)};
     }},
    {"UninstallerPermanently", ".config/com.example.tool", ".config/com.example.tool", false,
     [](const TempHome &home, const QString &chosen) { return uninstallerRemoval(home, chosen, false); }},
    {"UninstallerToTheTrash", ".config/com.example.tool", ".config/com.example.tool", true,
     [](const TempHome &home, const QString &chosen) { return uninstallerRemoval(home, chosen, true); }},
    {"EmptyTrash", ".local/share/Trash/files/mbox", ".local/share/Trash/files", false,
     [](const TempHome &home, const QString &chosen) { return trashDeletion(home, chosen, true); }, trashEntries},
    {"DeleteATrashEntry", ".local/share/Trash/files/mbox", ".local/share/Trash/files", false,
     [](const TempHome &home, const QString &chosen) { return trashDeletion(home, chosen, false); }, trashEntries},
    {"SmartClean", ".cache/com.example.app", ".cache/com.example.app", false,
     [](const TempHome &home, const QString &) {
         // Its review over the screens' own engines, everything safe chosen.
         SmartCleanViewModel smartClean;
         smartClean.setHomePath(home.path());
         smartClean.setOperations(SmartCleanViewModel::operationsOver(
             std::make_shared<CacheEngine>(home.path()),
             std::make_shared<DeveloperCleanEngine>(home.path(),
                                                    [](const QString &, const QStringList &, int) { return ProcessResult{}; }),
             std::make_shared<TrashManager>([] { return QStringList(); })));
         smartClean.startAnalysis();
         if (!waitUntil([&] { return smartClean.flowState() == SmartCleanViewModel::FlowState::Review; }))
             return Reported{};
         smartClean.selectAllSafe();
         // The confirmation's "Reclaimable space".
         const qint64 promised = smartClean.selectedTotal();
         smartClean.confirmClean();
         if (!waitUntil([&] { return smartClean.flowState() == SmartCleanViewModel::FlowState::Finished; }))
             return Reported{};
         // What it left is told by its report, which the test counts.
         Reported reported{promised, smartClean.freedBytes(), {}};
         for (const QVariant &value : smartClean.cleanupReport()->failureValues()) {
             const QVariantMap item = value.toMap();
             reported.left.append({item.value(QStringLiteral("path")).toString(), item.value(QStringLiteral("message")).toString()});
         }
         return reported;
     }},
    {"DiskExplorerCollector", "Documents/mbox", "Documents/mbox", true,
     [](const TempHome &home, const QString &chosen) {
         // The screen's own walk, measure and move.
         SpaceLensViewModel vm;
         vm.chooseCustomFolder(home.filePath(QStringLiteral("Documents")));
         if (!waitUntil([&] { return vm.hasTree() && !vm.isScanning(); }))
             return Reported{};
         const QList<SpaceLensNode> &children = vm.currentNode()->children;
         const auto node = std::find_if(children.cbegin(), children.cend(), [&](const SpaceLensNode &n) { return n.path == chosen; });
         if (node == children.cend())
             return Reported{};
         vm.addToCollector(*node);
         if (!waitUntil([&] { return !vm.isMeasuringCollector(); }))
             return Reported{};
         // The sheet's "Reclaimable space" and its button, then the banner's "Moved … to Trash".
         const qint64 promised = vm.collectorFreed();
         bool trashed = false;
         QObject::connect(&vm, &SpaceLensViewModel::collectorTrashed, [&] { trashed = true; });
         vm.trashCollector();
         if (!waitUntil([&] { return trashed; }))
             return Reported{};
         const CollectorTrashResult &result = vm.lastTrash();
         return Reported{promised, result.bytesMoved, leftOf(result.failures), result.failedCount() > 0, result.movedCount};
     }},
};

std::vector<const Screen *> everyScreen()
{
    std::vector<const Screen *> all;
    for (const Screen &screen : screens)
        all.push_back(&screen);
    return all;
}

class ScreensMountTest : public MountedInsideTest,
                         public ::testing::WithParamInterface<std::tuple<const Screen *, MountKind>>
{
protected:
    const Screen &screen() const { return *std::get<0>(GetParam()); }
    MountKind kind() const { return std::get<1>(GetParam()); }
};

// The names of the files below `folder`, every level.
QStringList filesBelow(const QString &folder)
{
    QStringList names;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(QFileInfo(it.next()).fileName());
    return names;
}

} // namespace

// Every screen that removes or moves a folder leaves a volume mounted inside it where it is, with
// the folders that hold it, and takes everything else: the volume's files stay byte for byte (a
// bind mount of a folder of the same file system, a tmpfs, a bind mount of a folder outside the
// home), nothing of them reaches the Trash, the mount point is named with its reason, and the
// figure the screen reports is what left the disk, as the figure it listed or promised before
// leaves out what lies beyond the mount and the folders that hold it, which stay.
TEST_P(ScreensMountTest, AVolumeMountedInsideStaysAndOnlyWhatLeftCounts)
{
    const QString chosen = home.filePath(QLatin1String(screen().chosen));
    const QString mountPoint = chosen + QStringLiteral("/inner/mnt");
    home.writeSizedFile(QLatin1String(screen().chosen) + QStringLiteral("/a.bin"), 20000);
    home.writeSizedFile(QLatin1String(screen().chosen) + QStringLiteral("/inner/b.bin"), 30000);
    home.writeSizedFile(QLatin1String(screen().chosen) + QStringLiteral("/other/deep/c.bin"), 50000);
    const QString volumeFile = mountVolume(kind(), mountPoint);
    const QByteArray volume = contentsOf(volumeFile);
    if (screen().prepare)
        screen().prepare(home, chosen);
    const QString measured = home.filePath(QLatin1String(screen().measured));
    const qint64 before = du(measured);
    const qint64 holders = allocatedSize(chosen) + allocatedSize(chosen + QStringLiteral("/inner"));

    const Reported reported = screen().run(home, chosen);

    expectVolumeUntouched(mountPoint, volume);
    EXPECT_TRUE(QFileInfo(chosen + QStringLiteral("/inner")).isDir());
    for (const char *gone : {"/a.bin", "/inner/b.bin", "/other"})
        EXPECT_FALSE(FileOps::exists(chosen + QLatin1String(gone))) << gone;
    const QString trashFiles = FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath());
    if (screen().movesToTrash) {
        const QStringList inTrash = filesBelow(trashFiles);
        EXPECT_TRUE(inTrash.contains(QStringLiteral("a.bin"))) << inTrash.join(u' ').toStdString();
        EXPECT_FALSE(inTrash.contains(QStringLiteral("keep.txt"))) << "the volume went into the Trash";
        EXPECT_FALSE(inTrash.contains(QStringLiteral("deep.bin"))) << "the volume went into the Trash";
    }

    // Named with its reason, and counted as kept: neither a failure nor a success.
    const QPair<QString, QString> kept{mountPoint, FileRemoverError::mountPointProtected(mountPoint).description()};
    EXPECT_TRUE(reported.left.contains(kept)) << ::testing::PrintToString(reported.left);
    RemovalResult said;
    for (const auto &[path, message] : reported.left)
        said.addFailure(path, message);
    const CleanupReport::Counts counts = CleanupReport::countsOf(said);
    EXPECT_EQ(counts.mountPoints, 1);
    EXPECT_EQ(counts.stays + counts.kept + counts.gone + counts.linked, 0) << ::testing::PrintToString(reported.left);
    EXPECT_FALSE(reported.failed);
    if (reported.movedWhole >= 0) {
        EXPECT_EQ(reported.movedWhole, 0);
    }
    const qint64 left = before - du(measured);
    EXPECT_GT(left, 100000);
    EXPECT_EQ(reported.went, left);
    ASSERT_TRUE(reported.listed.has_value());
    EXPECT_EQ(*reported.listed, left) << "the folders that hold the mount point stay, " << holders << " bytes";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreensMountTest,
                         ::testing::Combine(::testing::ValuesIn(everyScreen()),
                                            ::testing::ValuesIn(allMountKinds)),
                         [](const auto &info) {
                             std::ostringstream name;
                             name << std::get<0>(info.param)->name << '_' << std::get<1>(info.param);
                             return name.str();
                         });
