#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// Maps the product's symbol names ("trash.fill", "arrow.clockwise") onto glyphs of the
// Material Icons font, from a tab-separated table of name, Material name and hex codepoint.
// Immutable after parse(); safe to read from any thread.
class SymbolTable
{
public:
    // The neutral glyph drawn for a name the table does not know (Material "help_outline").
    static constexpr char32_t fallbackCodepoint = 0xe8fd;

    // Lines that are not "name<TAB>material<TAB>hex" (the header, blanks, bad numbers) are skipped.
    static SymbolTable parse(const QString &tsv);

    struct Glyph {
        QString text;         // the glyph to draw with the icon font (empty for a circled letter)
        QChar circledLetter;  // set for "<letter>.circle": draw the letter in a thin circle
        bool known = false;   // false: `text` is the fallback glyph
    };

    Glyph glyph(const QString &name) const;
    bool contains(const QString &name) const { return m_codepoints.contains(name); }
    QStringList names() const;
    int size() const { return int(m_codepoints.size()); }

    // The letter of a name of the form "<letter>.circle" (one ASCII letter), else a null QChar.
    static QChar circledLetter(const QString &name);

private:
    QHash<QString, char32_t> m_codepoints;
};
