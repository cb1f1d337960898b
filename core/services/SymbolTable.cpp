/*
 * Builds a name-to-codepoint hash once from tab-separated text, then answers lookups against it.
 * glyph() checks the "<letter>.circle" form first, which needs no table entry, and otherwise uses
 * the table's codepoint or the fallback glyph.
 */
#include "core/services/SymbolTable.h"

#include <algorithm>

SymbolTable SymbolTable::parse(const QString &tsv)
{
    SymbolTable table;
    const auto lines = QStringView(tsv).split(u'\n');
    for (QStringView line : lines) {
        // Trimming first drops a trailing carriage return or spaces. Only the first and third
        // columns are read; the middle one is ignored.
        const auto fields = line.trimmed().split(u'\t');
        if (fields.size() < 3 || fields[0].isEmpty())
            continue;
        bool ok = false;
        const uint codepoint = fields[2].trimmed().toUInt(&ok, 16);
        // Only the Private Use Area holds icons; anything else is a header or a typo.
        if (!ok || codepoint < 0xe000 || codepoint > 0x10fffd)
            continue;
        // QHash::insert replaces, so if a name appears twice, the later line wins.
        table.m_codepoints.insert(fields[0].toString(), char32_t(codepoint));
    }
    return table;
}

QChar SymbolTable::circledLetter(const QString &name)
{
    // Eight characters means exactly one character followed by the seven of ".circle".
    if (name.size() != 8 || !name.endsWith(QLatin1String(".circle")))
        return {};
    const QChar letter = name.at(0);
    // For example, "a.circle" gives 'a', while a non-ASCII letter or a digit in front gives a null
    // QChar.
    if (letter.unicode() > 127 || !letter.isLetter())
        return {};
    return letter;
}

SymbolTable::Glyph SymbolTable::glyph(const QString &name) const
{
    Glyph glyph;
    glyph.circledLetter = circledLetter(name);
    if (!glyph.circledLetter.isNull()) {
        glyph.known = true;
        return glyph;
    }
    const auto it = m_codepoints.constFind(name);
    glyph.known = it != m_codepoints.cend();
    const char32_t codepoint = glyph.known ? it.value() : fallbackCodepoint;
    glyph.text = QString::fromUcs4(&codepoint, 1);
    return glyph;
}

QStringList SymbolTable::names() const
{
    QStringList list = m_codepoints.keys();
    std::sort(list.begin(), list.end());
    return list;
}
