#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/TrashManager.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/DuTotal.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/smartclean/SmartCleanViewModel.h"
#include "viewmodels/trash/TrashViewModel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

namespace {

// What a screen's deletion of Trash entries said: the bytes it freed and what it left, with why.
struct Said {
    qint64 freed = -1;
    QList<RemovalFailure> left;
};

// What another program does to the Trash between the listing and the deletion.
using Change = std::function<void(const QString &files)>;

// A screen that deletes Trash entries: it lists the Trash, `change` runs, then the user deletes.
// `entry` is the entry a deletion of one entry deletes.
using Deletion = std::function<Said(const QString &entry, const Change &change, const QString &files)>;

// The Trash screen's three deletions, through its model and a real manager.
Said onTheTrashScreen(const QString &entry, const Change &change, const QString &files,
                      void (TrashViewModel::*ended)(qint64), const std::function<void(TrashViewModel &)> &act)
{
    TrashManager manager([] { return QStringList(); });
    TrashViewModel vm;
    vm.setOperations(TrashViewModel::operationsOn(&manager));
    vm.loadTrash();
    if (!waitUntil([&] { return !vm.isLoading(); }))
        return {};
    change(files);
    QSignalSpy done(&vm, ended);
    for (const TrashViewModel::Entry &listed : vm.trashItems()) {
        if (listed.item.path() == entry)
            vm.toggleSelection(listed.item.id);
    }
    act(vm);
    if (!waitUntil([&] { return done.count() == 1 && !vm.isCleaning(); }))
        return {};
    return {done.at(0).at(0).toLongLong(), vm.cleanupReport()->result().failures};
}

// Smart Clean's Trash section, every entry chosen, with its own real engines over the home.
Said inSmartClean(const QString &home, const Change &change, const QString &files)
{
    auto trash = std::make_shared<TrashManager>([] { return QStringList(); });
    SmartCleanViewModel smart;
    smart.setHomePath(home);
    smart.setOperations(SmartCleanViewModel::operationsOver(std::make_shared<CacheEngine>(home),
                                                            std::make_shared<DeveloperCleanEngine>(home), trash));
    smart.startAnalysis();
    if (!waitUntil([&] { return smart.flowState() == SmartCleanViewModel::FlowState::Review; }))
        return {};
    smart.selectAllSafe();
    if (smart.selectedIDs(SmartCleanViewModel::Stage::Trash).size() != smart.trashItems().size())
        return {};
    change(files);
    smart.confirmClean();
    if (!waitUntil([&] { return smart.flowState() == SmartCleanViewModel::FlowState::Finished; }))
        return {};
    return {smart.freedBytes(), smart.cleanupReport()->result().failures};
}

struct DeletionCase {
    const char *name;
    // Whether it deletes the one entry given alone (the others stay).
    bool oneEntry;
    // Whether it deletes every entry.
    bool everything;
    std::function<Deletion(const QString &home)> make;
};

const DeletionCase deletions[] = {
    {"DeleteOneEntry", true, false,
     [](const QString &) -> Deletion {
         return [](const QString &entry, const Change &change, const QString &files) {
             return onTheTrashScreen(entry, change, files, &TrashViewModel::itemDeleted, [&entry](TrashViewModel &vm) {
                 for (const TrashViewModel::Entry &listed : vm.trashItems()) {
                     if (listed.item.path() == entry)
                         vm.deleteItem(listed.item.id.toString());
                 }
             });
         };
     }},
    {"DeleteSelected", false, false,
     [](const QString &) -> Deletion {
         return [](const QString &entry, const Change &change, const QString &files) {
             return onTheTrashScreen(entry, change, files, &TrashViewModel::selectedDeleted, [&files](TrashViewModel &vm) {
                 // The entry given and one beside it that nobody touches.
                 for (const TrashViewModel::Entry &listed : vm.trashItems()) {
                     if (listed.item.path() == files + QStringLiteral("/beside.txt"))
                         vm.toggleSelection(listed.item.id);
                 }
                 vm.deleteSelected();
             });
         };
     }},
    {"EmptyTrash", false, true,
     [](const QString &) -> Deletion {
         return [](const QString &entry, const Change &change, const QString &files) {
             return onTheTrashScreen(entry, change, files, &TrashViewModel::trashEmptied,
                                     [](TrashViewModel &vm) { vm.emptyTrash(); });
         };
     }},
    {"SmartCleansTrashSection", false, true,
     [](const QString &home) -> Deletion {
         return [home](const QString &, const Change &change, const QString &files) { return inSmartClean(home, change, files); };
     }},
};

void restoreTimes(const QString &path, const struct stat &was)
{
    const struct timespec times[2] = {was.st_atim, was.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, FileNames::encode(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

struct stat statusOf(const QString &path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(FileNames::encode(path).constData(), &st), 0) << path.toStdString();
    return st;
}

void writeRecord(const QString &trash, const QString &name)
{
    QDir().mkpath(trash + QStringLiteral("/info"));
    QFile info(FreedesktopTrash::infoFile(trash, name));
    ASSERT_TRUE(info.open(QIODevice::WriteOnly | QIODevice::Truncate));
    info.write("[Trash Info]\nPath=/home/user/Pictures/" + FileNames::encode(name) + "\nDeletionDate=2024-01-02T03:04:05\n");
}

// What another program does to one entry after the listing, and whether the entry is still the
// one listed.
struct ChangeCase {
    const char *name;
    const char *entry; // in the Trash's "files" folder
    std::function<void(const QString &files, const QString &home)> change;
    bool stillListed;
};

const ChangeCase changes[] = {
    // Restored, written again in place (the same inode and length, other contents), trashed again,
    // and its dates and its record's date put back as they were.
    {"AFileRewrittenInPlaceWithItsDatesPutBack", "img.png",
     [](const QString &files, const QString &home) {
         const QString entry = files + QStringLiteral("/img.png");
         const struct stat was = statusOf(entry);
         const QString restored = home + QStringLiteral("/Pictures/img.png");
         QDir().mkpath(home + QStringLiteral("/Pictures"));
         ASSERT_TRUE(QFile::rename(entry, restored));
         QFile file(restored);
         ASSERT_TRUE(file.open(QIODevice::ReadWrite));
         ASSERT_TRUE(file.write(QByteArray(40000, 'r')) == 40000);
         file.close();
         ASSERT_TRUE(QFile::rename(restored, entry));
         restoreTimes(entry, was);
         writeRecord(QFileInfo(files).path(), QStringLiteral("img.png"));
         ASSERT_EQ(statusOf(entry).st_ino, was.st_ino);
         ASSERT_EQ(statusOf(entry).st_size, was.st_size);
     },
     false},
    {"AFileWhoseModeChanged", "img.png",
     [](const QString &files, const QString &) {
         ASSERT_EQ(::chmod(FileNames::encode(files + QStringLiteral("/img.png")).constData(), 0640), 0);
     },
     false},
    // A folder is the one listed while it is the same folder: what is in it may change.
    {"AFolderWhoseContentsChanged", "Album",
     [](const QString &files, const QString &) {
         ASSERT_TRUE(QFile::remove(files + QStringLiteral("/Album/one.bin")));
         QFile added(files + QStringLiteral("/Album/added.bin"));
         ASSERT_TRUE(added.open(QIODevice::WriteOnly));
         added.write(QByteArray(70000, 'a'));
     },
     true},
    {"NothingChanged", "img.png", [](const QString &, const QString &) {}, true},
};

class TrashChangedEntryTest : public TempHomeTest,
                              public ::testing::WithParamInterface<std::tuple<const DeletionCase *, const ChangeCase *>>
{
};

} // namespace

// Every screen that deletes Trash entries deletes one only while it is the entry it listed: a file
// rewritten in place, or given another mode, with its dates put back is no longer that entry and
// stays with its record, said in the Trash's words; a folder whose contents changed is still the
// folder listed and goes. What each says it freed is what left the disk.
TEST_P(TrashChangedEntryTest, OnlyTheListedEntryGoes)
{
    const DeletionCase &deletion = *std::get<0>(GetParam());
    const ChangeCase &change = *std::get<1>(GetParam());
    const QString trash = FreedesktopTrash::homeTrashPath();
    const QString files = FreedesktopTrash::filesFolder(trash);
    const QString relativeFiles = QDir(home.path()).relativeFilePath(files);
    home.writeSizedFile(relativeFiles + QStringLiteral("/img.png"), 40000, 'i');
    home.writeSizedFile(relativeFiles + QStringLiteral("/Album/one.bin"), 30000);
    home.writeSizedFile(relativeFiles + QStringLiteral("/Album/two.bin"), 20000);
    home.writeSizedFile(relativeFiles + QStringLiteral("/beside.txt"), 9000);
    ASSERT_EQ(::chmod(FileNames::encode(files + QStringLiteral("/img.png")).constData(), 0600), 0);
    for (const QString &name : {QStringLiteral("img.png"), QStringLiteral("Album"), QStringLiteral("beside.txt")})
        writeRecord(trash, name);
    const QString changed = files + u'/' + QLatin1String(change.entry);
    QStringList chosen{changed};
    if (!deletion.oneEntry)
        chosen.append(files + QStringLiteral("/beside.txt"));
    if (deletion.everything)
        chosen = QStringList{files + QStringLiteral("/img.png"), files + QStringLiteral("/Album"),
                             files + QStringLiteral("/beside.txt")};

    qint64 before = -1;
    qint64 records = 0;
    const Change changeThenMeasure = [&](const QString &folder) {
        change.change(folder, home.path());
        before = duTotal(home.path(), {QStringLiteral("-sB1")});
        for (const QString &entry : std::as_const(chosen)) {
            if (change.stillListed || entry != changed)
                records += allocatedSize(FreedesktopTrash::infoFile(trash, QFileInfo(entry).fileName()));
        }
    };
    if (HasFatalFailure())
        return;

    const Said said = deletion.make(home.path())(changed, changeThenMeasure, files);

    ASSERT_GE(before, 0) << "du cannot be run here";
    const qint64 left = before - duTotal(home.path(), {QStringLiteral("-sB1")}) - records;
    if (change.stillListed) {
        EXPECT_TRUE(said.left.isEmpty()) << ::testing::PrintToString(said.left);
    } else {
        EXPECT_EQ(said.left, (QList<RemovalFailure>{{changed, QStringLiteral("changed since it was listed")}}));
        EXPECT_TRUE(FileOps::exists(changed));
        EXPECT_TRUE(QFile::exists(FreedesktopTrash::infoFile(trash, QFileInfo(changed).fileName())));
    }
    for (const QString &entry : std::as_const(chosen)) {
        if (change.stillListed || entry != changed) {
            EXPECT_FALSE(FileOps::exists(entry)) << entry.toStdString();
        }
    }
    // Something went beside a refused entry, or the entry itself.
    if (change.stillListed || chosen.size() > 1) {
        EXPECT_GT(left, 0);
    }
    EXPECT_EQ(said.freed, left);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, TrashChangedEntryTest,
                         ::testing::Combine(::testing::Values(&deletions[0], &deletions[1], &deletions[2], &deletions[3]),
                                            ::testing::Values(&changes[0], &changes[1], &changes[2], &changes[3])),
                         [](const auto &info) {
                             return std::string(std::get<0>(info.param)->name) + '_' + std::get<1>(info.param)->name;
                         });
