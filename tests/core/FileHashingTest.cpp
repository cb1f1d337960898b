/*
 * Tests three FileHashing functions, checking each result against QCryptographicHash SHA-256
 * computed over the same bytes. partialFileHash digests a file's first chunk and, once the file is
 * longer than two chunks, also its last chunk. fullFileHash reads the whole file in blocks of the
 * given size and polls an optional cancel callback after each non-empty block. hexString turns raw
 * bytes into lowercase hex. Targets that cannot be read as a regular file must make both hashes
 * throw std::system_error, and a FIFO must not block them.
 */
#include "core/services/FileHashing.h"
#include "tests/support/Fifos.h"
#include "tests/support/RandomBytes.h"
#include "tests/support/TempHome.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Chunk size passed to partialFileHash; the expected ranges in the size table are built around it.
constexpr qint64 kChunk = 32768;
// Expected hex digest for a file with no bytes. Both hashes must return it, with or without a
// cancel callback.
const QString kEmptySha256 = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");

// Independent digest of the exact bytes a hash is meant to cover.
QString referenceSha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

class FileHashingTest : public TempHomeTest {};

TEST_F(FileHashingTest, EmptyFileGivesTheDigestOfNoBytesFromBoth)
{
    const QString empty = home.writeFile(QStringLiteral("empty"));
    EXPECT_EQ(FileHashing::partialFileHash(empty, kChunk), kEmptySha256);
    EXPECT_EQ(FileHashing::fullFileHash(empty, 262144), kEmptySha256);
    // An empty file is never tested for cancellation: there is no chunk after which to ask.
    EXPECT_EQ(FileHashing::fullFileHash(empty, 262144, [] { return true; }), kEmptySha256);
}

TEST_F(FileHashingTest, HexStringIsLowerCaseHighNibbleFirst)
{
    const std::uint8_t bytes[] = {0x00, 0xab, 0x0f, 0xf0, 0xff};
    // Each byte becomes two lowercase hex digits, high nibble first: 0xab gives "ab", 0x0f gives
    // "0f" and 0xf0 gives "f0".
    EXPECT_EQ(FileHashing::hexString(bytes, sizeof bytes), QStringLiteral("00ab0ff0ff"));
}

struct PartialCase {
    const char *name;
    qint64 size;
    // The bytes the partial digest covers: [0, headEnd) plus [tailStart, size).
    qint64 headEnd;
    // When tailStart equals size, the tail is empty and only the head counts.
    qint64 tailStart;
};

void PrintTo(const PartialCase &c, std::ostream *os) { *os << c.name; }

class PartialHashRangeTest : public TempHomeTest, public ::testing::WithParamInterface<PartialCase> {};

TEST_P(PartialHashRangeTest, CoversTheFirstChunkAndTheLastOnlyBeyondTwoChunks)
{
    const PartialCase c = GetParam();
    const QByteArray bytes = randomBytes(c.size, 7);
    const QString path = home.writeFile(QStringLiteral("f.bin"), bytes);
    QByteArray covered = bytes.left(c.headEnd);
    // The tail is appended only when it is non-empty.
    if (c.tailStart < c.size)
        covered += bytes.mid(c.tailStart);
    const QString hash = FileHashing::partialFileHash(path, kChunk);
    EXPECT_EQ(hash, referenceSha256(covered));
    // A SHA-256 digest written as hex is exactly 64 lowercase characters.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(hash).hasMatch());
}

// Traces: "chunk_plus_one" has 32769 bytes, headEnd 32768 and tailStart 32769, so the extra byte
// is ignored. "two_chunks" covers only its first 32768 bytes. "large" covers its first 32768 bytes
// plus bytes 967232 to 999999.
INSTANTIATE_TEST_SUITE_P(Sizes, PartialHashRangeTest,
                         ::testing::Values(PartialCase{"one_byte", 1, 1, 1}, PartialCase{"one_chunk", kChunk, kChunk, kChunk},
                                           PartialCase{"chunk_plus_one", kChunk + 1, kChunk, kChunk + 1},
                                           PartialCase{"two_chunks", 2 * kChunk, kChunk, 2 * kChunk},
                                           // 0…32767 and 32769…65536: the last chunk overlaps nothing of the first
                                           PartialCase{"two_chunks_plus_one", 2 * kChunk + 1, kChunk, kChunk + 1},
                                           PartialCase{"large", 1000000, kChunk, 1000000 - kChunk}),
                         [](const auto &info) { return std::string(info.param.name); });

// Files a and b are at most two chunks long, so only the shared head is digested and they match.
// File c is one byte past two chunks, so its differing tail enters the digest.
TEST_F(FileHashingTest, FilesUpToTwoChunksSharingTheirHeadShareThePartialHash)
{
    const QByteArray head = randomBytes(kChunk, 1);
    const QString a = home.writeFile(QStringLiteral("a"), head + randomBytes(1, 2));
    const QString b = home.writeFile(QStringLiteral("b"), head + randomBytes(kChunk, 3));
    const QString c = home.writeFile(QStringLiteral("c"), head + randomBytes(kChunk + 1, 4));
    EXPECT_EQ(FileHashing::partialFileHash(a, kChunk), FileHashing::partialFileHash(b, kChunk));
    EXPECT_NE(FileHashing::partialFileHash(a, kChunk), FileHashing::partialFileHash(c, kChunk));
}

TEST_F(FileHashingTest, FullHashIsTheSha256OfTheWholeFileAndMatchesThePartialForShortFiles)
{
    const QByteArray big = randomBytes(3 * 262144 + 17, 9);
    // 786449 bytes span three full 262144-byte blocks and a partial fourth, which exercises the
    // short final read.
    EXPECT_EQ(FileHashing::fullFileHash(home.writeFile(QStringLiteral("big"), big), 262144), referenceSha256(big));

    const QString small = home.writeFile(QStringLiteral("small"), randomBytes(kChunk - 5, 10));
    // A file shorter than one chunk is covered entirely by the partial hash, so both digests
    // agree.
    EXPECT_EQ(FileHashing::partialFileHash(small, kChunk), FileHashing::fullFileHash(small, 262144));
}

TEST_F(FileHashingTest, CancellationIsTestedAfterEachNonEmptyChunk)
{
    const QString path = home.writeFile(QStringLiteral("three-chunks"), randomBytes(3 * 1024, 11));
    int asked = 0;
    // 3072 bytes read in 1024-byte blocks: the callback runs after each block and returns true on
    // its second call.
    EXPECT_THROW(FileHashing::fullFileHash(path, 1024, [&] { return ++asked >= 2; }), FileHashing::CancellationError);
    EXPECT_EQ(asked, 2); // thrown right after the second chunk, the third is never read

    asked = 0;
    EXPECT_NO_THROW(FileHashing::fullFileHash(path, 1024, [&] { ++asked; return false; }));
    // Three calls for three blocks; reaching end of file adds no fourth call.
    EXPECT_EQ(asked, 3);
}

TEST_F(FileHashingTest, UnreadableTargetsThrowInsteadOfHashingOrBlocking)
{
    const QString file = home.writeFile(QStringLiteral("plain"), "x");
    const QString fifo = home.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A missing file, a path under a regular file, a folder and a FIFO: none of them can be read
    // as a regular file.
    for (const QString &path : {home.filePath(QStringLiteral("missing")), file + QStringLiteral("/under-a-file"),
                                home.makeDir(QStringLiteral("folder")), fifo}) {
        SCOPED_TRACE(path.toStdString());
        // On another thread: a hash that opened the FIFO to read would wait for a writer.
        const QFuture<int> thrown = QtConcurrent::run([path] {
            int count = 0;
            try {
                FileHashing::partialFileHash(path, kChunk);
            } catch (const std::system_error &) {
                ++count;
            }
            try {
                FileHashing::fullFileHash(path, 262144);
            } catch (const std::system_error &) {
                ++count;
            }
            return count;
        });
        // The result is read only after this check passes, since reading it from a hash blocked on
        // the FIFO would hang the test.
        ASSERT_TRUE(finishesWithoutAWriter({fifo}, thrown)) << "the hash waited for a writer";
        // Two means each hash threw std::system_error rather than returning a digest.
        EXPECT_EQ(thrown.result(), 2) << "both hashes throw";
    }
}

} // namespace
