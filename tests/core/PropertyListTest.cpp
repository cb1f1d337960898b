/*
 * Checks that PropertyList::parse turns the binary and XML forms of a property list into the same
 * QVariant tree, and that bundleInfo reads a bundle's Info.plist into a map. Binary inputs are
 * either the fixed sample or built byte by byte: the "bplist00" header, the objects, a table of
 * object offsets, and a 32-byte trailer whose byte 15 holds the object count, byte 23 the top
 * object and the last bytes the table's position. Malformed, cyclic, too deep and too large inputs
 * must all give an invalid QVariant rather than a partial tree or a crash.
 */
#include "core/platform/PropertyList.h"
#include "tests/support/TempHome.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// {"CFBundleIdentifier": "com.example.Tool", "CFBundleName": "Tool ✓", "CFBundleShortVersionString": "2.5",
//  "Count": 42, "Neg": -7, "Big": 2**40, "Ratio": 0.5, "Flag": true, "Off": false,
//  "When": 2024-01-02T03:04:05Z, "Blob": 00 01, "List": ["a", 1, {"x": "y"}]} in the binary format.
const QByteArray kBinary = QByteArray::fromHex(
    "62706c6973743030dc0102030405060708090a0b0c0d0e0f10111213141a1b1c1d5342696754426c6f625f1012434642756e646c6549"
    "64656e7469666965725c434642756e646c654e616d655f101a434642756e646c6553686f727456657273696f6e537472696e675543"
    "6f756e7454466c6167544c697374534e6567534f666655526174696f545768656e1300000100000000004200015f1010636f6d2e6578"
    "616d706c652e546f6f6c660054006f006f006c0020271353322e35102a09a315161751611001d118195178517913fffffffffffffff9"
    "08233fe00000000000003341c5a1da528000000821252a3f4c696f74797d81878c9598abb8bcbebfc3c5c7caccced7d8e10000000000"
    "000101000000000000001e000000000000000000000000000000ea");

// The same values as kBinary, so expectSample applies to both; the name uses a character reference
// for the check mark and the data element is base64.
const char *kXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>CFBundleIdentifier</key><string>com.example.Tool</string>
    <key>CFBundleName</key><string>Tool &#x2713;</string>
    <key>CFBundleShortVersionString</key><string>2.5</string>
    <key>Count</key><integer>42</integer>
    <key>Neg</key><integer>-7</integer>
    <key>Big</key><integer>1099511627776</integer>
    <key>Ratio</key><real>0.5</real>
    <key>Flag</key><true/>
    <key>Off</key><false/>
    <key>When</key><date>2024-01-02T03:04:05Z</date>
    <key>Blob</key><data>AAE=</data>
    <key>List</key><array><string>a</string><integer>1</integer><dict><key>x</key><string>y</string></dict></array>
</dict>
</plist>
)";

void expectSample(const QVariant &value)
{
    // ASSERT rather than EXPECT: every later check reads the map, so a wrong top type ends the
    // helper here.
    ASSERT_EQ(value.typeId(), QMetaType::QVariantMap);
    const QVariantMap map = value.toMap();
    EXPECT_EQ(map.value("CFBundleIdentifier").toString(), QStringLiteral("com.example.Tool"));
    EXPECT_EQ(map.value("CFBundleName").toString(), QStringLiteral("Tool \u2713"));
    EXPECT_EQ(map.value("CFBundleShortVersionString").typeId(), QMetaType::QString);
    EXPECT_EQ(map.value("Count").toLongLong(), 42);
    EXPECT_EQ(map.value("Neg").toLongLong(), -7);
    EXPECT_EQ(map.value("Big").toLongLong(), 1099511627776LL);
    EXPECT_DOUBLE_EQ(map.value("Ratio").toDouble(), 0.5);
    // Checked by type and not only by toBool, since an integer 1 would also convert to true.
    EXPECT_EQ(map.value("Flag").typeId(), QMetaType::Bool);
    EXPECT_TRUE(map.value("Flag").toBool());
    EXPECT_FALSE(map.value("Off").toBool());
    EXPECT_EQ(map.value("When").toDateTime(), QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), QTimeZone::utc()));
    EXPECT_EQ(map.value("Blob").toByteArray(), QByteArray("\x00\x01", 2));
    const QVariantList list = map.value("List").toList();
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list.at(0).toString(), QStringLiteral("a"));
    EXPECT_EQ(list.at(2).toMap().value("x").toString(), QStringLiteral("y"));
}

TEST(PropertyList, BinaryAndXmlReadAlike)
{
    expectSample(PropertyList::parse(kBinary));
    expectSample(PropertyList::parse(QByteArray(kXml)));
}

// {key: true} in the binary format: object 0 the dictionary, 1 the key, 2 the value.
QByteArray binaryDictionaryWithKey(const QByteArray &keyObject)
{
    // With the three-byte key "aBb" plus its marker byte, the dictionary sits at 8, the key at 11,
    // the value at 15, the offset table at 16 and the trailer from 19, 51 bytes in all.
    QByteArray bytes("bplist00");
    const int dictionary = int(bytes.size());
    bytes += QByteArray::fromHex("d10102");
    const int key = int(bytes.size());
    bytes += keyObject;
    const int value = int(bytes.size());
    bytes += char(0x09);
    const int table = int(bytes.size());
    bytes += char(dictionary);
    bytes += char(key);
    bytes += char(value);
    // Bytes 6 and 7 make offsets and references one byte wide, byte 15 counts the three objects
    // and the top object stays 0; one byte at 31 holds the table position because these inputs
    // stay far below 256 bytes.
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = 3;
    trailer[31] = char(table);
    return bytes + trailer;
}

TEST(PropertyList, MalformedInputGivesNothing)
{
    // A control case: with the text key "aBb" the same builder gives a readable map, so each
    // failure below comes from its key alone.
    EXPECT_EQ(PropertyList::parse(binaryDictionaryWithKey(QByteArray::fromHex("53614262"))).toMap(),
              (QVariantMap{{"aBb", true}}));
    const QList<QByteArray> bad{
        // Keys holding a NUL character (libplist aborts on them), and a key that is no text.
        binaryDictionaryWithKey(QByteArray::fromHex("53610062")),
        binaryDictionaryWithKey(QByteArray::fromHex("62006100000062")),
        binaryDictionaryWithKey(QByteArray::fromHex("1001")),
        QByteArray("<plist><dict><key>a&#0;b</key><true/></dict></plist>"),
        QByteArray("<plist><dict><key>a\0b</key><true/></dict></plist>", 49),
        QByteArray(),
        QByteArray("bplist00"),
        kBinary.left(kBinary.size() - 5),
        kBinary.left(60) + kBinary.right(32),
        QByteArray("<plist><dict><key>a</key></plist>"),
        QByteArray("<html><body/></html>"),
        QByteArray("<plist><dict><string>no key</string></dict></plist>"),
    };
    for (const QByteArray &bytes : bad)
        EXPECT_FALSE(PropertyList::parse(bytes).isValid()) << bytes.left(40).toHex().toStdString();

    // Corrupt every byte of the binary sample in turn: never a crash, never an out-of-bounds read.
    for (qsizetype i = 8; i < kBinary.size(); ++i) {
        // Each pass starts from the intact sample; i begins at 8 so the header survives and every
        // mutation reaches the binary reader. The result is ignored, since a flipped byte may
        // still give a valid list.
        QByteArray mutated = kBinary;
        mutated[i] = char(mutated[i] ^ 0xFF);
        (void)PropertyList::parse(mutated);
    }
}

TEST(PropertyList, SelfReferencingContainersStop)
{
    // An array (object 0) whose only element is itself.
    QByteArray cyclic("bplist00");
    // Byte 0xA1 at offset 8 is the one-element array and the reference byte 0 points back to
    // object 0 itself; the offset table then holds the single offset 8.
    cyclic += char(0xA1);
    cyclic += char(0x00);
    const int offsetTable = cyclic.size();
    cyclic += char(8);
    QByteArray trailer(32, '\0');
    trailer[6] = 1;
    trailer[7] = 1;
    trailer[15] = 1; // one object
    trailer[23] = 0; // top object 0
    trailer[31] = char(offsetTable);
    cyclic += trailer;
    EXPECT_FALSE(PropertyList::parse(cyclic).isValid());

    // Forty arrays, each holding the next one twice: 2^40 visits if expanded naively.
    QByteArray doubling("bplist00");
    QList<int> offsets;
    // Array i sits at 8 + 3i and refers twice to object i + 1; the last object lands at 128, so
    // the table starts at 129 and all 41 one-byte offsets fit.
    for (int i = 0; i < 40; ++i) {
        offsets.append(doubling.size());
        doubling += char(0xA2);
        doubling += char(i + 1);
        doubling += char(i + 1);
    }
    offsets.append(doubling.size());
    doubling += char(0x08);
    const int table = doubling.size();
    for (int offset : offsets)
        doubling += char(offset);
    QByteArray tail(32, '\0');
    tail[6] = 1;
    tail[7] = 1;
    tail[15] = char(offsets.size());
    tail[31] = char(table);
    doubling += tail;
    EXPECT_FALSE(PropertyList::parse(doubling).isValid());
}

// `levels` arrays, each holding the next, in the binary format (two-byte offsets and references).
QByteArray nestedBinaryArrays(int levels)
{
    // Object i sits at 8 + 3i, a one-element array whose two-byte reference names object i + 1,
    // and the last is an empty array; for 258 levels the table starts at 8 + 3 * 257 + 1 = 780.
    QByteArray bytes("bplist00");
    QList<int> offsets;
    for (int i = 0; i < levels; ++i) {
        offsets.append(int(bytes.size()));
        if (i + 1 < levels) {
            bytes += char(0xA1);
            bytes += char((i + 1) >> 8);
            bytes += char((i + 1) & 0xFF);
        } else {
            bytes += char(0xA0);
        }
    }
    const int table = int(bytes.size());
    for (int offset : offsets) {
        bytes += char(offset >> 8);
        bytes += char(offset & 0xFF);
    }
    // Bytes 6 and 7 make offsets and references two bytes wide, 14 and 15 hold the object count,
    // and 29 to 31 the table position, which passes 65535 from 21,844 levels on.
    QByteArray trailer(32, '\0');
    trailer[6] = 2;
    trailer[7] = 2;
    trailer[14] = char(levels >> 8);
    trailer[15] = char(levels & 0xFF);
    trailer[29] = char(table >> 16);
    trailer[30] = char(table >> 8);
    trailer[31] = char(table & 0xFF);
    return bytes + trailer;
}

QByteArray nestedXmlArrays(int levels)
{
    return "<plist>" + QByteArray("<array>").repeated(levels) + QByteArray("</array>").repeated(levels) + "</plist>";
}

// Follows the first element down while it is a list; an empty list still counts as a level, so
// both builders given n yield depth n.
int depthOf(QVariant value)
{
    int depth = 0;
    while (value.typeId() == QMetaType::QVariantList) {
        ++depth;
        const QVariantList list = value.toList();
        if (list.isEmpty())
            break;
        value = list.first();
    }
    return depth;
}

TEST(PropertyList, NestingIsCappedAlikeInBothForms)
{
    // Each case gives a nesting depth and whether both forms must read it: 257 is the deepest
    // accepted, 258 is refused, and 200,000 checks the refusal far past the cap.
    struct Case {
        int levels;
        bool readable;
    };
    // Far beyond the cap, libplist's own recursive free overflows the stack.
    for (const Case c : {Case{1, true}, Case{257, true}, Case{258, false}, Case{200'000, false}}) {
        const QVariant xml = PropertyList::parse(nestedXmlArrays(c.levels));
        EXPECT_EQ(xml.isValid(), c.readable) << "xml, " << c.levels << " levels";
        if (c.readable) {
            EXPECT_EQ(depthOf(xml), c.levels);
        }
        // The binary builder writes the object count in two bytes, so it can only describe fewer
        // than 65,536 levels; the 200,000 case runs in XML alone.
        if (c.levels < 65'536) {
            const QVariant binary = PropertyList::parse(nestedBinaryArrays(c.levels));
            EXPECT_EQ(binary.isValid(), c.readable) << "binary, " << c.levels << " levels";
            if (c.readable) {
                EXPECT_EQ(depthOf(binary), c.levels);
            }
        }
    }
}

TEST(PropertyList, ValueCountIsCapped)
{
    const auto xmlArray = [](int count) {
        return "<plist><array>" + QByteArray("<true/>").repeated(count) + "</array></plist>";
    };
    // 90,000 values in one array are accepted and 100,001 are refused, so the cap lies between
    // them.
    EXPECT_EQ(PropertyList::parse(xmlArray(90'000)).toList().size(), 90'000);
    EXPECT_FALSE(PropertyList::parse(xmlArray(100'001)).isValid());
}

class BundleInfoTest : public TempHomeTest {};

TEST_F(BundleInfoTest, ReadsContentsInfoPlistOfABundle)
{
    // Tool.app keeps its Info.plist under Contents and Flat.app at its top, and both are read.
    // Broken.app's list is no dictionary and None.app does not exist, and each must give an empty
    // map.
    home.writeFile(QStringLiteral("Applications/Tool.app/Contents/Info.plist"), kBinary);
    home.writeFile(QStringLiteral("Applications/Flat.app/Info.plist"), QByteArray(kXml));
    home.writeFile(QStringLiteral("Applications/Broken.app/Contents/Info.plist"), QByteArray("<plist><array/></plist>"));
    EXPECT_EQ(PropertyList::bundleInfo(home.filePath(QStringLiteral("Applications/Tool.app"))).value("CFBundleIdentifier"),
              QStringLiteral("com.example.Tool"));
    EXPECT_EQ(PropertyList::bundleInfo(home.filePath(QStringLiteral("Applications/Flat.app"))).value("Count"), 42);
    EXPECT_TRUE(PropertyList::bundleInfo(home.filePath(QStringLiteral("Applications/Broken.app"))).isEmpty());
    EXPECT_TRUE(PropertyList::bundleInfo(home.filePath(QStringLiteral("Applications/None.app"))).isEmpty());
}

} // namespace
