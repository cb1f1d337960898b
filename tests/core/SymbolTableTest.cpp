#include "core/models/CleanCategory.h"
#include "core/services/SymbolTable.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The table the application bundles, read from the source tree.
SymbolTable bundledTable()
{
    QFile file(QStringLiteral(TALLOWBRACKEN_SOURCE_DIR "/ui/design/symbols.tsv"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return SymbolTable::parse(QString::fromUtf8(file.readAll()));
}

} // namespace

TEST(SymbolTable, ParsesRowsAndSkipsHeaderAndJunk)
{
    const SymbolTable table = SymbolTable::parse(QStringLiteral("symbol\tmaterial\tcodepoint\n"
                                                                "trash\tdelete_outline\te92e\r\n"
                                                                "\n"
                                                                "broken\tnothing\n"
                                                                "notHex\tx\tzz12\n"
                                                                "ascii\tx\t0041\n"
                                                                "sparkles\tauto_awesome\te65f\n"));
    EXPECT_EQ(table.size(), 2);
    EXPECT_EQ(table.glyph(QStringLiteral("trash")).text, QString(QChar(0xe92e)));
    EXPECT_TRUE(table.glyph(QStringLiteral("sparkles")).known);
    EXPECT_FALSE(table.contains(QStringLiteral("ascii")));
    EXPECT_FALSE(table.contains(QStringLiteral("symbol")));
}

TEST(SymbolTable, UnknownNameDrawsTheNeutralFallback)
{
    const SymbolTable table = bundledTable();
    for (const QString &name : {QStringLiteral("no.such.symbol"), QString(), QStringLiteral("TRASH")}) {
        const auto glyph = table.glyph(name);
        EXPECT_FALSE(glyph.known) << name.toStdString();
        EXPECT_EQ(glyph.text, QString(QChar(char16_t(SymbolTable::fallbackCodepoint))));
        EXPECT_TRUE(glyph.circledLetter.isNull());
    }
}

TEST(SymbolTable, LetterCirclesDrawTheLetterNotTheStandIn)
{
    const SymbolTable table = bundledTable();
    // The table maps these to stand-ins (copyright, javascript …); the letter wins.
    for (const char *name : {"c.circle", "g.circle", "n.circle", "y.circle", "Q.circle"}) {
        const auto glyph = table.glyph(QString::fromLatin1(name));
        EXPECT_EQ(glyph.circledLetter, QChar::fromLatin1(name[0])) << name;
        EXPECT_TRUE(glyph.text.isEmpty()) << name;
    }
    EXPECT_TRUE(SymbolTable::circledLetter(QStringLiteral("xmark.circle")).isNull());
    EXPECT_TRUE(SymbolTable::circledLetter(QStringLiteral("1.circle")).isNull());
    EXPECT_TRUE(SymbolTable::circledLetter(QStringLiteral("é.circle")).isNull());
    EXPECT_TRUE(SymbolTable::circledLetter(QStringLiteral("c.circle.fill")).isNull());
}

TEST(SymbolTable, EveryDestinationSymbolIsInTheBundledTable)
{
    const SymbolTable table = bundledTable();
    EXPECT_GT(table.size(), 100);
    for (CleanCategory category : CleanCategories::allCases())
        EXPECT_TRUE(table.contains(CleanCategories::systemImage(category)))
            << CleanCategories::systemImage(category).toStdString();
    // The shared components' own symbols.
    for (const char *name : {"arrow.up.arrow.down", "magnifyingglass", "xmark.circle.fill", "waveform",
                             "checkmark.circle.fill", "arrow.clockwise", "arrow.counterclockwise", "lock.open.fill",
                             "lock.shield.fill", "exclamationmark.shield.fill", "xmark.circle"})
        EXPECT_TRUE(table.contains(QString::fromLatin1(name))) << name;
}
