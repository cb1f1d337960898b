#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The access keys of menu titles and entries, written as desktop programs write them: "&File"
// answers to Alt+F and shows its F underlined; "&&" is an ampersand. Stateless.
class AccessKeys : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit AccessKeys(QObject *parent = nullptr);

    // The key's letter, upper case ("F" for "&File"); empty for a text without one.
    Q_INVOKABLE static QString key(const QString &text);
    // The text as read, without its marks ("Privacy & Security" for "Privacy && Security").
    Q_INVOKABLE static QString plain(const QString &text);
    // The text as shown: styled text with the key's letter underlined, the rest escaped.
    Q_INVOKABLE static QString styled(const QString &text);
};
