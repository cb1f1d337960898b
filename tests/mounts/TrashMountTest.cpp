#include "core/engines/TrashManager.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/FileRemover.h"
#include "tests/mounts/MountedInside.h"
#include "tests/support/WaitUntil.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/trash/TrashViewModel.h"

#include <QSignalSpy>
#include <functional>

namespace {

// How the Trash screen deletes: "Delete" on one entry's row, "Delete Selected" with both entries
// chosen, or "Empty Trash". Each entry holds three volumes; the chosen ones are the ones deleted.
struct TrashAction {
    const char *name;
    // The entries it deletes, of "tbox1" and "tbox2".
    QStringList chosen;
    // Starts the deletion on the listed model; returns the figure its confirmation promised.
    std::function<qint64(TrashViewModel &vm)> start;
    // The model's signal that tells the end of this deletion.
    void (TrashViewModel::*ended)(qint64);
};

QString idOf(const TrashViewModel &vm, const QString &name)
{
    for (const TrashViewModel::Entry &entry : vm.trashItems()) {
        if (entry.item.name() == name)
            return entry.item.id.toString(QUuid::WithoutBraces);
    }
    return {};
}

const TrashAction trashActions[] = {
    {"DeleteOneEntry",
     {QStringLiteral("tbox1")},
     [](TrashViewModel &vm) {
         const QString id = idOf(vm, QStringLiteral("tbox1"));
         const qint64 promised = vm.item(id).value(QStringLiteral("freed")).toLongLong();
         vm.deleteItem(id);
         return promised;
     },
     &TrashViewModel::itemDeleted},
    {"DeleteSelected",
     {QStringLiteral("tbox1"), QStringLiteral("tbox2")},
     [](TrashViewModel &vm) {
         vm.selectAllFiltered();
         const qint64 promised = vm.deleteSelectedBytes();
         vm.deleteSelected();
         return promised;
     },
     &TrashViewModel::selectedDeleted},
    {"EmptyTrash",
     {QStringLiteral("tbox1"), QStringLiteral("tbox2")},
     [](TrashViewModel &vm) {
         const qint64 promised = vm.emptyTrashBytes();
         vm.emptyTrash();
         return promised;
     },
     &TrashViewModel::trashEmptied},
};

void PrintTo(const TrashAction *action, std::ostream *os) { *os << action->name; }

class TrashEntryMountsTest : public MountedInsideTest, public ::testing::WithParamInterface<const TrashAction *>
{
};

} // namespace

// Trash entries that came to the Trash with volumes still mounted inside them (a tmpfs, a bind
// mount of a folder of the same file system, a bind mount of a folder outside the home): every
// deletion the Trash screen offers leaves each volume where it is with the folders that hold it,
// names every mount point with its reason and counts each as kept, and says it freed what left the
// disk, which its confirmation promised.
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

    TrashManager manager([] { return QStringList(); });
    TrashViewModel vm;
    vm.setOperations(TrashViewModel::operationsOn(&manager));
    vm.loadTrash();
    ASSERT_TRUE(waitUntil([&] { return !vm.isLoading(); }));
    ASSERT_EQ(vm.itemCount(), 2);
    const qint64 before = du(home.path());
    QSignalSpy ended(&vm, action.ended);

    const qint64 promised = action.start(vm);

    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1 && !vm.isCleaning(); }));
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
    const RemovalResult &said = vm.cleanupReport()->result();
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
    EXPECT_EQ(vm.cleanupReport()->title(), CleanupReport::mountPointsTitle(kept));

    // What it said it freed is what left the disk, and what its confirmation promised.
    EXPECT_GT(left, 100000 * chosen.size());
    EXPECT_EQ(ended.at(0).at(0).toLongLong(), left);
    EXPECT_EQ(promised, left);

    // The entries that hold the volumes are still listed.
    ASSERT_TRUE(waitUntil([&] { return !vm.isLoading(); }));
    QStringList listed;
    for (const TrashViewModel::Entry &entry : vm.trashItems())
        listed.append(entry.item.name());
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("tbox1"), QStringLiteral("tbox2")}));
}

INSTANTIATE_TEST_SUITE_P(EveryDeletion, TrashEntryMountsTest,
                         ::testing::Values(&trashActions[0], &trashActions[1], &trashActions[2]),
                         [](const auto &info) { return std::string(info.param->name); });
