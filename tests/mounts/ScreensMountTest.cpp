#include "core/engines/AppUninstaller.h"
#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/SpaceLensEngine.h"
#include "core/engines/TrashManager.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/FileRemover.h"
#include "core/services/Preferences.h"
#include "core/services/TrashMove.h"
#include "tests/support/ChangedAfterScan.h"
#include "tests/mounts/MountedInside.h"
#include "tests/support/AllocatedSize.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/duplicates/DuplicateMoves.h"
#include "viewmodels/smartclean/SmartCleanViewModel.h"
#include "tests/support/WaitUntil.h"
#include "viewmodels/spacelens/SpaceLensCollector.h"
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

// The uninstaller's removal of the leftover `chosen`: "Clean All Leftovers", or with `uninstall`
// the application's "Uninstall", its moves handed `seam`.
Reported uninstallerRemoval(const TempHome &home, const QString &chosen, bool toTrash, bool uninstall = false,
                            const FileOps::TrashMoveSeam &seam = {})
{
    Preferences::shared().setValue(FileRemover::moveToTrashPreferenceKey(), toTrash);
    AppUninstallerOptions options;
    options.removal.trashMoveSeam = seam;
    options.running.find = [](const QString &) { return QList<RunningApplication>(); };
    AppUninstaller uninstaller(home.path(), std::nullopt, options);
    const QList<InstalledApp::AssociatedPath> measured =
        uninstaller.measureAgain({InstalledApp::AssociatedPath{QUuid::createUuid(), QUrl::fromLocalFile(chosen), 0,
                                                               InstalledApp::AssociatedPath::Kind::applicationSupport, true}})
            .result();
    InstalledApp app;
    app.name = QStringLiteral("Tool");
    app.bundleID = QStringLiteral("com.example.tool");
    app.associatedPaths = measured;
    const AppRemovalResult result =
        uninstall ? uninstaller.uninstallBlocking(app, true) : uninstaller.removeLeftoversBlocking(measured);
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

// The Disk Explorer's collector, holding the node of `chosen` from a walk of its folder, moves it
// to the Trash, handing its moves `seam`.
Reported collectorMove(const QString &chosen, const FileOps::TrashMoveSeam &seam = {})
{
    const SpaceLensNode folder = SpaceLensEngine().scanNow(QFileInfo(chosen).path(), 2);
    const auto node = std::find_if(folder.children.cbegin(), folder.children.cend(),
                                   [&](const SpaceLensNode &n) { return n.path == chosen; });
    if (node == folder.children.cend())
        return Reported{};
    SpaceLensCollector collector;
    collector.add(*node);
    // The sheet's "Reclaimable space", measured as the item is gathered.
    const qint64 promised = SpaceLensTrash::offerOf(*node).bytes;
    const CollectorTrashResult result = SpaceLensTrash::moveNodes(collector.nodes(), {}, seam);
    // The banner's "Moved … to Trash".
    return Reported{promised, result.bytesMoved, leftOf(result.failures), result.failedCount() > 0, result.movedCount};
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

namespace {

class FileMountScreensTest : public MountedInsideTest, public ::testing::WithParamInterface<const Screen *>
{
protected:
    const Screen &screen() const { return *GetParam(); }
};

} // namespace

// A single file bind-mounted from outside the home inside a chosen folder stays on every screen,
// permanent or to the Trash, with what it shows: named with its reason and counted as a kept mount
// point, never as a failure, and the figure the screen reports is what left the disk.
TEST_P(FileMountScreensTest, ASingleFilesBindMountInsideStaysAndOnlyWhatLeftCounts)
{
    const QString chosen = home.filePath(QLatin1String(screen().chosen));
    const QString mountPoint = chosen + QStringLiteral("/inner/mnt.bin");
    home.writeSizedFile(QLatin1String(screen().chosen) + QStringLiteral("/a.bin"), 20000);
    home.writeSizedFile(QLatin1String(screen().chosen) + QStringLiteral("/inner/b.bin"), 30000);
    const QByteArray held = mountFile(mountPoint);
    if (screen().prepare)
        screen().prepare(home, chosen);
    const QString measured = home.filePath(QLatin1String(screen().measured));
    const qint64 before = du(measured);
    const qint64 holders = allocatedSize(chosen) + allocatedSize(chosen + QStringLiteral("/inner"));

    const Reported reported = screen().run(home, chosen);

    EXPECT_TRUE(isMountedAt(mountPoint));
    EXPECT_EQ(contentsOf(mountPoint), held);
    for (const char *gone : {"/a.bin", "/inner/b.bin"})
        EXPECT_FALSE(FileOps::exists(chosen + QLatin1String(gone))) << gone;
    const QPair<QString, QString> kept{mountPoint, FileRemoverError::mountPointProtected(mountPoint).description()};
    EXPECT_EQ(reported.left, (QList<QPair<QString, QString>>{kept}));
    EXPECT_FALSE(reported.failed);
    const qint64 left = before - du(measured);
    EXPECT_GT(left, 50000);
    EXPECT_EQ(reported.went, left);
    ASSERT_TRUE(reported.listed.has_value());
    EXPECT_EQ(*reported.listed, left) << "the folders that hold the mount point stay, " << holders << " bytes";
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, FileMountScreensTest,
                         ::testing::ValuesIn(everyScreen()),
                         [](const auto &info) { return std::string(info.param->name); });

namespace {

// What is mounted on the item a Trash mover takes, where, and when.
struct Mounting {
    const char *name;
    // A volume of this kind, or (absent) a single file bind-mounted from outside the home.
    std::optional<MountKind> volume;
    // Where, below the chosen item; empty: the item itself.
    const char *at;
    // Mounted as the item moves, between the mover's last look at it and its rename (the move's
    // seam), else before the move began, as the item was listed.
    bool asItMoves;
    // A tmpfs stacked on the volume, at the same place.
    bool stacked = false;
};

void PrintTo(const Mounting &m, std::ostream *out) { *out << m.name; }

// One of the screens that move a chosen item to the Trash, through its real entry point, its
// moves handed `seam`.
struct TrashMover {
    const char *name;
    const char *chosen; // relative to the home
    bool takesFolders;  // else the chosen item is a single file
    std::function<Reported(const TempHome &home, const QString &chosen, const FileOps::TrashMoveSeam &seam)> run;
    // Whether the screen promises a figure before the move (what the move frees).
    bool lists;
};

const TrashMover trashMovers[] = {
    {"UninstallerUninstall", ".config/com.example.tool", true,
     [](const TempHome &home, const QString &chosen, const FileOps::TrashMoveSeam &seam) {
         return uninstallerRemoval(home, chosen, true, true, seam);
     },
     true},
    {"UninstallerCleanAllLeftovers", ".config/com.example.tool", true,
     [](const TempHome &home, const QString &chosen, const FileOps::TrashMoveSeam &seam) {
         return uninstallerRemoval(home, chosen, true, false, seam);
     },
     true},
    {"DiskExplorerCollector", "Documents/mbox", true,
     [](const TempHome &, const QString &chosen, const FileOps::TrashMoveSeam &seam) { return collectorMove(chosen, seam); },
     true},
    {"LargeFiles", "Downloads/disk.img", false,
     [](const TempHome &, const QString &chosen, const FileOps::TrashMoveSeam &seam) {
         FileRemover::Backend backend;
         backend.trashMoveSeam = seam;
         const RemovalResult result = TrashMove::moveFiles({ChangedAfterScan::listedFile(chosen)}, backend);
         return Reported{std::nullopt, result.bytesFreed, leftOf(result.failures)};
     },
     false},
    {"Duplicates", "Downloads/disk.img", false,
     [](const TempHome &home, const QString &chosen, const FileOps::TrashMoveSeam &seam) {
         // The copy that stays, another file of the same bytes.
         const QString kept = home.filePath(QStringLiteral("Documents/disk.img"));
         QDir().mkpath(QFileInfo(kept).path());
         QFile::copy(chosen, kept);
         DuplicateMoves::GroupMove group;
         group.kept = {ChangedAfterScan::listedFile(kept)};
         group.moving = {ChangedAfterScan::listedFile(chosen)};
         const DuplicateMoves::Outcome outcome = DuplicateMoves::moveToTrash({group}, {}, seam);
         return Reported{std::nullopt, outcome.removal.bytesFreed, leftOf(outcome.removal.failures)};
     },
     false},
};

constexpr const char *oddName = "inner/m a\nb\\134c";

// Inside a chosen folder: a volume mounted on an empty folder as the folder moves, each kind, also
// two stacked and one with a space, a newline and a backslash in its name; a single file's bind
// mount, as it moves and already there; and a volume mounted on the chosen folder itself as it
// moves.
const Mounting folderMountings[] = {
    {"AVolumeInsideAsItMoves_sameFileSystem", MountKind::sameFileSystem, "inner/m", true},
    {"AVolumeInsideAsItMoves_tmpfs", MountKind::tmpfs, "inner/m", true},
    {"AVolumeInsideAsItMoves_outsideTheHome", MountKind::outsideTheHome, "inner/m", true},
    {"TwoStackedInsideAsItMoves", MountKind::outsideTheHome, "inner/m", true, true},
    {"AVolumeInsideWithAnOddNameAsItMoves", MountKind::tmpfs, oddName, true},
    {"AFileInsideAsItMoves", std::nullopt, "inner/m.bin", true},
    {"AFileInside", std::nullopt, "inner/m.bin", false},
    {"AVolumeAtTheItemAsItMoves_sameFileSystem", MountKind::sameFileSystem, "", true},
    {"AVolumeAtTheItemAsItMoves_tmpfs", MountKind::tmpfs, "", true},
    {"AVolumeAtTheItemAsItMoves_outsideTheHome", MountKind::outsideTheHome, "", true},
};

// A chosen file with a single file bind-mounted on it, as it moves and already as it was listed.
const Mounting fileMountings[] = {
    {"AFileAtTheItemAsItMoves", std::nullopt, "", true},
    {"AFileAtTheItem", std::nullopt, "", false},
};

class TrashMoverMountTest : public MountedInsideTest,
                            public ::testing::WithParamInterface<std::tuple<const TrashMover *, Mounting>>
{
protected:
    const TrashMover &mover() const { return *std::get<0>(GetParam()); }
    const Mounting &mounting() const { return std::get<1>(GetParam()); }

    // Mounts what the case mounts at `mountPoint`; what it holds (a volume's keep.txt).
    QByteArray mount(const QString &mountPoint)
    {
        if (!mounting().volume)
            return mountFile(mountPoint);
        QByteArray held = contentsOf(mountVolume(*mounting().volume, mountPoint));
        if (mounting().stacked)
            held = contentsOf(mountVolume(MountKind::tmpfs, mountPoint, 's'));
        return held;
    }

    // The mount points the mount table lists at or below `folder` (by its real path).
    static QStringList mountedBelow(const QString &folder)
    {
        char *resolved = ::realpath(FileNames::encode(folder).constData(), nullptr);
        if (!resolved)
            return {};
        const QByteArray real(resolved);
        std::free(resolved);
        QStringList below;
        for (const QByteArray &point : Mounts::mountPoints()) {
            if (point == real || point.startsWith(real + '/'))
                below.append(FileNames::decode(point));
        }
        return below;
    }
};

} // namespace

// Whatever a Trash mover takes, nothing mounted goes into the Trash with it, neither a volume
// mounted on it or inside it between the mover's last look and its rename nor a single file's
// bind mount inside it: the mount point stays where it was with what it holds, named with its
// reason and counted as a kept mount point, never as a failure; everything else of the item goes
// to the Trash around it, and the figure the screen reports is what left the disk.
TEST_P(TrashMoverMountTest, NothingMountedReachesTheTrashAndTheMountPointIsKept)
{
    const Mounting &m = mounting();
    const QString chosen = home.filePath(QLatin1String(mover().chosen));
    const bool atTheItem = *m.at == '\0';
    const QString mountPoint = atTheItem ? chosen : chosen + u'/' + QString::fromUtf8(m.at);
    const QString trash = FreedesktopTrash::homeTrashPath();
    if (mover().takesFolders) {
        home.writeSizedFile(QLatin1String(mover().chosen) + QStringLiteral("/a.bin"), 20000);
        home.writeSizedFile(QLatin1String(mover().chosen) + QStringLiteral("/inner/b.bin"), 30000);
        home.writeSizedFile(QLatin1String(mover().chosen) + QStringLiteral("/other/deep/c.bin"), 50000);
        // The empty folder, or the empty file, something is mounted on.
        if (m.volume)
            QDir().mkpath(mountPoint);
        else
            writeBytes(mountPoint, {});
    } else {
        home.writeSizedFile(QLatin1String(mover().chosen), 70000);
    }
    QByteArray held;
    if (!m.asItMoves)
        held = mount(mountPoint);
    bool mounted = false;
    const FileOps::TrashMoveSeam seam = [&](FileOps::TrashMoveStep step, const QString &path) {
        if (m.asItMoves && !mounted && step == FileOps::TrashMoveStep::checked && path == chosen) {
            mounted = true;
            held = mount(mountPoint);
        }
    };
    // What du counts of the chosen item's folder: what lies beyond a mount counts before and after.
    const QString measured = mover().takesFolders ? chosen : QFileInfo(chosen).path();
    const qint64 before = du(measured);
    const qint64 holders = mover().takesFolders ? allocatedSize(chosen) + allocatedSize(chosen + QStringLiteral("/inner")) : 0;

    const Reported reported = mover().run(home, chosen, seam);

    EXPECT_EQ(mounted, m.asItMoves) << "the move never came to its rename";
    EXPECT_EQ(mountedBelow(trash), QStringList{}) << "a mount went into the Trash";
    if (m.volume) {
        expectVolumeUntouched(mountPoint, held);
    } else {
        EXPECT_TRUE(isMountedAt(mountPoint));
        EXPECT_EQ(contentsOf(mountPoint), held);
    }
    const QStringList inTrash = filesBelow(FreedesktopTrash::filesFolder(trash));
    EXPECT_FALSE(inTrash.contains(QStringLiteral("keep.txt"))) << "the volume went into the Trash";
    // Measured as before the move: without what was mounted as it moved.
    if (m.asItMoves)
        PrivateMounts::detachAllUnder(mountPoint);
    if (mover().takesFolders && !atTheItem) {
        for (const char *gone : {"/a.bin", "/inner/b.bin", "/other"})
            EXPECT_FALSE(FileOps::exists(chosen + QLatin1String(gone))) << gone;
        for (const char *moved : {"a.bin", "b.bin", "c.bin"})
            EXPECT_TRUE(inTrash.contains(QLatin1String(moved))) << moved;
    } else {
        EXPECT_EQ(inTrash, QStringList{}) << "nothing was to go";
        if (m.asItMoves) {
            EXPECT_TRUE(FileOps::exists(mover().takesFolders ? chosen + QStringLiteral("/a.bin") : chosen));
        }
    }

    // Named with its reason, and counted as kept: neither a failure nor a success.
    const QPair<QString, QString> kept{mountPoint, FileRemoverError::mountPointProtected(mountPoint).description()};
    EXPECT_EQ(reported.left, (QList<QPair<QString, QString>>{kept}));
    RemovalResult said;
    for (const auto &[path, message] : reported.left)
        said.addFailure(path, message);
    const CleanupReport::Counts counts = CleanupReport::countsOf(said);
    EXPECT_EQ(counts.mountPoints, 1);
    EXPECT_EQ(counts.stays + counts.kept + counts.gone + counts.linked, 0);
    EXPECT_FALSE(reported.failed);
    const qint64 left = before - du(measured);
    EXPECT_EQ(reported.went, left);
    if (mover().takesFolders && !atTheItem) {
        EXPECT_GT(left, 100000);
    } else {
        EXPECT_EQ(left, 0);
    }
    // Listed once the mount was there: the figure left out what the move would keep.
    if (!m.asItMoves && mover().lists) {
        ASSERT_TRUE(reported.listed.has_value());
        EXPECT_EQ(*reported.listed, left) << "the folders that hold the mount point stay, " << holders << " bytes";
    }
}

INSTANTIATE_TEST_SUITE_P(FolderMovers, TrashMoverMountTest,
                         ::testing::Combine(::testing::Values(&trashMovers[0], &trashMovers[1], &trashMovers[2]),
                                            ::testing::ValuesIn(folderMountings)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)->name) + '_' + std::get<1>(info.param).name;
                         });
INSTANTIATE_TEST_SUITE_P(FileMovers, TrashMoverMountTest,
                         ::testing::Combine(::testing::Values(&trashMovers[3], &trashMovers[4]),
                                            ::testing::ValuesIn(fileMountings)),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)->name) + '_' + std::get<1>(info.param).name;
                         });

// The Disk Explorer neither lists something mounted in a folder it shows as a node of its own, a
// single file's bind mount included, nor counts it in the folder's figure: nothing of another
// volume is offered to be moved, and the folder's figure is what moving it can take.
TEST_F(MountedInsideTest, TheDiskExplorerOffersNoMountPointAndLeavesItOutOfTheFolder)
{
    const QString folder = home.filePath(QStringLiteral("Documents/mbox"));
    const qint64 own = allocatedSize(home.writeSizedFile(QStringLiteral("Documents/mbox/own.bin"), 30000));
    mountFile(folder + QStringLiteral("/file.bin"));
    mountVolume(MountKind::sameFileSystem, folder + QStringLiteral("/bound"));
    mountVolume(MountKind::tmpfs, folder + QStringLiteral("/tmp"));

    const SpaceLensNode top = SpaceLensEngine().scanNow(folder, 2);

    QStringList names;
    for (const SpaceLensNode &node : top.children)
        names.append(node.name);
    EXPECT_EQ(names, QStringList{QStringLiteral("own.bin")});
    EXPECT_EQ(top.size, own + allocatedSize(folder));
}
