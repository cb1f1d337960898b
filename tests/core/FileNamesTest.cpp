/*
 * Checks that file names which are not valid UTF-8 survive the trip between bytes and QString
 * through FileNames, and that each layer built on it (the crawler, the space scan, the cache
 * engine, the trash, the duplicate detector, the removal functions and the process launcher) acts
 * on the exact bytes. The tests create files with raw POSIX calls on byte paths so Qt's own name
 * conversion never touches them, then compare results by FileNames::encode. Beside each raw name
 * they write kReplacedName, the valid name a lossy conversion produces, which must stay untouched
 * and never be taken for the other. The last tests parse trash info records and resolve volume top
 * folders, one of them on a loop-mounted ext4 volume when the system allows it.
 */
#include "core/engines/CacheEngine.h"
#include "core/engines/DirectoryCrawler.h"
#include "core/engines/DuplicateDetector.h"
#include "core/engines/SpaceLensEngine.h"
#include "core/engines/TrashManager.h"
#include "core/platform/FileNames.h"
#include "core/platform/FileOps.h"
#include "core/platform/FreedesktopTrash.h"
#include "core/platform/Process.h"
#include "core/services/FileRemover.h"
#include "tests/core/ScanStreamSupport.h"
#include "tests/support/LoopMount.h"
#include "tests/support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// ---- The conversion itself ------------------------------------------------------------------

struct NameCase {
    // Labels the case in its test name.
    const char *name;
    // The name's bytes as they would sit on disk.
    QByteArray bytes;
    QString shown; // displayName
};

class FileNameConversion : public ::testing::TestWithParam<NameCase> {};

// decode then encode must give back identical bytes; displayName shows each byte that is not valid
// UTF-8 as a literal \xHH escape; and a path built from the text must survive toUrl and fromUrl
// both as text and as bytes.
TEST_P(FileNameConversion, EveryNameConvertsBackToItsOwnBytesAndShowsReadably)
{
    const NameCase &c = GetParam();
    const QString text = FileNames::decode(c.bytes);
    EXPECT_EQ(FileNames::encode(text), c.bytes);
    EXPECT_EQ(FileNames::displayName(text), c.shown);
    const QString path = QStringLiteral("/tmp/") + text;
    EXPECT_EQ(FileNames::fromUrl(FileNames::toUrl(path)), path);
    EXPECT_EQ(FileNames::encode(FileNames::fromUrl(FileNames::toUrl(path))), "/tmp/" + c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Names, FileNameConversion,
    ::testing::Values(NameCase{"Ascii", "notes.txt", QStringLiteral("notes.txt")},
                      NameCase{"Utf8", "caf\xC3\xA9 \xF0\x9F\x93\x81.txt", QStringLiteral("caf\u00E9 \U0001F4C1.txt")},
                      NameCase{"Latin1", "caf\xE9.txt", QStringLiteral("caf\\xE9.txt")},
                      NameCase{"ReplacementCharacterIsValidUtf8", "caf\xEF\xBF\xBD.txt", QStringLiteral("caf\uFFFD.txt")},
                      NameCase{"LoneContinuation", "a\x80" "b", QStringLiteral("a\\x80b")},
                      NameCase{"Overlong", "\xC0\xAF", QStringLiteral("\\xC0\\xAF")},
                      NameCase{"EncodedSurrogate", "\xED\xB3\xA9", QStringLiteral("\\xED\\xB3\\xA9")},
                      NameCase{"TruncatedAtTheEnd", "x\xE2\x82", QStringLiteral("x\\xE2\\x82")},
                      NameCase{"BeyondUnicode", "\xF4\x90\x80\x80", QStringLiteral("\\xF4\\x90\\x80\\x80")},
                      NameCase{"AllHighBytes", "\xFF\xFE", QStringLiteral("\\xFF\\xFE")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(FileNameConversion, NamesThatDifferAsBytesDifferAsText)
{
    // Six byte strings differ, so their six texts must too: decoding never maps two names onto one
    // text.
    const QList<QByteArray> names{"caf\xE9", "caf\xC3\xA9", "caf\xEF\xBF\xBD", "caf?", "caf\xED\xB3\xA9", "caf\xE9\xE9"};
    QSet<QString> texts;
    for (const QByteArray &name : names)
        texts.insert(FileNames::decode(name));
    EXPECT_EQ(texts.size(), names.size());
    // hasRawBytes is true only for text that came from bytes that are not valid UTF-8.
    EXPECT_TRUE(FileNames::hasRawBytes(FileNames::decode("caf\xE9")));
    EXPECT_FALSE(FileNames::hasRawBytes(FileNames::decode("caf\xC3\xA9")));
    // Valid UTF-8 converts as Qt converts it.
    EXPECT_EQ(FileNames::decode("caf\xC3\xA9"), QString::fromUtf8("caf\xC3\xA9"));
    // For an ordinary path toUrl agrees with QUrl::fromLocalFile.
    EXPECT_EQ(FileNames::toUrl(QStringLiteral("/a b/c")), QUrl::fromLocalFile(QStringLiteral("/a b/c")));
}

// ---- A name that is not UTF-8 through every layer --------------------------------------------

// "café.txt" written in Latin-1, and the valid name the old lossy conversion turned it into: a
// different file, which must never be taken for it.
const QByteArray kLatin1Name = "caf\xE9.txt";
const QByteArray kReplacedName = "caf\xEF\xBF\xBD.txt";

// Helpers that create, test and measure files by byte path with POSIX calls, bypassing Qt's name
// conversion.
class RawNameTest : public TempHomeTest
{
protected:
    // Creates the folder through home and appends the name's bytes to its encoded path.
    QByteArray raw(const QString &relativeFolder, const QByteArray &name) const
    {
        return QFile::encodeName(home.makeDir(relativeFolder)) + '/' + name;
    }
    static void writeRaw(const QByteArray &path, const QByteArray &contents)
    {
        // O_TRUNC lets a test write the same path again with new contents.
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << path.constData();
        ASSERT_EQ(::write(fd, contents.constData(), size_t(contents.size())), contents.size());
        ::close(fd);
    }
    static bool exists(const QByteArray &path)
    {
        struct stat st;
        // lstat judges a link by itself and does not follow it.
        return ::lstat(path.constData(), &st) == 0;
    }
    static qint64 allocated(const QByteArray &path)
    {
        // Zero-initialised, so a path lstat cannot read measures 0; st_blocks is in 512-byte
        // units.
        struct stat st {};
        ::lstat(path.constData(), &st);
        return qint64(st.st_blocks) * 512;
    }
};

TEST_F(RawNameTest, TheWalkReportsTheExactNameAndShowsItReadably)
{
    const QByteArray latin1 = raw(QStringLiteral("root"), kLatin1Name);
    const QByteArray replaced = raw(QStringLiteral("root"), kReplacedName);
    writeRaw(latin1, "latin-1");
    writeRaw(replaced, "replacement character");

    // The crawler must return both files, each under its own bytes.
    const QList<FileItem> items = DirectoryCrawler::crawlRoot(home.filePath(QStringLiteral("root")));
    ASSERT_EQ(items.size(), 2);
    QSet<QByteArray> found;
    for (const FileItem &item : items) {
        found.insert(FileNames::encode(item.path()));
        if (FileNames::encode(item.path()) == latin1) {
            EXPECT_EQ(item.displayName(), QStringLiteral("caf\\xE9.txt"));
            // Seven bytes is the length of "latin-1".
            EXPECT_EQ(item.size, 7);
        }
    }
    EXPECT_EQ(found, (QSet<QByteArray>{latin1, replaced}));

    // The explorer's tree: the file measured under its own name, shown readably.
    const SpaceLensNode tree = SpaceLensEngine().scanNow(home.filePath(QStringLiteral("root")), 2);
    QSet<QByteArray> measured;
    for (const SpaceLensNode &child : tree.children) {
        measured.insert(FileNames::encode(child.path));
        if (FileNames::encode(child.path) == latin1) {
            EXPECT_EQ(child.name, QStringLiteral("caf\\xE9.txt"));
            EXPECT_GT(child.size, 0);
        }
    }
    EXPECT_EQ(measured, (QSet<QByteArray>{latin1, replaced}));
}

TEST_F(RawNameTest, TheCacheCleanRemovesTheExactNameAndCountsIt)
{
    const QByteArray latin1 = raw(QStringLiteral("Library/Caches/com.example.app"), kLatin1Name);
    writeRaw(latin1, QByteArray(10000, 'c'));
    // A cache folder whose own name is not UTF-8, holding a blob, alongside the raw-named file in
    // another cache folder.
    const QByteArray folder = raw(QStringLiteral("Library/Caches"), "com.example.\xE9t\xE9");
    ::mkdir(folder.constData(), 0755);
    writeRaw(folder + "/blob", QByteArray(5000, 'b'));
    // The name the lossy conversion made, next door: it is not part of the clean.
    const QByteArray replaced = raw(QStringLiteral("Library/Caches/com.example.other"), kReplacedName);
    writeRaw(replaced, "keep");
    // Each file counts as the listing measures it (the blocks it occupies), never more than it freed.
    const qint64 expected = allocated(latin1) + allocated(folder + "/blob");

    CacheEngine engine(home.path());
    QList<CacheCategory> records = engine.scanUserCaches(home.filePath(QStringLiteral("Library/Caches")),
                                                         CacheCategory::Group::userCache);
    // The folder with the replaced name is dropped from the records, so the clean must leave it
    // alone.
    records.removeIf([](const CacheCategory &c) { return c.path.endsWith(QLatin1String("other")); });
    ASSERT_EQ(records.size(), 2);
    for (const CacheCategory &record : records) {
        if (FileNames::encode(record.path) == folder) {
            EXPECT_TRUE(record.displayName.contains(QLatin1String("\\xE9"))) << record.displayName.toStdString();
        }
    }
    // Stdout is captured to check that the clean prints nothing.
    testing::internal::CaptureStdout();
    const RemovalResult cleaned = engine.cleanBlocking(records);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(cleaned.removedAll());
    EXPECT_FALSE(exists(latin1));
    EXPECT_FALSE(exists(folder + "/blob"));
    EXPECT_TRUE(exists(folder)) << "the cache folder itself stays";
    // Freed bytes equal the blocks of the two removed files, the listing's measure.
    EXPECT_EQ(cleaned.bytesFreed, expected);
    EXPECT_TRUE(exists(replaced));
}

TEST_F(RawNameTest, TheTrashListsAndDeletesTheExactEntryAndItsRecord)
{
    ASSERT_TRUE(FreedesktopTrash::ensureHomeTrash());
    const QString trash = FreedesktopTrash::homeTrashPath();
    const QByteArray files = FileNames::encode(FreedesktopTrash::filesFolder(trash)) + '/';
    const QByteArray info = FileNames::encode(trash) + "/info/";
    // Each name gets an entry in files/ and a record in info/ whose Path percent-encodes the raw
    // bytes, leaving '/' as it is.
    for (const QByteArray &name : {kLatin1Name, kReplacedName}) {
        writeRaw(files + name, QByteArray(5000, 't'));
        writeRaw(info + name + ".trashinfo",
                 "[Trash Info]\nPath=/home/u/" + name.toPercentEncoding("/") + "\nDeletionDate=2024-05-06T07:08:09\n");
    }

    // Constructed with a callable returning an empty list.
    TrashManager manager([] { return QStringList(); });
    const QList<FileItem> items = manager.listTrashItems().result();
    ASSERT_EQ(items.size(), 2);
    const FileItem *latin1 = nullptr;
    for (const FileItem &item : items) {
        if (FileNames::encode(item.path()) == files + kLatin1Name)
            latin1 = &item;
    }
    ASSERT_NE(latin1, nullptr) << "listed under its own name";
    // The date can only come from the record, so a match shows the record was found under the raw
    // name.
    EXPECT_EQ(latin1->dateModified, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))) << "its record was found";
    EXPECT_EQ(latin1->displayName(), QStringLiteral("caf\\xE9.txt"));

    testing::internal::CaptureStdout();
    const RemovalResult deleted = manager.deleteItems({*latin1}).result();
    EXPECT_TRUE(deleted.removedAll());
    // The freed bytes equal the size the listing gave the item.
    EXPECT_EQ(deleted.bytesFreed, latin1->size);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(exists(files + kLatin1Name));
    EXPECT_FALSE(exists(info + kLatin1Name + ".trashinfo"));
    // The entry and record with the replaced name both survive.
    EXPECT_TRUE(exists(files + kReplacedName));
    EXPECT_TRUE(exists(info + kReplacedName + ".trashinfo"));
}

TEST_F(RawNameTest, TheDuplicateDetectorReadsFilesByTheirExactNames)
{
    const QByteArray content(40000, 'd');
    const QByteArray first = raw(QStringLiteral("dups"), kLatin1Name);
    const QByteArray second = raw(QStringLiteral("dups"), "copy of caf\xE9.txt");
    writeRaw(first, content);
    writeRaw(second, content);
    // Same size as the duplicates, so only a content comparison can separate it.
    writeRaw(raw(QStringLiteral("dups"), kReplacedName), QByteArray(40000, 'x')); // same size, other bytes

    DuplicateDetector detector;
    collectEvents(detector.detectDuplicates(DirectoryCrawler::crawlRoot(home.filePath(QStringLiteral("dups")))));
    const QList<DuplicateGroup> groups = detector.finalResults();
    // Exactly one group, holding just the two raw-named copies.
    ASSERT_EQ(groups.size(), 1);
    QSet<QByteArray> grouped;
    for (const FileItem &file : groups[0].files)
        grouped.insert(FileNames::encode(file.path()));
    EXPECT_EQ(grouped, (QSet<QByteArray>{first, second}));
}

TEST_F(RawNameTest, TheDeletionLayerRemovesOrTrashesTheExactName)
{
    const QByteArray doomed = raw(QStringLiteral("Work"), kLatin1Name);
    const QByteArray replaced = raw(QStringLiteral("Work"), kReplacedName);
    writeRaw(doomed, "go");
    writeRaw(replaced, "stay");

    // For good, given as a path.
    EXPECT_FALSE(FileRemover::removeItem(FileNames::decode(doomed), false).has_value());
    EXPECT_FALSE(exists(doomed));
    EXPECT_TRUE(exists(replaced));

    // To the Trash, given as a file URL: the entry keeps its name and its record the bytes.
    writeRaw(doomed, "go again");
    // With true the item goes to the Trash, here given as a file URL rather than a path.
    const auto error = FileRemover::removeItem(FileNames::toUrl(FileNames::decode(doomed)), true);
    ASSERT_FALSE(error.has_value()) << error->description().toStdString();
    EXPECT_FALSE(exists(doomed));
    EXPECT_TRUE(exists(replaced));
    const QString trash = FreedesktopTrash::homeTrashPath();
    EXPECT_TRUE(exists(FileNames::encode(FreedesktopTrash::filesFolder(trash)) + '/' + kLatin1Name));
    const int fd = ::open((FileNames::encode(trash) + "/info/" + kLatin1Name + ".trashinfo").constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    QByteArray text(4096, '\0');
    // Reads up to 4096 bytes of the record and trims the buffer to what was read.
    text.truncate(qsizetype(::read(fd, text.data(), size_t(text.size()))));
    ::close(fd);
    // The record's Path holds the original bytes percent-encoded, E9 as %E9.
    EXPECT_TRUE(text.contains("\nPath=" + doomed.toPercentEncoding("/") + "\n")) << text.constData();
    EXPECT_TRUE(text.contains("caf%E9.txt"));
    // With an empty top folder the absolute Path is read back to the exact original name.
    EXPECT_EQ(FreedesktopTrash::parseOriginalPath(text, {}), FileNames::decode(doomed));
}

TEST_F(RawNameTest, TheDescriptorRemovalsActOnTheExactBytesOnly)
{
    const QString work = home.makeDir(QStringLiteral("Work"));
    const QByteArray file = raw(QStringLiteral("Work"), kLatin1Name);
    const QByteArray folder = raw(QStringLiteral("Work"), "d\xE9j\xE0");
    ::mkdir(folder.constData(), 0755);
    writeRaw(folder + "/inner \xFF.bin", QByteArray(9000, 'i'));
    // The valid name a lossy conversion makes of the file's: nothing by that name exists.
    const QString lookalike = work + u'/' + QString::fromUtf8(kReplacedName);

    // Both removal functions share the same checks: one bounded by the home folder, one working
    // from the item's own folder.
    const struct {
        const char *how;
        std::function<bool(const QString &, QString *, qint64 *)> remove;
    } removals[] = {
        {"beneath the home folder",
         [&](const QString &path, QString *error, qint64 *bytes) { return FileOps::removeBeneath(home.path(), path, error, bytes); }},
        {"from its own folder", [](const QString &path, QString *error, qint64 *bytes) {
             return FileOps::removeRecursively(path, error, bytes);
         }},
    };
    for (const auto &removal : removals) {
        // Rewritten on each pass, since the previous pass removed it.
        writeRaw(file, QByteArray(5000, 'f'));
        qint64 bytes = 0;
        QString error;
        // A name absent from disk must fail with the system's not-found text, free nothing and
        // leave the real file in place.
        EXPECT_FALSE(removal.remove(lookalike, &error, &bytes)) << removal.how << ": a name that is not on disk is no success";
        EXPECT_TRUE(error.contains(QLatin1String("No such file or directory"))) << error.toStdString();
        EXPECT_EQ(bytes, 0);
        EXPECT_TRUE(exists(file));

        const qint64 expected = allocated(file);
        // Given the decoded raw name, the exact file goes and the bytes equal its blocks.
        EXPECT_TRUE(removal.remove(FileNames::decode(file), &error, &bytes)) << removal.how << ": " << error.toStdString();
        EXPECT_FALSE(exists(file));
        EXPECT_EQ(bytes, expected) << removal.how;
    }
    // A folder whose own name and whose entries' names are not UTF-8 goes as a whole.
    const qint64 inner = allocated(folder + "/inner \xFF.bin");
    qint64 bytes = 0;
    QString error;
    EXPECT_TRUE(FileOps::removeBeneath(home.path(), FileNames::decode(folder), &error, &bytes)) << error.toStdString();
    EXPECT_FALSE(exists(folder));
    // At least the inner file's blocks, as the folder's own blocks count too.
    EXPECT_GE(bytes, inner);
}

TEST(ProgramArguments, ANameThatIsNotUtf8IsNeverHandedToAProgram)
{
    // The system would receive the name as UTF-8 with U+FFFD in it: another file's name.
    const ProcessResult result = Process::run(QStringLiteral("/bin/true"), {FileNames::decode("/tmp/caf\xE9.txt")});
    EXPECT_FALSE(result.started);
    EXPECT_TRUE(result.errorString.endsWith(QLatin1String("/tmp/caf\\xE9.txt"))) << result.errorString.toStdString();
    // A name that is valid UTF-8 with é runs normally.
    EXPECT_TRUE(Process::run(QStringLiteral("/bin/true"), {QStringLiteral("/tmp/caf\u00E9.txt")}).succeeded());
}

// ---- Records on other volumes ----------------------------------------------------------------

TEST(TrashRecords, TheOriginalPathIsReadAbsoluteOrRelativeToTheVolume)
{
    // Absolute Paths are taken as they are; relative ones are joined to the top folder, with a
    // trailing slash or "/" as top not doubling the separator; an empty Path gives nothing.
    const struct {
        QByteArray path;
        QString top;
        std::optional<QString> expected;
    } cases[] = {
        {"/home/u/a%20b.txt", QStringLiteral("/media/disk"), QStringLiteral("/home/u/a b.txt")},
        {"photos/caf%E9.jpg", QStringLiteral("/media/disk"), FileNames::decode("/media/disk/photos/caf\xE9.jpg")},
        {"photos/x.jpg", QStringLiteral("/media/disk/"), QStringLiteral("/media/disk/photos/x.jpg")},
        {"x.jpg", QStringLiteral("/"), QStringLiteral("/x.jpg")},
        {"", QStringLiteral("/media/disk"), std::nullopt},
    };
    for (const auto &c : cases) {
        const QByteArray record = "[Trash Info]\nPath=" + c.path + "\nDeletionDate=2024-01-01T00:00:00\n";
        EXPECT_EQ(FreedesktopTrash::parseOriginalPath(record, c.top), c.expected) << c.path.constData();
    }
    // Without a [Trash Info] group there is no original path.
    EXPECT_EQ(FreedesktopTrash::parseOriginalPath("[Other]\nPath=/x\n", {}), std::nullopt);
}

TEST(TrashRecords, AVolumeTrashFolderKnowsItsTopFolder)
{
    const QString uid = QString::number(::getuid());
    // A trash folder is recognised as .Trash-uid or .Trash/uid under its top folder, for the
    // current user's uid only.
    EXPECT_EQ(FreedesktopTrash::topFolderOf(QStringLiteral("/media/disk/.Trash-") + uid), QStringLiteral("/media/disk"));
    EXPECT_EQ(FreedesktopTrash::topFolderOf(QStringLiteral("/media/disk/.Trash/") + uid), QStringLiteral("/media/disk"));
    EXPECT_EQ(FreedesktopTrash::topFolderOf(QStringLiteral("/.Trash-") + uid), QStringLiteral("/"));
    // Another uid, or any other layout, gives an empty result.
    EXPECT_EQ(FreedesktopTrash::topFolderOf(QStringLiteral("/media/disk/.Trash-99999999")), QString());
    EXPECT_EQ(FreedesktopTrash::topFolderOf(QStringLiteral("/media/disk/other/") + uid), QString());
}

class VolumeTrashRecordTest : public TempHomeTest {};

TEST_F(VolumeTrashRecordTest, AnItemTrashedOnAnotherVolumeIsRecordedRelativeToItsTopFolder)
{
    // Needs an ext4 loop mount; where it cannot be made the test is skipped with its reason.
    LoopMount volume(LoopMount::Kind::ext4);
    if (volume.skipReason())
        GTEST_SKIP() << volume.skipReason();
    const QByteArray top = FileNames::encode(volume.mountPoint());
    ::mkdir((top + "/photos").constData(), 0755);
    const QByteArray item = top + "/photos/caf\xE9 1.jpg";
    {
        const int fd = ::open(item.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "jpeg", 4), 4);
        ::close(fd);
    }
    // Trashing on that volume must use the volume's own trash folder, .Trash-uid under the mount
    // point.
    ASSERT_FALSE(FileRemover::removeItem(FileNames::decode(item), true).has_value());

    const QByteArray trash = top + "/.Trash-" + QByteArray::number(::getuid());
    const QByteArray recordPath = trash + "/info/caf\xE9 1.jpg.trashinfo";
    const int fd = ::open(recordPath.constData(), O_RDONLY);
    ASSERT_GE(fd, 0);
    QByteArray text(4096, '\0');
    text.truncate(qsizetype(::read(fd, text.data(), size_t(text.size()))));
    ::close(fd);
    // The record stores the path relative to the top folder, with the raw byte and the space
    // percent-encoded.
    EXPECT_TRUE(text.contains("\nPath=photos/caf%E9%201.jpg\n")) << text.constData();
    EXPECT_EQ(FreedesktopTrash::parseOriginalPath(text, volume.mountPoint()), FileNames::decode(item));
    // Mounted elsewhere later, it restores there.
    EXPECT_EQ(FreedesktopTrash::parseOriginalPath(text, QStringLiteral("/media/elsewhere")),
              FileNames::decode("/media/elsewhere/photos/caf\xE9 1.jpg"));
}

} // namespace
