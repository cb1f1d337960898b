#include "core/platform/PropertyList.h"

#include "core/platform/FileInfo.h"

#include <QTimeZone>
#include <QXmlStreamReader>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <plist/plist.h>

namespace PropertyList {
namespace {

// libplist builds a node for every reference to an object (a binary file whose containers share
// their children expands without bound) and frees its trees recursively (deep nesting overflows
// the stack). Input is therefore measured before libplist sees it: no deeper than kMaxDepth, no
// more than kMaxNodes nodes as libplist would build them. Real property lists are far smaller.
constexpr int kMaxDepth = 256;
constexpr quint64 kMaxNodes = 100'000;

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr qint64 kReferenceDateOffset = 978307200;

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistTree = std::unique_ptr<void, PlistFree>;

// The object graph of a binary property list: its trailer, offset table and the references of
// its containers. Values are left to libplist; this only counts and bounds what it would build.
class BinaryShape
{
public:
    explicit BinaryShape(const QByteArray &bytes)
        : m_data(reinterpret_cast<const uchar *>(bytes.constData()))
        , m_size(quint64(bytes.size()))
    {
    }

    bool withinCaps()
    {
        if (m_size < 8 + 32)
            return false;
        const uchar *trailer = m_data + m_size - 32;
        m_offsetSize = trailer[6];
        m_refSize = trailer[7];
        m_objectCount = readBE(trailer + 8, 8);
        const quint64 top = readBE(trailer + 16, 8);
        m_offsetTable = readBE(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8 || top >= m_objectCount)
            return false;
        if (m_offsetTable >= m_size - 32 || m_objectCount > (m_size - 32 - m_offsetTable) / m_offsetSize)
            return false;
        return visit(top, 0);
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

    bool visit(quint64 ref, int depth)
    {
        if (depth > kMaxDepth || ++m_nodes > kMaxNodes || ref >= m_objectCount)
            return false;
        quint64 offset = readBE(m_data + m_offsetTable + ref * m_offsetSize, m_offsetSize);
        if (offset >= m_size - 32)
            return false;
        const int type = m_data[offset] >> 4;
        if (type != 0xA && type != 0xC && type != 0xD)
            return true;

        quint64 count = 0;
        if (!readLength(offset, count))
            return false;
        // Dictionaries list their keys' references, then their values'.
        const quint64 perEntry = type == 0xD ? 2 : 1;
        if (count > kMaxNodes || !has(offset, count * perEntry * m_refSize))
            return false;
        for (quint64 i = 0; i < count * perEntry; ++i) {
            const quint64 child = readBE(m_data + offset + i * m_refSize, m_refSize);
            if ((type == 0xD && i < count && !isKeyText(child)) || !visit(child, depth + 1))
                return false;
        }
        return true;
    }

    // Reads the length of the object whose marker is at `offset` (its low nibble, or an integer
    // object after the marker) and leaves `offset` at the object's contents.
    bool readLength(quint64 &offset, quint64 &count) const
    {
        count = m_data[offset] & 0x0F;
        ++offset;
        if (count != 0x0F)
            return true;
        if (!has(offset, 1) || (m_data[offset] & 0xF0) != 0x10)
            return false;
        const int bytes = 1 << (m_data[offset] & 0x0F);
        if (bytes > 8 || !has(offset + 1, quint64(bytes)))
            return false;
        count = readBE(m_data + offset + 1, bytes);
        offset += 1 + quint64(bytes);
        return true;
    }

    // A dictionary key must be a string without a NUL character: libplist asserts (aborting the
    // process) on a key whose text is shorter than its length.
    bool isKeyText(quint64 ref) const
    {
        if (ref >= m_objectCount)
            return false;
        quint64 offset = readBE(m_data + m_offsetTable + ref * m_offsetSize, m_offsetSize);
        if (offset >= m_size - 32)
            return false;
        const int type = m_data[offset] >> 4;
        quint64 count = 0;
        if ((type != 0x5 && type != 0x6) || !readLength(offset, count))
            return false;
        const quint64 unit = type == 0x6 ? 2 : 1;
        if (count > m_size || !has(offset, count * unit))
            return false;
        for (quint64 i = 0; i < count; ++i) {
            if (readBE(m_data + offset + i * unit, int(unit)) == 0)
                return false;
        }
        return true;
    }

    const uchar *m_data;
    quint64 m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_offsetTable = 0;
    quint64 m_nodes = 0;
};

// Well-formed XML within the caps, by Qt's reader; the property-list structure is libplist's.
bool xmlWithinCaps(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    int depth = 0;
    quint64 elements = 0;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            // <plist> is level 1 and the top value level 2; the binary walk counts the top as 0.
            if (++depth > kMaxDepth + 2 || ++elements > kMaxNodes)
                return false;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    return !xml.hasError();
}

QVariant toVariant(plist_t node, int depth)
{
    if (depth > kMaxDepth)
        return {};
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return value != 0;
    }
    case PLIST_UINT: {
        // Eight-byte integers are signed in property lists; larger ones keep their low 64 bits.
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        return qint64(value);
    }
    case PLIST_UID: {
        uint64_t value = 0;
        plist_get_uid_val(node, &value);
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING: {
        uint64_t length = 0;
        const char *text = plist_get_string_ptr(node, &length);
        if (!text || length > quint64(std::numeric_limits<qsizetype>::max()))
            return {};
        return QString::fromUtf8(text, qsizetype(length));
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        return QDateTime::fromMSecsSinceEpoch((qint64(seconds) + kReferenceDateOffset) * 1000 + microseconds / 1000,
                                              QTimeZone::utc());
    }
    case PLIST_DATA: {
        uint64_t length = 0;
        const char *bytes = plist_get_data_ptr(node, &length);
        if (length > quint64(std::numeric_limits<qsizetype>::max()))
            return {};
        return QByteArray(bytes, qsizetype(length));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(qsizetype(count));
        for (uint32_t i = 0; i < count; ++i) {
            QVariant value = toVariant(plist_array_get_item(node, i), depth + 1);
            if (!value.isValid())
                return {};
            list.append(std::move(value));
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter iter = nullptr;
        plist_dict_new_iter(node, &iter);
        if (!iter)
            return {};
        bool ok = true;
        while (ok) {
            char *key = nullptr;
            plist_t item = nullptr;
            plist_dict_next_item(node, iter, &key, &item);
            if (!item) {
                std::free(key);
                break;
            }
            QVariant value = toVariant(item, depth + 1);
            ok = value.isValid() && key;
            if (ok)
                map.insert(QString::fromUtf8(key), std::move(value));
            std::free(key);
        }
        std::free(iter);
        return ok ? QVariant(map) : QVariant();
    }
    default:
        return {};
    }
}

} // namespace

QVariant parse(const QByteArray &bytes)
{
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return {};
    const auto length = uint32_t(bytes.size());
    const bool binary = plist_is_binary(bytes.constData(), length) != 0;
    if (binary ? !BinaryShape(bytes).withinCaps() : !xmlWithinCaps(bytes))
        return {};
    plist_t root = nullptr;
    if (binary)
        plist_from_bin(bytes.constData(), length, &root);
    else
        plist_from_xml(bytes.constData(), length, &root);
    const PlistTree tree(root);
    return root ? toVariant(root, 0) : QVariant();
}

QVariant readFile(const QString &path, qint64 maxBytes)
{
    // Only a regular file is read: a FIFO in a bundle must not hang the scan that reads it.
    const std::optional<QByteArray> bytes = FileInfo::readSmallRegularFile(path, maxBytes);
    return bytes ? parse(*bytes) : QVariant();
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
