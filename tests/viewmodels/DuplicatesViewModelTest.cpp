#include "viewmodels/shared/CleanupReport.h"
#include "core/engines/DirectoryCrawler.h"
#include "core/engines/DuplicateDetector.h"
#include "core/models/ListedItem.h"
#include "core/platform/FileInfo.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "viewmodels/duplicates/DuplicateGroupListModel.h"
#include "viewmodels/duplicates/DuplicateMarks.h"
#include "viewmodels/duplicates/DuplicateMoves.h"
#include "viewmodels/duplicates/DuplicatePresentation.h"
#include "viewmodels/duplicates/DuplicatesViewModel.h"
#include "tests/core/QtPrinters.h"
#include "tests/support/ChangedAfterScan.h"
#include "tests/support/Exclusions.h"
#include "tests/support/HardLinks.h"
#include "tests/support/SwappedNames.h"
#include "tests/support/TempHome.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QSignalSpy>
#include <QtConcurrent/QtConcurrentRun>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

using Stage = ScanProgress::Stage;
using Kind = FileItem::Kind;
using Keep = DuplicateKeepStrategy;
using DuplicatePresentation::SortOrder;
using Toggle = DuplicateMarks::Toggle;

namespace {

const QDateTime kBase = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

FileItem file(const QString &path, qint64 size = 4096, int day = 0)
{
    const QDateTime date = kBase.addDays(day);
    return FileItem::make(path, size, size, date, date, false, false);
}

DuplicateGroup group(const QList<FileItem> &files)
{
    return DuplicateGroup(QStringLiteral("hash"), files.isEmpty() ? 0 : files.first().size, files);
}

QStringList names(const QList<DuplicateGroup> &groups)
{
    QStringList result;
    for (const DuplicateGroup &g : groups)
        result.append(DuplicatePresentation::groupName(g));
    return result;
}

QStringList fileNames(const QList<FileItem> &files)
{
    QStringList result;
    for (const FileItem &f : files)
        result.append(f.name());
    return result;
}

void setModified(const QString &path, int daysAgo)
{
    struct timespec times[2];
    times[0].tv_sec = QDateTime::currentSecsSinceEpoch() - qint64(daysAgo) * 86400;
    times[0].tv_nsec = 0;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

} // namespace

// ---- What the screen derives from the groups

TEST(DuplicatePresentation, EachStageHasItsFractionAndStatusLine)
{
    struct Row {
        Stage stage;
        double fraction;
        const char *line;
    };
    const Row rows[] = {
        {Stage::enumerating, 0.15, "Stage 1 of 6 • Enumerating candidate files"},
        {Stage::groupingBySize, 0.35, "Stage 2 of 6 • Grouping files by identical size"},
        {Stage::partialHashing, 0.65, "Stage 3 of 6 • Fast 64KB dual-ended partial hashing"},
        {Stage::fullHashing, 0.88, "Stage 4 of 6 • Full streaming SHA-256 cryptographic hashing"},
        {Stage::cloneDetection, 0.95, "Stage 5 of 6 • Analyzing copy-on-write clone block references"},
        {Stage::analyzing, 0.99, "Stage 6 of 6 • Structuring duplicate file sets"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(ScanProgress::rawValue(row.stage).toStdString());
        EXPECT_DOUBLE_EQ(DuplicatePresentation::stageFraction(row.stage), row.fraction);
        EXPECT_EQ(DuplicatePresentation::stageDescription(row.stage), QString::fromUtf8(row.line));
        EXPECT_EQ(DuplicatePresentation::scanningTitle(row.stage), ScanProgress::rawValue(row.stage));
    }
    EXPECT_EQ(DuplicatePresentation::scanningTitle(std::nullopt), QStringLiteral("Finding Duplicate Files…"));
}

TEST(DuplicatePresentation, AGroupPassesAFilterAsSoonAsOneOfItsFilesMatches)
{
    const DuplicateGroup photos = group({file("/h/Pictures/beach.jpg"), file("/h/Downloads Old/IMG_1.JPG")});
    const DuplicateGroup report = group({file("/h/Documents/report.pdf"), file("/h/downloads/report copy.pdf")});
    const DuplicateGroup mixed = group({file("/h/Desktop/song.mp3"), file("/h/Desktop/song.zip")});
    const QList<DuplicateGroup> all{photos, report, mixed};

    struct Case {
        const char *name;
        DuplicatePresentation::Filters filters;
        QStringList expected;
    };
    const Case cases[] = {
        {"no filter", {}, {"beach.jpg", "report.pdf", "song.mp3"}},
        {"second file's name, any case", {QStringLiteral("img_"), {}, {}}, {"beach.jpg"}},
        {"a blank is not empty", {QStringLiteral(" "), {}, {}}, {"report.pdf"}},
        {"second file's kind", {{}, Kind::archive, {}}, {"song.mp3"}},
        {"a kind no file has", {{}, Kind::video, {}}, {}},
        {"folder fragment inside a longer name", {{}, {}, DuplicatePresentation::LocationFilter::downloads}, {"beach.jpg"}},
        {"all filters at once", {QStringLiteral("beach"), Kind::image, DuplicatePresentation::LocationFilter::pictures}, {"beach.jpg"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<DuplicateGroup> shown = DuplicatePresentation::filteredGroups(all, c.filters, SortOrder::nameAZ);
        EXPECT_EQ(names(shown), c.expected);
        for (const DuplicateGroup &g : shown)
            EXPECT_EQ(g.files.size(), 2) << "a group passes with all its files";
    }
}

TEST(DuplicatePresentation, SortsAreStableAndNamesIgnoreCase)
{
    const DuplicateGroup small = group({file("/h/a/beta", 100), file("/h/b/beta", 100)});          // 100 wasted
    const DuplicateGroup big = group({file("/h/a/Alpha", 300), file("/h/b/Alpha", 300)});          // 300
    const DuplicateGroup many = group({file("/h/a/gamma", 50), file("/h/b/gamma", 50), file("/h/c/gamma", 50)}); // 100
    const DuplicateGroup tie = group({file("/h/a/Beta", 100), file("/h/b/Beta", 100)});            // 100
    const QList<DuplicateGroup> all{small, big, many, tie};

    const auto order = [&](SortOrder o) { return names(DuplicatePresentation::filteredGroups(all, {}, o)); };
    EXPECT_EQ(order(SortOrder::wastedSpaceDesc), (QStringList{"Alpha", "beta", "gamma", "Beta"}));
    EXPECT_EQ(order(SortOrder::wastedSpaceAsc), (QStringList{"beta", "gamma", "Beta", "Alpha"}));
    EXPECT_EQ(order(SortOrder::fileCountDesc), (QStringList{"gamma", "beta", "Alpha", "Beta"}));
    EXPECT_EQ(order(SortOrder::nameAZ), (QStringList{"Alpha", "beta", "Beta", "gamma"}));
    EXPECT_EQ(DuplicatesViewModel::sortOrderTitles(),
              (QStringList{"Most Wasted Space", "Least Wasted Space", "Most Files", "Name A-Z"}));
}

TEST(DuplicatePresentation, WastedBytesAndKindSlicesCountEachGroupUnderItsFirstFile)
{
    EXPECT_TRUE(DuplicatePresentation::kindSlices({}).isEmpty());
    EXPECT_EQ(DuplicatePresentation::totalWastedSpace({}), 0);
    EXPECT_EQ(DuplicatePresentation::wastedBytes(group({})), 0);

    const DuplicateGroup videos = group({file("/h/a.mov", 1000), file("/h/b.mov", 1000), file("/h/c.mov", 1000)});
    const DuplicateGroup mixed = group({file("/h/a.zip", 500), file("/h/b.mov", 500)}); // counts as an archive
    const DuplicateGroup photos = group({file("/h/a.jpg", 500), file("/h/b.jpg", 500)});
    const DuplicateGroup single = group({file("/h/only.pdf", 700)}); // wastes nothing: no slice
    const QList<DuplicateGroup> all{photos, mixed, videos, single};

    EXPECT_EQ(DuplicatePresentation::wastedBytes(videos), 2000);
    EXPECT_EQ(DuplicatePresentation::totalWastedSpace(all), 3000);
    const QList<DuplicatePresentation::KindSlice> slices = DuplicatePresentation::kindSlices(all);
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[0], (DuplicatePresentation::KindSlice{"Videos", Kind::video, "Videos", "blue", 2000, 1}));
    // Equal totals keep the kinds' own order.
    EXPECT_EQ(slices[1].kind, Kind::archive);
    EXPECT_EQ(slices[2].kind, Kind::image);
    EXPECT_EQ(slices[2].colorName, "purple");
}

TEST(DuplicatePresentation, KeepRulesRankCopiesStablyByDate)
{
    const FileItem a = file("/h/a", 10, 5);
    const FileItem b = file("/h/b", 10, 9);
    const FileItem c = file("/h/c", 10, 9); // as new as b, listed after it
    const FileItem d = file("/h/d", 10, 1);
    const QList<FileItem> files{a, b, c, d};
    EXPECT_EQ(fileNames(DuplicatePresentation::keepOrder(files, Keep::keepNewest)), (QStringList{"b", "c", "a", "d"}));
    EXPECT_EQ(fileNames(DuplicatePresentation::keepOrder(files, Keep::keepOldest)), (QStringList{"d", "a", "b", "c"}));
    EXPECT_EQ(fileNames(DuplicatePresentation::keepOrder(files, Keep::keepFirst)), (QStringList{"a", "b", "c", "d"}));
}

// ---- Marks: every group keeps a copy

TEST(DuplicateMarks, ARuleMarksEveryCopyButTheOneItKeepsAndManualMarksNone)
{
    const DuplicateGroup first = group({file("/h/1a", 10, 1), file("/h/1b", 10, 3), file("/h/1c", 10, 2)});
    const DuplicateGroup second = group({file("/h/2a", 10, 4), file("/h/2b", 10, 4)});
    const QList<DuplicateGroup> groups{first, second};
    DuplicateMarks marks;

    marks.applyToAll(groups, Keep::keepNewest);
    EXPECT_EQ(marks.ids(), (QSet<QUuid>{first.files[0].id, first.files[2].id, second.files[1].id}));

    marks.applyToAll(groups, Keep::keepOldest);
    EXPECT_EQ(marks.ids(), (QSet<QUuid>{first.files[1].id, first.files[2].id, second.files[1].id}));

    marks.applyToAll(groups, Keep::manual);
    EXPECT_TRUE(marks.ids().isEmpty());

    // One group by its own rule; the other keeps its marks.
    marks.applyToAll(groups, Keep::keepNewest);
    EXPECT_EQ(marks.applyToGroup(first, Keep::keepOldest), QSet<QUuid>{first.id});
    EXPECT_EQ(marks.ids(), (QSet<QUuid>{first.files[1].id, first.files[2].id, second.files[1].id}));
    EXPECT_TRUE(marks.applyToGroup(first, Keep::manual).isEmpty());
    EXPECT_TRUE(marks.applyToGroup(group({file("/h/alone")}), Keep::keepFirst).isEmpty());
    EXPECT_EQ(marks.count(), 3);
}

TEST(DuplicateMarks, TheCopyAGroupKeepsCanNeverBeMarked)
{
    const DuplicateGroup g = group({file("/h/old", 10, 1), file("/h/mid", 10, 2), file("/h/new", 10, 3)});
    const QUuid old = g.files[0].id, mid = g.files[1].id, newest = g.files[2].id;
    DuplicateMarks marks;

    // Under a keep rule: the kept copy, whatever else is marked.
    marks.applyToAll({g}, Keep::keepNewest);
    EXPECT_EQ(marks.toggle(g, newest), Toggle::refused);
    EXPECT_EQ(marks.toggle(g, old), Toggle::unmarked);
    EXPECT_EQ(marks.toggle(g, newest), Toggle::refused) << "another unmarked copy does not free the kept one";
    EXPECT_EQ(marks.toggle(g, old), Toggle::marked);

    // A group's own rule moves the kept copy with it.
    marks.applyToGroup(g, Keep::keepOldest);
    EXPECT_EQ(marks.toggle(g, old), Toggle::refused);
    EXPECT_TRUE(marks.isMarked(newest));

    // Manual: any copy, but never the last unmarked one.
    marks.applyToAll({g}, Keep::manual);
    EXPECT_EQ(marks.toggle(g, old), Toggle::marked);
    EXPECT_EQ(marks.toggle(g, newest), Toggle::marked);
    EXPECT_TRUE(marks.isKeptCopy(g, mid));
    EXPECT_EQ(marks.toggle(g, mid), Toggle::refused);
    EXPECT_EQ(marks.count(), 2);

    // The rule changing under the marks unmarks the copy it now keeps.
    marks.applyToAll({g}, Keep::keepNewest);
    marks.toggle(g, old);
    marks.setStrategy({g}, Keep::keepOldest);
    EXPECT_FALSE(marks.isMarked(old));
    EXPECT_EQ(marks.markedFiles(g).size(), 1);
}

// The refusal names the reason that holds for the copy's group: the rule in force ranks it
// first, however many other copies are unmarked, or under manual selection it is the last
// unmarked copy. A copy a click can tick or untick has no reason.
TEST(DuplicateMarks, TheKeptCopysRefusalGivesTheReasonThatHolds)
{
    const DuplicateGroup g = group({file("/h/mid", 10, 2), file("/h/old", 10, 1), file("/h/new", 10, 3)});
    const QUuid mid = g.files[0].id, old = g.files[1].id, newest = g.files[2].id;
    const QString always = QStringLiteral("One copy of every group is always kept: ");
    const QString newestReason = always + "under Keep Newest this is the newest copy of its group.";
    const QString oldestReason = always + "under Keep Oldest this is the oldest copy of its group.";
    const QString firstReason = always + "under Keep First Found this is the copy its group lists first.";
    const QString lastReason = always + "this is the last unmarked copy of its group.";
    struct Case {
        const char *name;
        Keep screenRule;
        std::optional<Keep> groupRule;
        QList<QUuid> clicked; // toggled in this order after the rules
        QUuid asked;
        QString reason;
    };
    const Case cases[] = {
        {"newest, as the rule marked it", Keep::keepNewest, {}, {}, newest, newestReason},
        {"newest, one marked copy unticked", Keep::keepNewest, {}, {old}, newest, newestReason},
        {"newest, every other copy unticked", Keep::keepNewest, {}, {old, mid}, newest, newestReason},
        {"oldest", Keep::keepOldest, {}, {mid}, old, oldestReason},
        {"first found", Keep::keepFirst, {}, {old}, mid, firstReason},
        {"manual, two marked", Keep::manual, {}, {old, newest}, mid, lastReason},
        {"a group's own rule under manual", Keep::manual, Keep::keepOldest, {mid}, old, oldestReason},
        {"a group's own rule under another", Keep::keepNewest, Keep::keepFirst, {}, mid, firstReason},
        {"manual, another copy unmarked", Keep::manual, {}, {old}, mid, {}},
        {"an unticked copy the rule does not keep", Keep::keepNewest, {}, {old}, old, {}},
        {"a marked copy", Keep::keepNewest, {}, {}, mid, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DuplicateMarks marks;
        marks.applyToAll({g}, c.screenRule);
        if (c.groupRule)
            marks.applyToGroup(g, *c.groupRule);
        for (const QUuid &id : c.clicked)
            marks.toggle(g, id);
        EXPECT_EQ(marks.tickRefusal(g, c.asked), c.reason);
        EXPECT_EQ(marks.toggle(g, c.asked) == Toggle::refused, !c.reason.isEmpty()) << "a reason exactly when refused";
    }
}

// A copy that changed after the scan compared it (a move found it so) is no copy the marks know
// of until a rescan: no rule marks it or keeps it, a click cannot tick it, it says why, and under
// manual selection the group's last unmarked copy is the last of those that did not change.
TEST(DuplicateMarks, ACopyThatChangedIsNeverMarkedNorTheOneItsGroupKeeps)
{
    const DuplicateGroup g = group({file("/h/mid", 10, 2), file("/h/old", 10, 1), file("/h/new", 10, 3)});
    const QUuid mid = g.files[0].id, old = g.files[1].id, newest = g.files[2].id;
    DuplicateMarks marks;
    marks.applyToAll({g}, Keep::keepNewest);
    marks.setChanged({newest, mid});
    EXPECT_FALSE(marks.isMarked(mid)) << "its mark goes";
    marks.setChanged({});
    EXPECT_TRUE(marks.isChanged(mid)) << "until the copy is no longer listed";

    marks.applyToAll({g}, Keep::keepOldest);
    EXPECT_EQ(marks.ids(), QSet<QUuid>{}) << "the oldest of the copies that did not change is kept, none is left to mark";
    EXPECT_TRUE(marks.isKeptCopy(g, old));
    EXPECT_FALSE(marks.isKeptCopy(g, newest));
    EXPECT_EQ(marks.tickRefusal(g, newest), DuplicatePresentation::changedCopyReason());
    EXPECT_EQ(marks.toggle(g, newest), Toggle::refused);
    EXPECT_EQ(marks.applyToGroup(g, Keep::keepNewest), QSet<QUuid>{g.id});
    EXPECT_EQ(marks.ids(), QSet<QUuid>{}) << "a group's own rule neither";

    marks.applyToAll({g}, Keep::manual);
    EXPECT_EQ(marks.toggle(g, old), Toggle::refused) << "the last unmarked copy that did not change";
    EXPECT_EQ(marks.tickRefusal(g, old), DuplicatePresentation::keptCopyReason(Keep::manual));

    marks.keepListed({group({g.files[0], g.files[1]})});
    EXPECT_FALSE(marks.isChanged(newest)) << "no longer listed, forgotten";
    EXPECT_TRUE(marks.isChanged(mid));
}

// A group listed again without its kept copy (it vanished from the disk) holds only marked
// copies: a move still leaves one of them, the one the group's rule ranks first now, or the
// first listed under manual selection.
TEST(DuplicateMarks, AMoveNeverTakesEveryCopyOfAGroup)
{
    const FileItem old = file("/h/old", 10, 1), mid = file("/h/mid", 10, 2), newest = file("/h/new", 10, 3);
    const DuplicateGroup whole = group({old, mid, newest});
    struct Case {
        const char *name;
        Keep applied;     // the rule that marked the copies
        Keep now;         // the rule in force when the move is asked for
        QList<FileItem> listed;
        QStringList moved;
    };
    const Case cases[] = {
        {"newest kept, then gone", Keep::keepNewest, Keep::keepNewest, {old, mid}, {"old"}},
        {"oldest kept, then gone", Keep::keepOldest, Keep::keepOldest, {newest, mid}, {"new"}},
        {"first kept, then gone", Keep::keepFirst, Keep::keepFirst, {newest, mid}, {"mid"}},
        {"manual keeps the first listed", Keep::keepNewest, Keep::manual, {mid, old}, {"old"}},
        {"a lone marked copy stays", Keep::keepNewest, Keep::keepNewest, {mid}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DuplicateMarks marks;
        marks.applyToAll({whole}, c.applied);
        marks.setStrategy({whole}, c.now);
        DuplicateGroup listed = whole;
        listed.files = c.listed;
        for (const FileItem &f : c.listed)
            ASSERT_TRUE(marks.isMarked(f.id)) << f.name().toStdString();
        EXPECT_EQ(fileNames(marks.markedFiles(listed)), c.moved);
    }
}

// ---- Moves to the Trash

class DuplicateMovesTest : public TempHomeTest
{
protected:
    FileItem listed(const QString &relative, qint64 size, char fill = 'x')
    {
        const QString path = home.writeSizedFile(relative, size, fill);
        const std::optional<FileStat> st = FileInfo::stat(path);
        return FileItem::make(path, size, size, st->modified, st->accessed, false, false);
    }

    // Listed with the same fixed modification time as every other file made so.
    FileItem listedAtOneTime(const QString &relative, qint64 size, char fill)
    {
        const QString path = home.writeSizedFile(relative, size, fill);
        const struct timespec times[2] = {{kBase.toSecsSinceEpoch(), 0}, {kBase.toSecsSinceEpoch(), 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        return FileItem::make(path, size, size, kBase, kBase, false, false);
    }
};

TEST_F(DuplicateMovesTest, OnlyUnchangedCopiesMoveAndOnlyWhileTheirGroupKeepsAnUnchangedOne)
{
    const FileItem keptA = listed("Documents/a", 5000);
    const FileItem goesA = listed("Downloads/a", 5000);
    const FileItem failsA = listed("Desktop/a", 5000);
    const FileItem changedA = listed("Pictures/a", 5000);
    home.writeSizedFile("Pictures/a", 5001); // grew after the scan
    const FileItem keptB = listed("Documents/b", 3000, 'b');
    const FileItem goesB = listed("Downloads/b", 3000, 'b');
    setModified(keptB.path(), 2); // the only kept copy changed: nothing of its group moves

    QStringList asked;
    const auto outcome = DuplicateMoves::moveToTrash(
        {{{keptA}, {goesA, failsA, changedA}}, {{keptB}, {goesB}}}, [&](const QString &path, QString *error) {
            asked.append(path);
            if (path == failsA.path()) {
                *error = QStringLiteral("Permission denied");
                return false;
            }
            return QFile::remove(path);
        });

    EXPECT_EQ(asked, (QStringList{goesA.path(), failsA.path()}));
    EXPECT_EQ(outcome.removal.bytesFreed, 5000);
    EXPECT_EQ(outcome.moved, QSet<QUuid>{goesA.id});
    EXPECT_EQ(outcome.changed, (QSet<QUuid>{changedA.id, keptB.id}));
    ASSERT_EQ(outcome.removal.failures.size(), 3);
    EXPECT_EQ(outcome.removal.failures[0].message, "Permission denied");
    EXPECT_TRUE(outcome.removal.failedAt(changedA.path()));
    EXPECT_TRUE(outcome.removal.failedAt(goesB.path()));
    EXPECT_TRUE(QFileInfo::exists(goesB.path()));
    EXPECT_FALSE(outcome.removal.failures[1].gone) << "a changed copy is still on disk";
}

TEST_F(DuplicateMovesTest, ACopyRemovedByAnotherProgramIsReportedGoneNotChanged)
{
    const FileItem kept = listed("Documents/a", 5000);
    const FileItem vanished = listed("Downloads/a", 5000);
    ASSERT_TRUE(QFile::remove(vanished.path()));

    const auto outcome = DuplicateMoves::moveToTrash({{{kept}, {vanished}}}, [](const QString &, QString *) {
        ADD_FAILURE() << "nothing is left to move";
        return false;
    });
    EXPECT_EQ(outcome.removal.bytesFreed, 0);
    EXPECT_TRUE(outcome.gone.contains(vanished.id)) << "it leaves its group";
    EXPECT_FALSE(outcome.changed.contains(vanished.id));
    ASSERT_EQ(outcome.removal.failures.size(), 1);
    EXPECT_TRUE(outcome.removal.failures[0].gone);
    EXPECT_FALSE(outcome.removal.failures[0].message.contains("changed"));
    CleanupReport report;
    report.setMovesToTrash(true);
    report.report(outcome.removal);
    EXPECT_EQ(report.message(), "Nothing was moved to the Trash. 1 item was already gone.");
}

// A folder swapped for a link after the scan can make the kept copy's name and a moved copy's
// name reach one file: that file is the last copy and never goes to the Trash.
enum class Swap { none, keptFolderForTheMovedOnes, movedFolderForTheKeptOnes, keptFolderForALookalike };

struct SwapCase {
    const char *label;
    Swap swap;
    bool scanRecorded; // the move knows which files the scan read
    bool moves;
};

void PrintTo(const SwapCase &c, std::ostream *os) { *os << c.label; }

class DuplicateSwapTest : public DuplicateMovesTest, public ::testing::WithParamInterface<SwapCase>
{
protected:
    // Puts a link to `target` where `folder` was; the folder itself moves aside.
    void swapForLink(const QString &folder, const QString &target)
    {
        ASSERT_TRUE(QDir().rename(home.filePath(folder), home.filePath(folder + QStringLiteral(".moved"))));
        ASSERT_TRUE(QFile::link(home.filePath(target), home.filePath(folder)));
    }
};

TEST_P(DuplicateSwapTest, AKeptCopyCountsOnlyAsAnotherFileThanEveryMovedOne)
{
    // One size and one modification time: whichever copy a name reaches passes the size and
    // time test.
    const FileItem kept = listedAtOneTime("Documents/photo.jpg", 4000, 'p');
    const FileItem moving = listedAtOneTime("Downloads/photo.jpg", 4000, 'p');
    // Other contents of the same size and time, in a folder of their own.
    listedAtOneTime("Lookalike/photo.jpg", 4000, 'l');
    DuplicateMoves::GroupMove move{{kept}, {moving}};
    if (GetParam().scanRecorded)
        move.scannedFiles = {{kept.id, *FileInfo::identity(kept.path())}, {moving.id, *FileInfo::identity(moving.path())}};
    if (GetParam().swap == Swap::keptFolderForTheMovedOnes)
        swapForLink("Documents", "Downloads");
    else if (GetParam().swap == Swap::movedFolderForTheKeptOnes)
        swapForLink("Downloads", "Documents");
    else if (GetParam().swap == Swap::keptFolderForALookalike)
        swapForLink("Documents", "Lookalike");

    QStringList asked;
    const auto outcome = DuplicateMoves::moveToTrash({move}, [&](const QString &path, QString *) {
        asked.append(path);
        return QFile::remove(path);
    });

    if (GetParam().moves) {
        EXPECT_EQ(asked, QStringList{moving.path()});
        EXPECT_EQ(outcome.moved, QSet<QUuid>{moving.id});
        return;
    }
    EXPECT_TRUE(asked.isEmpty()) << asked.join(u' ').toStdString();
    EXPECT_TRUE(outcome.moved.isEmpty());
    EXPECT_EQ(outcome.removal.bytesFreed, 0);
    EXPECT_TRUE(outcome.removal.failedAt(moving.path()));
    EXPECT_TRUE(QFileInfo::exists(kept.path()));
    EXPECT_TRUE(QFileInfo::exists(moving.path()));
}

INSTANTIATE_TEST_SUITE_P(Table, DuplicateSwapTest,
                         ::testing::Values(SwapCase{"nothingSwapped", Swap::none, true, true},
                                           SwapCase{"keptFolderSwappedForTheMovedOnes", Swap::keptFolderForTheMovedOnes, false, false},
                                           SwapCase{"movedFolderSwappedForTheKeptOnes", Swap::movedFolderForTheKeptOnes, false, false},
                                           SwapCase{"keptFolderSwappedForALookalike", Swap::keptFolderForALookalike, true, false}),
                         [](const auto &info) { return std::string(info.param.label); });

// Every copy that would move asks the removal gate first: a copy inside an excluded folder stays
// where it is and says why, and while the exclusions are not known (the stored list cannot be
// read) no copy moves at all.
TEST_F(DuplicateMovesTest, TheRemovalGateDecidesForEveryCopyThatWouldMove)
{
    struct Case {
        const char *name;
        std::function<void()> arrange;
        bool freeCopyMoves; // the copy outside the excluded folder
        QString why;        // in the message of each copy left
    };
    const QString excludedFolder = home.filePath(QStringLiteral("Archive"));
    const Case cases[] = {
        {"a copy in an excluded folder", [&] { setExclusions({excludedFolder}); }, true,
         QStringLiteral("is in the exclusion list.")},
        {"the exclusions not known",
         [] { Preferences::shared().setValue(ExclusionManager::preferenceKey(), QStringLiteral("not a list")); }, false,
         Preferences::shared().storePath()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setExclusions({});
        const FileItem kept = listed(QStringLiteral("Documents/a"), 5000);
        const FileItem excluded = listed(QStringLiteral("Archive/a"), 5000);
        const FileItem elsewhere = listed(QStringLiteral("Downloads/a"), 5000);
        c.arrange();

        QStringList asked;
        const auto outcome = DuplicateMoves::moveToTrash({{{kept}, {excluded, elsewhere}}}, [&](const QString &path, QString *) {
            asked.append(path);
            return QFile::remove(path);
        });

        EXPECT_FALSE(asked.contains(excluded.path()));
        EXPECT_TRUE(QFileInfo::exists(excluded.path()));
        EXPECT_FALSE(outcome.moved.contains(excluded.id));
        EXPECT_FALSE(outcome.changed.contains(excluded.id)) << "it is still a copy, only not moved";
        const QStringList left = c.freeCopyMoves ? QStringList{excluded.path()} : QStringList{excluded.path(), elsewhere.path()};
        EXPECT_EQ(asked, c.freeCopyMoves ? QStringList{elsewhere.path()} : QStringList());
        EXPECT_EQ(outcome.removal.bytesFreed, c.freeCopyMoves ? 5000 : 0);
        ASSERT_EQ(outcome.removal.failures.size(), left.size());
        for (const RemovalFailure &failure : outcome.removal.failures) {
            EXPECT_TRUE(left.contains(failure.path)) << failure.path.toStdString();
            EXPECT_FALSE(failure.gone);
            EXPECT_TRUE(failure.message.contains(c.why)) << failure.message.toStdString();
        }
        QFile::remove(elsewhere.path());
    }
    setExclusions({});
}

TEST_F(DuplicateMovesTest, TheRealMoverPutsTheCopyInTheHomeTrash)
{
    const FileItem kept = listed("Documents/photo.jpg", 2000);
    const FileItem copy = listed("Downloads/photo.jpg", 2000);
    const auto outcome = DuplicateMoves::moveToTrash({{{kept}, {copy}}});
    EXPECT_EQ(outcome.moved, QSet<QUuid>{copy.id});
    EXPECT_FALSE(QFileInfo::exists(copy.path()));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(".local/share/Trash/files/photo.jpg")));
    EXPECT_TRUE(QFileInfo::exists(kept.path()));
}

// ---- The view model

namespace {

// Engines whose walks and detections run until the test finishes them, and a Trash that the
// test decides about.
struct HeldEngines {
    QList<std::shared_ptr<QPromise<ScanProgress>>> walks;
    QList<std::shared_ptr<QPromise<ScanProgress>>> detections;
    QList<QList<FileItem>> detected;
    QList<DuplicateGroup> results;
    QList<std::shared_ptr<QPromise<DuplicateMoves::Outcome>>> heldMoves;
    DuplicateMoves::Mover mover;
    bool holdMoves = false;
    int moveCalls = 0;

    DuplicatesViewModel::Operations operations()
    {
        const auto held = [](QList<std::shared_ptr<QPromise<ScanProgress>>> &list) {
            auto promise = std::make_shared<QPromise<ScanProgress>>();
            promise->start();
            list.append(promise);
            return promise->future();
        };
        return {[this, held](const QStringList &) { return held(walks); },
                [this, held](const QList<FileItem> &files) {
                    detected.append(files);
                    return held(detections);
                },
                [this] { return results; },
                [this](const QList<DuplicateMoves::GroupMove> &moves) {
                    ++moveCalls;
                    if (holdMoves) {
                        auto promise = std::make_shared<QPromise<DuplicateMoves::Outcome>>();
                        promise->start();
                        heldMoves.append(promise);
                        return promise->future();
                    }
                    return QtFuture::makeReadyFuture(DuplicateMoves::moveToTrash(moves, mover));
                }};
    }
    void finishWalk(int i, const QList<FileItem> &files)
    {
        walks[i]->addResult(ScanProgress::filesDiscovered(files));
        walks[i]->addResult(ScanProgress::completed());
        walks[i]->finish();
    }
    void stage(int i, Stage s) { detections[i]->addResult(ScanProgress::stageChanged(s)); }
    void finishDetection(int i, const QList<DuplicateGroup> &groups)
    {
        results = groups;
        detections[i]->addResult(ScanProgress::completed());
        detections[i]->finish();
    }
};

class DuplicatesViewModelTest : public TempHomeTest
{
protected:
    DuplicatesViewModelTest()
        : tester(vm.groups(), QAbstractItemModelTester::FailureReportingMode::Fatal)
    {
        vm.setOperations(engines.operations());
    }

    // Shows `groups` as the result of a finished scan.
    void load(const QList<DuplicateGroup> &groups)
    {
        vm.findDuplicates();
        const int i = int(engines.walks.size()) - 1;
        engines.finishWalk(i, {});
        ASSERT_TRUE(waitUntil([&] { return engines.detections.size() == i + 1; }));
        engines.finishDetection(i, groups);
        ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    }

    // The folders a screen's own scan walks, for the tests that scan the disk.
    void makeScannedFolders()
    {
        for (const char *folder : {"Downloads", "Documents", "Desktop", "Pictures"})
            home.makeDir(folder);
    }

    FileItem onDisk(const QString &relative, qint64 size, int daysAgo, char fill = 'x')
    {
        const QString path = home.writeSizedFile(relative, size, fill);
        setModified(path, daysAgo);
        const std::optional<FileStat> st = FileInfo::stat(path);
        return FileItem::make(path, size, size, st->modified, st->accessed, false, false);
    }

    HeldEngines engines;
    DuplicatesViewModel vm;
    QAbstractItemModelTester tester;
};

} // namespace

// Names and folders that are not UTF-8 show their bytes written out on the card and its rows.
TEST_F(DuplicatesViewModelTest, NamesThatAreNotUtf8AreShownWithTheirBytesWrittenOut)
{
    load({group({file(FileNames::decode("/home/u/Downloads/caf\xE9.bin")), file(FileNames::decode("/home/u/d\xE9j\xE0/caf\xE9.bin"))})});
    const QModelIndex card = vm.groups()->index(0);
    EXPECT_EQ(card.data(DuplicateGroupListModel::NameRole).toString(), "caf\\xE9.bin");
    const QVariantList files = card.data(DuplicateGroupListModel::FilesRole).toList();
    ASSERT_EQ(files.size(), 2);
    QStringList shown;
    for (const QVariant &file : files)
        shown.append(file.toMap().value("name").toString() + " in " + file.toMap().value("folder").toString());
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"caf\\xE9.bin in /home/u/Downloads", "caf\\xE9.bin in /home/u/d\\xE9j\\xE0"}));
}

TEST_F(DuplicatesViewModelTest, ANewModelIsNeverScannedWithTheStandardFoldersAndKeepNewest)
{
    EXPECT_FALSE(vm.isScanning());
    EXPECT_FALSE(vm.hasScanned());
    EXPECT_EQ(vm.contentState(), ScreenContent::State::Empty);
    EXPECT_EQ(vm.keepStrategyValue(), Keep::keepNewest);
    EXPECT_EQ(vm.sortOrderValue(), SortOrder::wastedSpaceDesc);
    EXPECT_EQ(vm.locationFilterValue(), DuplicatePresentation::LocationFilter::all);
    EXPECT_FALSE(vm.stageDescriptionValue());
    EXPECT_EQ(vm.scanDirectories(), (QStringList{home.filePath("Downloads"), home.filePath("Documents"),
                                                 home.filePath("Desktop"), home.filePath("Pictures")}));
    EXPECT_EQ(vm.selectionSummary(), "Selected: 0 duplicate(s) (0 bytes)");
}

TEST_F(DuplicatesViewModelTest, AStandardFolderThatIsTheHomeFolderItselfIsNeverWalked)
{
    home.writeFile(".config/user-dirs.dirs", "XDG_DOWNLOAD_DIR=\"$HOME/\"\nXDG_DESKTOP_DIR=\"$HOME\"\n"
                                             "XDG_PICTURES_DIR=\"$HOME/Photos\"\n");
    EXPECT_EQ(DuplicatesViewModel::standardScanDirectories(), (QStringList{home.filePath("Documents"), home.filePath("Photos")}));
}

TEST_F(DuplicatesViewModelTest, AScanOfAFixtureHomeFindsTheCopiesAndMarksAllButTheNewest)
{
    DuplicatesViewModel real;
    makeScannedFolders();
    const QString newest = home.writeSizedFile("Pictures/trip.mov", 9000, 'v');
    const QString older = home.writeSizedFile("Downloads/trip.mov", 9000, 'v');
    const QString oldest = home.writeSizedFile("Desktop/trip copy.mov", 9000, 'v');
    setModified(newest, 1);
    setModified(older, 5);
    setModified(oldest, 9);
    setModified(home.writeSizedFile("Documents/report.pdf", 1025, 'r'), 3);
    setModified(home.writeSizedFile("Downloads/report.pdf", 1025, 'r'), 3);
    home.writeSizedFile("Documents/tiny.txt", 1024, 't'); // too small to be compared
    home.writeSizedFile("Downloads/tiny.txt", 1024, 't');
    home.writeSizedFile("Documents/unique.bin", 4000, 'u');
    home.writeSizedFile("Music/trip.mov", 9000, 'v'); // outside the scanned folders

    QList<std::optional<Stage>> stages;
    QList<std::optional<double>> progress;
    QObject::connect(&real, &DuplicatesViewModel::currentStageChanged, [&] {
        stages.append(real.currentStageValue());
        progress.append(real.stageProgressValue());
    });
    real.findDuplicates();
    EXPECT_TRUE(real.isScanning());
    EXPECT_EQ(real.contentState(), ScreenContent::State::Scanning);
    EXPECT_FALSE(real.stageProgressValue()) << "no stage while walking";
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));

    EXPECT_EQ(stages, (QList<std::optional<Stage>>{Stage::groupingBySize, Stage::partialHashing, Stage::fullHashing,
                                                    Stage::cloneDetection, Stage::analyzing}));
    EXPECT_EQ(progress, (QList<std::optional<double>>{0.35, 0.65, 0.88, 0.95, 0.99}));
    EXPECT_FALSE(real.stageProgressValue()) << "no progress once the scan ended";
    EXPECT_EQ(real.stageDescriptionValue(), QStringLiteral("Stage 6 of 6 • Structuring duplicate file sets"));
    EXPECT_TRUE(real.hasScanned());
    EXPECT_EQ(real.contentState(), ScreenContent::State::List);

    ASSERT_EQ(real.groupCount(), 2);
    EXPECT_EQ(names(real.filteredGroups()), (QStringList{"trip copy.mov", "report.pdf"})); // most wasted first
    EXPECT_EQ(real.totalWastedSpace(), 2 * 9000 + 1025);
    QStringList marked;
    for (const DuplicateGroup &g : real.duplicateGroups()) {
        for (const FileItem &f : g.files) {
            if (real.selectedIDs().contains(f.id))
                marked.append(f.path());
        }
    }
    marked.sort();
    QStringList expected{older, oldest};
    // Of the two report copies with one date, the first listed stays.
    expected.append(home.filePath("Downloads/report.pdf"));
    expected.sort();
    EXPECT_EQ(marked, expected);
    EXPECT_EQ(real.selectedSize(), 2 * 9000 + 1025);
}

// The scan records which file each copy's path named; a kept copy whose folder is swapped for a
// link to a lookalike (the same size and time, other contents) afterwards keeps nothing.
TEST_F(DuplicatesViewModelTest, AKeptCopySwappedForALookalikeAfterTheScanKeepsTheMovedCopyOnDisk)
{
    DuplicatesViewModel real;
    makeScannedFolders();
    const QString kept = home.writeSizedFile("Documents/photo.jpg", 9000, 'p');
    const QString marked = home.writeSizedFile("Downloads/photo.jpg", 9000, 'p');
    const QString lookalike = home.writeSizedFile("Elsewhere/photo.jpg", 9000, 'l');
    // One time for all three: the newest-first rule keeps the copy listed first, in Documents.
    for (const QString &path : {kept, marked, lookalike}) {
        const struct timespec times[2] = {{kBase.toSecsSinceEpoch(), 0}, {kBase.toSecsSinceEpoch(), 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    real.findDuplicates();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.groupCount(), 1);
    ASSERT_EQ(real.selectedCount(), 1);
    ASSERT_TRUE(real.isKeptCopy(real.duplicateGroups().first().files.first().id));
    ASSERT_EQ(real.duplicateGroups().first().files.first().path(), kept);

    ASSERT_TRUE(QDir().rename(home.filePath("Documents"), home.filePath("Documents.moved")));
    ASSERT_TRUE(QFile::link(home.filePath("Elsewhere"), home.filePath("Documents")));
    QSignalSpy finished(&real, &DuplicatesViewModel::trashFinished);
    real.trashSelectedDuplicates();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 0);
    EXPECT_TRUE(QFileInfo::exists(marked));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(".local/share/Trash/files/photo.jpg")));
}

namespace {

// The failures a move left, each path with its words.
QMap<QString, QString> failureWords(const CleanupReport &report)
{
    QMap<QString, QString> words;
    for (const QVariant &failure : report.failureValues())
        words.insert(failure.toMap().value("path").toString(), failure.toMap().value("message").toString());
    return words;
}

QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

// A copy rewritten in place after the scan, at its size and with its dates put back, is no longer
// known to be a copy: it stays, in the words of a copy changed since the scan. A group whose kept
// copy was rewritten so moves nothing, or its contents would survive only in the Trash. Only the
// untouched group's copy goes, and only it counts. (The first group's copies are read whole by the
// detection's head read, the second's twice.)
TEST_F(DuplicatesViewModelTest, ACopyRewrittenWithItsDatePutBackIsNoLongerTakenForACopy)
{
    DuplicatesViewModel real;
    makeScannedFolders();
    // Keep Newest keeps the copy modified a day ago.
    const QString rewrittenCopy = home.writeSizedFile("Documents/report-final.pdf", 9000, 'r');
    const QString keptReport = home.writeSizedFile("Desktop/report-final.pdf", 9000, 'r');
    const QString rewrittenKept = home.writeSizedFile("Pictures/kg2.jpg", 40'000, 'k');
    const QString twin = home.writeSizedFile("Downloads/kg2.jpg", 40'000, 'k');
    const QString keptSong = home.writeSizedFile("Documents/song.mp3", 50'000, 's');
    const QString movingSong = home.writeSizedFile("Downloads/song.mp3", 50'000, 's');
    for (const QString &older : {rewrittenCopy, twin, movingSong})
        setModified(older, 5);
    for (const QString &newer : {keptReport, rewrittenKept, keptSong})
        setModified(newer, 1);
    real.findDuplicates();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.groupCount(), 3);
    ASSERT_EQ(real.selectedCount(), 3);
    ChangedAfterScan::rewriteKeepingDates(rewrittenCopy, "rewritten after the scan");
    ChangedAfterScan::rewriteKeepingDates(rewrittenKept, "rewritten after the scan");

    QSignalSpy finished(&real, &DuplicatesViewModel::trashFinished);
    testing::internal::CaptureStdout();
    real.trashSelectedDuplicates();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 50'000);
    EXPECT_EQ(entriesOf(home.filePath(".local/share/Trash/files")), QStringList{"song.mp3"});
    for (const QString &stays : {rewrittenCopy, keptReport, rewrittenKept, twin, keptSong})
        EXPECT_TRUE(QFileInfo::exists(stays)) << stays.toStdString();
    EXPECT_EQ(failureWords(*real.cleanupReport()),
              (QMap<QString, QString>{
                  {rewrittenCopy, ListedItem::changedMessage()},
                  {twin, "The copy kept in its group changed after the scan, so this one was not moved."}}));
}

// Another program exchanges a marked copy's name with a lookalike's (of the same size and date,
// outside the scanned folders) after the move's last look at it and before its rename: the
// lookalike goes back to that name and the copy stays where the exchange put it, the Trash keeps
// neither of them nor a record, the words are those of a copy changed since the scan, and only
// the other group's copy counts.
TEST_F(DuplicatesViewModelTest, ACopySwappedInJustBeforeItsRenameStaysWhereItWasAndDoesNotCount)
{
    const QString moving = home.writeSizedFile("Downloads/photo.jpg", 9000, 'p');
    const QString kept = home.writeSizedFile("Pictures/photo.jpg", 9000, 'p');
    const QString decoy = home.writeSizedFile("Elsewhere/photo.jpg", 9000, 'l');
    const QString keptSong = home.writeSizedFile("Documents/song.mp3", 50'000, 's');
    const QString movingSong = home.writeSizedFile("Downloads/song.mp3", 50'000, 's');
    home.makeDir("Desktop");
    setModified(moving, 5);
    setModified(movingSong, 5);
    setModified(kept, 1);
    setModified(keptSong, 1);
    ChangedAfterScan::setDate(decoy, ChangedAfterScan::statusAt(moving).st_mtim);
    auto crawler = std::make_shared<DirectoryCrawler>();
    auto detector = std::make_shared<DuplicateDetector>();
    const FileOps::TrashMoveSeam seam = SwappedNames::swapOnce(moving, decoy);
    DuplicatesViewModel real;
    real.setOperations({[crawler](const QStringList &roots) { return crawler->crawl(roots); },
                        [detector](const QList<FileItem> &files) { return detector->detectDuplicates(files); },
                        [detector] { return detector->finalResults(); },
                        [seam](const QList<DuplicateMoves::GroupMove> &moves) {
                            return QtConcurrent::run([moves, seam] { return DuplicateMoves::moveToTrash(moves, {}, seam); });
                        }});
    real.findDuplicates();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.groupCount(), 2);
    ASSERT_EQ(real.selectedCount(), 2);
    const auto copyContents = SwappedNames::fingerprint(moving);
    const auto decoyContents = SwappedNames::fingerprint(decoy);

    QSignalSpy finished(&real, &DuplicatesViewModel::trashFinished);
    testing::internal::CaptureStdout();
    real.trashSelectedDuplicates();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 50'000);
    EXPECT_EQ(SwappedNames::fingerprint(moving), decoyContents) << "the lookalike is back where it was taken from";
    EXPECT_EQ(SwappedNames::fingerprint(decoy), copyContents);
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_EQ(entriesOf(home.filePath(".local/share/Trash/files")), QStringList{"song.mp3"});
    EXPECT_EQ(entriesOf(home.filePath(".local/share/Trash/info")), QStringList{"song.mp3.trashinfo"});
    EXPECT_EQ(failureWords(*real.cleanupReport()), (QMap<QString, QString>{{moving, ListedItem::changedMessage()}}));
    // What its path names now is not the copy the scan compared: it stays listed, its row saying
    // so, and cannot be ticked until a rescan compares it.
    ASSERT_EQ(real.groupCount(), 1);
    for (const QVariant &value : real.groups()->data(real.groups()->index(0), DuplicateGroupListModel::FilesRole).toList()) {
        const QVariantMap row = value.toMap();
        const bool refused = row.value("path").toString() == moving;
        EXPECT_EQ(row.value("leftBehindText").toString(), refused ? ListedItem::changedMessage() : QString());
        EXPECT_EQ(real.toggleSelection(QUuid::fromString(row.value("fileId").toString())), Toggle::refused);
    }
}

TEST_F(DuplicatesViewModelTest, StagesFollowTheLatestScanAndASupersededOneIsCancelled)
{
    vm.findDuplicates();
    engines.finishWalk(0, {file("/h/Downloads/a", 1025), file("/h/Downloads/tiny", 1024), file("/h/Desktop/b", 5000)});
    ASSERT_TRUE(waitUntil([&] { return engines.detections.size() == 1; }));
    EXPECT_EQ(fileNames(engines.detected[0]), (QStringList{"a", "b"})) << "1024 bytes or less never reach the detector";
    EXPECT_FALSE(vm.stageDescriptionValue());

    engines.stage(0, Stage::partialHashing);
    ASSERT_TRUE(waitUntil([&] { return vm.currentStageValue() == Stage::partialHashing; }));
    EXPECT_EQ(vm.stageProgressValue(), 0.65);
    EXPECT_EQ(vm.scanningTitle(), "Partial Hashing");

    // A second scan cancels the running detection, and clears the stage.
    vm.findDuplicates();
    EXPECT_TRUE(engines.detections[0]->future().isCanceled());
    EXPECT_FALSE(vm.currentStageValue());
    engines.stage(0, Stage::fullHashing);
    engines.finishDetection(0, {group({file("/h/old/x"), file("/h/old/y")})});
    QCoreApplication::processEvents();
    EXPECT_FALSE(vm.currentStageValue()) << "a superseded detection changes nothing";
    EXPECT_TRUE(vm.isScanning());

    engines.finishWalk(1, {});
    ASSERT_TRUE(waitUntil([&] { return engines.detections.size() == 2; }));
    engines.stage(1, Stage::groupingBySize);
    engines.finishDetection(1, {group({file("/h/new/x"), file("/h/new/y")})});
    ASSERT_TRUE(waitUntil([&] { return !vm.isScanning(); }));
    EXPECT_EQ(names(vm.duplicateGroups()), QStringList{"x"});
    EXPECT_EQ(vm.duplicateGroups().first().files.first().path(), "/h/new/x");
}

TEST_F(DuplicatesViewModelTest, LeavingTheScreenCancelsTheRunningScan)
{
    QFuture<ScanProgress> walk;
    {
        HeldEngines own;
        DuplicatesViewModel leaving;
        leaving.setOperations(own.operations());
        leaving.findDuplicates();
        walk = own.walks[0]->future();
    }
    EXPECT_TRUE(walk.isCanceled());
}

TEST_F(DuplicatesViewModelTest, FiltersAndSortReachTheListAndClearFiltersKeepsTheSort)
{
    load({group({file("/h/Downloads/a.mov", 100), file("/h/Desktop/a.mov", 100)}),
          group({file("/h/Documents/b.pdf", 300), file("/h/Downloads/b.pdf", 300)}),
          group({file("/h/Pictures/c.jpg", 200), file("/h/Pictures/d.zip", 200)})});
    EXPECT_EQ(names(vm.groups()->groups()), (QStringList{"b.pdf", "c.jpg", "a.mov"}));

    vm.setSortOrderTitle("Name A-Z");
    vm.setKindFilter(DuplicatesViewModel::KindFilter::Archives);
    EXPECT_EQ(names(vm.groups()->groups()), QStringList{"c.jpg"});
    vm.toggleKindFilter(DuplicatesViewModel::KindFilter::Archives);
    EXPECT_EQ(vm.kindFilter(), DuplicatesViewModel::KindFilter::AllKinds);

    vm.setSearchText("nothing like it");
    EXPECT_EQ(vm.filteredCount(), 0);
    EXPECT_EQ(vm.contentState(), ScreenContent::State::List) << "the card stays; the list says the filters match nothing";
    EXPECT_EQ(vm.filteredEmptyDescription(), "No items match 'nothing like it'. Check your spelling or reset active filters.");
    vm.setSearchText({});
    vm.setKindFilter(DuplicatesViewModel::KindFilter::Videos);
    vm.setLocationFilter(DuplicatesViewModel::LocationFilter::PicturesFolder);
    EXPECT_EQ(vm.filteredCount(), 0);
    EXPECT_EQ(vm.filteredEmptyDescription(), "No items match the active duplicate filters.");
    vm.clearFilters();
    EXPECT_EQ(vm.sortOrderTitle(), "Name A-Z");
    EXPECT_EQ(vm.locationFilter(), DuplicatesViewModel::LocationFilter::PicturesFolder);
    EXPECT_EQ(names(vm.groups()->groups()), QStringList{"c.jpg"});

    const QVariantList slices = vm.kindSliceValues();
    ASSERT_EQ(slices.size(), 3);
    EXPECT_EQ(slices[0].toMap().value("percentText").toString(), "(50.0% of wasted space • 1 groups)");
    EXPECT_EQ(slices[2].toMap().value("percentText").toString(), "(16.7% of wasted space • 1 groups)");
}

TEST_F(DuplicatesViewModelTest, KeepRulesMarkEveryGroupWhateverTheFiltersAndOneGroupAlone)
{
    const DuplicateGroup a = group({file("/h/Downloads/a1", 100, 1), file("/h/Desktop/a2", 100, 5)});
    const DuplicateGroup b = group({file("/h/Pictures/b1", 10, 3), file("/h/Documents/b2", 10, 2), file("/h/x/b3", 10, 4)});
    load({a, b});
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{a.files[0].id, b.files[0].id, b.files[1].id}));

    vm.setSearchText("a1"); // hides b
    vm.selectStrategy(DuplicatesViewModel::KeepStrategy::KeepOldest);
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{a.files[1].id, b.files[0].id, b.files[2].id}));
    EXPECT_EQ(vm.selectedSize(), 100 + 20) << "hidden groups count too";

    vm.applyStrategyToGroup(b.id, Keep::keepFirst);
    EXPECT_EQ(vm.selectedIDs(), (QSet<QUuid>{a.files[1].id, b.files[1].id, b.files[2].id}));
    vm.clearGroupSelection(b.id.toString());
    EXPECT_EQ(vm.selectedIDs(), QSet<QUuid>{a.files[1].id});

    QSignalSpy refused(&vm, &DuplicatesViewModel::markRefused);
    EXPECT_EQ(vm.toggleSelection(b.files[0].id), Toggle::refused) << "b now keeps its first copy";
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(vm.toggleSelection(b.files[2].id), Toggle::marked);

    vm.selectStrategy(DuplicatesViewModel::KeepStrategy::Manual);
    EXPECT_TRUE(vm.selectedIDs().isEmpty());
    vm.toggleSelection(a.files[0].id);
    EXPECT_EQ(vm.toggleSelection(a.files[1].id), Toggle::refused) << "a's last unmarked copy";
    EXPECT_TRUE(vm.isKeptCopy(a.files[1].id));
    EXPECT_EQ(vm.trashTitle(), "Move 1 Duplicate Files to Trash?");
}

TEST_F(DuplicatesViewModelTest, AMoveTakesOnlyWhatMovedAndLeavesFailedAndChangedCopiesOnDisk)
{
    // Group 1: the newest stays, one copy moves, one fails. Group 2: its only marked copy
    // changed after the scan. Group 3 is hidden by the search and its copy moves too.
    const FileItem keep1 = onDisk("Pictures/p.jpg", 5000, 1, 'p');
    const FileItem move1 = onDisk("Downloads/p.jpg", 5000, 3, 'p');
    const FileItem fail1 = onDisk("Desktop/p.jpg", 5000, 4, 'p');
    const FileItem keep2 = onDisk("Documents/r.pdf", 3000, 1, 'r');
    const FileItem changed2 = onDisk("Downloads/r.pdf", 3000, 2, 'r');
    const FileItem keep3 = onDisk("Documents/z.zip", 2000, 1, 'z');
    const FileItem move3 = onDisk("Downloads/z.zip", 2000, 2, 'z');
    load({group({keep1, move1, fail1}), group({keep2, changed2}), group({keep3, move3})});
    vm.setSearchText("p.jpg");
    EXPECT_EQ(vm.selectedCount(), 4);
    home.writeSizedFile("Downloads/r.pdf", 3000, 'R');
    setModified(changed2.path(), 0);

    engines.mover = [&](const QString &path, QString *error) {
        if (path == fail1.path()) {
            *error = QStringLiteral("Permission denied");
            return false;
        }
        return FileOps::moveToTrash(path, error);
    };
    QSignalSpy finished(&vm, &DuplicatesViewModel::trashFinished);
    vm.trashSelectedDuplicates();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 5000 + 2000);
    EXPECT_FALSE(QFileInfo::exists(move1.path()));
    EXPECT_TRUE(QFileInfo::exists(fail1.path()));
    EXPECT_TRUE(QFileInfo::exists(changed2.path()));

    // Group 1 keeps its failed copy, unmarked: a move leaves nothing selected. Group 2 keeps its
    // changed copy, which stays on disk, until a rescan; group 3 lost its moved one, so it is gone.
    ASSERT_EQ(vm.groupCount(), 2);
    EXPECT_EQ(vm.duplicateGroups().at(0).files.size(), 2);
    EXPECT_EQ(vm.duplicateGroups().at(0).files[1].path(), fail1.path());
    EXPECT_EQ(vm.duplicateGroups().at(1).files.size(), 2);
    EXPECT_EQ(vm.duplicateGroups().at(1).files[1].path(), changed2.path());
    EXPECT_EQ(vm.toggleSelection(changed2.id), Toggle::refused) << "a move would refuse it again";
    EXPECT_EQ(vm.toggleSelection(fail1.id), Toggle::marked) << "a failed move can be tried again";
    vm.deselectAll();
    EXPECT_TRUE(vm.selectedIDs().isEmpty());
    EXPECT_TRUE(vm.cleanupReport()->hasFailures());
    EXPECT_EQ(vm.cleanupReport()->failureCount(), 2);
    EXPECT_EQ(vm.cleanupReport()->title(), "2 Items Could Not Be Moved to the Trash");
}

// After a move that failed in part the selection is empty: a copy whose move failed stays in
// its group, unmarked, its row saying why. Under a keep rule the copy the rule ranks first still
// refuses a tick and shows "Original (Keep)"; a group whose kept copy changed meanwhile (it
// stays listed, its row saying so, and cannot be ticked) has the rule rank another one first.
// Under manual selection no copy refuses one yet. A copy the move left where it is shows no
// "Original (Keep)" unless its group keeps it: the user meant to move it.
TEST_F(DuplicatesViewModelTest, AfterAMoveThatFailedInPartEachCopyLeftShowsWhatItsMarkSays)
{
    struct Case {
        const char *what;
        DuplicatesViewModel::KeepStrategy rule;
        bool keptCopyChanges;
        int keptCopies; // copies left whose tick is refused
        int originals;  // rows that show "Original (Keep)"
    };
    const QList<Case> cases{
        {"keep newest, one move fails", DuplicatesViewModel::KeepStrategy::KeepNewest, false, 1, 1},
        // The copy the user left unticked is the one original; the two the move left are not.
        {"manual, one move fails", DuplicatesViewModel::KeepStrategy::Manual, false, 0, 1},
        // Nothing moves once the kept copy changed; all four stay.
        {"keep newest, the kept copy changed", DuplicatesViewModel::KeepStrategy::KeepNewest, true, 1, 1},
        {"manual, the kept copy changed", DuplicatesViewModel::KeepStrategy::Manual, true, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const FileItem keep = onDisk("Pictures/p.jpg", 5000, 1, 'p');
        const FileItem stuck = onDisk("Downloads/p.jpg", 5000, 2, 'p');
        const FileItem stuckToo = onDisk("Desktop/p.jpg", 5000, 3, 'p');
        const FileItem moves = onDisk("Documents/p.jpg", 5000, 4, 'p');
        vm.selectStrategy(c.rule);
        load({group({keep, stuck, stuckToo, moves})});
        if (c.rule == DuplicatesViewModel::KeepStrategy::Manual) {
            for (const FileItem &f : {stuck, stuckToo, moves})
                ASSERT_EQ(vm.toggleSelection(f.id), Toggle::marked);
        }
        ASSERT_EQ(vm.selectedCount(), 3);
        if (c.keptCopyChanges) {
            home.writeSizedFile("Pictures/p.jpg", 5000, 'P');
            setModified(keep.path(), 0);
        }
        engines.mover = [&](const QString &path, QString *error) {
            if (path == stuck.path() || path == stuckToo.path()) {
                *error = QStringLiteral("Permission denied");
                return false;
            }
            return FileOps::moveToTrash(path, error);
        };
        QSignalSpy finished(&vm, &DuplicatesViewModel::trashFinished);
        QSignalSpy selection(&vm, &DuplicatesViewModel::selectionChanged);
        vm.trashSelectedDuplicates();
        ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));

        ASSERT_EQ(vm.groups()->rowCount(), 1);
        const QVariantList rows = vm.groups()->data(vm.groups()->index(0), DuplicateGroupListModel::FilesRole).toList();
        const QString keptChanged = QStringLiteral("The copy kept in its group changed after the scan, so this one was not moved.");
        const QList<std::pair<QString, QString>> said =
            c.keptCopyChanges ? QList<std::pair<QString, QString>>{{keep.path(), DuplicatePresentation::changedCopyReason()},
                                                                   {stuck.path(), keptChanged},
                                                                   {stuckToo.path(), keptChanged},
                                                                   {moves.path(), keptChanged}}
                              : QList<std::pair<QString, QString>>{{keep.path(), QString()},
                                                                   {stuck.path(), QStringLiteral("Permission denied")},
                                                                   {stuckToo.path(), QStringLiteral("Permission denied")}};
        ASSERT_EQ(rows.size(), said.size());
        int kept = 0;
        int originals = 0;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const QVariantMap row = rows.at(i).toMap();
            EXPECT_EQ(row.value("path").toString(), said.at(i).first);
            EXPECT_EQ(row.value("leftBehindText").toString(), said.at(i).second) << said.at(i).first.toStdString();
            EXPECT_FALSE(row.value("isMarked").toBool());
            kept += row.value("isKeptCopy").toBool() ? 1 : 0;
            originals += row.value("badgeText").toString() == "Original (Keep)" ? 1 : 0;
            const bool original = row.value("isKeptCopy").toBool() || said.at(i).second.isEmpty();
            EXPECT_EQ(row.value("badgeText").toString(), original ? QStringLiteral("Original (Keep)") : QString()) << said.at(i).first.toStdString();
        }
        EXPECT_EQ(kept, c.keptCopies);
        EXPECT_EQ(originals, c.originals) << "never two originals where the move left a copy it meant to take";
        if (c.keptCopyChanges) {
            EXPECT_EQ(vm.toggleSelection(keep.id), Toggle::refused) << "a changed copy is never ticked again";
        }
        EXPECT_EQ(vm.selectedCount(), 0);
        EXPECT_EQ(vm.selectedSize(), 0);
        EXPECT_GE(selection.count(), 1) << "the bar hears that the selection emptied";
        // A failed copy can be ticked again, unless it is now the one its group keeps.
        EXPECT_EQ(vm.toggleSelection(stuckToo.id), Toggle::marked);
        vm.cleanupReport()->dismiss();
        QDir(home.filePath(QStringLiteral(".local/share/Trash"))).removeRecursively();
    }
}

namespace {

// A pair of byte-identical photos (Keep Newest keeps the one in Pictures) and a pair of songs,
// whose permissions change after the scan: the marked photo's, the kept one's, or both.
struct RefusedCase {
    const char *name;
    DuplicatesViewModel::KeepStrategy rule;
    bool markedChanges;
    bool keptChanges;
};

void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.name; }

class RefusedCopyTest : public DuplicatesViewModelTest, public ::testing::WithParamInterface<RefusedCase> {};

void changeMode(const QString &path)
{
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0600), 0) << path.toStdString();
}

} // namespace

// A move refuses a copy whose permissions changed after the scan (its status-change time moved),
// though the two files are still byte for byte alike. The group stays listed, as do both files on
// disk, and the screen does not say that no duplicates are left: the refused row says why, a
// copy that changed cannot be ticked again (a move would refuse it again) and is not the copy its
// group keeps; the group shows one "Original (Keep)" at most, on the copy it keeps. A rescan
// compares the copies again, finds the pair and forgets what the move said.
TEST_P(RefusedCopyTest, TheGroupStaysListedWithTheRefusalOnItsRowUntilARescan)
{
    const RefusedCase &c = GetParam();
    DuplicatesViewModel real;
    makeScannedFolders();
    const QString kept = home.writeSizedFile("Pictures/photo.jpg", 9000, 'p');
    const QString marked = home.writeSizedFile("Downloads/photo.jpg", 9000, 'p');
    const QString keptSong = home.writeSizedFile("Documents/song.mp3", 50'000, 's');
    const QString movingSong = home.writeSizedFile("Downloads/song.mp3", 50'000, 's');
    for (const QString &newer : {kept, keptSong})
        setModified(newer, 1);
    for (const QString &older : {marked, movingSong})
        setModified(older, 5);
    real.selectStrategy(c.rule);
    real.findDuplicates();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.groupCount(), 2);
    const auto idAt = [&](const QString &path) {
        for (const DuplicateGroup &g : real.duplicateGroups()) {
            for (const FileItem &f : g.files) {
                if (f.path() == path)
                    return f.id;
            }
        }
        return QUuid();
    };
    if (c.rule == DuplicatesViewModel::KeepStrategy::Manual) {
        ASSERT_EQ(real.toggleSelection(idAt(marked)), Toggle::marked);
        ASSERT_EQ(real.toggleSelection(idAt(movingSong)), Toggle::marked);
    }
    ASSERT_EQ(real.selectedCount(), 2);
    if (c.markedChanges)
        changeMode(marked);
    if (c.keptChanges)
        changeMode(kept);

    QSignalSpy finished(&real, &DuplicatesViewModel::trashFinished);
    testing::internal::CaptureStdout();
    real.trashSelectedDuplicates();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 50'000) << "only the song moved";
    EXPECT_TRUE(QFileInfo::exists(kept));
    EXPECT_TRUE(QFileInfo::exists(marked));
    EXPECT_FALSE(QFileInfo::exists(movingSong));

    ASSERT_EQ(real.groupCount(), 1) << "the photos are still listed";
    EXPECT_EQ(real.contentState(), ScreenContent::State::List) << "not \"No Duplicates Found\"";
    const QVariantList rows = real.groups()->data(real.groups()->index(0), DuplicateGroupListModel::FilesRole).toList();
    ASSERT_EQ(rows.size(), 2);
    // What each row says: the move's words, whether its box refuses a tick and why, its badge.
    const QString keptChanged = QStringLiteral("The copy kept in its group changed after the scan, so this one was not moved.");
    const QString changedRefusal = DuplicatePresentation::changedCopyReason();
    const QString keptRefusal = DuplicatePresentation::keptCopyReason(DuplicatesViewModel::strategy(c.rule));
    const QString lastRefusal = DuplicatePresentation::keptCopyReason(Keep::manual);
    struct Row {
        QString said;
        QString refusal;
        QString badge;
    };
    QMap<QString, Row> expected;
    if (c.markedChanges && c.keptChanges) {
        // Neither is known to be a copy now: none is the original, neither can be ticked.
        expected = {{kept, {changedRefusal, changedRefusal, {}}}, {marked, {ListedItem::changedMessage(), changedRefusal, {}}}};
    } else if (c.markedChanges) {
        const QString keepsIt = c.rule == DuplicatesViewModel::KeepStrategy::Manual ? lastRefusal : keptRefusal;
        expected = {{kept, {{}, keepsIt, "Original (Keep)"}}, {marked, {ListedItem::changedMessage(), changedRefusal, {}}}};
    } else {
        // The group keeps the copy that did not change.
        expected = {{kept, {changedRefusal, changedRefusal, {}}}, {marked, {keptChanged, keptRefusal, "Original (Keep)"}}};
    }
    for (const QVariant &value : rows) {
        const QVariantMap row = value.toMap();
        const QString path = row.value("path").toString();
        SCOPED_TRACE(path.toStdString());
        ASSERT_TRUE(expected.contains(path));
        EXPECT_EQ(row.value("leftBehindText").toString(), expected.value(path).said);
        EXPECT_EQ(row.value("tickRefusal").toString(), expected.value(path).refusal);
        EXPECT_EQ(row.value("refusesTick").toBool(), !expected.value(path).refusal.isEmpty());
        EXPECT_EQ(row.value("badgeText").toString(), expected.value(path).badge);
        EXPECT_FALSE(row.value("isMarked").toBool());
        EXPECT_EQ(real.toggleSelection(QUuid::fromString(row.value("fileId").toString())), Toggle::refused);
    }
    EXPECT_EQ(real.selectedCount(), 0);
    EXPECT_EQ(real.selectedSize(), 0) << "nothing is promised that a move would refuse";
    real.applyKeepStrategy();
    EXPECT_EQ(real.selectedCount(), 0) << "no rule marks a copy that changed";

    real.findDuplicates();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_EQ(real.groupCount(), 1) << "a rescan finds the pair again";
    for (const QVariant &value : real.groups()->data(real.groups()->index(0), DuplicateGroupListModel::FilesRole).toList())
        EXPECT_EQ(value.toMap().value("leftBehindText").toString(), QString());
    if (c.rule != DuplicatesViewModel::KeepStrategy::Manual) {
        EXPECT_EQ(real.selectedCount(), 1) << "compared again, the copies can be marked again";
    }
}

INSTANTIATE_TEST_SUITE_P(
    PermissionsChanged, RefusedCopyTest,
    ::testing::Values(RefusedCase{"TheMarkedCopy", DuplicatesViewModel::KeepStrategy::KeepNewest, true, false},
                      RefusedCase{"TheMarkedCopyUnderManualSelection", DuplicatesViewModel::KeepStrategy::Manual, true, false},
                      RefusedCase{"TheKeptCopy", DuplicatesViewModel::KeepStrategy::KeepNewest, false, true},
                      RefusedCase{"BothCopies", DuplicatesViewModel::KeepStrategy::KeepNewest, true, true}),
    [](const ::testing::TestParamInfo<RefusedCase> &info) { return std::string(info.param.name); });

TEST_F(DuplicatesViewModelTest, NothingMarkedMovesNothingAndAMoveBlocksScansAndSecondMoves)
{
    const FileItem keep = onDisk("Pictures/p.jpg", 5000, 1);
    const FileItem copy = onDisk("Downloads/p.jpg", 5000, 3);
    load({group({keep, copy})});

    vm.deselectAll();
    QSignalSpy finished(&vm, &DuplicatesViewModel::trashFinished);
    vm.trashSelectedDuplicates();
    EXPECT_EQ(engines.moveCalls, 0) << "an empty selection never reaches the Trash";
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished.at(0).at(0).toLongLong(), 0);
    EXPECT_EQ(vm.groupCount(), 1);

    vm.applyKeepStrategy();
    engines.holdMoves = true;
    vm.trashSelectedDuplicates();
    EXPECT_TRUE(vm.isMoving());
    vm.trashSelectedDuplicates();
    vm.findDuplicates();
    EXPECT_EQ(engines.moveCalls, 1);
    EXPECT_EQ(engines.walks.size(), 1) << "no scan while copies are being moved";

    DuplicateMoves::Outcome outcome;
    outcome.moved.insert(copy.id);
    outcome.removal.bytesFreed = 5000;
    engines.heldMoves[0]->addResult(outcome);
    engines.heldMoves[0]->finish();
    ASSERT_TRUE(waitUntil([&] { return !vm.isMoving(); }));
    EXPECT_EQ(vm.groupCount(), 0);
    EXPECT_EQ(vm.contentState(), ScreenContent::State::Empty);
    EXPECT_TRUE(vm.hasScanned()) << "the screen now says no duplicates were found";
}

TEST_F(DuplicatesViewModelTest, TheListTellsCardsAboutTheirMarks)
{
    const DuplicateGroup a = group({file("/h/Downloads/a", 100, 1), file("/h/Desktop/a", 100, 5)});
    const DuplicateGroup b = group({file("/h/Pictures/b", 10, 3), file("/h/Documents/b", 10, 2)});
    load({a, b});
    DuplicateGroupListModel *rows = vm.groups();
    ASSERT_EQ(rows->rowCount(), 2);
    const QVariantList files = rows->data(rows->index(0), DuplicateGroupListModel::FilesRole).toList();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].toMap().value("isMarked").toBool());
    EXPECT_FALSE(files[1].toMap().value("isMarked").toBool());
    EXPECT_TRUE(files[1].toMap().value("isKeptCopy").toBool());
    EXPECT_EQ(files[0].toMap().value("tickRefusal").toString(), QString());
    EXPECT_EQ(files[1].toMap().value("tickRefusal").toString(), DuplicatePresentation::keptCopyReason(Keep::keepNewest));
    EXPECT_FALSE(files[0].toMap().value("refusesTick").toBool());
    EXPECT_TRUE(files[1].toMap().value("refusesTick").toBool());
    EXPECT_EQ(files[0].toMap().value("badgeText").toString(), "Duplicate (To Trash)");
    EXPECT_EQ(files[1].toMap().value("badgeText").toString(), "Original (Keep)");
    // Under manual selection with nothing ticked, every copy keeps.
    vm.selectStrategy(DuplicatesViewModel::KeepStrategy::Manual);
    vm.deselectAll();
    for (const QVariant &row : rows->data(rows->index(0), DuplicateGroupListModel::FilesRole).toList())
        EXPECT_EQ(row.toMap().value("badgeText").toString(), "Original (Keep)");
    vm.selectStrategy(DuplicatesViewModel::KeepStrategy::KeepNewest);
    vm.applyKeepStrategy();
    EXPECT_EQ(rows->data(rows->index(0), DuplicateGroupListModel::WastedTextRole).toString(), "Wasted: 100 bytes");
    EXPECT_EQ(rows->data(rows->index(0), DuplicateGroupListModel::CopiesTextRole).toString(), "2 identical copies");

    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    vm.toggleSelection(a.files[0].id);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.at(0).at(1).toModelIndex().row(), 0);

    // Narrowing the search removes a row rather than resetting the list.
    QSignalSpy resets(rows, &QAbstractItemModel::modelReset);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);
    vm.setSearchText("a");
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(removed.count(), 1);
}

// ---- Copies whose files have other names

namespace {

// A scan of a home where some copies are files with another name (a hard link) that the move
// to the Trash does not take: moving such a copy frees nothing, so "Wasted" and the reclaimable
// space leave it out, its row says so, and emptying the Trash after the move frees exactly the
// reclaimable space.
struct NameElsewhereCase {
    struct Copy {
        const char *path;
        qint64 size;
        char fill; // copies of one fill and size are one group
        int daysAgo;
    };
    const char *name;
    QList<Copy> copies;
    QList<std::pair<const char *, const char *>> otherNames; // {a copy, another name of its file}
    qint64 wasted;
    qint64 reclaimable; // of the copies Keep Newest marks
    qint64 shared;
    QStringList saidElsewhere; // the copies whose rows say that their file has another name
};

void PrintTo(const NameElsewhereCase &c, std::ostream *os) { *os << c.name; }

class NameElsewhereTest : public TempHomeTest, public ::testing::WithParamInterface<NameElsewhereCase> {};

// What emptying the Trash would free: the files in it that have no other name.
qint64 freedByEmptyingTheTrash(const QString &trashFiles)
{
    qint64 bytes = 0;
    for (const QFileInfo &entry : QDir(trashFiles).entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const std::optional<FileStat> st = FileInfo::stat(entry.filePath());
        if (st && st->linkCount == 1)
            bytes += st->logicalSize;
    }
    return bytes;
}

} // namespace

TEST_P(NameElsewhereTest, WastedAndReclaimableLeaveOutCopiesThatFreeNothing)
{
    const NameElsewhereCase &c = GetParam();
    for (const char *folder : {"Downloads", "Documents", "Desktop", "Pictures"})
        home.makeDir(folder);
    for (const NameElsewhereCase::Copy &copy : c.copies)
        setModified(home.writeSizedFile(copy.path, copy.size, copy.fill), copy.daysAgo);
    for (const auto &[copy, name] : c.otherNames)
        ASSERT_TRUE(addHardLink(home.filePath(copy), home.filePath(name)));

    DuplicatesViewModel real;
    real.findDuplicates();
    ASSERT_TRUE(waitUntil([&] { return !real.isScanning(); }));
    ASSERT_GE(real.groupCount(), 1);

    EXPECT_EQ(real.totalWastedSpace(), c.wasted);
    EXPECT_EQ(real.selectedSize(), c.reclaimable);
    EXPECT_EQ(real.selectedSharedSize(), c.shared);
    qint64 sliced = 0;
    for (const DuplicatePresentation::KindSlice &slice : real.kindSlices())
        sliced += slice.wastedBytes;
    EXPECT_EQ(sliced, c.wasted) << "the kind bar shares out the same figure";

    QStringList said;
    qint64 cardsWasted = 0;
    DuplicateGroupListModel *rows = real.groups();
    for (int i = 0; i < rows->rowCount(); ++i) {
        for (const QVariant &row : rows->data(rows->index(i), DuplicateGroupListModel::FilesRole).toList()) {
            const QVariantMap file = row.toMap();
            const QString text = file.value("nameElsewhereText").toString();
            if (!text.isEmpty()) {
                said.append(QDir(home.path()).relativeFilePath(file.value("path").toString()));
                EXPECT_EQ(text, "This file has another name elsewhere, so moving this copy frees no space.");
            }
        }
        cardsWasted += DuplicatePresentation::wastedBytes(real.duplicateGroups().at(i));
    }
    said.sort();
    QStringList expected = c.saidElsewhere;
    expected.sort();
    EXPECT_EQ(said, expected);
    EXPECT_EQ(cardsWasted, c.wasted);

    QSignalSpy finished(&real, &DuplicatesViewModel::trashFinished);
    real.trashSelectedDuplicates();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1; }));
    EXPECT_EQ(real.cleanupReport()->failureCount(), 0);
    EXPECT_EQ(freedByEmptyingTheTrash(home.filePath(".local/share/Trash/files")), c.reclaimable)
        << "the promise is what emptying the Trash frees";
    // A name the move left keeps the file where it was.
    for (const auto &[copy, name] : c.otherNames)
        EXPECT_TRUE(QFileInfo::exists(home.filePath(copy)) || QFileInfo::exists(home.filePath(name))) << name;
}

INSTANTIATE_TEST_SUITE_P(
    Homes, NameElsewhereTest,
    ::testing::Values(
        // Keep Newest marks the copy in Documents, whose file is also in the music folder.
        NameElsewhereCase{"AnotherNameOutsideTheScannedFolders",
                          {{"Documents/hl2/a.bin", 3'000'000, 'a', 5}, {"Desktop/a-copy.bin", 3'000'000, 'a', 1}},
                          {{"Documents/hl2/a.bin", "Music/a-link.bin"}},
                          0, 0, 3'000'000, {"Documents/hl2/a.bin"}},
        // Three groups: one copy of three has another name, two plain triplets' worth, and a
        // pair whose two files both have other names.
        NameElsewhereCase{"SeveralGroups",
                          {{"Documents/vm/disk.img", 800'000, 'd', 9},
                           {"Desktop/disk.img", 800'000, 'd', 3},
                           {"Downloads/disk.img", 800'000, 'd', 1},
                           {"Pictures/p.raw", 600'000, 'p', 4},
                           {"Downloads/p.raw", 600'000, 'p', 2},
                           {"Desktop/p.raw", 600'000, 'p', 6},
                           {"Documents/song.flac", 150'000, 's', 7},
                           {"Desktop/song.flac", 150'000, 's', 2}},
                          {{"Documents/vm/disk.img", "Music/disk.img"},
                           {"Documents/song.flac", "Music/song.flac"},
                           {"Desktop/song.flac", "Music/song-2.flac"}},
                          800'000 + 2 * 600'000, 800'000 + 2 * 600'000, 800'000 + 150'000,
                          {"Documents/vm/disk.img", "Documents/song.flac", "Desktop/song.flac"}},
        // Both names are in the scanned folders: the group lists the file once, by the name that
        // sorts first, and moving that name leaves the other.
        NameElsewhereCase{"TheOtherNameIsScannedToo",
                          {{"Documents/a.bin", 3'000'000, 'a', 5}, {"Downloads/a-copy.bin", 3'000'000, 'a', 1}},
                          {{"Documents/a.bin", "Desktop/a.bin"}},
                          0, 0, 3'000'000, {"Desktop/a.bin"}},
        NameElsewhereCase{"NoOtherName",
                          {{"Documents/b.bin", 2'000'000, 'b', 5}, {"Desktop/b.bin", 2'000'000, 'b', 1}},
                          {},
                          2'000'000, 2'000'000, 0, {}}),
    [](const ::testing::TestParamInfo<NameElsewhereCase> &info) { return std::string(info.param.name); });

// A group that lists two names of one file (as a detection never does, but a move must count
// right all the same): moving both frees the file once, moving one of them frees nothing.
TEST_F(DuplicatesViewModelTest, TwoNamesOfOneFileFreeItOnceAndOnlyWhenBothMove)
{
    const FileItem first = onDisk("Documents/a.bin", 5000, 5);
    ASSERT_TRUE(addHardLink(first.path(), home.filePath("Downloads/a.bin")));
    const FileItem second = FileItem::make(home.filePath("Downloads/a.bin"), 5000, 5000, first.dateModified,
                                           first.dateAccessed, false, false);
    const FileItem copy = onDisk("Desktop/a.bin", 5000, 1);
    DuplicateGroup both = group({first, second, copy});
    const FileIdentity linked = *FileInfo::identity(first.path());
    both.scannedFiles = {{first.id, linked, 2}, {second.id, linked, 2}, {copy.id, *FileInfo::identity(copy.path()), 1}};
    load({both});

    // Keep Newest keeps the copy and marks both names.
    ASSERT_EQ(vm.selectedCount(), 2);
    EXPECT_EQ(vm.selectedSize(), 5000);
    EXPECT_EQ(vm.selectedSharedSize(), 0);
    EXPECT_EQ(vm.totalWastedSpace(), 5000);
    const QVariantList rows = vm.groups()->data(vm.groups()->index(0), DuplicateGroupListModel::FilesRole).toList();
    for (const QVariant &row : rows)
        EXPECT_EQ(row.toMap().value("nameElsewhereText").toString(), QString()) << "the group lists every name";

    vm.toggleSelection(second.id);
    EXPECT_EQ(vm.selectedSize(), 0);
    EXPECT_EQ(vm.selectedSharedSize(), 5000);
}
