#pragma once

#include "core/services/SymbolTable.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The named symbols for QML: the bundled symbol table and the bundled Material Icons font.
// SymbolImage draws with it. Loaded once per process; main thread only.
class Symbols : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)

public:
    explicit Symbols(QObject *parent = nullptr);

    QString fontFamily() const;

    // The glyph to draw in fontFamily: the table's glyph, or the neutral fallback for an
    // unknown name; empty for a "<letter>.circle" name, which draws circledLetter instead.
    Q_INVOKABLE QString glyph(const QString &name) const;
    Q_INVOKABLE QString circledLetter(const QString &name) const;
    Q_INVOKABLE bool isKnown(const QString &name) const;
    Q_INVOKABLE QStringList names() const;
    // Whether the bundled font really holds the glyph a known name maps to.
    Q_INVOKABLE bool fontHasGlyph(const QString &name) const;

    static const SymbolTable &table();
};
