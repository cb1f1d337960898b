#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/TrashManager.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/FileRemover.h"
#include "tests/mounts/MountedInside.h"
#include "tests/support/WaitUntil.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/smartclean/SmartCleanViewModel.h"
#include "viewmodels/trash/TrashViewModel.h"

#include <QSignalSpy>
#include <functional>

namespace {

// What a screen's deletion of Trash entries promised, freed and said, and the entries it lists
// afterwards (absent where it lists none again).
struct Deleted {
    qint64 promised = -1;
    qint64 freed = -1;
    RemovalResult said;
    std::optional<QStringList> listedAfter;
};

QString idOf(const TrashViewModel &vm, const QString &name)
{
    for (const TrashViewModel::Entry &entry : vm.trashItems()) {
        if (entry.item.name() == name)
            return entry.item.id.toString(QUuid::WithoutBraces);
    }
    return {};
}

// One of the Trash screen's deletions through its model and a real manager: `start` starts it on
// the listed model and returns what its confirmation promised; `ended` tells its end.
Deleted onTheTrashScreen(void (TrashViewModel::*ended)(qint64), const std::function<qint64(TrashViewModel &)> &start,
                         const std::function<void()> &listed)
{
    TrashManager manager([] { return QStringList(); });
    TrashViewModel vm;
    vm.setOperations(TrashViewModel::operationsOn(&manager));
    vm.loadTrash();
    if (!waitUntil([&] { return !vm.isLoading(); }) || vm.itemCount() != 2)
        return {};
    listed();
    QSignalSpy done(&vm, ended);
    Deleted deleted;
    deleted.promised = start(vm);
    if (!waitUntil([&] { return done.count() == 1 && !vm.isCleaning() && !vm.isLoading(); }))
        return {};
    deleted.freed = done.at(0).at(0).toLongLong();
    deleted.said = vm.cleanupReport()->result();
    QStringList names;
    for (const TrashViewModel::Entry &entry : vm.trashItems())
        names.append(entry.item.name());
    names.sort();
    deleted.listedAfter = names;
    return deleted;
}

// How a screen deletes Trash entries: "Delete" on one entry's row, "Delete Selected" with both
// entries chosen, "Empty Trash", or Smart Clean with its Trash section chosen. Each entry holds
// three volumes.
struct TrashAction {
    const char *name;
    // The entries it deletes, of "tbox1" and "tbox2".
    QStringList chosen;
    // Lists the Trash, runs `listed`, then deletes.
    std::function<Deleted(const QString &home, const std::function<void()> &listed)> run;
};

const TrashAction trashActions[] = {
    {"DeleteOneEntry", {QStringLiteral("tbox1")},
     [](const QString &, const std::function<void()> &listed) {
         return onTheTrashScreen(&TrashViewModel::itemDeleted, [](TrashViewModel &vm) {
             const QString id = idOf(vm, QStringLiteral("tbox1"));
             const qint64 promised = vm.item(id).value(QStringLiteral("freed")).toLongLong();
             vm.deleteItem(id);
             return promised;
         }, listed);
     }},
    {"DeleteSelected", {QStringLiteral("tbox1"), QStringLiteral("tbox2")},
     [](const QString &, const std::function<void()> &listed) {
         return onTheTrashScreen(&TrashViewModel::selectedDeleted, [](TrashViewModel &vm) {
             vm.selectAllFiltered();
             const qint64 promised = vm.deleteSelectedBytes();
             vm.deleteSelected();
             return promised;
         }, listed);
     }},
    {"EmptyTrash", {QStringLiteral("tbox1"), QStringLiteral("tbox2")},
     [](const QString &, const std::function<void()> &listed) {
         return onTheTrashScreen(&TrashViewModel::trashEmptied, [](TrashViewModel &vm) {
             const qint64 promised = vm.emptyTrashBytes();
             vm.emptyTrash();
             return promised;
         }, listed);
     }},
    {"SmartCleansTrashSection", {QStringLiteral("tbox1"), QStringLiteral("tbox2")},
     [](const QString &home, const std::function<void()> &listed) {
         SmartCleanViewModel smart;
         smart.setHomePath(home);
         smart.setOperations(SmartCleanViewModel::operationsOver(std::make_shared<CacheEngine>(home),
                                                                 std::make_shared<DeveloperCleanEngine>(home),
                                                                 std::make_shared<TrashManager>([] { return QStringList(); })));
         smart.startAnalysis();
         if (!waitUntil([&] { return smart.flowState() == SmartCleanViewModel::FlowState::Review; })
             || smart.trashItems().size() != 2)
             return Deleted{};
         smart.selectAllSafe();
         listed();
         Deleted deleted;
         deleted.promised = smart.selectedTotal();
         smart.confirmClean();
         if (!waitUntil([&] { return smart.flowState() == SmartCleanViewModel::FlowState::Finished; }))
             return Deleted{};
         deleted.freed = smart.freedBytes();
         deleted.said = smart.cleanupReport()->result();
         return deleted;
     }},
};

void PrintTo(const TrashAction *action, std::ostream *os) { *os << action->name; }

class TrashEntryMountsTest : public MountedInsideTest, public ::testing::WithParamInterface<const TrashAction *>
{
};

} // namespace

// Trash entries that came to the Trash with volumes still mounted inside them (a tmpfs, a bind
// mount of a folder of the same file system, a bind mount of a folder outside the home): every
// deletion of Trash entries leaves each volume where it is with the folders that hold it, names
// every mount point with its reason and counts each as kept, and says it freed what left the disk,
// which its confirmation promised.
TEST_P(TrashEntryMountsTest, EveryMountPointKeptIsNamedAndCounted)
{
    const TrashAction &action = *GetParam();
    const QString files = FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath());
    struct Mounted {
        QString entry;
        QString mountPoint;
        QByteArray contents;
    };
    QList<Mounted> mounted;
    for (const QString &name : {QStringLiteral("tbox1"), QStringLiteral("tbox2")}) {
        const QString entry = files + u'/' + name;
        home.writeSizedFile(QDir(home.path()).relativeFilePath(entry + QStringLiteral("/a.bin")), 20000);
        home.writeSizedFile(QDir(home.path()).relativeFilePath(entry + QStringLiteral("/sub/b.bin")), 30000);
        home.writeSizedFile(QDir(home.path()).relativeFilePath(entry + QStringLiteral("/other/deep/c.bin")), 50000);
        home.writeFile(QStringLiteral(".local/share/Trash/info/") + name + QStringLiteral(".trashinfo"),
                       "[Trash Info]\nPath=/somewhere/" + name.toUtf8() + "\nDeletionDate=2024-01-02T03:04:05\n");
        const QList<QPair<MountKind, QString>> volumes{{MountKind::tmpfs, QStringLiteral("/sub/tm")},
                                                       {MountKind::sameFileSystem, QStringLiteral("/sub/bm")},
                                                       {MountKind::outsideTheHome, QStringLiteral("/other/ob")}};
        for (const auto &[kind, at] : volumes) {
            const QString mountPoint = entry + at;
            mountVolume(kind, mountPoint);
            mounted.append({entry, mountPoint, contentsOf(mountPoint + QStringLiteral("/keep.txt"))});
        }
    }
    if (HasFailure())
        return;

    qint64 before = -1;
    const Deleted deleted = action.run(home.path(), [&] { before = du(home.path()); });
    ASSERT_GE(deleted.freed, 0) << "the deletion did not end";
    const qint64 left = before - du(home.path());
    QSet<QString> chosen;
    for (const QString &name : action.chosen)
        chosen.insert(files + u'/' + name);

    // Each volume is where it was, byte for byte, with the folders that hold it.
    for (const Mounted &volume : std::as_const(mounted))
        expectVolumeUntouched(volume.mountPoint, volume.contents);
    for (const QString &entry : std::as_const(chosen)) {
        for (const char *gone : {"/a.bin", "/sub/b.bin", "/other/deep"})
            EXPECT_FALSE(FileOps::exists(entry + QLatin1String(gone))) << gone;
    }

    // Every mount point of the chosen entries is named with its reason and counted as kept,
    // nothing else is said, and the count is what stayed.
    const RemovalResult &said = deleted.said;
    int kept = 0;
    for (const Mounted &volume : std::as_const(mounted)) {
        if (!chosen.contains(volume.entry))
            continue;
        ++kept;
        const RemovalFailure named{volume.mountPoint, FileRemoverError::mountPointProtected(volume.mountPoint).description()};
        EXPECT_TRUE(said.failures.contains(named)) << volume.mountPoint.toStdString();
    }
    const CleanupReport::Counts counts = CleanupReport::countsOf(said);
    EXPECT_EQ(counts.mountPoints, kept);
    EXPECT_EQ(said.failures.size(), kept);
    EXPECT_EQ(CleanupReport::titleOf(said), CleanupReport::mountPointsTitle(kept));

    // What it said it freed is what left the disk, and what its confirmation promised.
    EXPECT_GT(left, 100000 * chosen.size());
    EXPECT_EQ(deleted.freed, left);
    EXPECT_EQ(deleted.promised, left);

    // The entries that hold the volumes are still listed.
    if (deleted.listedAfter) {
        EXPECT_EQ(*deleted.listedAfter, (QStringList{QStringLiteral("tbox1"), QStringLiteral("tbox2")}));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryDeletion, TrashEntryMountsTest,
                         ::testing::Values(&trashActions[0], &trashActions[1], &trashActions[2], &trashActions[3]),
                         [](const auto &info) { return std::string(info.param->name); });
