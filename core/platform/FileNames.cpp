/*
 * Converts file names between the bytes the system uses and QString without losing any byte.
 * decode turns each valid UTF-8 stretch into text and carries every byte that starts no valid
 * sequence as U+DC00 plus that byte. encode, hasRawBytes and displayName recognise carried units
 * by the same test, so a name survives the round trip unchanged. toUrl and fromUrl keep carried
 * bytes percent-encoded inside file URLs. validSequenceLength is the one UTF-8 check behind both
 * decode and isValidUtf8.
 */
#include "core/platform/FileNames.h"

namespace FileNames {

namespace {

// ASCII bytes always form a valid sequence, so only bytes 0x80..0xFF are ever carried, as
// U+DC80..U+DCFF, which is the range isCarriedByte accepts.
constexpr char16_t kEscapeBase = 0xDC00;

bool isCarriedByte(char16_t unit) { return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF; }

// The length of the valid UTF-8 sequence at `at`, or 0 when the byte there does not start one
// (overlong forms, surrogates and code points above U+10FFFF are not valid).
int validSequenceLength(const unsigned char *bytes, qsizetype at, qsizetype size)
{
    const unsigned char lead = bytes[at];
    int length = 0;
    char32_t min = 0;
    char32_t point = 0;
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        min = 0x80;
        point = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        min = 0x800;
        point = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        min = 0x10000;
        point = lead & 0x07;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the data counts as invalid, so a lone lead byte at the end
    // is carried.
    if (at + length > size)
        return 0;
    for (int i = 1; i < length; ++i) {
        const unsigned char next = bytes[at + i];
        if ((next & 0xC0) != 0x80)
            return 0;
        // Example: bytes C3 A9 give length 2 and point 0x03, then (0x03 << 6) | 0x29 = 0xE9, which
        // is at least 0x80, so 2 is returned; the overlong C0 80 gives 0, below min, and is
        // rejected.
        point = (point << 6) | (next & 0x3F);
    }
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF))
        return 0;
    return length;
}

bool isValidUtf8(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype at = 0; at < bytes.size();) {
        const int length = validSequenceLength(data, at, bytes.size());
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

} // namespace

QString decode(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    // Data that is entirely ASCII reads the same as Latin-1, so it skips the per-sequence check.
    while (at < size && data[at] < 0x80)
        ++at;
    if (at == size)
        return QString::fromLatin1(bytes.data(), size);

    // Valid stretches convert as UTF-8; each byte that starts no valid sequence is carried.
    QString text;
    text.reserve(size);
    qsizetype runStart = 0;
    while (at < size) {
        const int length = validSequenceLength(data, at, size);
        if (length > 0) {
            at += length;
            continue;
        }
        // Example "caf\xE9.txt": E9 looks like a 3-byte lead, but '.' is no continuation byte, so
        // "caf" is flushed, U+DCE9 is appended, and ".txt" is flushed after the loop.
        text.append(QString::fromUtf8(bytes.data() + runStart, at - runStart));
        text.append(QChar(char16_t(kEscapeBase + data[at])));
        ++at;
        runStart = at;
    }
    text.append(QString::fromUtf8(bytes.data() + runStart, size - runStart));
    return text;
}

bool hasRawBytes(QStringView path)
{
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        // A carried-range unit right after a high surrogate is the second half of a real surrogate
        // pair, not a byte; encode and displayName use the same test.
        if (isCarriedByte(unit) && (i == 0 || !QChar::isHighSurrogate(path.at(i - 1).unicode())))
            return true;
    }
    return false;
}

QByteArray encode(QStringView path)
{
    if (!hasRawBytes(path))
        return path.toUtf8();
    QByteArray bytes;
    // Each UTF-16 unit turns into at most three UTF-8 bytes.
    bytes.reserve(path.size() * 3);
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (!isCarriedByte(unit) || (i > 0 && QChar::isHighSurrogate(path.at(i - 1).unicode())))
            continue;
        bytes.append(path.mid(runStart, i - runStart).toUtf8());
        bytes.append(char(unit - kEscapeBase));
        runStart = i + 1;
    }
    bytes.append(path.mid(runStart).toUtf8());
    return bytes;
}

QString displayName(QStringView path)
{
    if (!hasRawBytes(path))
        return path.toString();
    QString shown;
    shown.reserve(path.size() + 8);
    for (qsizetype i = 0; i < path.size(); ++i) {
        const char16_t unit = path.at(i).unicode();
        if (isCarriedByte(unit) && (i == 0 || !QChar::isHighSurrogate(path.at(i - 1).unicode())))
            shown.append(QString::asprintf("\\x%02X", unsigned(unit - kEscapeBase)));
        else
            shown.append(QChar(unit));
    }
    return shown;
}

QUrl toUrl(const QString &path)
{
    if (!hasRawBytes(path))
        return QUrl::fromLocalFile(path);
    // Percent-encoded bytes that are not UTF-8 stay encoded inside QUrl.
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    // Percent-encoding every byte except "/" leaves only ASCII, so fromLatin1 loses nothing, and
    // each carried byte becomes %XX of the original byte.
    url.setPath(QString::fromLatin1(encode(path).toPercentEncoding("/")), QUrl::TolerantMode);
    return url;
}

QString fromUrl(const QUrl &url)
{
    const QString local = url.toLocalFile();
    // A URL that is not local, or that names a host, gets Qt's own conversion.
    if (!url.isLocalFile() || !url.host().isEmpty())
        return local;
    // Only a URL that holds bytes that are not UTF-8 needs its encoded form.
    const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    return isValidUtf8(bytes) ? local : decode(bytes);
}

} // namespace FileNames
