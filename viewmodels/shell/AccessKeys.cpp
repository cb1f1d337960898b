/*
 * Reads the ampersand marks of menu texts: keyAt finds the first single '&', skipping '&&' pairs,
 * and the letter after it is the key; key upper-cases that letter, plain drops the marks, and
 * styled escapes the text around the underlined letter.
 */
#include "viewmodels/shell/AccessKeys.h"

namespace {

// The position of the key's letter in `text`, or -1.
qsizetype keyAt(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) == u'&') {
            ++i;
            continue;
        }
        // A '&' before a space marks no key and ends the search: "A & B&C" has no key.
        return text.at(i + 1).isSpace() ? -1 : i + 1;
    }
    return -1;
}

} // namespace

AccessKeys::AccessKeys(QObject *parent)
    : QObject(parent)
{
}

QString AccessKeys::key(const QString &text)
{
    const qsizetype at = keyAt(text);
    return at < 0 ? QString() : text.at(at).toUpper();
}

QString AccessKeys::plain(const QString &text)
{
    QString read;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size()) {
            if (text.at(i + 1) == u'&')
                ++i;
            else
                continue;
        }
        read.append(text.at(i));
    }
    return read;
}

QString AccessKeys::styled(const QString &text)
{
    const qsizetype at = keyAt(text);
    if (at < 0)
        return plain(text).toHtmlEscaped();
    // at - 1 is the '&' itself, so the left part ends just before the mark.
    return plain(text.left(at - 1)).toHtmlEscaped() + QStringLiteral("<u>") + QString(text.at(at)).toHtmlEscaped()
           + QStringLiteral("</u>") + plain(text.mid(at + 1)).toHtmlEscaped();
}
