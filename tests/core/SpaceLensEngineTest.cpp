#include "core/engines/SpaceLensEngine.h"
#include "core/services/ExclusionManager.h"
#include "core/services/Preferences.h"
#include "tests/support/AllocatedSize.h"
#include "tests/support/AsOrdinaryUser.h"
#include "tests/support/DuTotal.h"
#include "tests/support/Exclusions.h"
#include "tests/support/LoopMount.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

#include <atomic>
#include <optional>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What `du` counts for a tree with hidden entries left out (QDir lists no hidden entries unless
// asked): every entry's allocated size, the folder's own included, a file with several links once.
qint64 diskUsage(const QString &path, std::set<std::pair<dev_t, ino_t>> &seen)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    if (!S_ISDIR(st.st_mode) && st.st_nlink > 1 && !seen.emplace(st.st_dev, st.st_ino).second)
        return 0;
    qint64 total = qint64(st.st_blocks) * 512;
    if (S_ISDIR(st.st_mode)) {
        for (const QString &name : QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
            total += diskUsage(path + u'/' + name, seen);
    }
    return total;
}

qint64 diskUsage(const QString &path)
{
    std::set<std::pair<dev_t, ino_t>> seen;
    return diskUsage(path, seen);
}

const SpaceLensNode *child(const SpaceLensNode &node, const QString &name)
{
    for (const SpaceLensNode &c : node.children) {
        if (c.name == name)
            return &c;
    }
    return nullptr;
}

QStringList names(const SpaceLensNode &node)
{
    QStringList list;
    for (const SpaceLensNode &c : node.children)
        list.append(c.name);
    return list;
}

class SpaceLensEngineTest : public TempHomeTest
{
protected:
    ~SpaceLensEngineTest() override { setExclusions({}); }
    QString root() const { return home.filePath(QStringLiteral("disk")); }
    SpaceLensEngine engine;
};

TEST_F(SpaceLensEngineTest, BuildsTwoSizedSortedLevelsAndLeavesOutWhatIsEmptyHiddenOrSkipped)
{
    home.writeSizedFile(QStringLiteral("disk/big.bin"), 400000);
    home.writeSizedFile(QStringLiteral("disk/folder/a.bin"), 100000);
    home.writeSizedFile(QStringLiteral("disk/folder/b.bin"), 50000);
    home.writeSizedFile(QStringLiteral("disk/folder/inner/c.bin"), 30000);
    home.writeSizedFile(QStringLiteral("disk/folder/inner/deeper/d.bin"), 20000);
    home.writeSizedFile(QStringLiteral("disk/folder/.hidden.bin"), 1000000);
    home.writeSizedFile(QStringLiteral("disk/Tool.app/Contents/x.bin"), 80000);
    home.writeSizedFile(QStringLiteral("disk/.hidden-dir/y.bin"), 1000000);
    home.writeSizedFile(QStringLiteral("disk/only-hidden/.z.bin"), 1000000);
    home.writeSizedFile(QStringLiteral("disk/excluded/w.bin"), 1000000);
    home.makeDir(QStringLiteral("disk/empty"));
    home.writeFile(QStringLiteral("disk/zero.txt"));
    ASSERT_TRUE(QFile::link(root() + QStringLiteral("/folder"), root() + QStringLiteral("/link-to-folder")));
    setExclusions({root() + QStringLiteral("/excluded")});

    const SpaceLensNode top = engine.scan(root(), 2).result();
    EXPECT_EQ(top.name, QStringLiteral("disk"));
    EXPECT_EQ(top.path, root());
    EXPECT_FALSE(top.parentPath.has_value());
    EXPECT_TRUE(top.isDirectory);
    EXPECT_EQ(top.color, QStringLiteral("blue"));
    const QStringList topNames = names(top);
    EXPECT_EQ(QSet<QString>(topNames.begin(), topNames.end()),
              (QSet<QString>{QStringLiteral("big.bin"), QStringLiteral("folder"), QStringLiteral("Tool.app"),
                             QStringLiteral("link-to-folder")}));

    for (qsizetype i = 0; i < top.children.size(); ++i) {
        EXPECT_EQ(top.children[i].parentPath.value_or(QString()), root());
        if (i > 0) {
            EXPECT_GE(top.children[i - 1].size, top.children[i].size);
        }
    }
    // The total is what du counts (the folders left out still occupy their own blocks), except
    // that the link to a folder is measured as the folder.
    EXPECT_EQ(top.size, diskUsage(root()) - allocatedSize(root() + QStringLiteral("/link-to-folder"))
                            - allocatedSize(root() + QStringLiteral("/excluded")) - allocatedSize(root() + QStringLiteral("/excluded/w.bin"))
                            + diskUsage(root() + QStringLiteral("/folder")));

    const SpaceLensNode *big = child(top, QStringLiteral("big.bin"));
    ASSERT_TRUE(big);
    EXPECT_FALSE(big->isDirectory);
    EXPECT_EQ(big->size, allocatedSize(big->path));

    const SpaceLensNode *package = child(top, QStringLiteral("Tool.app"));
    ASSERT_TRUE(package);
    EXPECT_FALSE(package->isDirectory); // a package is shown as one item
    EXPECT_TRUE(package->children.isEmpty());
    EXPECT_EQ(package->size, diskUsage(package->path));

    const SpaceLensNode *folder = child(top, QStringLiteral("folder"));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isDirectory);
    EXPECT_EQ(names(*folder), (QStringList{QStringLiteral("a.bin"), QStringLiteral("inner"), QStringLiteral("b.bin")}));
    const SpaceLensNode *inner = child(*folder, QStringLiteral("inner"));
    ASSERT_TRUE(inner);
    // At the depth limit a folder is a childless leaf measured by a walk (its sub-folders count).
    EXPECT_TRUE(inner->isDirectory);
    EXPECT_TRUE(inner->children.isEmpty());
    EXPECT_EQ(inner->size, diskUsage(inner->path));
    EXPECT_EQ(folder->size, diskUsage(folder->path));
    EXPECT_EQ(inner->parentPath.value_or(QString()), folder->path);

    // A link to a folder is measured as that folder.
    const SpaceLensNode *link = child(top, QStringLiteral("link-to-folder"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isDirectory);
    EXPECT_EQ(link->size, folder->size);
}

// A whole drive, with a folder standing in for "/": the system folders that the exclusion list
// protects from removal are measured like any other, and the total is du's over the same skips
// (kernel and device file systems, the links into /usr, the folder the user excluded).
TEST_F(SpaceLensEngineTest, TheWholeDriveMeasuresProtectedSystemFoldersAndTotalsWhatDuCounts)
{
    home.writeSizedFile(QStringLiteral("disk/usr/lib/libbig.so"), 400000);
    home.writeSizedFile(QStringLiteral("disk/usr/share/doc/readme"), 30000);
    home.writeSizedFile(QStringLiteral("disk/usr/bin/tool"), 20000);
    home.writeSizedFile(QStringLiteral("disk/boot/vmlinuz"), 300000);
    home.writeSizedFile(QStringLiteral("disk/home/u/Projects/a/b/c/deep.bin"), 120000);
    const QString first = home.writeSizedFile(QStringLiteral("disk/home/u/original.bin"), 60000);
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(root() + QStringLiteral("/home/u/second.bin")).constData()), 0);
    home.writeSizedFile(QStringLiteral("disk/tmp/scratch.bin"), 50000);
    home.writeSizedFile(QStringLiteral("disk/var/log/syslog"), 70000);
    home.writeSizedFile(QStringLiteral("disk/proc/kcore"), 90000);
    home.writeSizedFile(QStringLiteral("disk/dev/sda"), 10000);
    home.writeSizedFile(QStringLiteral("disk/run/lock/x"), 5000);
    home.writeSizedFile(QStringLiteral("disk/srv/excluded/big"), 500000);
    home.writeSizedFile(QStringLiteral("disk/srv/www/index.html"), 8000);
    ASSERT_TRUE(QFile::link(QStringLiteral("usr/bin"), root() + QStringLiteral("/bin")));
    ASSERT_TRUE(QFile::link(QStringLiteral("usr/lib"), root() + QStringLiteral("/lib")));
    setExclusions({root() + QStringLiteral("/srv/excluded")});

    const SpaceLensEngine drive(root());
    const SpaceLensNode top = drive.scanNow(root(), 2);
    EXPECT_EQ(top.name, QStringLiteral("Entire Drive (/)"));
    const QStringList topNames = names(top);
    EXPECT_EQ(QSet<QString>(topNames.begin(), topNames.end()),
              (QSet<QString>{QStringLiteral("usr"), QStringLiteral("boot"), QStringLiteral("home"), QStringLiteral("tmp"),
                             QStringLiteral("var"), QStringLiteral("srv")}));

    QStringList sameSkips{QStringLiteral("-sxB1")};
    for (const char *name : {"proc", "dev", "run", "bin", "lib", "srv/excluded"})
        sameSkips.append(QStringLiteral("--exclude=") + root() + u'/' + QString::fromUtf8(name));
    const qint64 du = duTotal(root(), sameSkips);
    ASSERT_GT(du, 0) << "du could not be run";
    EXPECT_EQ(top.size, du);
    for (const char *name : {"usr", "boot"}) {
        const SpaceLensNode *system = child(top, QString::fromUtf8(name));
        ASSERT_TRUE(system) << name;
        EXPECT_EQ(system->size, duTotal(system->path, {QStringLiteral("-sxB1")})) << name;
    }
    const SpaceLensNode *usr = child(top, QStringLiteral("usr"));
    ASSERT_TRUE(usr);
    EXPECT_EQ(names(*usr), (QStringList{QStringLiteral("lib"), QStringLiteral("share"), QStringLiteral("bin")}));

    // Below the root the same names are ordinary folders, and a folder is no drive.
    const SpaceLensNode projects = drive.scanNow(root() + QStringLiteral("/home/u"), 2);
    EXPECT_EQ(projects.name, QStringLiteral("u"));
    EXPECT_FALSE(drive.isSkipped(root() + QStringLiteral("/home/u/bin")));
    EXPECT_TRUE(drive.isSkipped(root() + QStringLiteral("/proc")));
    EXPECT_FALSE(drive.isSkipped(QStringLiteral("/proc"))); // the real one is another engine's
}

TEST_F(SpaceLensEngineTest, ChildrenAreColouredByPositionFromElevenHues)
{
    for (int i = 0; i < 12; ++i)
        home.writeSizedFile(QStringLiteral("disk/f%1").arg(i, 2, 10, QLatin1Char('0')), (i + 1) * 16384);
    const SpaceLensNode top = engine.scanNow(root(), 2);
    ASSERT_EQ(top.children.size(), 12);
    EXPECT_EQ(top.children[0].name, QStringLiteral("f11"));
    for (qsizetype k = 0; k < 12; ++k)
        EXPECT_EQ(top.children[k].color, engine.hues().at(k % 11)) << k;
    EXPECT_EQ(top.children[0].color, QStringLiteral("blue"));
    EXPECT_EQ(top.children[11].color, QStringLiteral("blue"));
    EXPECT_EQ(top.children[1].color, QStringLiteral("purple"));
}

TEST_F(SpaceLensEngineTest, EqualSizesKeepListingOrderBelowTheTop)
{
    SpaceLensNode parent;
    for (int i = 0; i < 4; ++i) {
        SpaceLensNode n;
        n.name = QString::number(i);
        n.size = i % 2 ? 10 : 20;
        parent.children.append(n);
    }
    engine.sortAndColour(parent.children);
    EXPECT_EQ(names(parent), (QStringList{QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}));
}

TEST_F(SpaceLensEngineTest, AFileWithSeveralLinksCountsOncePerScan)
{
    const QString first = home.writeSizedFile(QStringLiteral("disk/a/original.bin"), 300000);
    home.makeDir(QStringLiteral("disk/b"));
    ASSERT_EQ(::link(QFile::encodeName(first).constData(), QFile::encodeName(root() + QStringLiteral("/b/second.bin")).constData()),
              0);
    const SpaceLensNode top = engine.scanNow(root(), 2);
    EXPECT_EQ(top.size, diskUsage(root()));
    EXPECT_EQ(top.size, allocatedSize(root()) + allocatedSize(root() + QStringLiteral("/a")) + allocatedSize(root() + QStringLiteral("/b"))
                            + allocatedSize(first));
    EXPECT_EQ(top.children.size(), 1); // b holds nothing of its own
}

TEST_F(SpaceLensEngineTest, UnlistableRootsGiveAChildlessRootMeasuringTheItem)
{
    const QString file = home.writeSizedFile(QStringLiteral("plain.bin"), 50000);
    const SpaceLensNode fileRoot = engine.scanNow(file, 2);
    EXPECT_EQ(fileRoot.name, QStringLiteral("plain.bin"));
    EXPECT_TRUE(fileRoot.isDirectory);
    EXPECT_TRUE(fileRoot.children.isEmpty());
    EXPECT_EQ(fileRoot.size, allocatedSize(file));
    EXPECT_EQ(fileRoot.color, QStringLiteral("blue"));

    const SpaceLensNode missing = engine.scanNow(file + QStringLiteral("/below-a-file"), 2);
    EXPECT_EQ(missing.size, 0);
    EXPECT_TRUE(missing.children.isEmpty());

    // An empty root path names the whole drive (nothing is walked: it cannot be listed).
    EXPECT_EQ(engine.scanNow(QString(), 2).name, QStringLiteral("Entire Drive (/)"));
}

// A folder the user cannot read (mode 000) was left out of its parent, as if it were empty, and
// a scan of it alone showed an empty folder. It is shown with its own size and says that it
// could not be read, whether it was listed or lay at the depth limit; an empty folder is still
// left out. Read as an ordinary user: root reads the folder all the same (in a home that user
// reaches).
TEST_F(SpaceLensEngineTest, AFolderThatCannotBeReadIsShownAndSaysSo)
{
    const TempHome reachable(TempHome::ReachedBy::OtherUserToo);
    const QString disk = reachable.filePath(QStringLiteral("disk"));
    reachable.writeSizedFile(QStringLiteral("disk/docs/a.bin"), 100000);
    reachable.writeSizedFile(QStringLiteral("disk/locked/secret.bin"), 300000);
    reachable.writeSizedFile(QStringLiteral("disk/outer/b.bin"), 50000);
    reachable.writeSizedFile(QStringLiteral("disk/outer/deep-locked/secret.bin"), 300000);
    reachable.makeDir(QStringLiteral("disk/empty"));
    const QString locked = disk + QStringLiteral("/locked");
    const QString deepLocked = disk + QStringLiteral("/outer/deep-locked");
    struct Closed {
        QStringList folders;
        ~Closed()
        {
            for (const QString &folder : folders)
                ::chmod(QFile::encodeName(folder).constData(), 0755);
        }
    } closed{{locked, deepLocked}};

    std::optional<SpaceLensNode> top;
    std::optional<SpaceLensNode> alone;
    for (const QString &folder : closed.folders)
        ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);
    {
        AsOrdinaryUser reader(reachable.path(), disk + QStringLiteral("/outer"));
        ASSERT_TRUE(reader.holds()) << reader.problem().toStdString();
        top = engine.scan(disk, 2).result();
        alone = engine.scan(locked, 2).result();
    }
    const QStringList topNames = names(*top);
    EXPECT_EQ(QSet<QString>(topNames.begin(), topNames.end()),
              (QSet<QString>{QStringLiteral("docs"), QStringLiteral("locked"), QStringLiteral("outer")}))
        << "the empty folder stays out";

    const SpaceLensNode *outer = child(*top, QStringLiteral("outer"));
    const struct {
        const SpaceLensNode *node;
        QString path;
        bool unreadable;
    } cases[] = {
        {child(*top, QStringLiteral("locked")), locked, true},
        {outer ? child(*outer, QStringLiteral("deep-locked")) : nullptr, deepLocked, true},
        {child(*top, QStringLiteral("docs")), disk + QStringLiteral("/docs"), false},
    };
    for (const auto &c : cases) {
        ASSERT_NE(c.node, nullptr) << c.path.toStdString() << " is shown";
        EXPECT_EQ(c.node->unreadable, c.unreadable) << c.path.toStdString();
        EXPECT_TRUE(c.node->isDirectory) << c.path.toStdString();
        if (c.unreadable) {
            EXPECT_EQ(c.node->size, allocatedSize(c.path)) << "its own size, nothing inside";
            EXPECT_TRUE(c.node->children.isEmpty());
            EXPECT_FALSE(c.node->needsLoading()) << "opening it walks nothing again";
        }
    }
    EXPECT_FALSE(top->unreadable);

    EXPECT_TRUE(alone->unreadable) << "a scan of the folder alone says it could not be read";
    EXPECT_TRUE(alone->children.isEmpty());
}

// A walk that stopped after a fixed number of entries gave an unmarked, too small figure for
// large folders. Here a stop after a few entries stands in for that limit: without it every
// folder, package and nested package is measured whole however many entries it holds, and a scan
// that is stopped gives no figures at all.
TEST_F(SpaceLensEngineTest, FoldersPastAnEntryLimitAreMeasuredWholeAndAStoppedScanGivesNoFigures)
{
    constexpr int kLimit = 40;
    for (int i = 0; i < 3 * kLimit; ++i)
        home.writeSizedFile(QStringLiteral("disk/Projects/big/d%1/f%2.bin").arg(i % 7).arg(i), 4096 + i * 512);
    for (int i = 0; i < kLimit; ++i) {
        home.writeSizedFile(QStringLiteral("disk/Apps/Suite.app/Contents/Frameworks/Core.framework/Versions/A/lib%1").arg(i), 20000);
        home.writeSizedFile(QStringLiteral("disk/Apps/Suite.app/Contents/PlugIns/Tool%1.plugin/Contents/bin").arg(i % 5), 9000);
    }
    home.writeSizedFile(QStringLiteral("disk/Apps/Suite.app/Contents/MacOS/suite"), 300000);

    std::atomic<int> polls{0};
    const std::optional<SpaceLensNode> whole = engine.scanUntil(root(), 2, [&] {
        ++polls;
        return false;
    });
    ASSERT_TRUE(whole.has_value());
    EXPECT_GT(polls, 3 * kLimit);
    EXPECT_EQ(whole->size, diskUsage(root()));
    const SpaceLensNode *projects = child(*whole, QStringLiteral("Projects"));
    ASSERT_TRUE(projects);
    const SpaceLensNode *big = child(*projects, QStringLiteral("big")); // at the depth limit
    ASSERT_TRUE(big);
    EXPECT_EQ(big->size, diskUsage(big->path));
    const SpaceLensNode *apps = child(*whole, QStringLiteral("Apps"));
    ASSERT_TRUE(apps);
    const SpaceLensNode *suite = child(*apps, QStringLiteral("Suite.app"));
    ASSERT_TRUE(suite);
    EXPECT_FALSE(suite->isDirectory);
    EXPECT_EQ(suite->size, diskUsage(suite->path)); // frameworks and plug-ins inside included
    EXPECT_GT(suite->size, kLimit * 20000 + 300000);

    std::atomic<int> entries{0};
    EXPECT_FALSE(engine.scanUntil(root(), 2, [&] { return ++entries > kLimit; }).has_value());
    EXPECT_FALSE(engine.scanUntil(root(), 1, [&] { return true; }).has_value());

    // The same for the engine's future: cancelled before it ends, it holds no result.
    QFuture<SpaceLensNode> cancelled = engine.scan(root(), 2);
    cancelled.cancel();
    cancelled.waitForFinished();
    EXPECT_TRUE(cancelled.isFinished());
    if (cancelled.resultCount() > 0) { // the scan may have ended before the cancel arrived
        EXPECT_EQ(cancelled.result().size, whole->size);
    }
}

TEST_F(SpaceLensEngineTest, DirectorySizeCountsEverythingBelowTheFolder)
{
    for (int i = 0; i < 10; ++i)
        home.writeSizedFile(QStringLiteral("disk/f%1").arg(i), 8192);
    home.writeSizedFile(QStringLiteral("disk/Inner.app/Contents/Nested.framework/x"), 8192);
    home.writeSizedFile(QStringLiteral("disk/.hidden/y"), 8192);
    EXPECT_EQ(SpaceLensEngine::directorySize(root()), diskUsage(root()) - allocatedSize(root())); // hidden entries left out
    EXPECT_EQ(SpaceLensEngine::directorySize(root() + QStringLiteral("/missing")), 0);
}

TEST_F(SpaceLensEngineTest, MeasuringWalksStayOnTheirDevice)
{
    home.writeSizedFile(QStringLiteral("disk/own.bin"), 40000);
    LoopMount other(LoopMount::Kind::ext4, root() + QStringLiteral("/mounted"));
    if (other.skipReason())
        GTEST_SKIP() << "Second-device test skipped: " << other.skipReason();
    QFile big(other.path(QStringLiteral("elsewhere.bin")));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    ASSERT_EQ(big.write(QByteArray(4 * 1024 * 1024, 'x')), 4 * 1024 * 1024);
    big.close();
    ::sync();

    // The volume mounted inside, its top folder included, is no part of the folder's figure: a
    // move of the folder never takes it.
    const qint64 measured = SpaceLensEngine::directorySize(root());
    EXPECT_EQ(measured, allocatedSize(root() + QStringLiteral("/own.bin")));
    // Nor is it a node of the folder's tree: a disk of its own, as on the whole drive.
    const SpaceLensNode top = engine.scanNow(root(), 1);
    EXPECT_FALSE(child(top, QStringLiteral("mounted")));
    EXPECT_EQ(top.size, allocatedSize(root()) + allocatedSize(root() + QStringLiteral("/own.bin")));
    // The whole drive is one device, as `du -x` counts it: a volume mounted on it is a disk of its own.
    const SpaceLensNode drive = SpaceLensEngine(root()).scanNow(root(), 1);
    EXPECT_FALSE(child(drive, QStringLiteral("mounted")));
    EXPECT_EQ(drive.size, allocatedSize(root()) + allocatedSize(root() + QStringLiteral("/own.bin")));
}

TEST_F(SpaceLensEngineTest, DepthLimitOfOneMakesTheRootsEntriesLeaves)
{
    home.writeSizedFile(QStringLiteral("disk/folder/sub/x.bin"), 10000);
    const SpaceLensNode top = engine.scanNow(root(), 1);
    ASSERT_EQ(top.children.size(), 1);
    EXPECT_TRUE(top.children[0].isDirectory);
    EXPECT_TRUE(top.children[0].children.isEmpty());
    EXPECT_GT(top.children[0].size, 0);
}

struct SkipCase {
    const char *path;
    bool skipped;
};

void PrintTo(const SkipCase &c, std::ostream *os) { *os << c.path; }

class SpaceLensSkipTest : public TempHomeTest, public ::testing::WithParamInterface<SkipCase> {};

// The exclusion list's protected system folders are kept from removal, not from measuring: only
// the folders the user excluded are left out of the tree.
TEST_P(SpaceLensSkipTest, SkipsPseudoFileSystemsOtherVolumesRootLinksAndUserExclusionsOnly)
{
    setExclusions({QStringLiteral("/srv/excluded")});
    EXPECT_EQ(SpaceLensEngine().isSkipped(QString::fromUtf8(GetParam().path)), GetParam().skipped);
    setExclusions({});
}

INSTANTIATE_TEST_SUITE_P(Paths, SpaceLensSkipTest,
                         ::testing::Values(SkipCase{"/proc", true}, SkipCase{"/sys", true}, SkipCase{"/dev", true},
                                           SkipCase{"/run", true}, SkipCase{"/media", true}, SkipCase{"/mnt", true},
                                           SkipCase{"/bin", true}, SkipCase{"/lib64", true},
                                           SkipCase{"/srv/excluded", true}, SkipCase{"/srv/excluded/deeper", true},
                                           SkipCase{"/usr", false}, SkipCase{"/usr/lib", false}, SkipCase{"/boot", false},
                                           SkipCase{"/sbin/tool", false}, // only the root's links are left out
                                           SkipCase{"/home", false}, SkipCase{"/root", false}, SkipCase{"/var", false},
                                           SkipCase{"/srv/tmp", false}, SkipCase{"/home/user/bin", false},
                                           SkipCase{"/proc-like", false}, SkipCase{"/srv/excluded-not", false}),
                         [](const auto &info) {
                             std::string name = info.param.path;
                             for (char &c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

TEST(SpaceLensNodeTest, EqualityIsIdentityAndLocation)
{
    SpaceLensNode a;
    a.id = QUuid::createUuid();
    a.path = QStringLiteral("/x");
    SpaceLensNode copy = a;
    copy.size = 99;
    EXPECT_EQ(a, copy);
    EXPECT_EQ(qHash(a), qHash(copy));
    SpaceLensNode other = a;
    other.id = QUuid::createUuid();
    EXPECT_NE(a, other);
    EXPECT_TRUE(SpaceLensNode::arrayEquals({a}, {copy}));
    EXPECT_FALSE(SpaceLensNode::arrayEquals({a}, {other}));
    EXPECT_FALSE(SpaceLensNode::arrayEquals({a}, {a, a}));
    EXPECT_TRUE(SpaceLensNode::arrayEquals({}, {}));
}

TEST(LensLocationTest, EqualWhenAllSixFieldsAreEqual)
{
    const LensLocation home{QStringLiteral("userHome"), QStringLiteral("Home (~)"), QStringLiteral("/home/u"),
                            LensLocation::Kind::quickFolder, QStringLiteral("house.fill"), QStringLiteral("User directory")};
    LensLocation other = home;
    EXPECT_EQ(home, other);
    EXPECT_EQ(qHash(home), qHash(other));
    other.subtitle = std::nullopt;
    EXPECT_NE(home, other);
    other.subtitle = QString();
    EXPECT_NE(home, other);
    EXPECT_NE(qHash(LensLocation{other.id, other.name, other.path, other.kind, other.icon, std::nullopt}), qHash(other));
    EXPECT_TRUE(LensLocation::arrayEquals({home}, {home}));
    EXPECT_FALSE(LensLocation::arrayEquals({home}, {other}));
    EXPECT_EQ(LensLocation::rawValue(LensLocation::Kind::externalDisk), QStringLiteral("External Disks"));
    EXPECT_EQ(LensLocation::kindFromRawValue(QStringLiteral("Custom Locations")), LensLocation::Kind::customFolder);
    EXPECT_FALSE(LensLocation::kindFromRawValue(QStringLiteral("custom")).has_value());
}

} // namespace
