/*
 * Checks the table that maps symbol names to font glyphs, both on hand-made text and on the table
 * the application ships. SymbolTable::parse turns tab-separated rows of name, second column and
 * hexadecimal codepoint into entries, and glyph() returns either a known glyph, a drawn letter for
 * single-letter ".circle" names, or the fallback codepoint. bundledTable reads the shipped file
 * from the source tree afresh for each test that needs it. The last test gathers every symbol name
 * the catalogues and the QML and C++ sources mention and requires each one to be drawable.
 */
#include "core/models/CleanCategory.h"
#include "core/engines/DeveloperCleanEngine.h"
#include "core/models/FileItem.h"
#include "core/models/MaintenanceTaskItem.h"
#include "core/services/SymbolTable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// The table the application bundles, read from the source tree.
SymbolTable bundledTable()
{
    // The macro is a string literal, so the preprocessor joins it to the relative path and the
    // file is read from the source tree, not from an installed copy.
    QFile file(QStringLiteral(TALLOWBRACKEN_SOURCE_DIR "/ui/design/symbols.tsv"));
    // EXPECT rather than ASSERT because the function returns a value; on failure parsing still
    // runs on empty input, so the callers' size and contains checks fail as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return SymbolTable::parse(QString::fromUtf8(file.readAll()));
}

} // namespace

TEST(SymbolTable, ParsesRowsAndSkipsHeaderAndJunk)
{
    // Seven lines: a header, a CRLF row, a blank line, a row with two columns, a row whose
    // codepoint is not hexadecimal, a row whose codepoint is hexadecimal but rejected, and a plain
    // row; only "trash" and "sparkles" become entries, hence a size of 2.
    const SymbolTable table = SymbolTable::parse(QStringLiteral("symbol\tmaterial\tcodepoint\n"
                                                                "trash\tdelete_outline\te92e\r\n"
                                                                "\n"
                                                                "broken\tnothing\n"
                                                                "notHex\tx\tzz12\n"
                                                                "ascii\tx\t0041\n"
                                                                "sparkles\tauto_awesome\te65f\n"));
    EXPECT_EQ(table.size(), 2);
    // The codepoint field becomes a single UTF-16 unit; the trailing carriage return of that row
    // must not spoil the hexadecimal read.
    EXPECT_EQ(table.glyph(QStringLiteral("trash")).text, QString(QChar(0xe92e)));
    EXPECT_TRUE(table.glyph(QStringLiteral("sparkles")).known);
    // "0041" is valid hexadecimal, yet the row is dropped, so a number that parses is not enough
    // to make an entry.
    EXPECT_FALSE(table.contains(QStringLiteral("ascii")));
    EXPECT_FALSE(table.contains(QStringLiteral("symbol")));
}

TEST(SymbolTable, UnknownNameDrawsTheNeutralFallback)
{
    const SymbolTable table = bundledTable();
    // Three misses: a dotted name that is not in the table, an empty name and an all-capitals
    // name.
    for (const QString &name : {QStringLiteral("no.such.symbol"), QString(), QStringLiteral("TRASH")}) {
        const auto glyph = table.glyph(name);
        EXPECT_FALSE(glyph.known) << name.toStdString();
        // The fallback codepoint is narrowed to one char16_t, so a miss still draws a single glyph
        // rather than nothing.
        EXPECT_EQ(glyph.text, QString(QChar(char16_t(SymbolTable::fallbackCodepoint))));
        // A null circledLetter is how a caller tells a fallback from a drawn letter.
        EXPECT_TRUE(glyph.circledLetter.isNull());
    }
}

TEST(SymbolTable, LetterCirclesDrawTheLetterNotTheStandIn)
{
    const SymbolTable table = bundledTable();
    // The table maps these to stand-ins (copyright, javascript …); the letter wins.
    for (const char *name : {"c.circle", "g.circle", "n.circle", "y.circle", "Q.circle"}) {
        const auto glyph = table.glyph(QString::fromLatin1(name));
        // The letter is the name's first character, capitals included.
        EXPECT_EQ(glyph.circledLetter, QChar::fromLatin1(name[0])) << name;
        // Empty text means only the letter is drawn, not the table's glyph under it.
        EXPECT_TRUE(glyph.text.isEmpty()) << name;
    }
    // circledLetter accepts exactly one ASCII letter followed by ".circle": a longer prefix, a
    // digit, a non-ASCII letter or a further suffix all give a null character.
    EXPECT_TRUE(SymbolTable::circledLetter(QStringLiteral("xmark.circle")).isNull());
    EXPECT_TRUE(SymbolTable::circledLetter(QStringLiteral("1.circle")).isNull());
    EXPECT_TRUE(SymbolTable::circledLetter(QStringLiteral("é.circle")).isNull());
    EXPECT_TRUE(SymbolTable::circledLetter(QStringLiteral("c.circle.fill")).isNull());
}

TEST(SymbolTable, EveryDestinationSymbolIsInTheBundledTable)
{
    const SymbolTable table = bundledTable();
    // A floor on the row count, so that reading a truncated or wrong file shows up as a failure of
    // its own.
    EXPECT_GT(table.size(), 100);
    for (CleanCategory category : CleanCategories::allCases())
        EXPECT_TRUE(table.contains(CleanCategories::systemImage(category)))
            << CleanCategories::systemImage(category).toStdString();
    for (FileItem::Kind kind : FileKinds::allCases())
        EXPECT_TRUE(table.contains(FileKinds::symbol(kind))) << FileKinds::symbol(kind).toStdString();
    // The shared components' own symbols.
    for (const char *name : {"arrow.up.arrow.down", "magnifyingglass", "xmark.circle.fill", "waveform",
                             "checkmark.circle.fill", "arrow.clockwise", "arrow.counterclockwise", "lock.open.fill",
                             "lock.shield.fill", "exclamationmark.shield.fill", "xmark.circle"})
        EXPECT_TRUE(table.contains(QString::fromLatin1(name))) << name;
}

namespace {

// A name counts as drawable by a table hit or by a letter circle, since letter-circle names have
// no row of their own.
bool drawable(const SymbolTable &table, const QString &name)
{
    const SymbolTable::Glyph glyph = table.glyph(name);
    return glyph.known || !glyph.circledLetter.isNull();
}

// The symbol names written in the program's own files: in QML, every quoted dotted or plain
// name on a line that sets a symbol, image or icon property (or a SymbolImage's name); in C++,
// every literal on a line that speaks of a symbol, a system image or an icon.
QSet<QString> symbolNamesInSources()
{
    // On a QML line the property name must contain "symbol"/"Symbol", end in "icon"/"Icon", or be
    // exactly systemImage or name, followed by a colon.
    static const QRegularExpression qmlLine(QStringLiteral(R"(^\s*(\w*[sS]ymbol\w*|systemImage|\w*[iI]con|name)\s*:)"));
    // The C++ filter is looser: any mention of these words anywhere on the line lets the line be
    // searched.
    static const QRegularExpression cppLine(QStringLiteral(R"(systemImage|[sS]ymbol|iconSymbol|[iI]con\b)"));
    // Only literals that start with a lowercase letter and consist of dot-separated runs of
    // lowercase letters and digits are taken, so "Q.circle" or mixed-case strings are never
    // collected.
    static const QRegularExpression quoted(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));
    QSet<QString> names;
    const QString root = QStringLiteral(TALLOWBRACKEN_SOURCE_DIR);
    for (const QString &folder : {QStringLiteral("/ui"), QStringLiteral("/core"), QStringLiteral("/viewmodels")}) {
        QDirIterator files(root + folder, {QStringLiteral("*.qml"), QStringLiteral("*.cpp")}, QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            // Unreadable files are skipped without a failure; the floor on the number of names
            // found catches a scan that read almost nothing.
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const bool qml = path.endsWith(QLatin1String(".qml"));
            const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
            for (const QString &line : lines) {
                // Every quoted name on a line that passes the filter is collected, which is why
                // words that are not symbols have to be removed afterwards.
                if (qml ? !qmlLine.match(line).hasMatch() : !cppLine.match(line).hasMatch())
                    continue;
                auto it = quoted.globalMatch(line);
                while (it.hasNext())
                    names.insert(it.next().captured(1));
            }
        }
    }
    return names;
}

} // namespace

TEST(SymbolTable, EverySymbolTheProgramNamesIsInTheBundledTable)
{
    const SymbolTable table = bundledTable();
    QSet<QString> names = symbolNamesInSources();
    // Guards against the scan silently finding nothing, which would make the check below pass
    // trivially.
    ASSERT_GT(names.size(), 40) << "the source scan found too little to be trusted";
    // The records' own symbols, from their catalogues.
    for (CleanCategory category : CleanCategories::allCases())
        names.insert(CleanCategories::systemImage(category));
    // Catalogue symbols are added directly, because they may be built in code that the line
    // filters miss.
    for (const MaintenanceTaskItem &task : MaintenanceTaskItem::catalogue())
        names.insert(task.systemImage);
    for (const auto &entry : DeveloperCleanEngine::targetCatalog())
        names.insert(entry.systemImage);
    // Words that the scan takes for symbol names but are not (property values of other kinds).
    for (const char *notASymbol : {"regular", "small", "mini", "prominent", "bordered", "plain", "icon", "bundle", "path", "symbol"})
        names.remove(QString::fromLatin1(notASymbol));
    QStringList missing;
    for (const QString &name : std::as_const(names)) {
        // Catalogue entries without a symbol are not counted as missing.
        if (!name.isEmpty() && !drawable(table, name))
            missing.append(name);
    }
    // Sorted so that the failure message lists the missing names in a stable order.
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(u' ').toStdString();
}
