#include "core/engines/DirectoryCrawler.h"
#include "core/engines/DuplicateDetector.h"
#include "core/platform/Process.h"
#include "core/services/FileHashing.h"
#include "tests/support/LoopMount.h"
#include "tests/core/QtPrinters.h"
#include "tests/core/ScanStreamSupport.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

namespace {

using Stage = ScanProgress::Stage;
using Type = ScanProgress::Type;

FileItem itemFor(const QString &path, bool isDirectory = false, bool isPackage = false)
{
    const QFileInfo info(path);
    return FileItem::make(path, isDirectory ? 0 : info.size(), 0, info.lastModified(), info.lastRead(), isDirectory,
                          isPackage);
}

const QList<Type> kCompletedRun{Type::stageChanged, Type::stageChanged, Type::stageChanged,
                                Type::stageChanged, Type::stageChanged, Type::completed};

QList<Stage> stagesOf(const QList<ScanProgress> &events)
{
    QList<Stage> stages;
    for (const ScanProgress &e : events) {
        if (e.type == Type::stageChanged)
            stages.append(e.stage);
    }
    return stages;
}

QList<QStringList> groupPaths(const QList<DuplicateGroup> &groups)
{
    QList<QStringList> result;
    for (const DuplicateGroup &g : groups)
        result.append(sortedPaths(g.files));
    std::sort(result.begin(), result.end());
    return result;
}

class DuplicateDetectorTest : public TempHomeTest {};

TEST_F(DuplicateDetectorTest, EmptyInputGivesEveryStageThenCompletedAndNoGroups)
{
    DuplicateDetector detector;
    const QList<ScanProgress> events = collectEvents(detector.detectDuplicates({}));
    EXPECT_EQ(eventTypes(events), kCompletedRun);
    EXPECT_EQ(stagesOf(events), (QList<Stage>{Stage::groupingBySize, Stage::partialHashing, Stage::fullHashing,
                                              Stage::cloneDetection, Stage::analyzing}));
    EXPECT_TRUE(detector.finalResults().isEmpty());
}

TEST_F(DuplicateDetectorTest, GroupsOnlyWholeContentMatches)
{
    const QByteArray content = randomBytes(100000, 1);
    QByteArray middleDiffers = content;
    middleDiffers[50000] = char(middleDiffers[50000] ^ 0x55); // same head, same tail, same size
    const QByteArray head = randomBytes(32768, 2);
    const QByteArray pairA = randomBytes(5000, 3);
    const QByteArray pairB = randomBytes(7000, 4);
    const QByteArray small = randomBytes(2000, 5);

    QList<FileItem> files;
    const auto add = [&](const QString &name, const QByteArray &bytes) {
        const QString path = home.writeFile(name, bytes);
        files.append(itemFor(path));
        return path;
    };
    const QString c1 = add(QStringLiteral("c1"), content);
    const QString c2 = add(QStringLiteral("sub/c2"), content);
    const QString c3 = add(QStringLiteral("c3"), content);
    add(QStringLiteral("c4-middle-differs"), middleDiffers);
    // 60,000 bytes sharing the first 32,768: equal partial hashes, told apart by the full stage.
    add(QStringLiteral("h1"), head + randomBytes(60000 - 32768, 6));
    add(QStringLiteral("h2"), head + randomBytes(60000 - 32768, 7));
    // Equal sizes and equal first 4 KiB (the quick look) but different later: no group.
    const QByteArray quick = randomBytes(int(DuplicateDetector::quickLookSize), 8);
    add(QStringLiteral("q1"), quick + randomBytes(6000, 9));
    add(QStringLiteral("q2"), quick + randomBytes(6000, 10));
    QByteArray lastByteDiffers = randomBytes(3000, 11);
    add(QStringLiteral("l1"), lastByteDiffers);
    lastByteDiffers[2999] = char(lastByteDiffers[2999] ^ 0x01);
    add(QStringLiteral("l2"), lastByteDiffers);
    const QString a1 = add(QStringLiteral("a1"), pairA);
    const QString a2 = add(QStringLiteral("a2"), pairA);
    const QString b1 = add(QStringLiteral("b1"), pairB);
    const QString b2 = add(QStringLiteral("b2"), pairB);
    // A hard link and a repeated entry name the same file: never a duplicate of itself.
    ASSERT_EQ(::link(QFile::encodeName(c1).constData(), QFile::encodeName(home.filePath(QStringLiteral("c1-link"))).constData()), 0);
    files.append(itemFor(home.filePath(QStringLiteral("c1-link"))));
    const QString lone = add(QStringLiteral("lone"), small);
    files.append(itemFor(lone));
    // Empty files and packages are ignored.
    add(QStringLiteral("e1"), {});
    add(QStringLiteral("e2"), {});
    home.writeFile(QStringLiteral("P1.app/x"), "same");
    home.writeFile(QStringLiteral("P2.app/x"), "same");
    FileItem p1 = itemFor(home.filePath(QStringLiteral("P1.app")), true, true);
    FileItem p2 = itemFor(home.filePath(QStringLiteral("P2.app")), true, true);
    p1.size = p2.size = 4096;
    files << p1 << p2;

    DuplicateDetector detector;
    const QList<ScanProgress> events = collectEvents(detector.detectDuplicates(files));
    EXPECT_EQ(eventTypes(events), kCompletedRun);
    const QList<DuplicateGroup> groups = detector.finalResults();
    EXPECT_EQ(groupPaths(groups), (QList<QStringList>{sortedPaths({itemFor(a1), itemFor(a2)}),
                                                       sortedPaths({itemFor(b1), itemFor(b2)}),
                                                       sortedPaths({itemFor(c1), itemFor(c2), itemFor(c3)})}));
    for (const DuplicateGroup &g : groups) {
        SCOPED_TRACE(g.hash.toStdString());
        EXPECT_EQ(g.fileSize, g.files.first().size);
        EXPECT_EQ(g.hash, FileHashing::fullFileHash(g.files.first().path(), 262144));
        EXPECT_FALSE(g.isAPFSClone);
        EXPECT_FALSE(g.id.isNull());
    }
}

// "Keep First Found" keeps the first file of each group, so the groups, their order and the
// paths that stand for hard-linked files must not depend on the walk's order or on the number of
// hashing threads.
TEST_F(DuplicateDetectorTest, SameGroupsInTheSameOrderWithTheSamePathsAtOneAndManyThreads)
{
    QList<FileItem> files;
    for (int g = 0; g < 12; ++g) {
        // Sizes on both sides of the head-and-tail limits; the copies spread over folders.
        const QByteArray bytes = randomBytes(g % 3 == 0 ? 70000 + g : 3000 + 97 * g, 100 + g);
        for (int c = 0; c < 2 + g % 3; ++c)
            files.append(itemFor(home.writeFile(QStringLiteral("tree/d%1/g%2-copy%3").arg((g * 5 + c * 3) % 7).arg(g).arg(c), bytes)));
    }
    // A second name of one file, sorting before the name it was linked from: it stands for the file.
    const QString original = home.filePath(QStringLiteral("tree/d6/g4-copy0"));
    const QString link = home.filePath(QStringLiteral("tree/d0/a-link"));
    ASSERT_EQ(::link(QFile::encodeName(original).constData(), QFile::encodeName(link).constData()), 0);
    files.append(itemFor(link));

    const auto describe = [](const QList<DuplicateGroup> &groups) {
        QList<QStringList> described;
        for (const DuplicateGroup &g : groups) {
            QStringList paths{g.hash};
            for (const FileItem &f : g.files)
                paths.append(f.path());
            described.append(paths);
        }
        return described;
    };
    const auto detect = [&](const QList<FileItem> &input, int workers) {
        DuplicateDetector detector(DuplicateDetector::Options{workers});
        collectEvents(detector.detectDuplicates(input));
        return describe(detector.finalResults());
    };

    const QList<QStringList> oneThread = detect(files, 1);
    ASSERT_EQ(oneThread.size(), 12);
    QList<FileItem> reversed(files.crbegin(), files.crend());
    QList<FileItem> interleaved;
    for (qsizetype i = 0; i < files.size(); i += 2)
        interleaved.append(files.at(i));
    for (qsizetype i = 1; i < files.size(); i += 2)
        interleaved.append(files.at(i));
    EXPECT_EQ(detect(reversed, 1), oneThread);
    EXPECT_EQ(detect(files, 0), oneThread);
    EXPECT_EQ(detect(reversed, 8), oneThread);
    EXPECT_EQ(detect(interleaved, 3), oneThread);

    // The order itself: files by path, groups by their first path, the link for its file.
    QStringList firsts;
    for (const QStringList &group : oneThread) {
        const QStringList paths = group.mid(1);
        QStringList sorted = paths;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(paths, sorted);
        firsts.append(paths.first());
        EXPECT_FALSE(paths.contains(original) && paths.contains(link)) << "one file twice";
    }
    QStringList sortedFirsts = firsts;
    std::sort(sortedFirsts.begin(), sortedFirsts.end());
    EXPECT_EQ(firsts, sortedFirsts);
    EXPECT_TRUE(std::any_of(oneThread.begin(), oneThread.end(), [&](const QStringList &g) { return g.contains(link); }));
}

TEST_F(DuplicateDetectorTest, AFileGoneBeforeHashingDropsOutAndItsTwinFormsNoGroup)
{
    const QByteArray bytes = randomBytes(4000, 8);
    const QString a = home.writeFile(QStringLiteral("a"), bytes);
    const QString b = home.writeFile(QStringLiteral("b"), bytes);
    const QList<FileItem> files{itemFor(a), itemFor(b)};
    QFile::remove(b);
    DuplicateDetector detector;
    EXPECT_EQ(eventTypes(collectEvents(detector.detectDuplicates(files))), kCompletedRun);
    EXPECT_TRUE(detector.finalResults().isEmpty());
}

// Two of four copies the walk found are rewritten alike at another size before they are hashed:
// copies of each other still, but no longer of the size the walk gave them, which a group of
// them would show. They are left out, whether the head read takes them whole or the full read
// does, and the two left as they were still form their group.
struct SizeChange {
    const char *name;
    int walked; // each file's size when walked
    int now;    // the size of the two rewritten when hashed
};

void PrintTo(const SizeChange &c, std::ostream *out) { *out << c.name; }

class SizeChangedSinceTheWalkTest : public TempHomeTest, public ::testing::WithParamInterface<SizeChange> {};

TEST_P(SizeChangedSinceTheWalkTest, LeavesTheChangedFilesOut)
{
    const SizeChange &c = GetParam();
    const QByteArray walked = randomBytes(c.walked, 21);
    QList<FileItem> files;
    for (const char *name : {"kept1", "kept2", "changed1", "changed2"})
        files.append(itemFor(home.writeFile(QString::fromLatin1(name), walked)));
    const QByteArray rewritten = randomBytes(c.now, 22);
    home.writeFile(QStringLiteral("changed1"), rewritten);
    home.writeFile(QStringLiteral("changed2"), rewritten);

    DuplicateDetector detector;
    EXPECT_EQ(eventTypes(collectEvents(detector.detectDuplicates(files))), kCompletedRun);
    const QList<DuplicateGroup> groups = detector.finalResults();
    EXPECT_EQ(groupPaths(groups), QList<QStringList>{sortedPaths({files.at(0), files.at(1)})});
    for (const DuplicateGroup &g : groups)
        EXPECT_EQ(g.fileSize, c.walked);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SizeChangedSinceTheWalkTest,
    ::testing::Values(SizeChange{"ReadWholeByTheHeadReadAndGrown", 3000, 5000},
                      SizeChange{"ReadWholeByTheHeadReadAndShrunk", 3000, 2000},
                      SizeChange{"ReadWholeByTheHeadReadAndGrownPastIt", 3000, 100000},
                      SizeChange{"ReadInFullAndGrown", 100000, 150000},
                      SizeChange{"ReadInFullAndShrunkUnderTheHeadRead", 100000, 20000}),
    [](const ::testing::TestParamInfo<SizeChange> &info) { return std::string(info.param.name); });

TEST_F(DuplicateDetectorTest, GroupBySizeKeepsInputOrderPerSize)
{
    const QList<FileItem> files{FileItem::make(QStringLiteral("/x/1"), 10, 0, {}, {}, false, false),
                                FileItem::make(QStringLiteral("/x/2"), 20, 0, {}, {}, false, false),
                                FileItem::make(QStringLiteral("/x/3"), 10, 0, {}, {}, false, false)};
    const auto table = DuplicateDetector::groupBySize(files);
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(sortedPaths(table.value(10)), (QStringList{QStringLiteral("/x/1"), QStringLiteral("/x/3")}));
    EXPECT_EQ(table.value(10).first().path(), QStringLiteral("/x/1"));
    EXPECT_TRUE(DuplicateDetector::groupBySize({}).isEmpty());
}

class DetectorCancellationTest : public TempHomeTest, public ::testing::WithParamInterface<Stage> {};

// The consumer sees the stage events delivered so far, cancels, and the run ends without
// `completed` and publishes nothing: also when it is stopped in the middle of full hashing,
// where finishing would publish groups that silently miss files.
TEST_P(DetectorCancellationTest, CancelledRunEndsWithoutCompletedAndPublishesNothing)
{
    // Large sparse files of equal size and equal head and tail: cheap to make, slow to hash in full.
    QList<FileItem> files;
    for (int i = 0; i < 16; ++i) {
        const QString path = home.filePath(QStringLiteral("big%1").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(512) * 1024 * 1024));
        file.close();
        files.append(itemFor(path));
    }
    // A small pair that is hashed in full long before the large files are.
    const QByteArray pair = randomBytes(100000, 13);
    files.append(itemFor(home.writeFile(QStringLiteral("pair1"), pair)));
    files.append(itemFor(home.writeFile(QStringLiteral("pair2"), pair)));
    DuplicateDetector detector;
    QFuture<ScanProgress> future = detector.detectDuplicates(files);
    const auto reached = [&] {
        for (int i = 0; i < future.resultCount(); ++i) {
            if (future.resultAt(i).stage == GetParam())
                return true;
        }
        return false;
    };
    while (!reached() && !future.isFinished())
        QThread::msleep(1);
    ASSERT_TRUE(reached());
    EXPECT_EQ(future.resultAt(0).stage, Stage::groupingBySize);
    future.cancel();
    future.waitForFinished();
    EXPECT_TRUE(detector.finalResults().isEmpty());

    // The next run on the same detector completes normally.
    const QByteArray bytes = randomBytes(3000, 12);
    const QList<FileItem> two{itemFor(home.writeFile(QStringLiteral("x1"), bytes)), itemFor(home.writeFile(QStringLiteral("x2"), bytes))};
    EXPECT_EQ(eventTypes(collectEvents(detector.detectDuplicates(two))), kCompletedRun);
    EXPECT_EQ(detector.finalResults().size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Stages, DetectorCancellationTest,
                         ::testing::Values(Stage::groupingBySize, Stage::partialHashing, Stage::fullHashing),
                         [](const auto &info) { return ScanProgress::rawValue(info.param).remove(u' ').toStdString(); });

// A detection that a newer one has superseded but whose stream nobody cancelled is still a
// running detection: destroying the detector stops it rather than waiting for all its hashing.
TEST_F(DuplicateDetectorTest, DestroyingTheDetectorStopsARunningDetectionThatANewerOneFollows)
{
    QList<FileItem> files;
    for (int i = 0; i < 16; ++i) {
        const QString path = home.filePath(QStringLiteral("big%1").arg(i));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(512) * 1024 * 1024));
        file.close();
        files.append(itemFor(path));
    }
    auto detector = std::make_unique<DuplicateDetector>();
    const QFuture<ScanProgress> running = detector->detectDuplicates(files);
    const auto hashingInFull = [&] {
        for (int i = 0; i < running.resultCount(); ++i) {
            if (running.resultAt(i).stage == Stage::fullHashing)
                return true;
        }
        return false;
    };
    while (!hashingInFull() && !running.isFinished())
        QThread::msleep(1);
    ASSERT_TRUE(hashingInFull());
    const QFuture<ScanProgress> queued = detector->detectDuplicates({});

    detector.reset();
    EXPECT_TRUE(running.isFinished());
    EXPECT_TRUE(running.isCanceled());
    EXPECT_FALSE(eventTypes(running.results()).contains(Type::completed)) << "the superseded run hashed to its end";
    EXPECT_TRUE(queued.isFinished());
}

TEST_F(DuplicateDetectorTest, CrawlThenDetectFindsDuplicatesAcrossRoots)
{
    const QByteArray bytes = randomBytes(3000, 9);
    home.writeFile(QStringLiteral("Downloads/x.bin"), bytes);
    home.writeFile(QStringLiteral("Documents/deep/x-copy.bin"), bytes);
    home.writeFile(QStringLiteral("Documents/.hidden-copy.bin"), bytes);
    DirectoryCrawler crawler;
    const QList<FileItem> found = discoveredFiles(collectEvents(
        crawler.crawl(QStringList{home.filePath(QStringLiteral("Downloads")), home.filePath(QStringLiteral("Documents")),
                                  home.filePath(QStringLiteral("Documents/deep"))})));
    EXPECT_EQ(found.size(), 3); // the overlapping root reports x-copy.bin twice
    DuplicateDetector detector;
    collectEvents(detector.detectDuplicates(found));
    const QList<DuplicateGroup> groups = detector.finalResults();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(sortedPaths(groups[0].files), (QStringList{home.filePath(QStringLiteral("Documents/deep/x-copy.bin")),
                                                         home.filePath(QStringLiteral("Downloads/x.bin"))}));
}

TEST_F(DuplicateDetectorTest, IndependentCopiesAreNotClones)
{
    const QByteArray bytes = randomBytes(20000, 10);
    const QString a = home.writeFile(QStringLiteral("a"), bytes);
    const QString b = home.writeFile(QStringLiteral("b"), bytes);
    // Fresh, unflushed files may report no location yet (0): that must not read as "shared".
    EXPECT_FALSE(DuplicateDetector::isAPFSCloneGroup({itemFor(a), itemFor(b)}));
    ::sync();
    EXPECT_FALSE(DuplicateDetector::isAPFSCloneGroup({itemFor(a), itemFor(b)}));
    EXPECT_FALSE(DuplicateDetector::isAPFSCloneGroup({itemFor(a)}));
    EXPECT_FALSE(DuplicateDetector::isAPFSCloneGroup({itemFor(a), itemFor(home.filePath(QStringLiteral("gone")))}));
}

TEST_F(DuplicateDetectorTest, ReflinkedCopiesAreCloneGroups)
{
    LoopMount fs(LoopMount::Kind::btrfs);
    if (fs.skipReason())
        GTEST_SKIP() << "Copy-on-write clone test skipped: " << fs.skipReason();

    const QByteArray bytes = randomBytes(300000, 11);
    QFile original(fs.path(QStringLiteral("original.bin")));
    ASSERT_TRUE(original.open(QIODevice::WriteOnly));
    ASSERT_EQ(original.write(bytes), bytes.size());
    original.close();
    for (const char *name : {"clone-1.bin", "clone-2.bin"})
        ASSERT_TRUE(Process::run(QStringLiteral("/usr/bin/cp"),
                               {QStringLiteral("--reflink=always"), fs.path(QStringLiteral("original.bin")),
                                fs.path(QString::fromLatin1(name))},
                               60000)
                        .succeeded());
    QFile copy(fs.path(QStringLiteral("independent.bin")));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(bytes), bytes.size());
    copy.close();
    ::sync();

    const FileItem a = itemFor(fs.path(QStringLiteral("original.bin")));
    const FileItem b = itemFor(fs.path(QStringLiteral("clone-1.bin")));
    const FileItem c = itemFor(fs.path(QStringLiteral("clone-2.bin")));
    const FileItem d = itemFor(fs.path(QStringLiteral("independent.bin")));
    EXPECT_TRUE(DuplicateDetector::isAPFSCloneGroup({a, b, c}));
    EXPECT_FALSE(DuplicateDetector::isAPFSCloneGroup({a, b, d}));

    DuplicateDetector detector;
    EXPECT_EQ(eventTypes(collectEvents(detector.detectDuplicates({a, b, c}))), kCompletedRun);
    ASSERT_EQ(detector.finalResults().size(), 1);
    EXPECT_TRUE(detector.finalResults()[0].isAPFSClone);
    collectEvents(detector.detectDuplicates({a, b, c, d}));
    ASSERT_EQ(detector.finalResults().size(), 1);
    EXPECT_EQ(detector.finalResults()[0].files.size(), 4);
    EXPECT_FALSE(detector.finalResults()[0].isAPFSClone);
}

} // namespace
