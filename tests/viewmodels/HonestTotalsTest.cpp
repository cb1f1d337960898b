#include "core/engines/AppUninstaller.h"
#include "core/engines/CacheEngine.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/engines/TrashManager.h"
#include "core/state/AppState.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/Preferences.h"
#include "core/state/FullScanEngines.h"
#include "core/services/FileRemover.h"
#include "viewmodels/appuninstaller/AppUninstallerViewModel.h"
#include "viewmodels/caches/CachesViewModel.h"
#include "viewmodels/duplicates/DuplicatesViewModel.h"
#include "viewmodels/largefiles/LargeFilesViewModel.h"
#include "viewmodels/maintenance/MaintenanceViewModel.h"
#include "viewmodels/spacelens/SpaceLensViewModel.h"
#include "viewmodels/shell/SidebarRules.h"
#include "viewmodels/smartclean/SmartCleanViewModel.h"
#include "viewmodels/trash/TrashViewModel.h"
#include "core/services/ByteFormatter.h"
#include "core/services/FileMeasurement.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/AppBundleWriter.h"
#include "tests/support/HardLinks.h"
#include "tests/support/OverlapHome.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/DuTotal.h"
#include "tests/support/Exclusions.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QProcess>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

namespace {

// The engines of the Caches, Developer and App Uninstaller screens on a home where their
// catalogues overlap: every byte is shown by one row, the dashboard adds up exactly those rows,
// and Smart Clean frees what it promised.
class HonestTotalsTest : public TempHomeTest
{
protected:
    HonestTotalsTest()
    {
        OverlapHome::build(home.path());
        CacheEngineOptions cacheOptions;
        cacheOptions.runningFlatpakApplications = [] { return QSet<QString>{}; };
        caches = std::make_shared<CacheEngine>(home.path(), CleanRemoval::RemoveFunction{}, CacheEngine::MeasureFunction{},
                                               cacheOptions);
        const ProcessRunner nothingRuns = [](const QString &, const QStringList &, int) {
            ProcessResult result;
            result.started = true;
            result.exitCode = 1;
            return result;
        };
        developer = std::make_shared<DeveloperCleanEngine>(home.path(), nothingRuns, CleanRemoval::RemoveFunction{},
                                                           QStringList{home.filePath(QStringLiteral("Applications"))});
        AppUninstallerOptions options;
        options.systemLaunchAgentsFolder = home.filePath(QStringLiteral("Machine/LaunchAgents"));
        options.runner = [](const QString &program, const QStringList &, int) {
            ADD_FAILURE() << "nothing is run: " << program.toStdString();
            return ProcessResult{};
        };
        options.running.find = [](const QString &) { return QList<RunningApplication>(); };
        uninstaller = std::make_shared<AppUninstaller>(
            home.path(), QStringList{home.filePath(QStringLiteral("Machine/Applications")), home.filePath(QStringLiteral("Applications"))},
            options);
    }

    // The folders of every row of Caches, Developer and the App Uninstaller's leftovers (the
    // orphans, whose applications are gone), with their sizes.
    QList<DistinctBytes::Folder> rows()
    {
        QList<DistinctBytes::Folder> folders;
        for (const CacheCategory &category : caches->scan().result())
            folders.append({category.path, category.size});
        for (const DeveloperTarget &target : developer->scan().result())
            folders.append({target.path, target.size});
        for (const InstalledApp &app : uninstaller->scanApplications().result()) {
            if (app.bundleExists())
                continue;
            for (const InstalledApp::AssociatedPath &path : app.associatedPaths) {
                if (path.kind != InstalledApp::AssociatedPath::Kind::appBundle)
                    folders.append({path.path(), path.size});
            }
        }
        return folders;
    }

    // What `du -sB1` counts for the union of the folders.
    static qint64 diskUsageOfUnion(const QList<DistinctBytes::Folder> &folders)
    {
        QStringList outermost;
        for (const DistinctBytes::Folder &folder : folders) {
            const bool inside = std::any_of(folders.cbegin(), folders.cend(), [&](const DistinctBytes::Folder &other) {
                return other.path != folder.path && Paths::isSameOrInside(folder.path, other.path);
            });
            if (!inside && !outermost.contains(folder.path))
                outermost.append(folder.path);
        }
        QProcess du;
        du.start(QStringLiteral("/usr/bin/du"), QStringList{"-sB1", "-c", "--"} + outermost);
        if (!du.waitForFinished(-1) || du.exitCode() != 0)
            return -1;
        const QList<QByteArray> lines = du.readAllStandardOutput().trimmed().split('\n');
        return lines.last().split('\t').first().toLongLong();
    }

    // The application state after a full scan over these engines (the Trash left empty unless given).
    std::unique_ptr<AppState> scanned(std::shared_ptr<TrashManager> trash = nullptr)
    {
        FullScanEngines engines = FullScanEngines::over(caches, developer, trash ? trash : std::make_shared<TrashManager>(), uninstaller);
        if (!trash)
            engines.listTrashItems = [] { return QtFuture::makeReadyFuture(ScanStageTotals{}); };
        Volumes::Source volumes{[] { return std::optional<QList<Volumes::MountedVolume>>(QList<Volumes::MountedVolume>{}); },
                                [](const QString &) { return Volumes::CapacityReading{std::nullopt, QStringLiteral("none")}; }};
        PermissionMonitor::Probe probe{[](const QString &) { return true; }, [](const QString &) {},
                                       [] { return QStringList{}; }, [] { return QStringList{}; }};
        auto state = std::make_unique<AppState>(engines, volumes, probe);
        state->startScan();
        if (!waitUntil([&] { return !state->isScanning(); }))
            return nullptr;
        return state;
    }

    // Smart Clean over these engines, the Trash left empty unless given.
    SmartCleanViewModel::Operations smartCleanOperations(TrashManager *trash = nullptr)
    {
        SmartCleanViewModel::Operations operations{
            [this] { return caches->scan(); },
            [this] { return developer->scan(); },
            [] { return QtFuture::makeReadyFuture(QList<TrashOffer>{}); },
            [this](const QList<CacheCategory> &chosen) { return caches->clean(chosen); },
            [this](const QList<DeveloperTarget> &chosen) { return developer->clean(chosen); },
            [](const QList<FileItem> &) {
                ADD_FAILURE() << "the Trash is empty";
                return QtFuture::makeReadyFuture(RemovalResult{});
            },
            [] { return QtFuture::makeReadyFuture(true); },
        };
        if (trash) {
            operations.listTrash = [trash] { return trash->listTrashOffers(); };
            operations.deleteTrash = [trash](const QList<FileItem> &chosen) { return trash->deleteItems(chosen); };
        }
        return operations;
    }

    // Runs Smart Clean's clean-up of what is chosen and checks its figures: nothing fails, the freed
    // figure is what left the disk (du with `options`, less `aside`), and the promise made before
    // is that to within a block per chosen item. Returns the freed figure.
    static qint64 cleanedAsPromised(SmartCleanViewModel &smartClean, const QString &home, const QStringList &options,
                                    qint64 aside = 0)
    {
        const qint64 promised = smartClean.selectedTotal();
        const int chosen = smartClean.selectedItemCount();
        const qint64 before = duTotal(home, options);
        EXPECT_GE(before, 0) << "du cannot be run here";
        QSignalSpy finished(&smartClean, &SmartCleanViewModel::cleanupFinished);
        smartClean.confirmClean();
        if (!waitUntil([&] { return finished.count() == 1; })) {
            ADD_FAILURE() << "the clean-up did not finish";
            return -1;
        }
        const qint64 freed = finished.at(0).at(0).toLongLong();
        EXPECT_EQ(smartClean.failureCount(), 0);
        EXPECT_EQ(freed, before - duTotal(home, options) - aside) << "what left the disk";
        EXPECT_LE(promised, freed);
        EXPECT_LE(freed, promised + chosen * fileSystemBlockSize(home)) << "promised " << promised;
        return freed;
    }

    // Smart Clean's review of these engines, everything safe chosen.
    static bool reviewed(SmartCleanViewModel &smartClean)
    {
        smartClean.startAnalysis();
        const bool review = waitUntil([&] { return smartClean.flowState() == SmartCleanViewModel::FlowState::Review; });
        smartClean.selectAllSafe();
        return review;
    }

    // Writes the Trash's record of `entry` (in the home's Trash) and returns the bytes it occupies.
    static qint64 writeTrashRecord(const QString &entry)
    {
        const QString record = FreedesktopTrash::infoFile(FreedesktopTrash::homeTrashPath(), entry);
        QDir().mkpath(QFileInfo(record).path());
        QFile info(record);
        EXPECT_TRUE(info.open(QIODevice::WriteOnly));
        info.write("[Trash Info]\nPath=/somewhere/" + entry.toUtf8() + "\nDeletionDate=2024-01-01T00:00:00\n");
        info.close();
        return allocatedSize(record);
    }
    // The home's Trash folder of entries, from the home folder.
    QString trashFiles() const
    {
        return QDir(home.path()).relativeFilePath(FreedesktopTrash::filesFolder(FreedesktopTrash::homeTrashPath()));
    }
    // Files of `bytes` each in a pnpm store (a developer row) whose other names are in a
    // node_modules in the Trash, one per package: returns the blocks of the store's files.
    qint64 storeSharedWithTheTrash(const QStringList &packages, qint64 bytes)
    {
        qint64 storeFiles = 0;
        for (const QString &package : packages) {
            const QString stored = home.writeSizedFile(QStringLiteral(".local/share/pnpm/store/v3/files/") + package, bytes);
            EXPECT_TRUE(addHardLink(stored, home.filePath(trashFiles() + QStringLiteral("/node_modules/") + package + QStringLiteral("/index.js"))));
            storeFiles += allocatedSize(stored);
        }
        return storeFiles;
    }
    // A full scan of the home once a pnpm store shares two files of 1 MiB with a node_modules in
    // the Trash: the Trash's share holds them (beside the folders of its entry).
    struct SharedTrash {
        std::shared_ptr<TrashManager> manager;
        std::unique_ptr<AppState> state;
        qint64 storeFiles = 0;
    };
    SharedTrash scannedWithAStoreSharedWithTheTrash()
    {
        SharedTrash shared;
        shared.storeFiles = storeSharedWithTheTrash({"react", "vue"}, 1024 * 1024);
        writeTrashRecord(QStringLiteral("node_modules"));
        shared.manager = std::make_shared<TrashManager>([] { return QStringList(); });
        shared.state = scanned(shared.manager);
        if (shared.state && shared.state->categoryBytes().value(CleanCategory::trash) <= shared.storeFiles) {
            ADD_FAILURE() << "the store's files do not count in the Trash's share";
            shared.state.reset();
        }
        return shared;
    }
    // The Trash's rows of Smart Clean's review that are chosen, added up, and the lines that say
    // what the section holds beside them, added up.
    static std::pair<qint64, qint64> trashRowsAndLines(const SmartCleanViewModel &smartClean)
    {
        qint64 rows = 0;
        const SmartCleanRowModel *model = smartClean.trashRows();
        for (int i = 0; i < model->count(); ++i) {
            if (model->data(model->index(i), SmartCleanRowModel::IsSelectedRole).toBool())
                rows += model->data(model->index(i), SmartCleanRowModel::SizeRole).toLongLong();
        }
        qint64 lines = 0;
        const QVariantMap section = smartClean.sectionValues().at(2).toMap();
        for (const QVariant &line : section.value(QStringLiteral("balanceLines")).toList())
            lines += line.toMap().value(QStringLiteral("bytes")).toLongLong();
        return {rows, lines};
    }

    std::shared_ptr<CacheEngine> caches;
    std::shared_ptr<DeveloperCleanEngine> developer;
    std::shared_ptr<AppUninstaller> uninstaller;
};

TEST_F(HonestTotalsTest, RowsDashboardAndSmartCleanCountEveryByteOnce)
{
    // Each folder shows under one screen only.
    QStringList cacheRows;
    for (const CacheCategory &category : caches->scan().result())
        cacheRows.append(category.displayName);
    cacheRows.sort();
    EXPECT_EQ(cacheRows, (QStringList{"Client", "Crash & Diagnostic Reports", "Maps", "System & User Logs", "fontconfig",
                                      "gstreamer-1.0"}));

    const QList<DistinctBytes::Folder> folders = rows();
    qint64 sum = 0;
    for (const DistinctBytes::Folder &folder : folders)
        sum += folder.size;
    const qint64 du = diskUsageOfUnion(folders);
    ASSERT_GT(du, 0);
    EXPECT_LE(sum, du);
    // Nothing listed was left out of the rows either: only the folders' own entries differ.
    EXPECT_GT(sum, du * 9 / 10);

    // The dashboard's total is that sum, and what removing the installed application's data folder
    // frees beside its cache, which the Caches row counts: the blocks of the two folders themselves.
    const std::unique_ptr<AppState> state = scanned();
    ASSERT_TRUE(state);
    const QString mapsData = home.filePath(QStringLiteral(".var/app/org.gnome.Maps"));
    EXPECT_EQ(state->totalReclaimableBytes(),
              sum + FileMeasurement::allocatedSizeOfEntry(mapsData) + FileMeasurement::allocatedSizeOfEntry(mapsData + QStringLiteral("/cache")));

    // Smart Clean frees what it promises, and the folders' own blocks beside: what left the disk.
    SmartCleanViewModel smartClean;
    smartClean.setHomePath(home.path());
    smartClean.setOperations(smartCleanOperations());
    smartClean.startAnalysis();
    ASSERT_TRUE(waitUntil([&] { return smartClean.flowState() == SmartCleanViewModel::FlowState::Review; }));
    smartClean.selectAllSafe();
    const qint64 promised = smartClean.selectedTotal();
    EXPECT_GT(promised, 0);
    QSignalSpy finished(&smartClean, &SmartCleanViewModel::cleanupFinished);
    const qint64 before = bytesOnDisk({home.path()});
    ASSERT_GT(before, 0);
    smartClean.confirmClean();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), before - bytesOnDisk({home.path()}));
    EXPECT_GE(finished.at(0).at(0).toLongLong(), promised);
    EXPECT_EQ(smartClean.failureCount(), 0);
    // The user's build archives were not chosen, and are still there.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Library/Developer/Xcode/Archives/2026-12-01/Editor.xcarchive/Products/app"))));
}

// Files with several names, as package managers and caches make them: the dashboard and Smart
// Clean count such a file once, and only when every name of it is offered, so that Smart Clean
// never promises more than leaves the disk, and says what stays because other names keep it.
TEST_F(HonestTotalsTest, AFileWithSeveralNamesIsPromisedOnceAndOnlyWhenAllItsNamesAreOffered)
{
    SmartCleanViewModel smartClean;
    smartClean.setHomePath(home.path());
    smartClean.setOperations(smartCleanOperations());
    const auto review = [&smartClean] {
        smartClean.startAnalysis();
        const bool reviewed = waitUntil([&] { return smartClean.flowState() == SmartCleanViewModel::FlowState::Review; });
        smartClean.selectAllSafe();
        return reviewed;
    };
    const std::unique_ptr<AppState> plain = scanned();
    ASSERT_TRUE(plain);
    ASSERT_TRUE(review());
    const qint64 plainPromise = smartClean.selectedTotal();
    EXPECT_EQ(smartClean.selectedSharedBytes(), 0);

    const auto linked = [this](const QString &first, const QString &second) {
        OverlapHome::writeFile(home.path(), first, 4096);
        EXPECT_TRUE(addHardLink(home.filePath(first), home.filePath(second))) << second.toStdString();
        return allocatedSize(home.filePath(first));
    };
    // Both names in one cache row; in two cache rows; in a cache row and a developer row.
    const qint64 twice = linked(QStringLiteral("Library/Caches/com.spotify.client/Storage/twice.bin"),
                                QStringLiteral("Library/Caches/com.spotify.client/twice-copy.bin"));
    const qint64 pair = linked(QStringLiteral(".cache/fontconfig/pair.bin"), QStringLiteral(".cache/gstreamer-1.0/pair.bin"));
    const qint64 across = linked(QStringLiteral(".cache/yarn/v6/npm-react-18.2.0/shared.tgz"),
                                 QStringLiteral("Library/Caches/com.spotify.client/Storage/react.tgz"));
    // A name no screen offers: a document, a project's installed package.
    const qint64 report = linked(QStringLiteral("Documents/report.bin"), QStringLiteral("Library/Caches/com.spotify.client/report.bin"));
    const qint64 package = linked(QStringLiteral(".local/share/pnpm/store/v3/files/ab/index.js"),
                                  QStringLiteral("Projects/site/node_modules/.pnpm/index.js"));
    // The store's folders are a developer row's of their own, which goes with them.
    const qint64 storeFolders = bytesOnDisk({home.filePath(QStringLiteral(".local/share/pnpm/store"))}) - package;

    const std::unique_ptr<AppState> state = scanned();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->totalReclaimableBytes(), plain->totalReclaimableBytes() + twice + pair + across + storeFolders);

    ASSERT_TRUE(review());
    const qint64 promised = smartClean.selectedTotal();
    EXPECT_EQ(promised, plainPromise + twice + pair + across + storeFolders);
    EXPECT_EQ(smartClean.selectedSharedBytes(), report + package);
    const qint64 before = duTotal(home.path(), {QStringLiteral("-sB1")});
    QSignalSpy finished(&smartClean, &SmartCleanViewModel::cleanupFinished);
    smartClean.confirmClean();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    const qint64 freed = finished.at(0).at(0).toLongLong();
    EXPECT_EQ(smartClean.failureCount(), 0);
    EXPECT_LE(promised, freed);
    if (before >= 0) {
        EXPECT_LE(freed, before - duTotal(home.path(), {QStringLiteral("-sB1")})) << "what left the disk";
    }
    EXPECT_EQ(allocatedSize(home.filePath(QStringLiteral("Documents/report.bin"))), report);
    EXPECT_EQ(allocatedSize(home.filePath(QStringLiteral("Projects/site/node_modules/.pnpm/index.js"))), package);
}

// What the Trash adds to the dashboard and to Smart Clean's promise is what emptying it frees: a
// sparse disk image by the blocks written, a node_modules whose files are names of a package
// store's by its folders alone, its files counted once, with the store's row, where that row is
// offered too, and said to be shared with files elsewhere where it is not. Emptying frees that,
// and the freed figure and the lifetime total count what left the disk.
TEST_F(HonestTotalsTest, TheTrashAddsWhatEmptyingItWouldFree)
{
    const QString files = trashFiles();
    const qint64 storeFiles = storeSharedWithTheTrash({"react", "vue", "lit", "redux"}, 1024 * 1024);
    {
        QFile image(home.writeSizedFile(files + QStringLiteral("/disk.img"), 4096));
        ASSERT_TRUE(image.resize(qint64(1) << 30));
    }
    if (allocatedSize(home.filePath(files + QStringLiteral("/disk.img"))) >= qint64(1) << 20)
        GTEST_SKIP() << "this file system does not keep sparse files";
    qint64 records = 0;
    for (const QString &entry : {QStringLiteral("node_modules"), QStringLiteral("disk.img")})
        records += writeTrashRecord(entry);
    // What the entries hold on their own: the image's blocks and the node_modules' folders.
    const qint64 entries = bytesOnDisk({home.filePath(files + QStringLiteral("/node_modules")), home.filePath(files + QStringLiteral("/disk.img"))})
                           - storeFiles;
    ASSERT_LT(entries, 1024 * 1024);

    // The dashboard: the store's row offers its files' other names, so they count once, in the Trash's part.
    const std::unique_ptr<AppState> plain = scanned();
    const auto manager = std::make_shared<TrashManager>([] { return QStringList(); });
    const std::unique_ptr<AppState> state = scanned(manager);
    ASSERT_TRUE(plain && state);
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::trash), entries + storeFiles);
    EXPECT_EQ(state->totalReclaimableBytes(), plain->totalReclaimableBytes() + entries + storeFiles);

    // Smart Clean, the store's row chosen too: the same.
    SmartCleanViewModel smartClean;
    smartClean.setHomePath(home.path());
    smartClean.setOperations(smartCleanOperations(manager.get()));
    ASSERT_TRUE(reviewed(smartClean));
    EXPECT_EQ(smartClean.selectedBytes(SmartCleanViewModel::Stage::Trash), entries + storeFiles);
    EXPECT_EQ(smartClean.selectedSharedBytes(), 0);
    // Without it, the Trash promises what it holds on its own, and says what is shared elsewhere.
    const auto store = std::find_if(smartClean.devTargets().cbegin(), smartClean.devTargets().cend(),
                                    [](const DeveloperTarget &target) { return target.path.endsWith(QLatin1String("pnpm/store")); });
    ASSERT_NE(store, smartClean.devTargets().cend());
    smartClean.setItemSelected(SmartCleanViewModel::Stage::Developer, store->id.toString(), false);
    EXPECT_EQ(smartClean.selectedBytes(SmartCleanViewModel::Stage::Trash), entries);
    EXPECT_EQ(smartClean.selectedSharedBytes(), storeFiles);

    const qint64 lifetime = state->lifetimeBytesReclaimed();
    smartClean.setAppState(state.get());
    // The lifetime total is written to the preferences meanwhile; the entries' records are no entries.
    const qint64 freed = cleanedAsPromised(
        smartClean, home.path(),
        {QStringLiteral("-sB1"), QStringLiteral("--exclude=") + QFileInfo(Preferences::defaultStorePath()).path()}, records);
    EXPECT_TRUE(waitUntil([&] { return state->lifetimeBytesReclaimed() == lifetime + freed; }));
    EXPECT_EQ(allocatedSize(home.filePath(QStringLiteral(".local/share/pnpm/store/v3/files/react"))), storeFiles / 4);
}

// A file of a package store with its other name in a node_modules in the Trash: the full scan
// counts it in the Trash's share, which its deletion with the store's row frees. Smart Clean's
// analysis writes the same figures (the sidebar's badge and the dashboard keep them), its Trash
// section shows that share, its rows and the line that says what they share add up to it, and the
// clean-up frees what it promised; the rescans leave the figures a new full scan gives.
TEST_F(HonestTotalsTest, TheTrashsShareStaysTheFullScansOnceSmartCleanHasAnalysedIt)
{
    constexpr qint64 MiB = 1024 * 1024;
    const qint64 storeFile = storeSharedWithTheTrash({"react"}, 4 * MiB);
    home.writeSizedFile(trashFiles() + QStringLiteral("/notes.txt"), 5000);
    const qint64 records = writeTrashRecord(QStringLiteral("node_modules")) + writeTrashRecord(QStringLiteral("notes.txt"));
    const auto manager = std::make_shared<TrashManager>([] { return QStringList(); });
    const std::unique_ptr<AppState> state = scanned(manager);
    ASSERT_TRUE(state);
    const QHash<CleanCategory, qint64> scannedFigures = state->categoryBytes();
    const qint64 trash = scannedFigures.value(CleanCategory::trash);
    const qint64 total = state->totalReclaimableBytes();
    ASSERT_GT(trash, storeFile) << "the store's file counts in the Trash's share";

    SmartCleanViewModel smartClean;
    smartClean.setHomePath(home.path());
    smartClean.setAppState(state.get());
    smartClean.setOperations(smartCleanOperations(manager.get()));
    ASSERT_TRUE(reviewed(smartClean));
    EXPECT_EQ(state->categoryBytes(), scannedFigures);
    EXPECT_EQ(state->totalReclaimableBytes(), total);
    EXPECT_EQ(SidebarRules().byteBadgeText(state.get(), int(CleanCategory::trash)), formatBytes(trash));
    EXPECT_EQ(smartClean.selectedBytes(SmartCleanViewModel::Stage::Trash), trash);
    const auto [rows, lines] = trashRowsAndLines(smartClean);
    EXPECT_EQ(lines, storeFile) << "the line says what the rows share with the store's row";
    EXPECT_EQ(rows + lines, trash);

    cleanedAsPromised(smartClean, home.path(),
                      {QStringLiteral("-sB1"), QStringLiteral("--exclude=") + QFileInfo(Preferences::defaultStorePath()).path()},
                      records);
    const std::unique_ptr<AppState> fresh = scanned(std::make_shared<TrashManager>([] { return QStringList(); }));
    ASSERT_TRUE(fresh);
    for (const CleanCategory category : {CleanCategory::caches, CleanCategory::developer, CleanCategory::trash})
        EXPECT_EQ(state->categoryBytes().value(category), fresh->categoryBytes().value(category)) << CleanCategories::rawValue(category).toStdString();
}

// The Trash's share counts the files it shares with the rows of other stages, so an exclusion that
// takes such a row out of the developer figure takes the files out of the Trash's share too, as a
// new full scan counts it: deleting the Trash alone would not free them.
TEST_F(HonestTotalsTest, TheTrashsShareFollowsAnExclusionOfTheRowItSharesFilesWith)
{
    const SharedTrash shared = scannedWithAStoreSharedWithTheTrash();
    ASSERT_TRUE(shared.state);
    AppState *state = shared.state.get();
    const qint64 trash = state->categoryBytes().value(CleanCategory::trash);
    const qint64 developerFigure = state->categoryBytes().value(CleanCategory::developer);
    const qint64 storeFiles = shared.storeFiles;

    setExclusions({home.filePath(QStringLiteral(".local/share/pnpm/store"))});
    state->followExclusionChange();
    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::developer) < developerFigure; }));
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::trash), trash - storeFiles);
    const std::unique_ptr<AppState> fresh = scanned(shared.manager);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::trash), fresh->categoryBytes().value(CleanCategory::trash));
    EXPECT_EQ(state->totalReclaimableBytes(), fresh->totalReclaimableBytes());

    setExclusions({});
    state->followExclusionChange();
    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::developer) == developerFigure; }));
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::trash), trash);
}

// Emptied on the Trash screen alone, the Trash frees its own blocks, and the store's files stay
// with the store's row, which now frees them alone: the Trash's share leaves them to the developer
// figure, as a new full scan counts the two, and the total stays what the disk holds.
TEST_F(HonestTotalsTest, TheFilesTheTrashSharedGoToTheStoresRowOnceTheTrashIsEmptiedAlone)
{
    const SharedTrash shared = scannedWithAStoreSharedWithTheTrash();
    ASSERT_TRUE(shared.state);
    AppState *state = shared.state.get();
    const qint64 developerFigure = state->categoryBytes().value(CleanCategory::developer);
    const qint64 storeFiles = shared.storeFiles;

    TrashViewModel trashScreen;
    trashScreen.setOperations(TrashViewModel::operationsOn(shared.manager.get()));
    trashScreen.setReclaimRecorder(state->reclaimRecorder());
    trashScreen.loadTrash();
    ASSERT_TRUE(waitUntil([&] { return !trashScreen.isLoading(); }));
    QSignalSpy emptied(&trashScreen, &TrashViewModel::trashEmptied);
    trashScreen.emptyTrash();
    ASSERT_TRUE(waitUntil([&] { return emptied.count() == 1; }));
    ASSERT_GT(emptied.at(0).at(0).toLongLong(), 0);
    EXPECT_EQ(allocatedSize(home.filePath(QStringLiteral(".local/share/pnpm/store/v3/files/react"))), storeFiles / 2);

    ASSERT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::trash) == 0; }))
        << state->categoryBytes().value(CleanCategory::trash);
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::developer), developerFigure + storeFiles);
    const std::unique_ptr<AppState> fresh = scanned(shared.manager);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(state->totalReclaimableBytes(), fresh->totalReclaimableBytes());
}

// A row's size is what its clean-up frees, for rows of thousands of small folders too (a
// thumbnail cache, pip's cache of responses): Smart Clean promises what then leaves the disk, to
// the block, and the dashboard counts those rows as Smart Clean does.
TEST_F(HonestTotalsTest, RowsOfManyFoldersPromiseWhatTheirCleanUpFrees)
{
    for (int i = 0; i < 1000; ++i)
        OverlapHome::writeFile(home.path(), QStringLiteral("Library/Caches/com.example.Tiles/%1/%2/tile").arg(i / 100).arg(i), 1);
    OverlapHome::writeFile(home.path(), QStringLiteral("Library/Caches/com.example.Tiles/.journal/log"), 12);
    for (int i = 0; i < 500; ++i)
        OverlapHome::writeFile(home.path(), QStringLiteral(".cache/pip/http-v2/%1/%2/body").arg(i % 16, 0, 16).arg(i), 1);

    const std::unique_ptr<AppState> state = scanned();
    ASSERT_TRUE(state);
    SmartCleanViewModel smartClean;
    smartClean.setHomePath(home.path());
    smartClean.setOperations(smartCleanOperations());
    ASSERT_TRUE(reviewed(smartClean));
    ASSERT_EQ(smartClean.safeCaches().size(), caches->scan().result().size()) << "every cache row is safe here";
    EXPECT_EQ(state->categoryBytes().value(CleanCategory::caches), smartClean.selectedBytes(SmartCleanViewModel::Stage::Caches));

    cleanedAsPromised(smartClean, home.path(), {QStringLiteral("-sB1")});
}

// The App Uninstaller's figure in the sidebar (and on the dashboard) leaves out the applications'
// caches, which Caches & Junk lists too and counts: with an orphan whose Library caches lie beside
// its support folder, the badge is smaller than the orphans' banner. The badge's note names the
// rest, and the two add up to every leftover the App Uninstaller lists; it also says that this
// counts every application's data and names the banner's own figure, the orphans' part of it.
TEST_F(HonestTotalsTest, TheAppUninstallersBadgeAndItsNoteAddUpToTheLeftoversItLists)
{
    OverlapHome::writeFile(home.path(), QStringLiteral("Library/Application Support/Scrapbook/notes.db"), 1200);
    OverlapHome::writeFile(home.path(), QStringLiteral("Library/Caches/Scrapbook/thumbnails.bin"), 480);
    qint64 listed = 0;
    qint64 orphans = 0; // the banner's figure
    // Scrapbook's caches folder as the App Uninstaller lists it, and the cache inside the installed
    // Maps' data folder as the Caches row counts it: the part of the App Uninstaller's figure that
    // Caches & Junk counts. The data folder's own blocks and its cache folder's are the App
    // Uninstaller's alone.
    qint64 cachesOfApplications = 0;
    for (const InstalledApp &app : uninstaller->scanApplications().result()) {
        listed += app.leftoverSize();
        if (!app.bundleExists())
            orphans += app.leftoverSize();
        for (const InstalledApp::AssociatedPath &path : app.associatedPaths) {
            if (path.path() == home.filePath(QStringLiteral("Library/Caches/Scrapbook")))
                cachesOfApplications += path.size;
        }
    }
    for (const CacheCategory &category : caches->scan().result()) {
        if (category.path == home.filePath(QStringLiteral(".var/app/org.gnome.Maps/cache")))
            cachesOfApplications += category.size;
    }
    const std::unique_ptr<AppState> state = scanned();
    ASSERT_TRUE(state);

    const qint64 badge = state->categoryBytes().value(CleanCategory::appUninstaller);
    EXPECT_GE(cachesOfApplications, (480 + 800) * 1024);
    EXPECT_EQ(state->bytesCountedElsewhere(CleanCategory::appUninstaller),
              (QHash<CleanCategory, qint64>{{CleanCategory::caches, cachesOfApplications}}));
    EXPECT_EQ(badge + cachesOfApplications, listed);
    EXPECT_LT(badge, orphans) << "the badge leaves out the orphan's caches";
    EXPECT_EQ(SidebarRules().byteBadgeNote(state.get(), int(CleanCategory::appUninstaller)),
              QStringLiteral("Data that applications keep outside their bundles, installed or removed alike: ") + formatBytes(badge)
                  + QStringLiteral(" that no other destination counts, and ") + formatBytes(cachesOfApplications)
                  + QStringLiteral(" more that Caches & Junk lists too and counts there. Of this, ") + formatBytes(orphans)
                  + QStringLiteral(" was left behind by removed applications: the figure of the Orphaned Application "
                                   "Leftovers banner."));
}

// The App Uninstaller's removals take the applications' cache folders, which Caches & Junk lists
// too, and in Trash mode they fill the Trash: once a removal has ended, the sidebar's badges and
// the dashboard show what a new full scan shows, the Caches badge what the Caches screen lists
// and the disk holds, whichever screen was opened first, with nothing done on another screen.
enum class UninstallerAction { deleteEntireApp, uninstallSelected, cleanAllLeftovers, deleteSelectedData };

struct UninstallCase {
    const char *name;
    UninstallerAction action;
    bool toTrash;
};

void PrintTo(const UninstallCase &c, std::ostream *os) { *os << c.name; }

class FiguresAfterAnUninstallTest : public HonestTotalsTest, public ::testing::WithParamInterface<UninstallCase> {};

TEST_P(FiguresAfterAnUninstallTest, EveryFigureIsWhatTheDiskHoldsOnceTheRemovalHasEnded)
{
    const UninstallCase &c = GetParam();
    Preferences::shared().setValue(FileRemover::moveToTrashPreferenceKey(), c.toTrash);
    // A dozen applications (their bundles gone where their leftovers are cleaned), each with a
    // cache folder and a support folder.
    const QString machineApps = home.filePath(QStringLiteral("Machine/Applications"));
    QStringList cacheFolders;
    for (int i = 0; i < 12; ++i) {
        const QString id = QStringLiteral("com.example.app%1").arg(i, 2, 10, QLatin1Char('0'));
        if (c.action != UninstallerAction::cleanAllLeftovers)
            AppBundleWriter::writeBundle(machineApps, QStringLiteral("App%1.app").arg(i), {{"CFBundleIdentifier", id}}, 40'000);
        OverlapHome::writeFile(home.path(), QStringLiteral("Library/Caches/") + id + QStringLiteral("/blob"), 60 + 8 * i);
        // Large enough for the leftovers of one whose bundle is gone to be offered.
        OverlapHome::writeFile(home.path(), QStringLiteral("Library/Application Support/") + id + QStringLiteral("/state"), 500);
        cacheFolders.append(home.filePath(QStringLiteral("Library/Caches/") + id));
    }
    const auto trash = std::make_shared<TrashManager>([] { return QStringList(); });
    const std::unique_ptr<AppState> state = scanned(trash);
    ASSERT_TRUE(state);
    const qint64 cachesBefore = state->categoryBytes().value(CleanCategory::caches);

    AppUninstallerViewModel screen;
    screen.setOperations(AppUninstallerViewModel::engineOperations(uninstaller, [](const QString &) { return QList<RunningApplication>(); }));
    screen.setReclaimRecorder(state->reclaimRecorder());
    screen.scanApps();
    ASSERT_TRUE(waitUntil([&] { return !screen.isScanning(); }));
    QList<InstalledApp> ours;
    for (const InstalledApp &app : screen.apps()) {
        if (app.bundleID.startsWith(QLatin1String("com.example.app")))
            ours.append(app);
    }
    ASSERT_EQ(ours.size(), 12);
    QSignalSpy ended(&screen, &AppUninstallerViewModel::removalEnded);
    testing::internal::CaptureStdout();
    switch (c.action) {
    case UninstallerAction::deleteEntireApp: screen.uninstallApp(ours.first().id); break;
    case UninstallerAction::uninstallSelected:
        for (const InstalledApp &app : ours)
            screen.toggleSelection(app.id);
        screen.uninstallSelected();
        break;
    case UninstallerAction::cleanAllLeftovers: screen.cleanLeftovers(); break;
    case UninstallerAction::deleteSelectedData: screen.removeSelectedPaths(ours.first().id); break;
    }
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }));
    testing::internal::GetCapturedStdout();
    int cachesTaken = 0;
    for (const InstalledApp::AssociatedPath &path : ours.first().associatedPaths) {
        if (cacheFolders.contains(path.path()) && !FileOps::exists(path.path()))
            ++cachesTaken;
    }
    ASSERT_EQ(cachesTaken, 1) << "the removal took the application's cache folder";

    // What the Caches screen lists now, and what those rows hold on the disk.
    CachesViewModel cachesScreen;
    cachesScreen.setOperations({[this] { return caches->scan(); }, [this](const QList<CacheCategory> &chosen) { return caches->clean(chosen); }});
    cachesScreen.scanCaches();
    ASSERT_TRUE(waitUntil([&] { return !cachesScreen.isScanning(); }));
    const qint64 listed = cachesScreen.totalSize();
    ASSERT_LT(listed, cachesBefore);
    // The rows list what their clean-up frees: all the disk holds of them but their own folders,
    // which stay.
    QList<DistinctBytes::Folder> rows;
    qint64 rowFolders = 0;
    for (const CacheCategory &category : cachesScreen.categories()) {
        rows.append({category.path, category.size});
        rowFolders += FileMeasurement::allocatedSizeOfEntry(category.path);
    }
    EXPECT_EQ(listed + rowFolders, diskUsageOfUnion(rows)) << "the rows list what the disk holds";

    EXPECT_TRUE(waitUntil([&] { return state->categoryBytes().value(CleanCategory::caches) == listed; }))
        << "the badge says " << state->categoryBytes().value(CleanCategory::caches) << ", the screen lists " << listed;
    EXPECT_EQ(SidebarRules().byteBadgeText(state.get(), int(CleanCategory::caches)), formatBytes(listed));
    // Every figure is what a new full scan finds: the Trash's (which the Trash mode filled) and
    // the App Uninstaller's too, with what it leaves to Caches & Junk.
    const std::unique_ptr<AppState> fresh = scanned(trash);
    ASSERT_TRUE(fresh);
    if (c.toTrash) {
        EXPECT_GT(fresh->categoryBytes().value(CleanCategory::trash), 0);
    }
    const auto figures = [](const AppState &of) {
        std::string text;
        for (const CleanCategory category : {CleanCategory::caches, CleanCategory::developer, CleanCategory::trash, CleanCategory::appUninstaller})
            text += CleanCategories::rawValue(category).toStdString() + " " + std::to_string(of.categoryBytes().value(category, -1)) + "; ";
        return text;
    };
    EXPECT_TRUE(waitUntil([&] { return state->categoryBytes() == fresh->categoryBytes(); }))
        << figures(*state) << "against a new scan's " << figures(*fresh);
    EXPECT_EQ(state->totalReclaimableBytes(), fresh->totalReclaimableBytes());
    EXPECT_EQ(state->bytesCountedElsewhere(CleanCategory::appUninstaller), fresh->bytesCountedElsewhere(CleanCategory::appUninstaller));
    EXPECT_EQ(state->orphanLeftoverBytes(), fresh->orphanLeftoverBytes());
}

INSTANTIATE_TEST_SUITE_P(
    Uninstalls, FiguresAfterAnUninstallTest,
    ::testing::Values(UninstallCase{"DeleteEntireApp", UninstallerAction::deleteEntireApp, false},
                      UninstallCase{"DeleteEntireAppToTheTrash", UninstallerAction::deleteEntireApp, true},
                      UninstallCase{"UninstallSelected", UninstallerAction::uninstallSelected, false},
                      UninstallCase{"UninstallSelectedToTheTrash", UninstallerAction::uninstallSelected, true},
                      UninstallCase{"CleanAllLeftovers", UninstallerAction::cleanAllLeftovers, false},
                      UninstallCase{"CleanAllLeftoversToTheTrash", UninstallerAction::cleanAllLeftovers, true},
                      UninstallCase{"DeleteSelectedData", UninstallerAction::deleteSelectedData, false},
                      UninstallCase{"DeleteSelectedDataToTheTrash", UninstallerAction::deleteSelectedData, true}),
    [](const ::testing::TestParamInfo<UninstallCase> &info) { return std::string(info.param.name); });

// The screens that move to the Trash free nothing and record nothing, yet what they move fills
// the Trash, and the Disk Explorer's collector can take a cache folder: once a move has ended,
// the figures are what a new full scan finds.
enum class MovingScreen { largeFiles, duplicates, diskExplorer };

class FiguresAfterAMoveTest : public HonestTotalsTest, public ::testing::WithParamInterface<std::pair<const char *, MovingScreen>> {};

TEST_P(FiguresAfterAMoveTest, TheTrashAndTheFolderMovedFromAreMeasuredAgain)
{
    const QStringList folders{home.makeDir(QStringLiteral("Downloads")), home.makeDir(QStringLiteral("Documents")),
                              home.makeDir(QStringLiteral("Desktop")), home.makeDir(QStringLiteral("Pictures"))};
    {
        // A large file that holds 8 KiB, and two copies of a document.
        OverlapHome::writeFile(home.path(), QStringLiteral("Downloads/disk.img"), 8);
        QFile image(home.filePath(QStringLiteral("Downloads/disk.img")));
        ASSERT_TRUE(image.resize(60'000'000));
        OverlapHome::writeFile(home.path(), QStringLiteral("Documents/report.pdf"), 96);
        OverlapHome::writeFile(home.path(), QStringLiteral("Downloads/report.pdf"), 96);
    }
    const auto trash = std::make_shared<TrashManager>([] { return QStringList(); });
    const std::unique_ptr<AppState> state = scanned(trash);
    ASSERT_TRUE(state);
    const QHash<CleanCategory, qint64> before = state->categoryBytes();

    testing::internal::CaptureStdout();
    std::unique_ptr<QObject> screen;
    switch (GetParam().second) {
    case MovingScreen::largeFiles: {
        auto *large = new LargeFilesViewModel;
        screen.reset(large);
        large->setReclaimRecorder(state->reclaimRecorder());
        large->setScanRoots(folders);
        large->scanLargeFiles();
        ASSERT_TRUE(waitUntil([&] { return !large->isScanning(); }));
        ASSERT_EQ(large->fileCount(), 1);
        large->selectAllFiltered();
        QSignalSpy finished(large, &LargeFilesViewModel::trashFinished);
        large->trashSelectedFiles();
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        break;
    }
    case MovingScreen::duplicates: {
        auto *copies = new DuplicatesViewModel;
        screen.reset(copies);
        copies->setReclaimRecorder(state->reclaimRecorder());
        copies->setScanDirectories(folders);
        copies->findDuplicates();
        ASSERT_TRUE(waitUntil([&] { return !copies->isScanning(); }));
        ASSERT_EQ(copies->selectedCount(), 1);
        QSignalSpy finished(copies, &DuplicatesViewModel::trashFinished);
        copies->trashSelectedDuplicates();
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
        break;
    }
    case MovingScreen::diskExplorer: {
        auto *explorer = new SpaceLensViewModel;
        screen.reset(explorer);
        explorer->setReclaimRecorder(state->reclaimRecorder());
        explorer->chooseCustomFolder(home.filePath(QStringLiteral("Library/Caches")));
        ASSERT_TRUE(waitUntil([&] { return explorer->hasTree() && !explorer->isScanning(); }));
        for (const SpaceLensNode &node : explorer->currentNode()->children) {
            if (node.name == QLatin1String("com.spotify.client"))
                explorer->addToCollector(node);
        }
        ASSERT_EQ(explorer->collectorCount(), 1);
        QSignalSpy trashed(explorer, &SpaceLensViewModel::collectorTrashed);
        explorer->trashCollector();
        ASSERT_TRUE(waitUntil([&] { return trashed.count() == 1; }));
        break;
    }
    }
    testing::internal::GetCapturedStdout();

    const std::unique_ptr<AppState> fresh = scanned(trash);
    ASSERT_TRUE(fresh);
    ASSERT_GT(fresh->categoryBytes().value(CleanCategory::trash), before.value(CleanCategory::trash)) << "the move filled the Trash";
    EXPECT_TRUE(waitUntil([&] { return state->categoryBytes() == fresh->categoryBytes(); }))
        << "the Trash's figure says " << state->categoryBytes().value(CleanCategory::trash) << ", a new scan "
        << fresh->categoryBytes().value(CleanCategory::trash) << "; the caches' " << state->categoryBytes().value(CleanCategory::caches)
        << " against " << fresh->categoryBytes().value(CleanCategory::caches);
    if (GetParam().second == MovingScreen::diskExplorer) {
        EXPECT_LT(state->categoryBytes().value(CleanCategory::caches), before.value(CleanCategory::caches));
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, FiguresAfterAMoveTest,
                         ::testing::Values(std::pair{"LargeFiles", MovingScreen::largeFiles}, std::pair{"Duplicates", MovingScreen::duplicates},
                                           std::pair{"DiskExplorer", MovingScreen::diskExplorer}),
                         [](const auto &info) { return std::string(info.param.first); });

// A Maintenance task records nothing, yet "Purge Diagnostic Reports" empties a folder that Caches
// & Junk lists: once it has ended, the figures are what a new full scan finds.
TEST_F(HonestTotalsTest, TheFiguresFollowAMaintenanceTaskThatEmptiedAFolderCachesLists)
{
    const std::unique_ptr<AppState> state = scanned();
    ASSERT_TRUE(state);
    const qint64 before = state->categoryBytes().value(CleanCategory::caches);
    const auto engine = std::make_shared<MaintenanceEngine>(home.path(), [](const QString &program, const QStringList &, int) {
        ADD_FAILURE() << "nothing is run: " << program.toStdString();
        return ProcessResult{};
    });
    MaintenanceViewModel maintenance;
    maintenance.setOperations({[engine](const QString &id) { return engine->runTask(id); },
                               [] { return QtFuture::makeReadyFuture(QStringList{}); },
                               [engine](const QString &id) { return engine->isAvailable(id); }, {}});
    maintenance.setReclaimRecorder(state->reclaimRecorder());
    QSignalSpy finished(&maintenance, &MaintenanceViewModel::taskFinished);
    testing::internal::CaptureStdout();
    maintenance.runSingleTask(QStringLiteral("clean_diagnostics"));
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(finished.at(0).at(1).toBool());
    ASSERT_FALSE(FileOps::exists(home.filePath(QStringLiteral("Library/Logs/DiagnosticReports/editor-2026-12-01.crash"))));

    const std::unique_ptr<AppState> fresh = scanned();
    ASSERT_TRUE(fresh);
    ASSERT_LT(fresh->categoryBytes().value(CleanCategory::caches), before);
    EXPECT_TRUE(waitUntil([&] { return state->categoryBytes() == fresh->categoryBytes(); }))
        << "the caches' figure says " << state->categoryBytes().value(CleanCategory::caches) << ", a new scan "
        << fresh->categoryBytes().value(CleanCategory::caches);
    EXPECT_EQ(state->lifetimeBytesReclaimed(), 0) << "a task records nothing";
}

} // namespace
