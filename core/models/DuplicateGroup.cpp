/*
 * Builds duplicate groups with a fresh id, finds a group's per-file detection record by file id,
 * and maps keep strategies to and from their display text. One table, kRows, serves all three
 * mappings: it fixes the order of allCases, supplies rawValue and fromRawValue, and feeds the
 * strategy hash.
 */
#include "core/models/DuplicateGroup.h"

#include <QHashFunctions>

// Each construction draws a new random id, so two groups built from the same hash and files are
// still distinct.
DuplicateGroup::DuplicateGroup(QString hash, qint64 fileSize, QList<FileItem> files)
    : id(QUuid::createUuid()), hash(std::move(hash)), fileSize(fileSize), files(std::move(files))
{
}

std::optional<FileIdentity> DuplicateGroup::scannedIdentity(const QUuid &fileID) const
{
    const ScannedFile *scanned = scannedFile(fileID);
    return scanned ? std::optional<FileIdentity>(scanned->identity) : std::nullopt;
}

// A linear search that returns the first record with that id, or null; the pointer points into
// scannedFiles and lasts only until that list changes.
const DuplicateGroup::ScannedFile *DuplicateGroup::scannedFile(const QUuid &fileID) const
{
    for (const ScannedFile &scanned : scannedFiles) {
        if (scanned.fileID == fileID)
            return &scanned;
    }
    return nullptr;
}

namespace DuplicateKeepStrategies {
namespace {

struct Row {
    DuplicateKeepStrategy strategy;
    const char *raw;
};

constexpr Row kRows[] = {
    {DuplicateKeepStrategy::keepNewest, "Keep Newest"},
    {DuplicateKeepStrategy::keepOldest, "Keep Oldest"},
    {DuplicateKeepStrategy::keepFirst, "Keep First Found"},
    {DuplicateKeepStrategy::manual, "Manual Selection"},
};

} // namespace

const QList<DuplicateKeepStrategy> &allCases()
{
    static const QList<DuplicateKeepStrategy> cases = [] {
        QList<DuplicateKeepStrategy> list;
        for (const auto &row : kRows)
            list.append(row.strategy);
        return list;
    }();
    return cases;
}

QString rawValue(DuplicateKeepStrategy strategy)
{
    for (const auto &row : kRows) {
        if (row.strategy == strategy)
            return QString::fromLatin1(row.raw);
    }
    return {};
}

// Exact, case-sensitive match against the table text: "Keep Newest" gives keepNewest, "keep
// newest" gives nothing.
std::optional<DuplicateKeepStrategy> fromRawValue(const QString &raw)
{
    for (const auto &row : kRows) {
        if (raw == QLatin1String(row.raw))
            return row.strategy;
    }
    return std::nullopt;
}

} // namespace DuplicateKeepStrategies

size_t qHash(DuplicateKeepStrategy strategy, size_t seed) noexcept
{
    return qHash(DuplicateKeepStrategies::rawValue(strategy), seed);
}
