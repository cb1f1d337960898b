/*
 * Loads the bundled icon font and symbol table once per process through function-local statics and
 * answers QML lookups from them. The constructor touches loadedFamily so the font is registered
 * before any text asks for the family. glyph, isKnown and names read the table, and fontHasGlyph
 * checks the glyph's first code point against the font.
 */
#include "ui/design/Symbols.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>

namespace {

const QString &loadedFamily()
{
    static const QString family = [] {
        const int id = QFontDatabase::addApplicationFont(QStringLiteral(":/tallowbracken/design/MaterialIcons-Regular.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        if (families.isEmpty()) {
            qWarning("Symbols: the bundled Material Icons font could not be loaded");
            // The plain family name is still returned, so text uses whatever font the system
            // matches to it; the lambda runs once, so the warning appears once.
            return QStringLiteral("Material Icons");
        }
        return families.first();
    }();
    return family;
}

} // namespace

Symbols::Symbols(QObject *parent)
    : QObject(parent)
{
    loadedFamily();
}

const SymbolTable &Symbols::table()
{
    static const SymbolTable table = [] {
        QFile file(QStringLiteral(":/tallowbracken/design/symbols.tsv"));
        if (!file.open(QIODevice::ReadOnly)) {
            qWarning("Symbols: the bundled symbol table is missing");
            // An unreadable table becomes an empty SymbolTable, which stays cached for the rest of
            // the process.
            return SymbolTable();
        }
        return SymbolTable::parse(QString::fromUtf8(file.readAll()));
    }();
    return table;
}

QString Symbols::fontFamily() const { return loadedFamily(); }

QString Symbols::glyph(const QString &name) const { return table().glyph(name).text; }

QString Symbols::circledLetter(const QString &name) const
{
    const QChar letter = SymbolTable::circledLetter(name);
    // A null character means the name is not a circled letter, which comes out as empty text.
    return letter.isNull() ? QString() : QString(letter);
}

bool Symbols::isKnown(const QString &name) const { return table().glyph(name).known; }

QStringList Symbols::names() const { return table().names(); }

bool Symbols::fontHasGlyph(const QString &name) const
{
    const QString text = glyph(name);
    if (text.isEmpty())
        return false;
    QFont font(loadedFamily());
    const QFontMetricsF metrics(font);
    // Only the first code point is checked; empty text has already returned false above.
    return metrics.inFontUcs4(text.toUcs4().value(0));
}
