#include "core/engines/SpaceLensEngine.h"
#include "core/platform/FileNames.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/services/ByteFormatter.h"
#include "viewmodels/spacelens/SpaceLensCollector.h"
#include "viewmodels/spacelens/SpaceLensLocations.h"
#include "viewmodels/spacelens/SpaceLensPresentation.h"
#include "viewmodels/spacelens/SpaceLensSkeletonRings.h"
#include "viewmodels/spacelens/SpaceLensViewModel.h"
#include "viewmodels/shared/CleanupReport.h"
#include "core/platform/FileOps.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/ChangedAfterScan.h"
#include "tests/support/DuTotal.h"
#include "tests/support/HardLinks.h"
#include "tests/support/HomeOnDisk.h"
#include "tests/support/MidWalkExclusion.h"
#include "tests/support/ResistingBackend.h"
#include "tests/support/SpaceLensTrees.h"
#include "tests/support/SwappedNames.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>

#include <sys/stat.h>

using SpaceLensTrees::file;
using SpaceLensTrees::folder;
using Kind = LensLocation::Kind;

namespace {

constexpr qint64 GB = 1024LL * 1024 * 1024;

Volumes::MountedVolume volume(const QString &mountPoint, const QString &label, bool internal, qint64 available,
                              qint64 total, bool readable = true)
{
    return {mountPoint, label, readable, internal, total, available};
}

QStringList namesOf(const QList<LensLocation> &locations)
{
    QStringList names;
    for (const LensLocation &location : locations)
        names.append(location.name);
    return names;
}

QStringList namesOf(const QList<SpaceLensNode> &nodes)
{
    QStringList names;
    for (const SpaceLensNode &node : nodes)
        names.append(node.name);
    return names;
}

SpaceLensLocations::Source source(std::optional<QList<Volumes::MountedVolume>> volumes, const QString &home = QStringLiteral("/home/u"))
{
    SpaceLensLocations::Source s;
    s.listVolumes = [volumes] { return volumes; };
    s.homePath = home;
    s.downloadsPath = home + QStringLiteral("/Downloads");
    s.documentsPath = home + QStringLiteral("/Documents");
    s.applicationsPath = QStringLiteral("/Applications");
    return s;
}

// A walker and a mover whose work runs until the test finishes it.
struct HeldFileSystem {
    struct Scan {
        QString root;
        int depth = 0;
        std::shared_ptr<QPromise<SpaceLensNode>> promise;
    };
    QList<Scan> scans;
    QList<std::shared_ptr<QPromise<CollectorTrashResult>>> trashes;
    QList<QList<SpaceLensNode>> trashed;

    SpaceLensViewModel::Operations operations()
    {
        return {[this](const QString &root, int depth) {
                    auto promise = std::make_shared<QPromise<SpaceLensNode>>();
                    promise->start();
                    scans.append({root, depth, promise});
                    return promise->future();
                },
                [this](const QList<SpaceLensNode> &nodes) {
                    auto promise = std::make_shared<QPromise<CollectorTrashResult>>();
                    promise->start();
                    trashes.append(promise);
                    trashed.append(nodes);
                    return promise->future();
                }};
    }
    void finishScan(int index, const SpaceLensNode &root)
    {
        scans[index].promise->addResult(root);
        scans[index].promise->finish();
    }
    bool wasCancelled(int index) const { return scans[index].promise->future().isCanceled(); }
    void finishTrash(int index, const CollectorTrashResult &result)
    {
        trashes[index]->addResult(result);
        trashes[index]->finish();
    }
};

// A home of 100 GB: Photos (with two albums), Videos (children not loaded), Notes.txt.
SpaceLensNode sampleTree(const QString &name = QStringLiteral("u"))
{
    return folder(name, 100 * GB,
                  {folder(QStringLiteral("Photos"), 60 * GB,
                          {folder(QStringLiteral("2024"), 40 * GB), folder(QStringLiteral("2023"), 20 * GB)}),
                   folder(QStringLiteral("Videos"), 30 * GB), file(QStringLiteral("Notes.txt"), 10 * GB)});
}

const SpaceLensNode &child(const SpaceLensNode &node, const QString &name)
{
    for (const SpaceLensNode &c : node.children) {
        if (c.name == name)
            return c;
    }
    throw std::runtime_error("no such child");
}

class SpaceLensViewModelTest : public TempHomeTest
{
protected:
    SpaceLensViewModelTest()
    {
        vm.setLocationSource(source(QList<Volumes::MountedVolume>{volume("/", {}, true, 100 * GB, 500 * GB)}, home.path()));
        vm.setOperations(fs.operations());
    }

    // Shows `tree` as the current location's finished scan.
    void load(const SpaceLensNode &tree = sampleTree())
    {
        vm.scanLocation();
        fs.finishScan(int(fs.scans.size()) - 1, tree);
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
        ASSERT_TRUE(vm.currentNode().has_value());
    }
    QString currentName() const { return vm.currentNode() ? vm.currentNode()->name : QString(); }

    HeldFileSystem fs;
    SpaceLensViewModel vm;
};

} // namespace

// ---- Locations

TEST(SpaceLensLocations, ListsVolumesThenQuickFoldersWithTheirFallbacks)
{
    const LensLocation home = SpaceLensLocations::initialLocation(QStringLiteral("/home/u"));
    struct Case {
        const char *what;
        std::optional<QList<Volumes::MountedVolume>> volumes;
        QStringList names;
        QList<std::optional<QString>> volumeSubtitles;
    };
    const Case cases[] = {
        {"no volume list at all", std::nullopt,
         {"System Disk", "Home (~)", "Downloads", "Documents", "Applications"},
         {QStringLiteral("Boot Volume (/)")}},
        {"no volume at /", QList<Volumes::MountedVolume>{volume("/media/u/USB", "USB", false, 2 * GB, 16 * GB)},
         {"System Disk", "USB", "Home (~)", "Downloads", "Documents", "Applications"},
         {QStringLiteral("Boot Volume (/)"), QStringLiteral("2.00 GB free of 16.0 GB")}},
        {"a labelled root, a volume of unknown size and an unreadable one",
         QList<Volumes::MountedVolume>{volume("/", "Fedora", true, 100 * GB, 500 * GB),
                                        volume("/mnt/scratch", {}, true, 5 * GB, 0),
                                        volume("/mnt/broken", "Label", false, 0, 0, false)},
         {"Fedora", "scratch", "broken", "Home (~)", "Downloads", "Documents", "Applications"},
         {QStringLiteral("100 GB free of 500 GB"), std::nullopt, std::nullopt}},
    };
    for (const Case &c : cases) {
        const QList<LensLocation> list = SpaceLensLocations::list(source(c.volumes), home);
        QStringList expected;
        for (const QString &name : c.names)
            expected.append(name);
        EXPECT_EQ(namesOf(list), expected) << c.what;
        for (qsizetype i = 0; i < c.volumeSubtitles.size(); ++i)
            EXPECT_EQ(list.at(i).subtitle, c.volumeSubtitles.at(i)) << c.what << " volume " << i;
        EXPECT_EQ(list.first().id, QStringLiteral("/")) << c.what;
        EXPECT_EQ(list.first().kind, Kind::internalDisk) << c.what;
    }

    // An unreadable volume is internal only when it is "/"; the quick folders carry their paths.
    const QList<LensLocation> list = SpaceLensLocations::list(source(cases[2].volumes), home);
    EXPECT_EQ(list.at(2).kind, Kind::externalDisk);
    EXPECT_EQ(list.at(2).icon, QStringLiteral("externaldrive.fill"));
    EXPECT_EQ(list.at(3).id, QStringLiteral("userHome"));
    EXPECT_EQ(list.at(3).subtitle, QStringLiteral("/home/u"));
    EXPECT_NE(list.at(3), home); // the initial Home says "User directory"
    EXPECT_EQ(list.at(4).path, QStringLiteral("/home/u/Downloads"));

    // A system without the quick folders lists only the home folder after the volumes.
    SpaceLensLocations::Source bare = source(std::nullopt);
    bare.downloadsPath.clear();
    bare.documentsPath.clear();
    bare.applicationsPath.clear();
    EXPECT_EQ(namesOf(SpaceLensLocations::list(bare, home)), (QStringList{"System Disk", "Home (~)"}));
}

TEST(SpaceLensLocations, ListsAChosenFolderOnlyWhileCurrentAndNotListedAlready)
{
    const SpaceLensLocations::Source s = source(std::nullopt);
    const LensLocation chosen = SpaceLensLocations::customFolder(QStringLiteral("/data/projects/"));
    EXPECT_EQ(chosen.name, QStringLiteral("projects"));
    EXPECT_EQ(chosen.kind, Kind::customFolder);
    EXPECT_EQ(SpaceLensLocations::list(s, chosen).constLast(), chosen);
    // The downloads folder chosen by hand is not listed twice.
    const LensLocation downloads = SpaceLensLocations::customFolder(QStringLiteral("/home/u/Downloads"));
    EXPECT_EQ(SpaceLensLocations::list(s, downloads).size(), 5);
    // "/" chosen by hand is named by its path.
    EXPECT_EQ(SpaceLensLocations::customFolder(QStringLiteral("/")).name, QStringLiteral("/"));

    // The menu leaves out empty sections, lists a chosen folder under its own heading, shows
    // a subtitle only for disks and ticks the current place by id.
    auto rowTexts = [](const QVariantList &rows) {
        QStringList result;
        for (const QVariant &row : rows) {
            const QVariantMap map = row.toMap();
            if (map.value(QStringLiteral("isHeader")).toBool()) {
                result.append(QStringLiteral("# ") + map.value(QStringLiteral("title")).toString());
                continue;
            }
            QString text = map.value(QStringLiteral("name")).toString();
            if (!map.value(QStringLiteral("detail")).toString().isEmpty())
                text += QStringLiteral(" ") + map.value(QStringLiteral("detail")).toString();
            if (map.value(QStringLiteral("checked")).toBool())
                text += QStringLiteral(" *");
            result.append(text);
        }
        return result;
    };
    const LensLocation home = SpaceLensLocations::initialLocation(QStringLiteral("/home/u"));
    EXPECT_EQ(rowTexts(SpaceLensLocations::menuRows(SpaceLensLocations::list(s, home), home.id)),
              (QStringList{"# Disks & Volumes", "System Disk (Boot Volume (/))", "# Quick Folders", "Home (~) *",
                           "Downloads", "Documents", "Applications"}));
    EXPECT_EQ(rowTexts(SpaceLensLocations::menuRows(SpaceLensLocations::list(s, chosen), chosen.id)).mid(7),
              (QStringList{"# Custom Folders", "projects *"}));
}

TEST_F(SpaceLensViewModelTest, StartsAtHomeAndChoosingAFolderListsItUntilAnotherIsChosen)
{
    EXPECT_EQ(vm.currentLocation().id, QStringLiteral("userHome"));
    EXPECT_EQ(vm.currentLocation().subtitle, QStringLiteral("User directory"));
    EXPECT_EQ(vm.currentLocation().path, home.path());
    EXPECT_FALSE(vm.hasTree());
    EXPECT_TRUE(fs.scans.isEmpty()); // nothing scans before the screen asks

    vm.chooseCustomFolder(QUrl::fromLocalFile(QStringLiteral("/data/first")).toString());
    vm.chooseCustomFolder(QStringLiteral("/data/second"));
    EXPECT_EQ(vm.currentLocation().kind, Kind::customFolder);
    EXPECT_EQ(vm.availableLocations().constLast().path, QStringLiteral("/data/second"));
    EXPECT_EQ(std::count_if(vm.availableLocations().cbegin(), vm.availableLocations().cend(),
                            [](const LensLocation &l) { return l.kind == Kind::customFolder; }),
              1);
    ASSERT_EQ(fs.scans.size(), 2);
    EXPECT_EQ(fs.scans.at(1).root, QStringLiteral("/data/second"));
    EXPECT_EQ(fs.scans.at(1).depth, 2);

    vm.chooseCustomFolder(QString()); // the chooser was cancelled
    EXPECT_EQ(fs.scans.size(), 2);
    vm.selectLocation(QStringLiteral("no such id"));
    EXPECT_EQ(fs.scans.size(), 2);
    vm.selectLocation(QStringLiteral("userHome"));
    // The chosen folder leaves the list once it is no longer current.
    EXPECT_TRUE(std::none_of(vm.availableLocations().cbegin(), vm.availableLocations().cend(),
                             [](const LensLocation &l) { return l.kind == Kind::customFolder; }));
    EXPECT_EQ(fs.scans.constLast().root, home.path());
}

// ---- Scans and the generation rule

TEST_F(SpaceLensViewModelTest, ScanInstallsTheRootAsTheWholePathAndKeepsTheOldTreeWhileRescanning)
{
    QSignalSpy scanning(&vm, &SpaceLensViewModel::isScanningChanged);
    load();
    EXPECT_EQ(scanning.count(), 2);
    EXPECT_EQ(fs.scans.at(0).root, home.path());
    EXPECT_EQ(namesOf(vm.navigationPath()), QStringList{"u"});
    EXPECT_EQ(vm.rootNode()->id, vm.currentNode()->id);

    vm.drillDown(child(*vm.currentNode(), QStringLiteral("Photos")));
    vm.setSelectedNode(vm.currentNode()->children.first());
    vm.scanLocation();
    // The folder on show stays while the rescan runs; the selection goes.
    EXPECT_TRUE(vm.isScanning());
    EXPECT_EQ(currentName(), QStringLiteral("Photos"));
    EXPECT_FALSE(vm.selectedNode());
    fs.finishScan(1, sampleTree(QStringLiteral("again")));
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(namesOf(vm.navigationPath()), QStringList{"again"});
}

TEST_F(SpaceLensViewModelTest, SelectingALocationClearsTheTreeAtOnceAlsoWhenItIsTheCurrentOne)
{
    load();
    vm.selectLocation(vm.currentLocation());
    EXPECT_FALSE(vm.hasTree());
    EXPECT_FALSE(vm.currentNode());
    EXPECT_TRUE(vm.navigationPath().isEmpty());
    EXPECT_TRUE(vm.isScanning());
    EXPECT_EQ(fs.scans.size(), 2);
}

TEST_F(SpaceLensViewModelTest, OnlyTheLatestScanOrLoadInstallsItsTreeAndEndsTheBusyState)
{
    const SpaceLensNode home = sampleTree(QStringLiteral("home"));
    const SpaceLensNode disk = sampleTree(QStringLiteral("disk"));

    // A slow walk of the home folder, then the disk chosen: the first walk is cancelled, and
    // when it still answers after the disk's walk, it changes nothing.
    vm.scanLocation();
    vm.selectLocation(QStringLiteral("/"));
    EXPECT_TRUE(fs.wasCancelled(0));
    fs.finishScan(1, disk);
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    fs.finishScan(0, home);
    QCoreApplication::processEvents();
    EXPECT_EQ(vm.rootNode()->name, QStringLiteral("disk"));
    EXPECT_EQ(vm.currentLocation().id, QStringLiteral("/"));

    // The older walk ending first neither installs its tree nor ends the busy state.
    vm.scanLocation();
    vm.selectLocation(QStringLiteral("userHome"));
    fs.finishScan(2, disk);
    QCoreApplication::processEvents();
    EXPECT_TRUE(vm.isScanning());
    EXPECT_FALSE(vm.hasTree());
    fs.finishScan(3, home);
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(vm.rootNode()->name, QStringLiteral("home"));

    // A folder load is a walk of the same kind. Another folder opened meanwhile wins, and the
    // first load, cancelled, leaves its folder unlisted.
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("Videos")));
    vm.navigateUp();
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("Photos")));
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("2023")));
    EXPECT_TRUE(fs.wasCancelled(4));
    fs.finishScan(4, folder(QStringLiteral("late"), 1, {file(QStringLiteral("stale"), 1)}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(vm.isLoadingFolder());
    EXPECT_TRUE(child(*vm.rootNode(), QStringLiteral("Videos")).needsLoading());
    fs.finishScan(5, folder(QStringLiteral("walked"), 3, {file(QStringLiteral("x"), 3)}));
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(namesOf(vm.currentNode()->children), QStringList{"x"});

    // A rescan supersedes a load.
    vm.navigateUp();
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("2024")));
    vm.scanLocation();
    EXPECT_TRUE(fs.wasCancelled(6));
    fs.finishScan(7, sampleTree(QStringLiteral("rescanned")));
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(namesOf(vm.navigationPath()), QStringList{"rescanned"});
    EXPECT_FALSE(vm.isLoadingFolder());
}

// ---- Drill-down and navigation

TEST_F(SpaceLensViewModelTest, DrillDownEntersFoldersAtOnceAndLoadsUnlistedOnesIntoTheTree)
{
    load();
    const SpaceLensNode root = *vm.rootNode();

    vm.drillDown(child(root, QStringLiteral("Notes.txt")));
    EXPECT_EQ(currentName(), QStringLiteral("u")); // a file does nothing

    vm.drillDown(child(root, QStringLiteral("Photos")));
    EXPECT_EQ(namesOf(vm.navigationPath()), (QStringList{"u", "Photos"}));
    EXPECT_FALSE(vm.isScanning());
    EXPECT_FALSE(vm.isLoadingFolder());
    EXPECT_EQ(fs.scans.size(), 1);

    // The album was never listed: it is entered at once and walked two levels deep.
    const SpaceLensNode album = child(child(root, QStringLiteral("Photos")), QStringLiteral("2024"));
    vm.drillDown(album);
    EXPECT_EQ(namesOf(vm.navigationPath()), (QStringList{"u", "Photos", "2024"}));
    EXPECT_TRUE(vm.isLoadingFolder());
    EXPECT_TRUE(vm.isScanning());
    ASSERT_EQ(fs.scans.size(), 2);
    EXPECT_EQ(fs.scans.at(1).root, album.path);
    EXPECT_EQ(fs.scans.at(1).depth, 2);
    // Back up and in again while it loads: the same walk goes on.
    vm.navigateUp();
    EXPECT_FALSE(vm.isLoadingFolder());
    vm.drillDown(album);
    EXPECT_TRUE(vm.isLoadingFolder());
    EXPECT_EQ(fs.scans.size(), 2);

    fs.finishScan(1, folder(QStringLiteral("walked"), 7, {file(QStringLiteral("a.jpg"), 4), file(QStringLiteral("b.jpg"), 3)}));
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_FALSE(vm.isLoadingFolder());
    EXPECT_EQ(namesOf(vm.navigationPath()), (QStringList{"u", "Photos", "2024"}));
    EXPECT_EQ(vm.currentNode()->id, album.id);
    EXPECT_EQ(vm.currentNode()->size, 40 * GB); // the size it was listed with stays
    EXPECT_EQ(namesOf(vm.currentNode()->children), (QStringList{"a.jpg", "b.jpg"}));

    // The children joined the tree: the folders above show them, and opening the album again
    // (with a copy from before the load) walks nothing.
    EXPECT_EQ(namesOf(child(child(*vm.rootNode(), QStringLiteral("Photos")), QStringLiteral("2024")).children),
              (QStringList{"a.jpg", "b.jpg"}));
    vm.navigateUp();
    EXPECT_EQ(namesOf(child(*vm.currentNode(), QStringLiteral("2024")).children), (QStringList{"a.jpg", "b.jpg"}));
    vm.drillDown(album);
    EXPECT_FALSE(vm.isScanning());
    EXPECT_EQ(fs.scans.size(), 2);
    EXPECT_EQ(namesOf(vm.currentNode()->children), (QStringList{"a.jpg", "b.jpg"}));

    // A folder listed without a size takes the walk's; one that holds nothing is entered empty
    // and counts as listed from then on.
    SpaceLensNode tree = sampleTree();
    for (SpaceLensNode &c : tree.children) {
        if (c.name == QLatin1String("Videos"))
            c.size = 0;
    }
    load(tree);
    vm.drillDown(child(*vm.rootNode(), QStringLiteral("Videos")));
    fs.finishScan(3, folder(QStringLiteral("walked"), 123, {file(QStringLiteral("x"), 123)}));
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(vm.currentNode()->size, 123);
    vm.navigateUp();
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("Photos")));
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("2023")));
    fs.finishScan(4, folder(QStringLiteral("walked"), 0));
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(currentName(), QStringLiteral("2023"));
    EXPECT_TRUE(vm.currentNode()->children.isEmpty());
    EXPECT_EQ(vm.currentNode()->size, 20 * GB);
    vm.navigateUp();
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("2023")));
    EXPECT_EQ(fs.scans.size(), 5);
    EXPECT_FALSE(vm.isLoadingFolder());
}

TEST_F(SpaceLensViewModelTest, ALoadEndingAfterTheUserLeftItsFolderJoinsTheTreeAndMovesNobody)
{
    load();
    vm.drillDown(child(*vm.rootNode(), QStringLiteral("Photos")));
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("2023")));
    vm.navigateToPathIndex(0);
    EXPECT_FALSE(vm.isLoadingFolder());
    EXPECT_TRUE(vm.isScanning());
    QSignalSpy current(&vm, &SpaceLensViewModel::currentNodeChanged);
    fs.finishScan(1, folder(QStringLiteral("walked"), 5, {file(QStringLiteral("a"), 5)}));
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(namesOf(vm.navigationPath()), QStringList{"u"});
    // The root on show holds the album, whose children the chart's outer ring now has.
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(namesOf(child(child(*vm.currentNode(), QStringLiteral("Photos")), QStringLiteral("2023")).children),
              QStringList{"a"});
}

// The model's own walker on a tree on disk, from a folder chosen with the folder chooser: every
// level opens, each folder and its children measured as du counts them, and what was loaded
// stays when the user goes back up.
TEST(SpaceLensViewModelOnDisk, AChosenFolderOpensFourLevelsDownEachSizedAsDuCountsIt)
{
    TempHome home;
    const QString top = home.makeDir(QStringLiteral("drive"));
    QString level = QStringLiteral("drive");
    for (int depth = 1; depth <= 5; ++depth) {
        level += QStringLiteral("/level%1").arg(depth);
        home.writeSizedFile(level + QStringLiteral("/file.bin"), 20000 * depth);
        home.writeSizedFile(level + QStringLiteral("/side/s.bin"), 7000 * depth);
    }
    SpaceLensViewModel vm;
    vm.chooseCustomFolder(QUrl::fromLocalFile(top).toString());
    ASSERT_TRUE(waitUntil([&] { return vm.hasTree() && !vm.isScanning(); }));
    EXPECT_EQ(vm.currentNode()->path, top); // at its own root
    const auto expectSizedAsDu = [](const SpaceLensNode &node) {
        EXPECT_EQ(node.size, duTotal(node.path, {QStringLiteral("-sB1")})) << node.path.toStdString();
        EXPECT_FALSE(node.children.isEmpty()) << node.path.toStdString();
        for (const SpaceLensNode &c : node.children)
            EXPECT_EQ(c.size, duTotal(c.path, {QStringLiteral("-sB1")})) << c.path.toStdString();
    };
    expectSizedAsDu(*vm.currentNode());

    // The scan listed two levels: the second and the fourth are measured when opened.
    for (int depth = 1; depth <= 4; ++depth) {
        const QString name = QStringLiteral("level%1").arg(depth);
        const SpaceLensNode next = child(*vm.currentNode(), name);
        EXPECT_EQ(next.needsLoading(), depth % 2 == 0) << depth;
        vm.drillDown(next);
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
        ASSERT_EQ(vm.currentNode()->name, name);
        EXPECT_EQ(vm.currentNode()->size, next.size);
        EXPECT_EQ(namesOf(vm.currentNode()->children).size(), 3); // the next level, the file, the side folder
        expectSizedAsDu(*vm.currentNode());
    }
    EXPECT_EQ(vm.navigationPath().size(), 5);

    vm.navigateToPathIndex(1);
    for (int depth = 2; depth <= 4; ++depth) {
        vm.drillDown(child(*vm.currentNode(), QStringLiteral("level%1").arg(depth)));
        EXPECT_FALSE(vm.isScanning()) << depth; // no walk: the tree kept them
        EXPECT_EQ(vm.currentNode()->children.size(), 3) << depth;
    }
}

TEST_F(SpaceLensViewModelTest, NavigationByPathIndexCutsThePathAndAlwaysClearsSelectionAndHover)
{
    load();
    vm.drillDown(child(*vm.rootNode(), QStringLiteral("Photos")));
    const SpaceLensNode album = vm.currentNode()->children.first();
    QSignalSpy pathChanged(&vm, &SpaceLensViewModel::navigationPathChanged);

    vm.setSelectedNode(album);
    vm.setHoveredNode(album);
    vm.navigateToPathIndex(1); // the folder already on show
    EXPECT_EQ(namesOf(vm.navigationPath()), (QStringList{"u", "Photos"}));
    EXPECT_FALSE(vm.selectedNode());
    EXPECT_FALSE(vm.hoveredNode());
    EXPECT_EQ(pathChanged.count(), 1);

    vm.navigateToPathIndex(2);
    vm.navigateToPathIndex(-1);
    EXPECT_EQ(namesOf(vm.navigationPath()), (QStringList{"u", "Photos"}));

    vm.navigateToPathIndex(0);
    EXPECT_EQ(namesOf(vm.navigationPath()), QStringList{"u"});
    EXPECT_EQ(currentName(), QStringLiteral("u"));
    EXPECT_EQ(vm.parentName(), QString());

    vm.drillDown(child(*vm.rootNode(), QStringLiteral("Photos")));
    EXPECT_EQ(vm.parentName(), QStringLiteral("u"));
    vm.setSelectedNode(album);
    vm.navigateUp();
    EXPECT_EQ(currentName(), QStringLiteral("u"));
    EXPECT_FALSE(vm.selectedNode());
}

// The name filter belongs to the folder it was typed in: another folder on show (entered, gone
// back to along the trail, another place, the top of a rescan) is listed unfiltered, as a file
// manager's search ends with its folder; staying (its own crumb, a file that does not open, the
// other view mode, a rescan that shows the same folder again) keeps the filter.
TEST_F(SpaceLensViewModelTest, TheFilterEndsWithItsFolder)
{
    const auto finishLast = [](HeldFileSystem &fs, SpaceLensViewModel &vm, const SpaceLensNode &tree) {
        fs.finishScan(int(fs.scans.size()) - 1, tree);
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    };
    struct Case {
        const char *name;
        const char *typedIn; // the folder on show when the filter is typed
        std::function<void(SpaceLensViewModel &, HeldFileSystem &)> act;
        const char *shown; // the folder on show afterwards
        bool clears;
    };
    const Case cases[] = {
        {"entering a listed folder", "Photos",
         [](auto &vm, auto &) { vm.drillDown(child(*vm.currentNode(), QStringLiteral("2024"))); }, "2024", true},
        {"entering a folder still to be measured", "u",
         [&](auto &vm, auto &fs) {
             vm.drillDown(child(*vm.currentNode(), QStringLiteral("Videos")));
             finishLast(fs, vm, folder(QStringLiteral("walked"), 30 * GB, {file(QStringLiteral("Trip.mov"), 30 * GB)}));
         },
         "Videos", true},
        {"going up", "Photos", [](auto &vm, auto &) { vm.navigateUp(); }, "u", true},
        {"a crumb above", "Photos", [](auto &vm, auto &) { vm.navigateToPathIndex(0); }, "u", true},
        {"another place", "Photos",
         [&](auto &vm, auto &fs) {
             vm.selectLocation(QStringLiteral("/"));
             finishLast(fs, vm, sampleTree(QStringLiteral("disk")));
         },
         "disk", true},
        {"a rescan from inside a folder", "Photos", [&](auto &vm, auto &fs) {
             vm.scanLocation();
             finishLast(fs, vm, sampleTree());
         }, "u", true},
        {"a rescan of the top", "u", [&](auto &vm, auto &fs) {
             vm.scanLocation();
             finishLast(fs, vm, sampleTree());
         }, "u", false},
        {"the folder's own crumb", "Photos", [](auto &vm, auto &) { vm.navigateToPathIndex(1); }, "Photos", false},
        {"a file, which does not open", "u",
         [](auto &vm, auto &) { vm.drillDown(child(*vm.currentNode(), QStringLiteral("Notes.txt"))); }, "u", false},
        {"the other view mode", "Photos",
         [](auto &vm, auto &) { vm.setViewMode(SpaceLensViewModel::ViewMode::List); }, "Photos", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeldFileSystem fs;
        SpaceLensViewModel vm;
        vm.setLocationSource(source(QList<Volumes::MountedVolume>{volume("/", {}, true, 100 * GB, 500 * GB)}, home.path()));
        vm.setOperations(fs.operations());
        vm.scanLocation();
        finishLast(fs, vm, sampleTree());
        if (QLatin1String(c.typedIn) != QLatin1String("u"))
            vm.drillDown(child(*vm.currentNode(), QString::fromLatin1(c.typedIn)));
        vm.setSearchText(QStringLiteral("20"));
        QSignalSpy filter(&vm, &SpaceLensViewModel::searchTextChanged);
        QStringList filterWhenShown;
        QObject::connect(&vm, &SpaceLensViewModel::currentNodeChanged, [&] { filterWhenShown.append(vm.searchText()); });
        c.act(vm, fs);
        ASSERT_TRUE(vm.currentNode());
        EXPECT_EQ(vm.currentNode()->name, QString::fromLatin1(c.shown));
        EXPECT_EQ(vm.searchText(), c.clears ? QString() : QStringLiteral("20"));
        EXPECT_EQ(filter.count(), c.clears ? 1 : 0);
        if (c.clears) {
            EXPECT_FALSE(filterWhenShown.contains(QStringLiteral("20"))) << "no other folder is listed with the filter";
        }
    }

    // Typed text is kept as typed, and the same text again tells nobody.
    QSignalSpy filter(&vm, &SpaceLensViewModel::searchTextChanged);
    vm.setSearchText(QStringLiteral(" "));
    vm.setSearchText(QStringLiteral(" "));
    EXPECT_EQ(vm.searchText(), QStringLiteral(" "));
    EXPECT_EQ(filter.count(), 1);
}

// The hovered node follows the pointer between the chart and the list, whichever of the two hears
// of a move first: when it moves from a slice onto a row (of the same node or another), the row
// may hover its node before the chart hears that it was left, and back from a row onto a slice,
// the chart may point before the row hears. Each walk is the order in which the two are told.
TEST_F(SpaceLensViewModelTest, TheHoverFollowsThePointerBetweenTheChartAndTheList)
{
    load();
    const QVariant photos = QVariant::fromValue(child(*vm.currentNode(), QStringLiteral("Photos")));
    const QVariant videos = QVariant::fromValue(child(*vm.currentNode(), QStringLiteral("Videos")));
    const QVariant none = QVariant::fromValue(nullptr);
    struct Step {
        enum { Chart, RowIn, RowOut } kind;
        QVariant node;
    };
    struct Walk {
        const char *name;
        QList<Step> steps;
        QString hovered; // empty: none
    };
    const QList<Walk> walks{
        {"a slice, then straight onto the row of another node", {{Step::Chart, photos}, {Step::RowIn, videos}, {Step::Chart, none}}, "Videos"},
        {"a slice, then straight onto its own row", {{Step::Chart, photos}, {Step::RowIn, photos}, {Step::Chart, none}}, "Photos"},
        {"a row, then straight onto the slice of another node", {{Step::RowIn, videos}, {Step::Chart, photos}, {Step::RowOut, videos}}, "Photos"},
        {"a row, then straight onto its own slice", {{Step::RowIn, photos}, {Step::Chart, photos}, {Step::RowOut, photos}}, "Photos"},
        {"a row, then the next row", {{Step::RowIn, photos}, {Step::RowIn, videos}, {Step::RowOut, photos}}, "Videos"},
        {"a slice, then out of the chart", {{Step::Chart, photos}, {Step::Chart, none}}, ""},
        {"a row, then out of the list", {{Step::RowIn, photos}, {Step::RowOut, photos}}, ""},
        {"its own slice and row, then out of the list", {{Step::Chart, photos}, {Step::RowIn, photos}, {Step::Chart, none},
                                                         {Step::RowOut, photos}}, ""},
    };
    for (const Walk &walk : walks) {
        SCOPED_TRACE(walk.name);
        vm.setHoveredNode(std::nullopt);
        for (const Step &step : walk.steps) {
            if (step.kind == Step::Chart)
                vm.hoverInChart(step.node);
            else
                vm.hoverInList(step.node, step.kind == Step::RowIn);
        }
        EXPECT_EQ(vm.hoveredNode() ? vm.hoveredNode()->name : QString(), walk.hovered);
    }

    // Entering a folder forgets where the hover came from: a row's leaving there takes nothing.
    vm.hoverInList(photos, true);
    vm.drillDown(child(*vm.currentNode(), QStringLiteral("Photos")));
    const QVariant album = QVariant::fromValue(vm.currentNode()->children.first());
    vm.hoverInChart(album);
    vm.hoverInList(photos, false);
    ASSERT_TRUE(vm.hoveredNode());
    EXPECT_EQ(vm.hoveredNode()->name, QStringLiteral("2024"));
}

// ---- Collector

TEST_F(SpaceLensViewModelTest, TogglingCollectsAtTheEndRemovesByIdAndOpensTheDrawer)
{
    load();
    const SpaceLensNode photos = child(*vm.rootNode(), QStringLiteral("Photos"));
    const SpaceLensNode notes = child(*vm.rootNode(), QStringLiteral("Notes.txt"));
    EXPECT_FALSE(vm.isCollectorOpen());
    vm.toggleInCollector(photos);
    vm.toggleInCollector(notes);
    EXPECT_TRUE(vm.isCollectorOpen());
    vm.toggleInCollector(photos);
    EXPECT_EQ(namesOf(vm.collector().nodes()), QStringList{"Notes.txt"});
    vm.toggleInCollector(photos);
    EXPECT_EQ(namesOf(vm.collector().nodes()), (QStringList{"Notes.txt", "Photos"}));
    vm.addToCollector(photos);
    EXPECT_EQ(vm.collectorCount(), 2);
    EXPECT_EQ(vm.collectorSize(), 70 * GB);

    vm.clearCollector();
    EXPECT_EQ(vm.collectorCount(), 0);
    EXPECT_TRUE(vm.isCollectorOpen()); // stays open
}

TEST_F(SpaceLensViewModelTest, ANodeInsideACollectedFolderIsNeverCountedTwice)
{
    load();
    const SpaceLensNode photos = child(*vm.rootNode(), QStringLiteral("Photos"));
    const SpaceLensNode album = child(photos, QStringLiteral("2024"));
    const SpaceLensNode notes = child(*vm.rootNode(), QStringLiteral("Notes.txt"));

    // The album first, then its folder: the folder takes the album's place in the total.
    vm.addToCollector(album);
    vm.addToCollector(notes);
    EXPECT_EQ(vm.collectorSize(), 50 * GB);
    vm.addToCollector(photos);
    EXPECT_EQ(namesOf(vm.collector().nodes()), (QStringList{"Notes.txt", "Photos"}));
    EXPECT_EQ(vm.collectorSize(), 70 * GB);

    // With the folder collected, the album adds nothing but shows as going with it.
    vm.drillDown(photos);
    vm.toggleInCollector(album);
    EXPECT_EQ(vm.collectorCount(), 2);
    EXPECT_TRUE(vm.queuedIds().contains(album.idText()));
    vm.removeFromCollector(photos);
    EXPECT_FALSE(vm.queuedIds().contains(album.idText()));

    // The same folder from a later scan (a new id, the same path) is held once.
    SpaceLensNode again = photos;
    again.id = QUuid::createUuid();
    vm.addToCollector(photos);
    vm.addToCollector(again);
    EXPECT_EQ(vm.collectorCount(), 2);

    // A sibling whose name starts like a collected folder is not inside it.
    vm.clearCollector();
    SpaceLensNode a = file(QStringLiteral("ab"), 1);
    a.path = QStringLiteral("/x/a");
    SpaceLensNode ab = file(QStringLiteral("ab"), 2);
    ab.path = QStringLiteral("/x/ab");
    vm.addToCollector(a);
    vm.addToCollector(ab);
    EXPECT_EQ(vm.collectorSize(), 3);
}

// What the move promises follows the gathered items as their measures come in, off the main
// thread: an item not measured yet holds the move back, one taken out stops its measure (which
// counts nothing should it end later), one gathered again is measured again, a folder gathered
// over an item takes its place, a file whose two names are in two items counts once both are
// gathered and is shared with files elsewhere until then, and emptying the collector stops all.
TEST(SpaceLensCollectorPromise, FollowsTheGatheredItemsAsTheirMeasuresComeIn)
{
    struct Measure {
        QString path;
        std::stop_token stop;
        std::shared_ptr<QPromise<FileMeasurement::Offered>> promise;
    };
    QList<Measure> measures;
    const SpaceLensViewModel::Operations held{{}, {}, [&](const SpaceLensNode &node, std::stop_token stop) {
                                                  auto promise = std::make_shared<QPromise<FileMeasurement::Offered>>();
                                                  promise->start();
                                                  measures.append({node.path, stop, promise});
                                                  return promise->future();
                                              }};
    SpaceLensViewModel vm;
    vm.setOperations(held);
    const auto at = [](const QString &path, qint64 size) {
        SpaceLensNode node = file(QFileInfo(path).fileName(), size);
        node.path = path;
        return node;
    };
    const auto offer = [](qint64 bytes, std::optional<quint32> sharedName = std::nullopt) {
        FileMeasurement::Offered offered;
        offered.bytes = bytes;
        if (sharedName)
            offered.sharedElsewhere = {SharedFile{{7, 77}, 70, 2, *sharedName}};
        return offered;
    };
    const auto finish = [&](int index, const FileMeasurement::Offered &offered) {
        const QFuture<FileMeasurement::Offered> future = measures[index].promise->future();
        measures[index].promise->addResult(offered);
        measures[index].promise->finish();
        return waitUntilDelivered(future);
    };
    const SpaceLensNode a = at(QStringLiteral("/x/a"), 1000);
    const SpaceLensNode b = at(QStringLiteral("/x/f/b"), 1000);

    vm.addToCollector(a);
    vm.addToCollector(b);
    ASSERT_EQ(measures.size(), 2);
    EXPECT_TRUE(vm.isMeasuringCollector());
    ASSERT_TRUE(finish(1, offer(300)));
    EXPECT_EQ(vm.collectorFreed(), 300);
    EXPECT_TRUE(vm.isMeasuringCollector()) << "the other item is still measured";

    vm.removeFromCollector(a);
    EXPECT_TRUE(measures[0].stop.stop_requested());
    EXPECT_FALSE(vm.isMeasuringCollector());

    // Gathered again, it is measured again; the measure stopped before ends late and counts nothing.
    vm.addToCollector(a);
    ASSERT_EQ(measures.size(), 3);
    EXPECT_FALSE(measures[2].stop.stop_requested());
    ASSERT_TRUE(finish(0, offer(999)));
    EXPECT_EQ(vm.collectorFreed(), 300);
    EXPECT_TRUE(vm.isMeasuringCollector());
    ASSERT_TRUE(finish(2, offer(100)));
    EXPECT_EQ(vm.collectorFreed(), 400);

    // The folder that holds b takes its place; it holds one name of a file of two.
    vm.addToCollector(at(QStringLiteral("/x/f"), 5000));
    EXPECT_EQ(vm.collectorCount(), 2);
    ASSERT_TRUE(finish(3, offer(500, 1)));
    EXPECT_EQ(vm.collectorFreed(), 600);
    EXPECT_EQ(vm.collectorShared(), 70);
    vm.addToCollector(at(QStringLiteral("/y/g"), 100));
    ASSERT_TRUE(finish(4, offer(10, 1)));
    EXPECT_EQ(vm.collectorFreed(), 100 + 500 + 10 + 70) << "both names gathered: the file goes";
    EXPECT_EQ(vm.collectorShared(), 0);
    EXPECT_FALSE(vm.isMeasuringCollector());

    vm.addToCollector(at(QStringLiteral("/y/h"), 100));
    vm.clearCollector();
    EXPECT_TRUE(measures[5].stop.stop_requested());
    EXPECT_EQ(vm.collectorFreed(), 0);
    EXPECT_EQ(vm.collectorShared(), 0);
    EXPECT_FALSE(vm.isMeasuringCollector());

    {
        SpaceLensViewModel leaving;
        leaving.setOperations(held);
        leaving.addToCollector(a);
    }
    EXPECT_TRUE(measures.last().stop.stop_requested()) << "leaving the screen stops its measures";
}

TEST_F(SpaceLensViewModelTest, TrashReportsMovedAndFailedItemsAfterItsRescan)
{
    load();
    vm.addToCollector(child(*vm.rootNode(), QStringLiteral("Photos")));
    vm.addToCollector(child(*vm.rootNode(), QStringLiteral("Notes.txt")));
    vm.addToCollector(child(*vm.rootNode(), QStringLiteral("Videos")));
    QSignalSpy trashed(&vm, &SpaceLensViewModel::collectorTrashed);

    vm.trashCollector();
    EXPECT_EQ(vm.collectorCount(), 0); // emptied at once, failures too
    EXPECT_TRUE(vm.isTrashing());
    vm.trashCollector(); // a second press while busy does nothing
    ASSERT_EQ(fs.trashes.size(), 1);
    EXPECT_EQ(namesOf(fs.trashed.at(0)), (QStringList{"Photos", "Notes.txt", "Videos"}));

    fs.finishTrash(0, {70 * GB, 2, {{QStringLiteral("/u/Videos"), QStringLiteral("Permission denied")}}});
    ASSERT_TRUE(waitUntil([&] { return fs.scans.size() == 2; }));
    EXPECT_TRUE(vm.isTrashing()); // until the rescan ends
    EXPECT_EQ(trashed.count(), 0);
    fs.finishScan(1, sampleTree(QStringLiteral("after")));
    ASSERT_TRUE(waitUntil([&] { return trashed.count() == 1; }));
    EXPECT_FALSE(vm.isTrashing());
    EXPECT_EQ(vm.rootNode()->name, QStringLiteral("after"));
    EXPECT_EQ(vm.lastMovedBytes(), 70 * GB);
    EXPECT_EQ(vm.lastMovedCount(), 2);
    EXPECT_EQ(vm.lastFailedCount(), 1);
    EXPECT_TRUE(vm.bannerIsWarning());
    EXPECT_EQ(vm.bannerText(), QStringLiteral("Could not move 1 item to Trash"));
    EXPECT_EQ(vm.bannerDetail(), QStringLiteral("Moved 70.0 GB to Trash"));
    EXPECT_EQ(vm.cleanupReport()->failureCount(), 1);
    // Its details say what the banner says: the items went to the Trash, nothing was freed yet.
    EXPECT_EQ(vm.cleanupReport()->title(), QStringLiteral("1 Item Could Not Be Moved to the Trash"));
    EXPECT_EQ(vm.cleanupReport()->message(),
              QStringLiteral("70.0 GB was moved to the Trash. 1 item could not be moved to the Trash and is still where it was."));
}

TEST_F(SpaceLensViewModelTest, BannerSaysSuccessOnlyWhenSomethingMoved)
{
    const auto gone = [](const char *path) { return RemovalFailure{QString::fromUtf8(path), RemovalResult::goneMessage(), true}; };
    const auto kept = [](const char *path) {
        return RemovalFailure{QString::fromUtf8(path), FileRemoverError::exclusionProtected(QString::fromUtf8(path)).description()};
    };
    const auto mounted = [](const char *path) {
        return RemovalFailure{QString::fromUtf8(path), FileRemoverError::mountPointProtected(QString::fromUtf8(path)).description()};
    };
    struct Case {
        CollectorTrashResult result;
        bool warning;
        const char *text;
        const char *detail;
    };
    const Case cases[] = {
        {{2048, 1, {}}, false, "Moved 2.00 KB to Trash", ""},
        {{0, 0, {{"/a", "no"}, {"/b", "no"}}}, true, "Could not move 2 items to Trash", ""},
        // What was already gone is said apart, never as an item that stayed.
        {{2048, 1, {gone("/a")}}, false, "Moved 2.00 KB to Trash", "1 item was already gone"},
        {{0, 0, {gone("/a"), gone("/b")}}, false, "2 items were already gone", ""},
        {{0, 0, {{"/a", "no"}, gone("/b")}}, true, "Could not move 1 item to Trash", "1 item was already gone"},
        {{2048, 1, {gone("/a"), {"/b", "no"}, gone("/c")}}, true, "Could not move 1 item to Trash",
         "Moved 2.00 KB to Trash \u2022 2 items were already gone"},
        // An excluded item kept is said as kept, never as an item that could not be moved: alone,
        // inside a node whose rest went, and beside an item that stayed.
        {{0, 0, {kept("/a")}}, false, "1 Excluded Item Was Kept", ""},
        {{2048, 0, {kept("/a/k")}}, false, "Moved 2.00 KB to Trash", "1 Excluded Item Was Kept"},
        {{0, 0, {kept("/a"), kept("/b/k"), gone("/c")}}, false, "2 Excluded Items Were Kept", "1 item was already gone"},
        {{2048, 1, {kept("/a/k"), {"/b", "no"}}}, true, "Could not move 1 item to Trash",
         "Moved 2.00 KB to Trash \u2022 1 Excluded Item Was Kept"},
        // A mount point kept inside a node is said as kept too, apart from the excluded items.
        {{2048, 0, {mounted("/a/mnt")}}, false, "Moved 2.00 KB to Trash", "1 Mount Point Was Kept"},
        {{0, 0, {mounted("/a/mnt"), mounted("/b/mnt")}}, false, "2 Mount Points Were Kept", ""},
        {{0, 0, {kept("/a/k"), mounted("/a/mnt"), gone("/c")}}, false, "1 Excluded Item Was Kept",
         "1 Mount Point Was Kept \u2022 1 item was already gone"},
        {{2048, 0, {mounted("/a/mnt"), {"/b", "no"}}}, true, "Could not move 1 item to Trash",
         "Moved 2.00 KB to Trash \u2022 1 Mount Point Was Kept"},
    };
    load();
    for (const Case &c : cases) {
        vm.addToCollector(child(*vm.rootNode(), QStringLiteral("Notes.txt")));
        QSignalSpy trashed(&vm, &SpaceLensViewModel::collectorTrashed);
        const qsizetype scansBefore = fs.scans.size();
        vm.trashCollector();
        fs.finishTrash(int(fs.trashes.size()) - 1, c.result);
        ASSERT_TRUE(waitUntil([&] { return fs.scans.size() == scansBefore + 1; }));
        fs.finishScan(int(fs.scans.size()) - 1, sampleTree());
        ASSERT_TRUE(waitUntil([&] { return trashed.count() == 1; }));
        EXPECT_EQ(vm.bannerIsWarning(), c.warning) << c.text;
        EXPECT_EQ(vm.bannerText(), QString::fromUtf8(c.text));
        EXPECT_EQ(vm.bannerDetail(), QString::fromUtf8(c.detail));
    }
}

// ---- The move to the Trash itself

TEST_F(SpaceLensViewModelTest, MovingNodesAsksTheDeletionLayerFirstAndCountsOnlyWhatWent)
{
    const QString kept = home.writeSizedFile(QStringLiteral("Projects/old.iso"), 4096);
    const QString stuck = home.writeSizedFile(QStringLiteral("Projects/stuck.bin"), 100);
    auto node = [](const QString &path, qint64 size, bool folderNode = false) {
        SpaceLensNode n = folderNode ? folder(QFileInfo(path).fileName(), size) : file(QFileInfo(path).fileName(), size);
        n.path = path;
        return n;
    };
    const QList<SpaceLensNode> nodes{
        node(QStringLiteral("/"), 1000, true),
        node(home.path(), 1000, true),
        node(home.makeDir(QStringLiteral("Documents")), 1000, true),
        // The explorer measures the protected system folders; they are still never moved.
        node(QStringLiteral("/usr"), 1000, true),
        node(QStringLiteral("/usr/lib"), 1000, true),
        node(QStringLiteral("/boot"), 1000, true),
        node(kept, 4096),
        node(stuck, 100),
    };
    QStringList moved;
    const CollectorTrashResult result = SpaceLensTrash::moveNodes(nodes, [&](const QString &path, QString *error) {
        // Refused targets never reach the mover.
        EXPECT_TRUE(path == kept || path == stuck) << path.toStdString();
        if (path == stuck) {
            *error = QStringLiteral("Device busy");
            return false;
        }
        moved.append(path);
        return true;
    });
    EXPECT_EQ(moved, QStringList{kept});
    EXPECT_EQ(result.bytesMoved, 4096);
    EXPECT_EQ(result.movedCount, 1);
    // /usr/lib is among the exclusion list's protected folders: kept, and counted apart.
    EXPECT_EQ(result.keptCount(), 1);
    ASSERT_EQ(result.failedCount(), 6);
    ASSERT_EQ(result.failures.size(), 7);
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(result.failures.at(i).message.startsWith(QStringLiteral("Operation blocked: "))) << i;
    EXPECT_EQ(result.failures.at(6), (RemovalFailure{stuck, QStringLiteral("Device busy")}));

    // The real mover puts the file in the home folder's Trash.
    const CollectorTrashResult real = SpaceLensTrash::moveNodes({node(kept, 4096)});
    EXPECT_EQ(real.movedCount, 1);
    EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Trash/files/old.iso"))));
}

// A move counts what it took, measured as the walk measures (the blocks, a folder's own
// included), not the size the walk listed: a folder swapped for a link since went as the link,
// a file rewritten since with what it holds now.
TEST_F(SpaceLensViewModelTest, MovingNodesCountsWhatTheMoveTook)
{
    home.writeSizedFile(QStringLiteral("Projects/build/obj/a.o"), 30'000);
    home.writeSizedFile(QStringLiteral("Projects/build/b.o"), 9'000);
    const QString build = home.filePath(QStringLiteral("Projects/build"));
    const QString rewritten = home.writeSizedFile(QStringLiteral("Projects/video.mkv"), 5'000);
    const QString precious = home.writeSizedFile(QStringLiteral("Archive/photos/p.jpg"), 40'000);
    const QString linked = home.filePath(QStringLiteral("Projects/photos"));
    ASSERT_TRUE(QFile::link(QFileInfo(precious).path(), linked));
    auto node = [](const QString &path, qint64 size, bool folderNode) {
        SpaceLensNode n = folderNode ? folder(QFileInfo(path).fileName(), size) : file(QFileInfo(path).fileName(), size);
        n.path = path;
        return n;
    };
    // As listed before the changes: the link's place held 47.7 MB, the file 50 MB.
    const QList<SpaceLensNode> nodes{node(build, 39'000, true), node(rewritten, 50'000'000, false),
                                     node(linked, 47'700'000, true)};
    qint64 standing = 0;
    for (const QString &path : {build, rewritten, linked}) {
        const qint64 bytes = duTotal(path, {QStringLiteral("-sB1")});
        ASSERT_GE(bytes, 0) << "du cannot be run here";
        standing += bytes;
    }

    const CollectorTrashResult result = SpaceLensTrash::moveNodes(nodes);

    EXPECT_EQ(result.movedCount, 3);
    EXPECT_TRUE(result.failures.isEmpty());
    EXPECT_EQ(result.bytesMoved, standing);
    EXPECT_TRUE(QFileInfo::exists(precious));
}

// Collected items that another program removed before "Move to Trash" are already gone: neither
// failed nor moved, and said so by the banner and the details, in the words every screen uses.
// The model's own walker and mover, on a folder of the temporary home.
TEST(SpaceLensViewModelOnDisk, ACollectedItemRemovedBeforeTheMoveIsAlreadyGoneNotStillThere)
{
    struct Case {
        const char *what;
        bool keepOne; // one collected file is still there and moves
        const char *banner;
        const char *detail;
        const char *title;
        const char *message;
    };
    const Case cases[] = {
        {"every item gone", false, "2 items were already gone", "", "2 Items Were Already Gone",
         "Nothing was moved to the Trash. 2 items were already gone."},
        {"one moves, two gone", true, "Moved %1 to Trash", "2 items were already gone", "2 Items Were Already Gone",
         "%1 was moved to the Trash. 2 items were already gone."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString top = home.makeDir(QStringLiteral("drive"));
        const QString old = home.writeSizedFile(QStringLiteral("drive/old.iso"), 8192);
        const QString goneFile = home.writeSizedFile(QStringLiteral("drive/gone.bin"), 4096);
        const QString goneFolder = home.writeSizedFile(QStringLiteral("drive/Stale/inside.bin"), 4096);
        SpaceLensViewModel vm;
        vm.chooseCustomFolder(top);
        ASSERT_TRUE(waitUntil([&] { return vm.hasTree() && !vm.isScanning(); }));
        const qint64 oldSize = child(*vm.currentNode(), QStringLiteral("old.iso")).size;
        if (c.keepOne)
            vm.addToCollector(child(*vm.currentNode(), QStringLiteral("old.iso")));
        vm.addToCollector(child(*vm.currentNode(), QStringLiteral("gone.bin")));
        vm.addToCollector(child(*vm.currentNode(), QStringLiteral("Stale")));
        ASSERT_TRUE(QFile::remove(goneFile));
        ASSERT_TRUE(QDir(QFileInfo(goneFolder).path()).removeRecursively());

        QSignalSpy trashed(&vm, &SpaceLensViewModel::collectorTrashed);
        ::testing::internal::CaptureStdout();
        vm.trashCollector();
        ASSERT_TRUE(waitUntil([&] { return trashed.count() == 1; }));
        const QString output = QString::fromStdString(::testing::internal::GetCapturedStdout());

        EXPECT_EQ(vm.lastMovedCount(), c.keepOne ? 1 : 0);
        EXPECT_EQ(vm.lastMovedBytes(), c.keepOne ? oldSize : 0);
        EXPECT_EQ(vm.lastFailedCount(), 0);
        EXPECT_EQ(vm.lastGoneCount(), 2);
        EXPECT_FALSE(vm.bannerIsWarning());
        const auto withSize = [&](const char *text) {
            const QString t = QString::fromUtf8(text);
            return t.contains(QStringLiteral("%1")) ? t.arg(formatBytes(oldSize)) : t;
        };
        EXPECT_EQ(vm.bannerText(), withSize(c.banner));
        EXPECT_EQ(vm.bannerDetail(), QString::fromUtf8(c.detail));
        EXPECT_EQ(vm.cleanupReport()->title(), QString::fromUtf8(c.title));
        EXPECT_EQ(vm.cleanupReport()->message(), withSize(c.message));
        for (const QVariant &failure : vm.cleanupReport()->failureValues())
            EXPECT_EQ(failure.toMap().value(QStringLiteral("message")).toString(), RemovalResult::goneMessage());
        EXPECT_FALSE(output.contains(QStringLiteral("Failed to trash item"))) << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("Item already gone: ") + QUrl::fromLocalFile(goneFile).toString()))
            << output.toStdString();
        EXPECT_EQ(QFileInfo::exists(old), !c.keepOne);
        EXPECT_EQ(QDir(home.filePath(QStringLiteral(".local/share/Trash/files"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  c.keepOne ? QStringList{QStringLiteral("old.iso")} : QStringList{});
    }
}

// Moves the collector of a model that scanned `top` with what the test collected; the printed
// lines.
QString trashCollected(SpaceLensViewModel &vm)
{
    QSignalSpy trashed(&vm, &SpaceLensViewModel::collectorTrashed);
    ::testing::internal::CaptureStdout();
    vm.trashCollector();
    const bool ended = waitUntil([&] { return trashed.count() == 1; });
    const QString output = QString::fromStdString(::testing::internal::GetCapturedStdout());
    if (!ended)
        throw std::runtime_error("the move did not end");
    return output;
}

QStringList trashEntries(const TempHome &home)
{
    return QDir(home.filePath(QStringLiteral(".local/share/Trash/files")))
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
}

class CollectedFileMoveTest : public TempHomeTest, public ::testing::WithParamInterface<ChangeCase> {};

// The model's own walk and mover: a collected file is moved only while its path still holds the
// file the walk listed; anything put there since stays, said in the words Duplicates uses, and
// the moved figures count only what moved.
TEST_P(CollectedFileMoveTest, OnlyTheFileThatWasListedMoves)
{
    using namespace ChangedAfterScan;
    const QString top = home.makeDir(QStringLiteral("drive"));
    const QString chosen = home.writeSizedFile(QStringLiteral("drive/chosen.iso"), 70'000);
    setDate(chosen, listedDate());
    home.writeSizedFile(QStringLiteral("drive/other.iso"), 60'000);
    const QString keptAside = home.filePath(QStringLiteral("Videos/kept.iso"));
    SpaceLensViewModel vm;
    vm.chooseCustomFolder(top);
    ASSERT_TRUE(waitUntil([&] { return vm.hasTree() && !vm.isScanning(); }));
    const SpaceLensNode chosenNode = child(*vm.currentNode(), QStringLiteral("chosen.iso"));
    const SpaceLensNode otherNode = child(*vm.currentNode(), QStringLiteral("other.iso"));
    vm.addToCollector(chosenNode);
    vm.addToCollector(otherNode);
    const struct stat standing = apply(chosen, GetParam().change, keptAside);
    const bool moves = GetParam().change == ChangeAfterScan::none;

    const QString output = trashCollected(vm);

    EXPECT_EQ(vm.lastMovedCount(), moves ? 2 : 1);
    EXPECT_EQ(vm.lastMovedBytes(), otherNode.size + (moves ? chosenNode.size : 0));
    EXPECT_EQ(vm.lastFailedCount(), moves ? 0 : 1);
    EXPECT_EQ(trashEntries(home), moves ? QStringList({QStringLiteral("chosen.iso"), QStringLiteral("other.iso")})
                                        : QStringList{QStringLiteral("other.iso")});
    if (moves)
        return;
    EXPECT_TRUE(stillThere(chosen, standing)) << "what was put in the file's place moved";
    if (GetParam().change == ChangeAfterScan::aLink) {
        EXPECT_EQ(QFileInfo(keptAside).size(), 70'000);
    }
    ASSERT_EQ(vm.cleanupReport()->failureValues().size(), 1);
    EXPECT_EQ(vm.cleanupReport()->failureValues().at(0).toMap().value(QStringLiteral("message")).toString(),
              QStringLiteral("It changed after the scan compared it, so it was not moved."));
    EXPECT_TRUE(output.contains(QStringLiteral("Failed to trash item ") + chosenNode.url().toString()
                                + QStringLiteral(": It changed after the scan compared it, so it was not moved.")))
        << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AfterTheScan, CollectedFileMoveTest, ::testing::ValuesIn(kChangesAfterScan), changeCaseName);

// A folder's date and size change with what is put in it or taken from it: a collected folder is
// the one listed while it is the same folder (its identity and type), whatever it holds now.
enum class FolderChange { itsContents, anotherFolder, aFile };

struct FolderCase {
    const char *name;
    FolderChange change;
    bool moves;
};

void PrintTo(const FolderCase &c, std::ostream *out) { *out << c.name; }

class CollectedFolderMoveTest : public TempHomeTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(CollectedFolderMoveTest, AFolderIsTheOneListedWhileItIsTheSameFolder)
{
    using namespace ChangedAfterScan;
    const QString top = home.makeDir(QStringLiteral("drive"));
    const QString build = home.filePath(QStringLiteral("drive/Build"));
    home.writeSizedFile(QStringLiteral("drive/Build/obj.o"), 30'000);
    const QString aside = home.filePath(QStringLiteral("Archive/Build"));
    SpaceLensViewModel vm;
    vm.chooseCustomFolder(top);
    ASSERT_TRUE(waitUntil([&] { return vm.hasTree() && !vm.isScanning(); }));
    vm.addToCollector(child(*vm.currentNode(), QStringLiteral("Build")));
    QDir().mkpath(QFileInfo(aside).path());
    switch (GetParam().change) {
    case FolderChange::itsContents:
        home.writeSizedFile(QStringLiteral("drive/Build/more.o"), 20'000);
        ASSERT_TRUE(QFile::remove(build + QStringLiteral("/obj.o")));
        break;
    case FolderChange::anotherFolder:
        ASSERT_TRUE(QDir().rename(build, aside));
        home.writeSizedFile(QStringLiteral("drive/Build/obj.o"), 30'000);
        break;
    case FolderChange::aFile:
        ASSERT_TRUE(QDir().rename(build, aside));
        home.writeSizedFile(QStringLiteral("drive/Build"), 30'000);
        break;
    }
    const struct stat standing = statusAt(build);

    const QString output = trashCollected(vm);

    EXPECT_EQ(vm.lastMovedCount(), GetParam().moves ? 1 : 0);
    EXPECT_EQ(vm.lastFailedCount(), GetParam().moves ? 0 : 1);
    EXPECT_EQ(trashEntries(home), GetParam().moves ? QStringList{QStringLiteral("Build")} : QStringList{});
    if (GetParam().moves) {
        EXPECT_EQ(vm.lastMovedBytes(), duTotal(home.filePath(QStringLiteral(".local/share/Trash/files/Build")),
                                               {QStringLiteral("-sB1")}));
        return;
    }
    EXPECT_EQ(vm.lastMovedBytes(), 0);
    EXPECT_TRUE(stillThere(build, standing)) << "what was put in the folder's place moved";
    EXPECT_TRUE(QFileInfo::exists(aside + QStringLiteral("/obj.o")));
    EXPECT_TRUE(output.contains(QStringLiteral(": It changed after the scan compared it, so it was not moved.")))
        << output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AfterTheScan, CollectedFolderMoveTest,
                         ::testing::Values(FolderCase{"ItsContents", FolderChange::itsContents, true},
                                           FolderCase{"AnotherFolder", FolderChange::anotherFolder, false},
                                           FolderCase{"AFile", FolderChange::aFile, false}),
                         [](const ::testing::TestParamInfo<FolderCase> &info) { return std::string(info.param.name); });

// Moving one name of a file moves the file's status-change time on: another of its names
// collected from another folder's scan is still the file that walk listed, and goes too.
class CollectedNamesTest : public TempHomeTest {};

TEST_F(CollectedNamesTest, TwoNamesOfOneFileCollectedFromTwoScansBothGo)
{
    const QString first = home.writeSizedFile(QStringLiteral("drive/A/a.iso"), 70'000);
    ASSERT_TRUE(addHardLink(first, home.filePath(QStringLiteral("drive/B/b.iso"))));
    SpaceLensViewModel vm;
    for (const char *folder : {"A", "B"}) {
        vm.chooseCustomFolder(home.filePath(QStringLiteral("drive/") + QLatin1String(folder)));
        ASSERT_TRUE(waitUntil([&] { return vm.hasTree() && !vm.isScanning(); }));
        ASSERT_EQ(vm.currentNode()->children.size(), 1);
        vm.addToCollector(vm.currentNode()->children.first());
    }

    const QString output = trashCollected(vm);

    EXPECT_EQ(vm.lastMovedCount(), 2);
    EXPECT_EQ(vm.lastFailedCount(), 0) << output.toStdString();
    EXPECT_EQ(trashEntries(home), QStringList({QStringLiteral("a.iso"), QStringLiteral("b.iso")}));
}

// What the confirmation promises for the gathered items is what moving them takes off the disk
// once the Trash is emptied, and the banner then says the same: a file with another name in
// Documents frees nothing and is shared with files elsewhere, a file whose two names are gathered
// from two folders counts once, hidden entries and the folders' own blocks go with their folder,
// a sparse file counts the blocks it holds, and a folder excluded inside a gathered folder stays
// with that folder. The model's own walk, measure and mover; du over the home, the Trash left out.
struct Promised {
    const char *name;
    std::function<void(const TempHome &home)> make; // below drive/
    QStringList gathered;                             // children of drive/
    const char *sharedElsewhere = nullptr;            // a file whose blocks the sheet says are shared
};

void PrintTo(const Promised &c, std::ostream *os) { *os << c.name; }

class CollectorPromiseTest : public TempHomeTest, public ::testing::WithParamInterface<Promised> {};

TEST_P(CollectorPromiseTest, TheSheetPromisesWhatTheMoveTakesOffTheDisk)
{
    const Promised &c = GetParam();
    const QString top = home.makeDir(QStringLiteral("drive"));
    c.make(home);
    const QString sparse = home.filePath(QStringLiteral("drive/disk.img"));
    if (QFile::exists(sparse) && FileMeasurement::allocatedSizeOfEntry(sparse) >= qint64(1) << 20)
        GTEST_SKIP() << "this file system does not keep sparse files";
    SpaceLensViewModel vm;
    vm.chooseCustomFolder(top);
    ASSERT_TRUE(waitUntil([&] { return vm.hasTree() && !vm.isScanning(); }));
    for (const QString &name : c.gathered)
        vm.addToCollector(child(*vm.currentNode(), name));
    ASSERT_TRUE(waitUntil([&] { return !vm.isMeasuringCollector(); }));
    const qint64 promised = vm.collectorFreed();
    const qint64 shared = vm.collectorShared();
    const qint64 listed = vm.collectorSize();
    const qint64 before = homeOnDisk(home);
    ASSERT_GT(before, 0) << "du cannot be run here";

    const QString output = trashCollected(vm);

    const qint64 went = before - homeOnDisk(home);
    EXPECT_GT(went, 0);
    EXPECT_EQ(promised, went) << "listed " << listed;
    EXPECT_EQ(vm.lastMovedBytes(), went);
    EXPECT_EQ(vm.bannerText(), QStringLiteral("Moved %1 to Trash").arg(formatBytes(went))) << output.toStdString();
    EXPECT_EQ(shared, c.sharedElsewhere ? FileMeasurement::allocatedSizeOfEntry(home.filePath(QLatin1String(c.sharedElsewhere))) : 0);
    if (c.sharedElsewhere) {
        EXPECT_EQ(QFileInfo(home.filePath(QLatin1String(c.sharedElsewhere))).size(), 1'000'000) << "the other name stays whole";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CollectorPromiseTest,
    ::testing::Values(
        Promised{"AFileWithANameInDocuments",
                 [](const TempHome &home) {
                     home.writeSizedFile(QStringLiteral("drive/Old/notes.bin"), 40'000);
                     const QString kept = home.writeSizedFile(QStringLiteral("Documents/kept.bin"), 1'000'000);
                     ASSERT_TRUE(addHardLink(kept, home.filePath(QStringLiteral("drive/Old/linked.bin"))));
                 },
                 {QStringLiteral("Old")}, "Documents/kept.bin"},
        Promised{"TwoNamesInTwoGatheredFolders",
                 [](const TempHome &home) {
                     const QString first = home.writeSizedFile(QStringLiteral("drive/A/a.iso"), 300'000);
                     ASSERT_TRUE(addHardLink(first, home.filePath(QStringLiteral("drive/B/b.iso"))));
                     // Each shows with a file of its own, whichever of them the walk counts the pair in.
                     home.writeSizedFile(QStringLiteral("drive/A/more.bin"), 10'000);
                     home.writeSizedFile(QStringLiteral("drive/B/more.bin"), 20'000);
                 },
                 {QStringLiteral("A"), QStringLiteral("B")}},
        Promised{"HiddenEntriesAndFoldersInside",
                 [](const TempHome &home) {
                     home.writeSizedFile(QStringLiteral("drive/Old/a/b/c/v.bin"), 9'000);
                     home.writeSizedFile(QStringLiteral("drive/Old/.cache/blob"), 50'000);
                     home.writeSizedFile(QStringLiteral("drive/Old/.hidden"), 7'000);
                 },
                 {QStringLiteral("Old")}},
        Promised{"ASparseFile",
                 [](const TempHome &home) {
                     QFile file(home.writeSizedFile(QStringLiteral("drive/disk.img"), 4096));
                     ASSERT_TRUE(file.resize(qint64(1) << 30));
                 },
                 {QStringLiteral("disk.img")}},
        Promised{"AFolderExcludedInside",
                 [](const TempHome &home) {
                     home.writeSizedFile(QStringLiteral("drive/Old/beside.bin"), 30'000);
                     home.writeSizedFile(QStringLiteral("drive/Old/keep/kept.bin"), 60'000);
                     setExclusions({home.filePath(QStringLiteral("drive/Old/keep"))});
                 },
                 {QStringLiteral("Old")}}),
    [](const auto &info) { return std::string(info.param.name); });

// Another program exchanges a collected folder's name with a lookalike folder's after the move's
// last look at it and before its rename: the lookalike goes back to that name with everything in
// it, the collected folder stays where the exchange put it, the Trash keeps neither of them nor a
// record, the user is told in the words of an item changed since the scan, and only the other
// collected item counts.
class CollectedFolderSwapTest : public TempHomeTest {};

TEST_F(CollectedFolderSwapTest, AFolderSwappedInJustBeforeItsRenameStaysWhereItWasAndDoesNotCount)
{
    const QString top = home.makeDir(QStringLiteral("drive"));
    const QString build = home.filePath(QStringLiteral("drive/Build"));
    const QString decoy = home.filePath(QStringLiteral("Archive/Build"));
    home.writeSizedFile(QStringLiteral("drive/Build/obj.o"), 30'000, 'o');
    home.writeSizedFile(QStringLiteral("drive/other.iso"), 60'000);
    home.writeSizedFile(QStringLiteral("Archive/Build/obj.o"), 30'000, 'a');
    home.writeSizedFile(QStringLiteral("Archive/Build/notes.txt"), 100, 'n');
    auto engine = std::make_shared<SpaceLensEngine>();
    const FileOps::TrashMoveSeam seam = SwappedNames::swapOnce(build, decoy);
    SpaceLensViewModel vm;
    vm.setOperations({[engine](const QString &root, int depth) { return engine->scan(root, depth); },
                      [seam](const QList<SpaceLensNode> &nodes) {
                          return QtConcurrent::run([nodes, seam] { return SpaceLensTrash::moveNodes(nodes, {}, seam); });
                      }});
    vm.chooseCustomFolder(top);
    ASSERT_TRUE(waitUntil([&] { return vm.hasTree() && !vm.isScanning(); }));
    const SpaceLensNode otherNode = child(*vm.currentNode(), QStringLiteral("other.iso"));
    vm.addToCollector(child(*vm.currentNode(), QStringLiteral("Build")));
    vm.addToCollector(otherNode);
    const auto listedContents = SwappedNames::fingerprint(build);
    const auto decoyContents = SwappedNames::fingerprint(decoy);

    const QString output = trashCollected(vm);

    EXPECT_EQ(vm.lastMovedCount(), 1);
    EXPECT_EQ(vm.lastMovedBytes(), otherNode.size);
    EXPECT_EQ(vm.lastFailedCount(), 1);
    EXPECT_EQ(SwappedNames::fingerprint(build), decoyContents) << "the lookalike is back where it was taken from";
    EXPECT_EQ(SwappedNames::fingerprint(decoy), listedContents);
    EXPECT_EQ(trashEntries(home), QStringList{QStringLiteral("other.iso")});
    EXPECT_EQ(QDir(home.filePath(QStringLiteral(".local/share/Trash/info")))
                  .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("other.iso.trashinfo")});
    ASSERT_EQ(vm.cleanupReport()->failureValues().size(), 1);
    EXPECT_EQ(vm.cleanupReport()->failureValues().at(0).toMap().value(QStringLiteral("message")).toString(),
              ListedItem::changedMessage());
    EXPECT_TRUE(output.contains(QStringLiteral(": ") + ListedItem::changedMessage())) << output.toStdString();
}

// An excluded item in the collector never leaves its place: one inside a collected folder stays
// with the folders that hold it while the rest of the folder goes to the Trash, each piece an
// entry of its own that goes back to its own place; a collected item excluded itself stays whole.
// Stored before the move, or by another instance as the first node moves. Only what went counts,
// and the report names each item kept and counts them, in the words of every screen; an item
// beside them that could not be moved (one its owner may not touch) is said too, with its reason,
// and counted as a failure. Should the store be damaged once the first pieces of the folder moved,
// nothing more moves, and the report says why.
enum class CollectorWhen { before, asTheFirstNodeMovesByAnotherInstance, garbageAfterTheFirstPieceMoved };

struct CollectorKeeps {
    const char *name;
    QStringList excluded; // below the home folder; each ends in "0" for the other instance
    CollectorWhen when;
    // Below the home folder: what stays in the collected folder, and what of it goes.
    QStringList stays;
    QStringList goes;
    const char *resisting = nullptr; // below the home folder: an item that cannot be moved
};

void PrintTo(const CollectorKeeps &c, std::ostream *os) { *os << c.name; }

class CollectorKeepsTest : public TempHomeTest, public ::testing::WithParamInterface<CollectorKeeps> {};

TEST_P(CollectorKeepsTest, TheExcludedItemStaysAndOnlyWhatWentCounts)
{
    const CollectorKeeps &c = GetParam();
    const bool garbage = c.when == CollectorWhen::garbageAfterTheFirstPieceMoved;
    const QString old = home.writeSizedFile(QStringLiteral("Projects/old.iso"), 8192);
    const QString build = home.filePath(QStringLiteral("Projects/build0"));
    const QString kept = home.writeSizedFile(QStringLiteral("Projects/build0/keepW0/k.bin"), 6000);
    home.writeSizedFile(QStringLiteral("Projects/build0/obj/a.o"), 9000);
    home.writeSizedFile(QStringLiteral("Projects/build0/obj/deepW0/d.bin"), 5000);
    home.writeSizedFile(QStringLiteral("Projects/build0/b.o"), 3000);
    const QString resisting = c.resisting ? home.writeSizedFile(QString::fromUtf8(c.resisting), 7000) : QString();
    const auto paths = [&](const QStringList &relative) {
        QStringList absolute;
        for (const QString &path : relative)
            absolute.append(home.filePath(path));
        return absolute;
    };
    const QStringList excluded = paths(c.excluded);
    auto node = [](const QString &path, bool folderNode) {
        SpaceLensNode n = folderNode ? folder(QFileInfo(path).fileName(), 1) : file(QFileInfo(path).fileName(), 1);
        n.path = path;
        return n;
    };
    MidWalkExclusion exclusion(excluded, garbage                                   ? MidWalkExclusion::Writer::garbage
                                         : c.when == CollectorWhen::before ? MidWalkExclusion::Writer::thisProcess
                                                                           : MidWalkExclusion::Writer::anotherInstance);
    // Known from the start, what the garbage comes over makes the folder go piece by piece.
    if (garbage)
        setExclusions(excluded);
    else if (c.when == CollectorWhen::before)
        exclusion.store();
    const qint64 before = bytesOnDisk({old, build});
    ASSERT_GT(before, 0) << "du cannot be run here";

    // Stored before, the model's own mover; else one that stores it as it moves the first node, or
    // damages the store once the file and the first piece of the folder moved.
    SpaceLensTrash::MoveToTrash move = c.when == CollectorWhen::before ? nullptr
                                       : garbage                       ? exclusion.trashMover(home.path(), 2)
                                                                       : exclusion.trashMover(home.path());
    if (c.resisting)
        move = resistingMover(home.path(), resisting, move);
    ::testing::internal::CaptureStdout();
    const CollectorTrashResult result = SpaceLensTrash::moveNodes({node(old, false), node(build, true)}, move);
    ::testing::internal::GetCapturedStdout();

    ASSERT_TRUE(exclusion.stored());
    EXPECT_EQ(QFileInfo(kept).size(), 6000);
    const QString trash = home.filePath(QStringLiteral(".local/share/Trash"));
    const auto expectMoved = [&](const QString &piece) {
        const QString name = QFileInfo(piece).fileName();
        EXPECT_FALSE(FileOps::exists(piece)) << name.toStdString();
        QFile record(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo"));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly)) << name.toStdString();
        EXPECT_EQ(FreedesktopTrash::parseOriginalPath(record.readAll(), {}), piece);
    };
    expectMoved(old);
    const qint64 went = before - bytesOnDisk({build});
    EXPECT_EQ(result.bytesMoved, went);
    EXPECT_EQ(result.movedCount, 1) << "the file went whole";
    const QString movedText = QStringLiteral("%1 was moved to the Trash.").arg(formatBytes(went));

    if (garbage) {
        // One piece of the folder went before the damage, and nothing after it.
        const QStringList pieces = paths(c.goes);
        const qsizetype movedPieces = std::count_if(pieces.cbegin(), pieces.cend(), [](const QString &piece) { return !FileOps::exists(piece); });
        EXPECT_EQ(movedPieces, 1);
        EXPECT_EQ(trashEntries(home).size(), 2) << "the file and one piece";
        const std::optional<QString> unknown = ExclusionManager::shared().unknownReason();
        ASSERT_TRUE(unknown.has_value());
        const RemovalFailure stopped{build, FileRemoverError::exclusionsUnknown(build, *unknown).description()};
        EXPECT_TRUE(result.failures.contains(stopped)) << "the folder says why the rest stayed";
        EXPECT_EQ(result.failedCount(), 1);
        // Reached before the damage, the excluded folder was kept for the exclusion, and is named so.
        const int keptCount = result.keptCount();
        EXPECT_EQ(result.failures.size(), 1 + keptCount);
        EXPECT_EQ(CleanupReport::summaryOf(result.removal(), CleanupReport::Disposal::movedToTrash),
                  movedText + QStringLiteral(" 1 item could not be moved to the Trash and is still where it was.")
                      + (keptCount > 0 ? QStringLiteral(" 1 item was kept because it is in the exclusion list.") : QString())
                      + u' ' + *unknown);
        return;
    }

    EXPECT_EQ(QDir(build).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name), c.stays);
    for (const QString &piece : paths(c.goes))
        expectMoved(piece);
    QList<RemovalFailure> expected;
    if (c.resisting)
        expected.append({build, resistingError(resisting)});
    for (const QString &item : excluded)
        expected.append({item, FileRemoverError::exclusionProtected(item).description()});
    QList<RemovalFailure> failures = result.failures;
    const auto byPath = [](const RemovalFailure &a, const RemovalFailure &b) { return a.path < b.path; };
    std::sort(failures.begin(), failures.end(), byPath);
    std::sort(expected.begin(), expected.end(), byPath);
    EXPECT_EQ(failures, expected) << "each item kept is named once, and what could not move with it";
    const int keptCount = int(excluded.size());
    EXPECT_EQ(result.keptCount(), keptCount);
    EXPECT_EQ(result.failedCount(), c.resisting ? 1 : 0);
    const QString keptTitle =
        keptCount == 1 ? QStringLiteral("1 Excluded Item Was Kept") : QStringLiteral("%1 Excluded Items Were Kept").arg(keptCount);
    EXPECT_EQ(CleanupReport::titleOf(result.removal(), true),
              c.resisting ? QStringLiteral("1 Item Could Not Be Moved to the Trash, ") + keptTitle : keptTitle);
    EXPECT_EQ(CleanupReport::summaryOf(result.removal(), CleanupReport::Disposal::movedToTrash),
              movedText
                  + (c.resisting ? QStringLiteral(" 1 item could not be moved to the Trash and is still where it was.") : QString())
                  + (keptCount == 1 ? QStringLiteral(" 1 item was kept because it is in the exclusion list.")
                                    : QStringLiteral(" %1 items were kept because they are in the exclusion list.").arg(keptCount)));
}

INSTANTIATE_TEST_SUITE_P(
    Collector, CollectorKeepsTest,
    ::testing::Values(
        CollectorKeeps{"AFolderInsideStoredBefore", {"Projects/build0/keepW0"}, CollectorWhen::before,
                       {"keepW0"}, {"Projects/build0/obj", "Projects/build0/b.o"}},
        CollectorKeeps{"AFolderInsideStoredByAnotherInstanceAsTheFirstNodeMoves", {"Projects/build0/keepW0"},
                       CollectorWhen::asTheFirstNodeMovesByAnotherInstance, {"keepW0"}, {"Projects/build0/obj", "Projects/build0/b.o"}},
        CollectorKeeps{"TheCollectedFolderItselfStoredByAnotherInstanceAsTheFirstNodeMoves", {"Projects/build0"},
                       CollectorWhen::asTheFirstNodeMovesByAnotherInstance, {"b.o", "keepW0", "obj"}, {}},
        CollectorKeeps{"TwoFoldersInsideStoredBefore", {"Projects/build0/keepW0", "Projects/build0/obj/deepW0"},
                       CollectorWhen::before, {"keepW0", "obj"}, {"Projects/build0/obj/a.o", "Projects/build0/b.o"}},
        CollectorKeeps{"TwoFoldersInsideStoredByAnotherInstanceAsTheFirstNodeMoves",
                       {"Projects/build0/keepW0", "Projects/build0/obj/deepW0"}, CollectorWhen::asTheFirstNodeMovesByAnotherInstance,
                       {"keepW0", "obj"}, {"Projects/build0/obj/a.o", "Projects/build0/b.o"}},
        CollectorKeeps{"AFolderInsideBesideAnItemThatCannotMove", {"Projects/build0/keepW0"}, CollectorWhen::before,
                       {"keepW0", "locked.bin"}, {"Projects/build0/obj", "Projects/build0/b.o"}, "Projects/build0/locked.bin"},
        CollectorKeeps{"GarbageOverTheStoreAfterTheFirstPieceMoved", {"Projects/build0/keepW0"},
                       CollectorWhen::garbageAfterTheFirstPieceMoved, {}, {"Projects/build0/obj", "Projects/build0/b.o"}}),
    [](const ::testing::TestParamInfo<CollectorKeeps> &info) { return std::string(info.param.name); });

// A disk or a bind mount inside the scanned folder cannot go to the Trash: the failure names the
// mounted folder, not the volume around it, and the rest still go. The mount table is stood in
// for; the mover is the real one.
TEST_F(SpaceLensViewModelTest, AMountedFolderStaysAndItsFailureSaysWhy)
{
    const QString disk = home.makeDir(QStringLiteral("Media/disk"));
    const QString onDisk = home.writeSizedFile(QStringLiteral("Media/disk/movie.mkv"), 8192);
    const QString old = home.writeSizedFile(QStringLiteral("Media/old.iso"), 4096);
    SpaceLensNode diskNode = folder(QStringLiteral("disk"), 8192);
    diskNode.path = disk;
    SpaceLensNode oldNode = file(QStringLiteral("old.iso"), 4096);
    oldNode.path = old;
    const FreedesktopTrash::MountPointTest mounted = [&](const QString &path) { return path == disk; };

    ::testing::internal::CaptureStdout();
    const CollectorTrashResult result = SpaceLensTrash::moveNodes({diskNode, oldNode}, [&](const QString &path, QString *error) {
        return FreedesktopTrash::moveItemToTrash(path, error, nullptr, mounted);
    });
    const QString output = QString::fromStdString(::testing::internal::GetCapturedStdout());

    const QString why = disk + QStringLiteral(": a mounted folder cannot be moved to the Trash");
    EXPECT_EQ(result.failures, (QList<RemovalFailure>{{disk, why}}));
    EXPECT_EQ(output, QStringLiteral("Failed to trash item ") + diskNode.url().toString() + QStringLiteral(": ") + why + u'\n');
    EXPECT_EQ(result.movedCount, 1);
    EXPECT_EQ(result.bytesMoved, 4096);
    EXPECT_TRUE(QFileInfo::exists(onDisk));
    EXPECT_EQ(QDir(home.filePath(QStringLiteral(".local/share/Trash/files"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("old.iso")});
}

// A name that is not UTF-8 comes out of the walk under its own bytes and goes to the Trash so.
TEST_F(SpaceLensViewModelTest, AFileWhoseNameIsNotUtf8IsMeasuredAndMovedToTheTrashUnderItsOwnBytes)
{
    const QString path = home.writeFileNamedBytes(QStringLiteral("Projects"), "caf\xE9.bin", QByteArray(8192, 'x'));
    home.writeSizedFile(QStringLiteral("Projects/caf\xC3\xA9.bin"), 4096); // the UTF-8 name, kept
    SpaceLensEngine engine;
    QFuture<SpaceLensNode> scan = engine.scan(home.filePath(QStringLiteral("Projects")), 2);
    scan.waitForFinished();
    ASSERT_EQ(scan.resultCount(), 1);
    const QList<SpaceLensNode> children = scan.result().children;
    const auto found = std::find_if(children.cbegin(), children.cend(), [&](const SpaceLensNode &node) {
        return FileNames::encode(node.path) == FileNames::encode(path);
    });
    ASSERT_NE(found, children.cend()) << "the walk lost the name's bytes";

    const CollectorTrashResult moved = SpaceLensTrash::moveNodes({*found});
    EXPECT_EQ(moved.movedCount, 1);
    EXPECT_TRUE(moved.failures.isEmpty());
    const QByteArray trashFiles = FileNames::encode(home.filePath(QStringLiteral(".local/share/Trash/files")));
    struct stat st {};
    EXPECT_NE(::lstat(FileNames::encode(path).constData(), &st), 0) << "still in its folder";
    EXPECT_EQ(::lstat((trashFiles + "/caf\xE9.bin").constData(), &st), 0) << "not in the Trash under its own name";
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Projects/caf\xC3\xA9.bin"))));
}

// ---- The scanning placeholder's rings

TEST(SpaceLensSkeletonRings, SegmentsAreInsetFromTheirSpansAndLeaveTheGapLeftOfTheTop)
{
    const QList<SpaceLensSkeletonRings::Segment> &segments = SpaceLensSkeletonRings::segments();
    ASSERT_EQ(segments.size(), 18);
    struct Case {
        int index;
        double from;
        double to;
        bool inner;
    };
    const Case cases[] = {{0, -89.6, 2.6, true}, {5, 248.4, 267.6, true}, {6, -89.7, -45.3, false}, {17, 259.3, 267.7, false}};
    for (const Case &c : cases) {
        EXPECT_NEAR(segments.at(c.index).from, c.from, 1e-9) << c.index;
        EXPECT_NEAR(segments.at(c.index).to, c.to, 1e-9) << c.index;
        EXPECT_EQ(segments.at(c.index).inner, c.inner) << c.index;
    }
    for (const SpaceLensSkeletonRings::Segment &segment : segments) {
        EXPECT_LT(segment.from, segment.to);
        EXPECT_LT(segment.to, 268.0); // 268 to 270 stays empty
    }
    EXPECT_DOUBLE_EQ(SpaceLensSkeletonRings::opacity(true, 0), 0.05);
    EXPECT_DOUBLE_EQ(SpaceLensSkeletonRings::opacity(true, 1), 0.14);
    EXPECT_DOUBLE_EQ(SpaceLensSkeletonRings::opacity(false, 1), 0.10);
}

// The header's breadcrumb trail: which crumbs stand in the width the header has, and how wide the
// last of them may be. Crumbs of 50 points (the last of 60), separators of 10, a "…" of 20.
struct CrumbCase {
    const char *name;
    QList<double> widths;
    double available;
    QList<int> shown;
    double lastWidth;
};

class ShownCrumbs : public ::testing::TestWithParam<CrumbCase> {};

TEST_P(ShownCrumbs, KeepTheRootAndTheFolderOnShowAndShortenTheMiddle)
{
    const CrumbCase &c = GetParam();
    const QList<int> shown = SpaceLensPresentation::shownCrumbs(c.widths, c.available, 20, 10);
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_DOUBLE_EQ(SpaceLensPresentation::lastCrumbWidth(c.widths, shown, c.available, 20, 10), c.lastWidth) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    SpaceLensPresentation, ShownCrumbs,
    ::testing::Values(
        CrumbCase{"no trail", {}, 100, {}, 0},
        CrumbCase{"the root alone", {60}, 100, {0}, 60},
        CrumbCase{"the root alone, wider than the room, is shortened", {300}, 100, {0}, 100},
        CrumbCase{"two crumbs have no middle to hide: the last is shortened", {50, 60}, 100, {0, 1}, 40},
        CrumbCase{"five crumbs that fit exactly", {50, 50, 50, 50, 60}, 300, {0, 1, 2, 3, 4}, 60},
        // Six crumbs need 360; the root, "…" and the last four need 330.
        CrumbCase{"six crumbs a point too wide", {50, 50, 50, 50, 50, 60}, 359, {0, -1, 2, 3, 4, 5}, 60},
        CrumbCase{"six crumbs in 300 points", {50, 50, 50, 50, 50, 60}, 300, {0, -1, 3, 4, 5}, 60},
        CrumbCase{"room for the root, the gap and the last only", {50, 50, 50, 50, 50, 60}, 150, {0, -1, 5}, 60},
        CrumbCase{"less room than that shortens the last", {50, 50, 50, 50, 50, 60}, 130, {0, -1, 5}, 40},
        CrumbCase{"no room at all", {50, 50, 50, 50, 50, 60}, 40, {0, -1, 5}, 0},
        CrumbCase{"a wide crumb in the middle goes first", {50, 50, 400, 50, 60}, 300, {0, -1, 3, 4}, 60},
        // The crumb after the root is always behind the "…": showing all but it would hide nothing.
        CrumbCase{"three crumbs", {50, 200, 60}, 200, {0, -1, 2}, 60}));
