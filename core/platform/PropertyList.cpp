#include "core/platform/PropertyList.h"

#include <QFile>
#include <QTimeZone>
#include <QXmlStreamReader>
#include <cstring>

namespace PropertyList {
namespace {

constexpr int kMaxDepth = 256;
constexpr quint64 kMaxVisits = 1'000'000;

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr qint64 kReferenceDateOffset = 978307200;

QDateTime fromReferenceSeconds(double seconds)
{
    return QDateTime::fromMSecsSinceEpoch(qint64((seconds + double(kReferenceDateOffset)) * 1000.0), QTimeZone::utc());
}

class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray &bytes)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData()))
        , m_size(quint64(bytes.size()))
    {
    }

    QVariant read()
    {
        if (m_size < 8 + 32 || std::memcmp(m_data, "bplist0", 7) != 0)
            return {};
        const uchar *trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = readBE(trailer + 8, 8);
        const quint64 top = readBE(trailer + 16, 8);
        m_offsetTable = readBE(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || top >= m_objectCount)
            return {};
        if (m_objectCount > m_size || m_offsetTable >= m_size
            || m_objectCount * m_offsetSize > m_size - 32 - m_offsetTable)
            return {};
        bool ok = true;
        QVariant value = object(top, 0, ok);
        return ok ? value : QVariant();
    }

private:
    static quint64 readBE(const uchar *p, int n)
    {
        quint64 v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | p[i];
        return v;
    }

    bool has(quint64 offset, quint64 length) const { return offset <= m_size && length <= m_size - offset; }

    quint64 offsetOf(quint64 ref, bool &ok) const
    {
        if (ref >= m_objectCount) {
            ok = false;
            return 0;
        }
        const quint64 at = m_offsetTable + ref * m_offsetSize;
        const quint64 offset = readBE(m_data + at, m_offsetSize);
        if (offset >= m_size - 32) {
            ok = false;
            return 0;
        }
        return offset;
    }

    // The length of a container or string: the low nibble, or an integer object after the marker.
    quint64 length(quint64 &offset, uchar marker, bool &ok) const
    {
        quint64 count = marker & 0x0F;
        ++offset;
        if (count != 0x0F)
            return count;
        if (!has(offset, 1) || (m_data[offset] & 0xF0) != 0x10) {
            ok = false;
            return 0;
        }
        const int bytes = 1 << (m_data[offset] & 0x0F);
        if (bytes > 8 || !has(offset + 1, quint64(bytes))) {
            ok = false;
            return 0;
        }
        count = readBE(m_data + offset + 1, bytes);
        offset += 1 + quint64(bytes);
        return count;
    }

    QVariant object(quint64 ref, int depth, bool &ok)
    {
        // Shared references can make a small file expand without end; cap the work too.
        if (depth > kMaxDepth || ++m_visits > kMaxVisits) {
            ok = false;
            return {};
        }
        quint64 offset = offsetOf(ref, ok);
        if (!ok)
            return {};
        const uchar marker = m_data[offset];
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08)
                return false;
            if (marker == 0x09)
                return true;
            return {};
        case 0x1: {
            const int bytes = 1 << (marker & 0x0F);
            if (bytes > 16 || !has(offset + 1, quint64(bytes))) {
                ok = false;
                return {};
            }
            // 16-byte integers keep their low 8 bytes; 8-byte ones are signed.
            const uchar *p = m_data + offset + 1 + (bytes > 8 ? bytes - 8 : 0);
            return qint64(readBE(p, std::min(bytes, 8)));
        }
        case 0x2: {
            const int bytes = 1 << (marker & 0x0F);
            if ((bytes != 4 && bytes != 8) || !has(offset + 1, quint64(bytes))) {
                ok = false;
                return {};
            }
            const quint64 bits = readBE(m_data + offset + 1, bytes);
            if (bytes == 4) {
                const quint32 b = quint32(bits);
                float f;
                std::memcpy(&f, &b, 4);
                return double(f);
            }
            double d;
            std::memcpy(&d, &bits, 8);
            return d;
        }
        case 0x3: {
            if (marker != 0x33 || !has(offset + 1, 8)) {
                ok = false;
                return {};
            }
            const quint64 bits = readBE(m_data + offset + 1, 8);
            double d;
            std::memcpy(&d, &bits, 8);
            return fromReferenceSeconds(d);
        }
        case 0x4: {
            const quint64 n = length(offset, marker, ok);
            if (!ok || !has(offset, n)) {
                ok = false;
                return {};
            }
            return QByteArray(reinterpret_cast<const char *>(m_data + offset), qsizetype(n));
        }
        case 0x5: {
            const quint64 n = length(offset, marker, ok);
            if (!ok || !has(offset, n)) {
                ok = false;
                return {};
            }
            return QString::fromLatin1(reinterpret_cast<const char *>(m_data + offset), qsizetype(n));
        }
        case 0x6: {
            const quint64 n = length(offset, marker, ok);
            if (!ok || n > m_size || !has(offset, n * 2)) {
                ok = false;
                return {};
            }
            QString s(qsizetype(n), Qt::Uninitialized);
            for (quint64 i = 0; i < n; ++i)
                s[qsizetype(i)] = QChar(char16_t(readBE(m_data + offset + i * 2, 2)));
            return s;
        }
        case 0x8: {
            const int bytes = (marker & 0x0F) + 1;
            if (!has(offset + 1, quint64(bytes)) || bytes > 8) {
                ok = false;
                return {};
            }
            return qint64(readBE(m_data + offset + 1, bytes));
        }
        case 0xA:
        case 0xC: {
            const quint64 n = length(offset, marker, ok);
            if (!ok || n > m_objectCount || !has(offset, n * m_refSize)) {
                ok = false;
                return {};
            }
            QVariantList list;
            list.reserve(qsizetype(n));
            for (quint64 i = 0; i < n && ok; ++i)
                list.append(object(readBE(m_data + offset + i * m_refSize, m_refSize), depth + 1, ok));
            return list;
        }
        case 0xD: {
            const quint64 n = length(offset, marker, ok);
            if (!ok || n > m_objectCount || !has(offset, n * 2 * m_refSize)) {
                ok = false;
                return {};
            }
            QVariantMap map;
            for (quint64 i = 0; i < n && ok; ++i) {
                const QVariant key = object(readBE(m_data + offset + i * m_refSize, m_refSize), depth + 1, ok);
                const QVariant value =
                    object(readBE(m_data + offset + (n + i) * m_refSize, m_refSize), depth + 1, ok);
                if (ok && key.typeId() == QMetaType::QString)
                    map.insert(key.toString(), value);
            }
            return map;
        }
        default:
            ok = false;
            return {};
        }
    }

    const uchar *m_data;
    quint64 m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_offsetTable = 0;
    quint64 m_visits = 0;
};

QVariant readXmlValue(QXmlStreamReader &xml, int depth, bool &ok);

// Reads the children of an <array> or <dict>; the reader stands on its start element.
QVariant readXmlContainer(QXmlStreamReader &xml, bool isDict, int depth, bool &ok)
{
    QVariantList list;
    QVariantMap map;
    QString key;
    bool haveKey = false;
    while (ok && xml.readNextStartElement()) {
        if (isDict && xml.name() == QLatin1String("key")) {
            key = xml.readElementText();
            haveKey = true;
            continue;
        }
        const QVariant value = readXmlValue(xml, depth + 1, ok);
        if (isDict) {
            if (!haveKey) {
                ok = false;
                break;
            }
            map.insert(key, value);
            haveKey = false;
        } else {
            list.append(value);
        }
    }
    if (xml.hasError())
        ok = false;
    return isDict ? QVariant(map) : QVariant(list);
}

QVariant readXmlValue(QXmlStreamReader &xml, int depth, bool &ok)
{
    if (depth > kMaxDepth) {
        ok = false;
        return {};
    }
    const auto name = xml.name();
    if (name == QLatin1String("dict"))
        return readXmlContainer(xml, true, depth, ok);
    if (name == QLatin1String("array"))
        return readXmlContainer(xml, false, depth, ok);
    if (name == QLatin1String("true") || name == QLatin1String("false")) {
        const bool value = name == QLatin1String("true");
        xml.skipCurrentElement();
        return value;
    }
    const QString n = name.toString();
    const QString text = xml.readElementText();
    if (n == QLatin1String("string"))
        return text;
    if (n == QLatin1String("integer"))
        return text.trimmed().toLongLong();
    if (n == QLatin1String("real"))
        return text.trimmed().toDouble();
    if (n == QLatin1String("date"))
        return QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (n == QLatin1String("data"))
        return QByteArray::fromBase64(text.toLatin1(), QByteArray::Base64Encoding);
    ok = false;
    return {};
}

QVariant parseXml(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("plist"))
        return {};
    if (!xml.readNextStartElement())
        return {};
    bool ok = true;
    QVariant value = readXmlValue(xml, 0, ok);
    if (!ok || xml.hasError())
        return {};
    return value;
}

} // namespace

QVariant parse(const QByteArray &bytes)
{
    if (bytes.startsWith("bplist"))
        return BinaryReader(bytes).read();
    return parseXml(bytes);
}

QVariant readFile(const QString &path, qint64 maxBytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxBytes)
        return {};
    return parse(file.readAll());
}

QVariantMap bundleInfo(const QString &bundlePath)
{
    for (const char *relative : {"/Contents/Info.plist", "/Info.plist"}) {
        const QVariant value = readFile(bundlePath + QLatin1String(relative));
        if (value.typeId() == QMetaType::QVariantMap)
            return value.toMap();
    }
    return {};
}

} // namespace PropertyList
