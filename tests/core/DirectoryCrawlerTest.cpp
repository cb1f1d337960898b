/*
 * Tests DirectoryCrawler through two entry points: the streaming crawl over a list of roots and
 * the static crawlRoot walk of a single root. The streaming crawl yields ScanProgress events: a
 * currentDirectory per root, a filesDiscovered batch per root that found files, and one final
 * completed or cancelled. crawlRoot takes a stop predicate and a thread count, and returns what it
 * gathered. Each fixture builds its trees inside a temporary home and sets exclusions through the
 * shared setExclusions, so every fixture destructor resets them to empty. HeldWalks plugs a custom
 * root walk into the crawler's Options so that cancellation happens while every slot holds a
 * paused walk.
 */
#include "core/engines/DirectoryCrawler.h"
#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"
#include "tests/core/ScanStreamSupport.h"
#include "tests/support/Exclusions.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using Type = ScanProgress::Type;

// Exclusions are shared state that outlive a test, which is why each fixture below clears them in
// its destructor.
void excludePaths(const QStringList &paths) { setExclusions(paths); }

class DirectoryCrawlerTest : public TempHomeTest
{
protected:
    // Without this reset, exclusions from buildMixedTree would hide paths in whichever test runs
    // next.
    ~DirectoryCrawlerTest() override { excludePaths({}); }

    QString root() const { return home.filePath(QStringLiteral("root")); }
    QString at(const QString &relative) const { return root() + u'/' + relative; }

    // Files of every kind the walk must tell apart.
    void buildMixedTree()
    {
        home.writeFile(QStringLiteral("root/a.txt"), "hello");
        home.writeSizedFile(QStringLiteral("root/sub/deep/b.bin"), 10000);
        home.writeFile(QStringLiteral("root/.hidden-file"), "h");
        home.writeFile(QStringLiteral("root/.hidden-dir/inside.txt"), "h");
        home.writeFile(QStringLiteral("root/Tool.app/Contents/exe"), "binary");
        home.writeFile(QStringLiteral("root/skipped/never.txt"), "x");
        home.writeFile(QStringLiteral("root/sub/skipped-file.txt"), "x");
        // Neither link shows up in the expected results, so links are neither reported nor
        // followed; following link-to-dir would report sub/deep/b.bin a second time.
        QFile::link(at(QStringLiteral("a.txt")), at(QStringLiteral("link-to-file")));
        QFile::link(at(QStringLiteral("sub")), at(QStringLiteral("link-to-dir")));
        // One excluded entry is a whole directory and the other a single file deeper down; both
        // must vanish from the batch.
        excludePaths({at(QStringLiteral("skipped")), at(QStringLiteral("sub/skipped-file.txt"))});
    }
};

TEST_F(DirectoryCrawlerTest, ReportsVisibleFilesAndPackagesOnly)
{
    buildMixedTree();
    DirectoryCrawler crawler;
    const QList<ScanProgress> events = collectEvents(crawler.crawl(QStringList{root()}));

    // A single root gives exactly one announcement, one batch holding everything under it, and the
    // completion.
    ASSERT_EQ(eventTypes(events), (QList<Type>{Type::currentDirectory, Type::filesDiscovered, Type::completed}));
    EXPECT_EQ(events[0].path, root());
    const QList<FileItem> files = events[1].files;
    // The package Tool.app is reported as an item and so is its content, while hidden entries,
    // excluded entries and links are absent.
    EXPECT_EQ(sortedPaths(files), (QStringList{at(QStringLiteral("Tool.app")), at(QStringLiteral("Tool.app/Contents/exe")),
                                              at(QStringLiteral("a.txt")), at(QStringLiteral("sub/deep/b.bin"))}));
    for (const FileItem &f : files) {
        SCOPED_TRACE(f.path().toStdString());
        EXPECT_TRUE(f.dateModified.isValid());
        EXPECT_TRUE(f.dateAccessed.isValid());
        EXPECT_FALSE(f.isSelected);
        if (f.path().endsWith(QLatin1String("Tool.app"))) {
            EXPECT_TRUE(f.isDirectory);
            EXPECT_TRUE(f.isPackage);
        } else {
            EXPECT_FALSE(f.isDirectory);
            EXPECT_FALSE(f.isPackage);
        }
        if (f.path().endsWith(QLatin1String("b.bin"))) {
            EXPECT_EQ(f.size, 10000);
            // Only a lower bound is checked, since the allocated size depends on the file system's
            // block layout.
            EXPECT_GE(f.allocatedSize, 8192);
        }
        if (f.path().endsWith(QLatin1String("a.txt"))) {
            EXPECT_EQ(f.size, 5);
            // value_or turns a missing content type into an empty string, so the check fails
            // rather than touching an empty optional.
            EXPECT_EQ(f.contentType().value_or(QString()), QStringLiteral("text/plain"));
        }
    }
    QSet<QUuid> ids;
    for (const FileItem &f : files)
        ids.insert(f.id);
    // If two items shared a UUID, the set would end up smaller than the list.
    EXPECT_EQ(ids.size(), files.size());
}

TEST_F(DirectoryCrawlerTest, OneThreadAndManyFindTheSameFiles)
{
    // 40 directories, each with one subfolder e0, e1 or e2 (d mod 3), holding 25 files: 1000 files
    // in all.
    for (int d = 0; d < 40; ++d)
        for (int f = 0; f < 25; ++f)
            home.writeFile(QStringLiteral("root/d%1/e%2/f%3.dat").arg(d).arg(d % 3).arg(f), QByteArray::number(f));
    const QList<FileItem> single = DirectoryCrawler::crawlRoot(root(), {}, 1);
    const QList<FileItem> parallel = DirectoryCrawler::crawlRoot(root());
    EXPECT_EQ(single.size(), 1000);
    // Both lists are sorted because the parallel walk returns files in no fixed order.
    EXPECT_EQ(sortedPaths(single), sortedPaths(parallel));
}

TEST_F(DirectoryCrawlerTest, NoRootsGiveOnlyCompleted)
{
    DirectoryCrawler crawler;
    // With no roots there is nothing to announce, so the stream holds only its end.
    EXPECT_EQ(eventTypes(collectEvents(crawler.crawl(QStringList{}))), QList<Type>{Type::completed});
}

// name labels the case in test output and in the generated test name; make builds the case in the
// temporary home and returns the path to crawl.
struct BarrenRoot {
    const char *name;
    std::function<QString(const TempHome &)> make;
};

void PrintTo(const BarrenRoot &c, std::ostream *os) { *os << c.name; }

class BarrenRootTest : public TempHomeTest, public ::testing::WithParamInterface<BarrenRoot>
{
protected:
    ~BarrenRootTest() override { excludePaths({}); }
};

TEST_P(BarrenRootTest, YieldsItsDirectoryAndNoBatch)
{
    const QString path = GetParam().make(home);
    DirectoryCrawler crawler;
    const QList<ScanProgress> events = collectEvents(crawler.crawl(QStringList{path}));
    // Even a root that is missing or unreadable is announced, but an empty batch is never sent.
    ASSERT_EQ(eventTypes(events), (QList<Type>{Type::currentDirectory, Type::completed}));
    EXPECT_EQ(events[0].path, path);
}

INSTANTIATE_TEST_SUITE_P(
    Roots, BarrenRootTest,
    ::testing::Values(
        BarrenRoot{"empty", [](const TempHome &h) { return h.makeDir(QStringLiteral("empty")); }},
        BarrenRoot{"only_hidden",
                   [](const TempHome &h) {
                       h.writeFile(QStringLiteral("hid/.secret"), "s");
                       // The visible file inside a hidden folder must not be found, so hidden
                       // folders are not entered.
                       h.writeFile(QStringLiteral("hid/.folder/visible-inside-hidden.txt"), "s");
                       return h.filePath(QStringLiteral("hid"));
                   }},
        BarrenRoot{"missing", [](const TempHome &h) { return h.filePath(QStringLiteral("missing")); }},
        // Cannot be opened as a folder (as root, a permission-based fixture would still be read).
        BarrenRoot{"under_a_file",
                   [](const TempHome &h) { return h.writeFile(QStringLiteral("plain"), "x") + QStringLiteral("/inside"); }},
        BarrenRoot{"itself_excluded",
                   [](const TempHome &h) {
                       h.writeFile(QStringLiteral("private/data.txt"), "x");
                       excludePaths({h.filePath(QStringLiteral("private"))});
                       return h.filePath(QStringLiteral("private"));
                   }},
        BarrenRoot{"only_links",
                   [](const TempHome &h) {
                       const QString target = h.writeFile(QStringLiteral("target.txt"), "t");
                       h.makeDir(QStringLiteral("links"));
                       QFile::link(target, h.filePath(QStringLiteral("links/to-file")));
                       // A link back to the home folder would reach every file of the test if
                       // links were followed; here the expectation is no batch at all.
                       QFile::link(h.path(), h.filePath(QStringLiteral("links/to-home")));
                       return h.filePath(QStringLiteral("links"));
                   }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(DirectoryCrawlerTest, MoreRootsThanProcessorsWaitForAFreeSlotAndEachRootArrivesOnce)
{
    const int limit = DirectoryCrawler::rootConcurrency();
    QStringList roots;
    // Each root holds one file, and there are three more roots than slots, so some roots must wait
    // for a free slot.
    for (int i = 0; i < limit + 3; ++i) {
        home.writeFile(QStringLiteral("r%1/file.txt").arg(i), "x");
        roots.append(home.filePath(QStringLiteral("r%1").arg(i)));
    }
    // Overlapping roots are walked independently.
    home.writeFile(QStringLiteral("r0/nested/shared.txt"), "x");
    roots.append(home.filePath(QStringLiteral("r0/nested")));

    DirectoryCrawler crawler;
    const QList<ScanProgress> events = collectEvents(crawler.crawl(roots));
    const QList<Type> types = eventTypes(events);
    ASSERT_EQ(types.last(), Type::completed);
    // Exactly one terminal event, and it is the last.
    EXPECT_EQ(types.count(Type::completed) + types.count(Type::cancelled), 1);
    // The first limit + 1 events are roots: the root after the last free slot is announced
    // before the walk waits for a batch.
    for (int i = 0; i <= limit; ++i)
        EXPECT_EQ(types[i], Type::currentDirectory) << i;
    QStringList announced;
    for (const ScanProgress &e : events) {
        if (e.type == Type::currentDirectory)
            announced.append(e.path);
    }
    // Roots are announced in the order they were given, including the nested duplicate.
    EXPECT_EQ(announced, roots);
    EXPECT_EQ(types.count(Type::filesDiscovered), roots.size());
    for (const ScanProgress &e : events) {
        if (e.type == Type::filesDiscovered) {
            EXPECT_FALSE(e.files.isEmpty());
        }
    }
    const QStringList all = sortedPaths(discoveredFiles(events));
    // shared.txt is reached once through r0 and once through r0/nested.
    EXPECT_EQ(all.count(home.filePath(QStringLiteral("r0/nested/shared.txt"))), 2);
    // With limit 4, for example: seven file.txt files plus shared.txt twice gives 9.
    EXPECT_EQ(all.size(), limit + 3 + 2);
}

TEST_F(DirectoryCrawlerTest, StoppedRootWalkKeepsWhatItGathered)
{
    for (int f = 0; f < 200; ++f)
        home.writeFile(QStringLiteral("root/f%1").arg(f), "x");
    int polls = 0;
    // The predicate is asked before each entry and says stop on the 51st call; with one thread,
    // exactly the 50 entries gathered before that are returned.
    const QList<FileItem> partial = DirectoryCrawler::crawlRoot(root(), [&] { return ++polls > 50; }, 1);
    EXPECT_EQ(partial.size(), 50);
}

// Root walks that gather `kBefore` entries each, then wait until the test releases them, then go
// on asking whether to stop before every further entry. Entries visited after the test marked
// the walk as ended are counted: a stopped walk visits none.
class HeldWalks
{
public:
    static constexpr int kBefore = 3;

    // The function replaces the crawler's own root walk: it gets the root and the crawler's stop
    // predicate and returns the files it gathered.
    DirectoryCrawler::Options options()
    {
        return {[this](const QString &root, const std::function<bool()> &stop) {
            {
                std::lock_guard lock(m_mutex);
                ++m_started;
            }
            m_changed.notify_all();
            int polls = 0;
            // One thread keeps the polls sequential, so polls counts entries exactly; polls lives
            // on this frame for the whole walk that uses it.
            return DirectoryCrawler::crawlRoot(
                root,
                [&, this] {
                    // The poll before entry kBefore + 1 blocks until release; the 20-second limit
                    // keeps a broken test from hanging forever.
                    if (++polls == kBefore + 1) {
                        std::unique_lock lock(m_mutex);
                        ++m_held;
                        m_changed.notify_all();
                        m_changed.wait_for(lock, std::chrono::seconds(20), [this] { return m_released; });
                    }
                    const bool stopping = stop();
                    // An entry the crawler still lets through after the test marked the end is
                    // counted here.
                    if (!stopping && m_ended)
                        ++m_visitedAfterEnd;
                    return stopping;
                },
                1);
        }};
    }
    // Waits until `count` walks have gathered their entries and wait to be released.
    bool waitForHeld(int count)
    {
        std::unique_lock lock(m_mutex);
        // Returns false if fewer walks are held when the 20 seconds run out.
        return m_changed.wait_for(lock, std::chrono::seconds(20), [&] { return m_held >= count; });
    }
    // Marks the walk as ended (call after the cancel) and lets the held walks go on.
    void endAndRelease()
    {
        // Set before the release so any poll after it already sees the end; it is atomic because
        // the walk threads read it without the lock.
        m_ended = true;
        {
            std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    int started()
    {
        std::lock_guard lock(m_mutex);
        return m_started;
    }
    int visitedAfterEnd() const { return m_visitedAfterEnd; }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_started = 0;
    int m_held = 0;
    bool m_released = false;
    std::atomic<bool> m_ended{false};
    std::atomic<int> m_visitedAfterEnd{0};
};

// The walk ends either through the crawler's cancel() or through the consumer cancelling the
// future it holds.
enum class Ending { cancelCall, consumerEnds };

class CrawlEndingTest : public DirectoryCrawlerTest, public ::testing::WithParamInterface<Ending> {};

// Every root slot holds a walk in the middle when the walk is ended: no entry is visited after
// that, no further root starts, and (for cancel()) the batches gathered so far still arrive.
TEST_P(CrawlEndingTest, NoEntryIsVisitedAfterTheEndAndNoFurtherRootStarts)
{
    const int limit = DirectoryCrawler::rootConcurrency();
    // Twenty files per root, with four roots more than slots, so several roots are still waiting
    // when the walk ends.
    const int rootCount = limit + 4;
    QStringList roots;
    for (int r = 0; r < rootCount; ++r) {
        for (int f = 0; f < 20; ++f)
            home.writeFile(QStringLiteral("many/r%1/f%2").arg(r).arg(f), "x");
        roots.append(home.filePath(QStringLiteral("many/r%1").arg(r)));
    }
    HeldWalks walks;
    // Held by pointer so the consumer-ending case can destroy it and build a fresh crawler for the
    // check at the end.
    auto crawler = std::make_unique<DirectoryCrawler>(walks.options());
    QFuture<ScanProgress> future = crawler->crawl(roots);
    // Returns once every slot holds a walk paused after kBefore entries.
    const bool allHeld = walks.waitForHeld(limit);
    if (GetParam() == Ending::cancelCall)
        crawler->cancel();
    else
        future.cancel();
    walks.endAndRelease();
    // Asserted only after the release, so a failed wait still frees the held walks before the test
    // returns.
    ASSERT_TRUE(allHeld);

    if (GetParam() == Ending::cancelCall) {
        const QList<ScanProgress> events = collectEvents(future);
        const QList<Type> types = eventTypes(events);
        ASSERT_FALSE(types.isEmpty());
        EXPECT_EQ(types.last(), Type::cancelled);
        EXPECT_EQ(types.count(Type::cancelled), 1);
        EXPECT_EQ(types.count(Type::completed), 0);
        // The roots in the slots and the one announced while waiting for a free slot.
        EXPECT_EQ(types.count(Type::currentDirectory), limit + 1);
        // With limit 4: four walks, each holding kBefore = 3 entries, make 12 files.
        EXPECT_EQ(discoveredFiles(events).size(), limit * HeldWalks::kBefore) << "partial batches are delivered";
    } else {
        future.waitForFinished();
        EXPECT_TRUE(future.isCanceled());
        EXPECT_FALSE(crawler->isCancelled()); // the consumer's cancellation is the stream's own
        // Destroying the crawler after the consumer's cancel must not block on the walks, which
        // have already been released.
        crawler.reset();
    }
    EXPECT_EQ(walks.visitedAfterEnd(), 0);
    // Only the walks in the slots, plus at most one more, may ever start.
    EXPECT_LE(walks.started(), limit + 1);

    // A crawler walks again after a cancelled walk.
    if (!crawler)
        crawler = std::make_unique<DirectoryCrawler>();
    const QList<ScanProgress> again = collectEvents(crawler->crawl(QStringList{roots.first()}));
    EXPECT_EQ(eventTypes(again).last(), Type::completed);
    // The first root holds 20 files, and all of them come back in full.
    EXPECT_EQ(discoveredFiles(again).size(), 20);
}

INSTANTIATE_TEST_SUITE_P(Endings, CrawlEndingTest, ::testing::Values(Ending::cancelCall, Ending::consumerEnds),
                         [](const auto &info) {
                             // Gives each instantiation a readable name instead of an index.
                             return std::string(info.param == Ending::cancelCall ? "CancelCall" : "ConsumerEnds");
                         });

} // namespace
