/*
 * Exercises the measuring and removal services against the temporary home folder that TempHomeTest
 * provides. Each test writes files through home and compares what sizeOfItem, allocatedSizeOfTree
 * and the offer functions report with allocatedSize of the same paths, so the expectations follow
 * the filesystem's real block counts rather than fixed numbers. The parameterised SharedFileWalks
 * cases put hard links to one file inside and outside a folder to check how its blocks are split
 * between what the folder frees and what it shares. The removal tests set exclusions and hand
 * removeKeepingExclusions either the default remove function or a wrapper that fails or damages
 * the preference store during the walk.
 */
#include "core/platform/FileNames.h"
#include "core/services/CleanRemoval.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileMeasurement.h"
#include "core/services/Preferences.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/Exclusions.h"
#include "tests/support/HardLinks.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

using namespace FileMeasurement;
using namespace CleanRemoval;

namespace {

// An empty subclass, so the tests below get TempHomeTest's temporary home under their own suite
// name.
class FileMeasurementTest : public TempHomeTest {};

TEST_F(FileMeasurementTest, SizeOfItemCountsFilesByLogicalSizeAndFolderContentsByAllocatedSize)
{
    // A missing path and an empty path both measure 0 rather than failing.
    EXPECT_EQ(sizeOfItem(home.filePath(QStringLiteral("missing"))), 0);
    EXPECT_EQ(sizeOfItem(QString()), 0);

    const QString file = home.writeSizedFile(QStringLiteral("Folder/ten.bin"), 10);
    EXPECT_EQ(sizeOfItem(file), 10);
    // The blocks must exceed the 10-byte length, or the next check could not tell the folder rule
    // (blocks) from the file rule (length).
    ASSERT_GT(allocatedSize(file), 10);
    EXPECT_EQ(sizeOfItem(home.filePath(QStringLiteral("Folder"))), allocatedSize(file));

    // An empty folder, or one holding only hidden things, measures 0: folders add nothing themselves.
    home.makeDir(QStringLiteral("Empty/sub/deeper"));
    EXPECT_EQ(sizeOfItem(home.filePath(QStringLiteral("Empty"))), 0);
    // Both a hidden file and a file under a hidden folder are skipped, even at 50000 bytes each.
    home.writeSizedFile(QStringLiteral("Hidden/.dot"), 50000);
    home.writeSizedFile(QStringLiteral("Hidden/.git/objects/blob"), 50000);
    EXPECT_EQ(sizeOfItem(home.filePath(QStringLiteral("Hidden"))), 0);
}

TEST_F(FileMeasurementTest, SizeOfItemSkipsPackageContentsButWalksAPackageItIsGiven)
{
    // Apps holds a package and a plain file: measuring Apps skips Tool.app entirely, while
    // measuring Tool.app itself walks into it and counts the inner file's blocks.
    const QString inner = home.writeSizedFile(QStringLiteral("Apps/Tool.app/Contents/MacOS/tool"), 70000);
    const QString plain = home.writeSizedFile(QStringLiteral("Apps/readme.txt"), 100);
    EXPECT_EQ(sizeOfItem(home.filePath(QStringLiteral("Apps"))), allocatedSize(plain));
    EXPECT_EQ(sizeOfItem(home.filePath(QStringLiteral("Apps/Tool.app"))), allocatedSize(inner));
}

TEST_F(FileMeasurementTest, WalksNeverFollowLinks)
{
    const QString big = home.writeSizedFile(QStringLiteral("Elsewhere/big.bin"), 200000);
    const QString small = home.writeSizedFile(QStringLiteral("Measured/small.bin"), 100);
    const QString linkInside = home.filePath(QStringLiteral("Measured/toElsewhere"));
    // Measured gets a symbolic link to Elsewhere, so big.bin is reachable through it; both walks
    // must count only the link's own blocks plus small.bin.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Elsewhere")), linkInside));
    EXPECT_EQ(sizeOfItem(home.filePath(QStringLiteral("Measured"))), allocatedSize(small) + allocatedSize(linkInside));
    EXPECT_EQ(allocatedSizeOfTree(home.filePath(QStringLiteral("Measured"))), allocatedSize(small) + allocatedSize(linkInside));

    // A link given directly counts as itself.
    const QString rootLink = home.filePath(QStringLiteral("rootLink"));
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("Elsewhere")), rootLink));
    // Given directly, a link is measured by its logical size, which for a symbolic link is the
    // byte length of the target path it stores.
    EXPECT_EQ(sizeOfItem(rootLink), QFile::encodeName(home.filePath(QStringLiteral("Elsewhere"))).size());
    // allocatedSizeOfTree sums only what lies beneath a folder, so a link or a plain file given
    // directly yields 0.
    EXPECT_EQ(allocatedSizeOfTree(rootLink), 0);
    EXPECT_EQ(allocatedSizeOfTree(big), 0);
}

TEST_F(FileMeasurementTest, AllocatedSizeOfTreeIncludesHiddenEntriesAndPackageContents)
{
    const QString a = home.writeSizedFile(QStringLiteral("Tree/.hidden"), 5000);
    const QString b = home.writeSizedFile(QStringLiteral("Tree/Thing.framework/Versions/A/lib"), 9000);
    const QString c = home.writeSizedFile(QStringLiteral("Tree/.cache/x/y"), 1);
    // Unlike sizeOfItem, the tree walk counts hidden entries and package contents; a missing path
    // gives 0.
    EXPECT_EQ(allocatedSizeOfTree(home.filePath(QStringLiteral("Tree"))), allocatedSize(a) + allocatedSize(b) + allocatedSize(c));
    EXPECT_EQ(allocatedSizeOfTree(home.filePath(QStringLiteral("nothing"))), 0);
}

// A file with several names, some of them in the measured folder "Row" and the rest elsewhere:
// what the folder frees on its own counts it once when every name is inside, else not at all,
// beside the blocks of the folders that go with it. The listing's figure counts every name it
// shows.
struct NamesCase {
    // Labels the case in test names and in PrintTo.
    const char *name;
    QStringList names;      // the file's names, the first one written
    QStringList leftOut;    // children of Row that the item walk leaves out
    quint32 listedForItem;  // names a listing of Row shows (hidden entries and left-out children skipped)
    quint32 insideForItem;  // names the item walk finds in Row (all but the left-out children)
    quint32 insideForTree;  // names the tree walk (everything) finds in Row
};
// Lets gtest print a failing case by its label.
void PrintTo(const NamesCase &c, std::ostream *os) { *os << c.name; }

// Combines the temporary home with a NamesCase parameter.
class SharedFileWalks : public FileMeasurementTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(SharedFileWalks, AFileCountsOnceWhenAllItsNamesAreInsideAndIsSharedOtherwise)
{
    const NamesCase &c = GetParam();
    // A file with a single name, so its blocks count fully in every figure and form the base of
    // each expectation.
    const QString plain = home.writeSizedFile(QStringLiteral("Row/plain.bin"), 12000);
    // The first name gets the data; each further name is a hard link to it, so all names share one
    // inode and one set of blocks.
    const QString first = home.writeSizedFile(c.names.first(), 3 * 4096 + 1);
    for (qsizetype i = 1; i < c.names.size(); ++i)
        ASSERT_TRUE(addHardLink(first, home.filePath(c.names.at(i))));
    struct stat st;
    // The device and inode from stat identify the shared file in the expected SharedFile entry.
    ASSERT_EQ(::stat(QFile::encodeName(first).constData(), &st), 0);
    const qint64 blocks = allocatedSize(first);
    // One link per name written, so links is the file's total name count.
    const quint32 links = quint32(c.names.size());

    const QString row = home.filePath(QStringLiteral("Row"));
    // The folders inside Row, and those of them in the left-out children.
    qint64 folders = 0;
    qint64 leftOutFolders = 0;
    // Sums the blocks of every folder under Row, hidden ones included; a folder belongs to a
    // left-out child when the first component of its path relative to Row is in leftOut, e.g.
    // "other/x" gives "other".
    QDirIterator inside(row, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (inside.hasNext()) {
        const QString folder = inside.next();
        folders += allocatedSize(folder);
        if (c.leftOut.contains(QDir(row).relativeFilePath(folder).section(u'/', 0, 0)))
            leftOutFolders += allocatedSize(folder);
    }
    // The file counts as freed only when the walk found all its names; if it found some but not
    // all it appears once in sharedElsewhere with its blocks, total links and names inside, and if
    // it found none it is absent. For ANameElsewhere: links 2, inside 1, so bytes lack the file's
    // blocks and one SharedFile {blocks, 2, 1} is expected, while listed adds blocks once.
    const auto expect = [&](const Offered &offer, quint32 inside, qint64 folderBytes, quint32 listedNames, const char *walk) {
        const bool counted = inside == links;
        EXPECT_EQ(offer.bytes, allocatedSize(plain) + folderBytes + (counted ? blocks : 0)) << walk;
        const SharedFiles shared = counted || inside == 0
            ? SharedFiles{}
            : SharedFiles{SharedFile{{st.st_dev, st.st_ino}, blocks, links, inside}};
        EXPECT_EQ(offer.sharedElsewhere, shared) << walk;
        EXPECT_EQ(offer.listed, allocatedSize(plain) + listedNames * blocks) << walk;
    };
    // Emptying Row leaves Row itself; removing it takes its own block too.
    expect(offerOfItem(row, c.leftOut), c.insideForItem, folders - leftOutFolders, c.listedForItem, "item");
    // The tree walk sees everything, adds Row's own block, and lists every name it finds.
    expect(offerOfTree(row), c.insideForTree, folders + allocatedSize(row), c.insideForTree, "tree");
    // The plain walks count every name, as they always did.
    EXPECT_EQ(allocatedSizeOfTree(row), allocatedSize(plain) + c.insideForTree * blocks);
}

// Each case names the file's paths, the left-out children, then the listed, item-walk and
// tree-walk name counts.
INSTANTIATE_TEST_SUITE_P(
    Layouts, SharedFileWalks,
    ::testing::Values(NamesCase{"TwoNamesInside", {"Row/a.bin", "Row/deeper/b.bin"}, {}, 2, 2, 2},
                      NamesCase{"ANameElsewhere", {"Row/a.bin", "Documents/report.bin"}, {}, 1, 1, 1},
                      NamesCase{"TwoOfThreeNamesInside", {"Row/a.bin", "Row/b.bin", "Projects/c.bin"}, {}, 2, 2, 2},
                      NamesCase{"OnlyNamesElsewhere", {"Documents/a.bin", "Projects/b.bin"}, {}, 0, 0, 0},
                      // A hidden entry is removed with the rest though a listing leaves it out; the
                      // children of other rows are neither removed nor offered.
                      NamesCase{"ANameInAHiddenFolder", {"Row/a.bin", "Row/.hidden/b.bin"}, {}, 1, 2, 2},
                      NamesCase{"ANameInALeftOutChild", {"Row/a.bin", "Row/other/b.bin"}, {"other"}, 1, 1, 2}),
    [](const ::testing::TestParamInfo<NamesCase> &info) { return std::string(info.param.name); });

TEST_F(FileMeasurementTest, ACancelledWalkStopsEarly)
{
    // Fifty files, so a walk that ignored the stop would plainly measure more than 0.
    for (int i = 0; i < 50; ++i)
        home.writeSizedFile(QStringLiteral("Many/f%1").arg(i), 100);
    std::stop_source source;
    // The stop is requested before the call, so any check of the token stops the walk at once.
    source.request_stop();
    EXPECT_EQ(sizeOfItem(home.filePath(QStringLiteral("Many")), source.get_token()), 0);
    // Without a token the same folder measures above 0, which shows the 0 above comes from the
    // stop.
    EXPECT_GT(sizeOfItem(home.filePath(QStringLiteral("Many"))), 0);
}

TEST_F(FileMeasurementTest, ModificationDateIsTheItemsOwnDate)
{
    const QString file = home.writeFile(QStringLiteral("dated.txt"), "x");
    // Sets both access and modification time to the same epoch second, so the returned date can be
    // compared exactly.
    struct utimbuf times{1'600'000'000, 1'600'000'000};
    ASSERT_EQ(::utime(QFile::encodeName(file).constData(), &times), 0);
    const std::optional<QDateTime> date = modificationDate(file);
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(date->toSecsSinceEpoch(), 1'600'000'000);
    // A missing path gives no date rather than a default one.
    EXPECT_FALSE(modificationDate(home.filePath(QStringLiteral("missing"))).has_value());
}

TEST_F(FileMeasurementTest, DirectoryEntriesListHiddenEntriesAndJudgeLinksByThemselves)
{
    home.makeDir(QStringLiteral("L/folder"));
    home.writeFile(QStringLiteral("L/.hidden"));
    // A link to a folder inside L must be reported as not a directory, being judged by itself.
    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("L/folder")), home.filePath(QStringLiteral("L/link"))));
    auto entries = directoryEntries(home.filePath(QStringLiteral("L")));
    ASSERT_TRUE(entries.has_value());
    QMap<QString, bool> byName;
    for (const DirectoryEntry &e : *entries)
        byName.insert(e.name, e.isDirectory);
    EXPECT_EQ(byName, (QMap<QString, bool>{{".hidden", false}, {"folder", true}, {"link", false}}));

    ASSERT_TRUE(QFile::link(home.filePath(QStringLiteral("L")), home.filePath(QStringLiteral("LinkToL"))));
    // The second argument decides whether a link given as the folder to list is followed: with
    // true the listing through LinkToL succeeds, with false it is refused.
    EXPECT_TRUE(directoryEntries(home.filePath(QStringLiteral("LinkToL")), true).has_value());
    EXPECT_FALSE(directoryEntries(home.filePath(QStringLiteral("LinkToL")), false).has_value());
    EXPECT_FALSE(directoryEntries(home.filePath(QStringLiteral("missing"))).has_value());
}

TEST_F(FileMeasurementTest, RemovalKeepsExcludedItemsInsideAndRemovesTheRest)
{
    home.writeFile(QStringLiteral("Cache/keep/important.txt"), "keep");
    // keep-not shares keep's prefix but is not excluded, so the exclusion must match whole path
    // components.
    home.writeFile(QStringLiteral("Cache/keep-not/junk.txt"), "junk");
    home.writeFile(QStringLiteral("Cache/junk.bin"), "junk");
    setExclusions({home.filePath(QStringLiteral("Cache/keep"))});

    const RemovalOutcome outcome = removeKeepingExclusions(home.filePath(QStringLiteral("Cache")), defaultRemoveFunction());
    EXPECT_FALSE(outcome.failed) << outcome.error.toStdString();
    const QString keep = home.filePath(QStringLiteral("Cache/keep"));
    // Exactly one item is kept, the excluded folder, with the exclusion as its reason; removedAll
    // is then false though bytes were freed.
    EXPECT_EQ(outcome.kept, (QList<KeptItem>{{keep, FileRemoverError::exclusionProtected(keep)}}));
    EXPECT_FALSE(outcome.removedAll());
    EXPECT_GT(outcome.bytesFreed, 0);
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("Cache/keep/important.txt"))));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Cache/keep-not"))));
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("Cache/junk.bin"))));

    // Without exclusions inside, the item goes as a whole.
    setExclusions({});
    // With no exclusions left, Cache itself goes too, not just its contents.
    const RemovalOutcome whole = removeKeepingExclusions(home.filePath(QStringLiteral("Cache")), defaultRemoveFunction());
    EXPECT_TRUE(whole.removedAll());
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Cache"))));
}

// The exclusions become unknown while the walk runs (the store is damaged as it is about to enter
// a folder): nothing more goes, and the item is kept with the refusal's reason, not as a folder
// the list named; no piece failed.
TEST_F(FileMeasurementTest, RemovalStopsWhenTheExclusionsBecomeUnknownOnTheWay)
{
    // Two subfolders, so the walk enters one before the other and the damage lands between them.
    home.writeFile(QStringLiteral("W/a/f"), "a");
    home.writeFile(QStringLiteral("W/b/f"), "b");
    const QString root = home.filePath(QStringLiteral("W"));
    QString reached;
    // Wraps the default remover with a KeepTest that, the first time it is asked about a folder
    // other than root, records that folder and overwrites the preference store with text that is
    // not a store, then lets the original test decide, which now reads the damaged store.
    const RemoveFunction damaging = [&](const QString &path, QString *error, qint64 *bytes, const FileOps::KeepTest &keep) {
        const FileOps::KeepTest storing = [&](const QByteArray &walked, bool isFolder) {
            // Root is skipped so that the damage happens inside the walk, not before it starts.
            if (isFolder && reached.isEmpty() && FileNames::decode(walked) != root) {
                reached = FileNames::decode(walked);
                QFile store(Preferences::shared().storePath());
                EXPECT_TRUE(store.open(QIODevice::WriteOnly | QIODevice::Truncate));
                store.write("not a store");
            }
            return keep(walked, isFolder);
        };
        return defaultRemoveFunction()(path, error, bytes, storing);
    };
    const RemovalOutcome outcome = removeKeepingExclusions(root, damaging);

    // A reached folder proves the damage happened mid-walk.
    ASSERT_FALSE(reached.isEmpty());
    EXPECT_FALSE(outcome.failed) << outcome.error.toStdString();
    ASSERT_EQ(outcome.kept.size(), 1) << "nothing is said to be in the list";
    EXPECT_EQ(outcome.kept[0].path, root);
    // Not chosen: the item is kept because the refusal stopped the walk, not because a listed
    // exclusion named it.
    EXPECT_FALSE(outcome.kept[0].isChosen());
    EXPECT_TRUE(outcome.kept[0].reason.description().startsWith(QStringLiteral("Operation blocked: '") + root
                                                                 + QStringLiteral("' was left where it is.")))
        << outcome.kept[0].reason.description().toStdString();
    // The folder being entered when the store broke keeps its file, and root itself remains.
    EXPECT_TRUE(QFile::exists(reached + QStringLiteral("/f")));
    EXPECT_TRUE(QFileInfo::exists(root));
}

TEST_F(FileMeasurementTest, RemovalReportsTheFirstFailureAndCarriesOn)
{
    home.writeFile(QStringLiteral("C/keep/x"), "x");
    home.writeFile(QStringLiteral("C/a"), "a");
    home.writeFile(QStringLiteral("C/b"), "b");
    setExclusions({home.filePath(QStringLiteral("C/keep"))});
    QStringList tried;
    // Records every name handed to it, refuses "a" with an error, and passes anything else to the
    // default remover.
    const RemoveFunction failingA = [&](const QString &path, QString *error, qint64 *bytes, const FileOps::KeepTest &keep) {
        tried.append(QFileInfo(path).fileName());
        if (path.endsWith(QLatin1String("/a"))) {
            *error = QStringLiteral("refused");
            return false;
        }
        return defaultRemoveFunction()(path, error, bytes, keep);
    };
    const RemovalOutcome outcome = removeKeepingExclusions(home.filePath(QStringLiteral("C")), failingA);
    // One refused piece marks the whole outcome failed with that error text.
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.error, QStringLiteral("refused"));
    // Sorted because the order of pieces is not fixed; "keep" is never tried, as the excluded
    // folder is never handed to the remove function.
    tried.sort();
    EXPECT_EQ(tried, (QStringList{"a", "b"}));
    // The failure on "a" does not stop "b" from being removed.
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("C/b"))));
}

} // namespace
