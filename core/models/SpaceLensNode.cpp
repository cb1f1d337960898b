/*
 * Gives equality and hashing for the disk explorer's nodes and locations, and the table behind
 * location kinds. Node hashing uses only id and path, matching the node's operator==. kKinds fixes
 * the kinds' section order and header text for allKinds, rawValue and kindFromRawValue.
 */
#include "core/models/SpaceLensNode.h"

#include <QHashFunctions>

bool SpaceLensNode::arrayEquals(const QList<SpaceLensNode> &a, const QList<SpaceLensNode> &b)
{
    // Lists that share one buffer and have the same size are equal without comparing elements;
    // otherwise the elements are compared with each type's operator==.
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    return a == b;
}

size_t qHash(const SpaceLensNode &node, size_t seed) noexcept
{
    // Only the fields operator== compares are hashed, so equal nodes hash equal.
    return qHashMulti(seed, node.id, node.path);
}

namespace {

struct KindRow {
    LensLocation::Kind kind;
    const char *raw;
};

// Rows in section order; the text is the section header.
constexpr KindRow kKinds[] = {
    {LensLocation::Kind::internalDisk, "Disks & Volumes"},
    {LensLocation::Kind::externalDisk, "External Disks"},
    {LensLocation::Kind::quickFolder, "Quick Folders"},
    {LensLocation::Kind::customFolder, "Custom Locations"},
};

} // namespace

const QList<LensLocation::Kind> &LensLocation::allKinds()
{
    static const QList<Kind> kinds = [] {
        QList<Kind> list;
        for (const auto &row : kKinds)
            list.append(row.kind);
        return list;
    }();
    return kinds;
}

QString LensLocation::rawValue(Kind kind)
{
    for (const auto &row : kKinds) {
        if (row.kind == kind)
            return QString::fromLatin1(row.raw);
    }
    return {};
}

std::optional<LensLocation::Kind> LensLocation::kindFromRawValue(const QString &raw)
{
    for (const auto &row : kKinds) {
        if (raw == QLatin1String(row.raw))
            return row.kind;
    }
    return std::nullopt;
}

bool LensLocation::arrayEquals(const QList<LensLocation> &a, const QList<LensLocation> &b)
{
    if (a.constData() == b.constData() && a.size() == b.size())
        return true;
    return a == b;
}

// A kind hashes by its header text, which differs for each kind.
size_t qHash(LensLocation::Kind kind, size_t seed) noexcept { return qHash(LensLocation::rawValue(kind), seed); }

size_t qHash(const LensLocation &location, size_t seed) noexcept
{
    seed = qHashMulti(seed, location.id, location.name, location.path, location.kind, location.icon);
    // A presence marker keeps an absent subtitle apart from an empty one.
    return location.subtitle ? qHashMulti(seed, true, *location.subtitle) : qHash(false, seed);
}
