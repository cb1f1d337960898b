#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QUrl>

// File names on this platform are bytes; QString holds text. This is the one place where a
// name crosses between the two, losslessly: a name that is valid UTF-8 converts as UTF-8, and
// each byte of a name that is not (a Latin-1 "caf\xE9.txt" from an old disk or archive) is
// carried as the lone surrogate U+DC00 + byte. No valid UTF-8 text produces such a surrogate, so
// every name converts back to exactly the bytes it came from and never names another file.
// (QFile::encodeName/decodeName replace such bytes by U+FFFD: the name then no longer exists, or
// is a different, valid name.) Everything that hands a path to the system or takes one from it
// goes through these functions, file URLs included.
namespace FileNames {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView path);

// True when the text carries bytes that are not UTF-8.
bool hasRawBytes(QStringView path);

// The form to show: every carried byte written as "\xE9", the rest unchanged.
QString displayName(QStringView path);

// A file URL for the path and back, keeping the bytes (percent-encoded) where QUrl's own
// conversions would replace them.
QUrl toUrl(const QString &path);
QString fromUrl(const QUrl &url);

} // namespace FileNames
