/*
 * Builds the events of a scan stream, one factory per kind, each setting only the field its kind
 * uses and leaving the others at their defaults. The stage table kStages is the single source of
 * stage order and display text. allStages, rawValue and stageFromRawValue all read it, so a new
 * stage needs just one row there.
 */
#include "core/models/ScanProgress.h"

#include <QHashFunctions>

namespace {

struct StageRow {
    ScanProgress::Stage stage;
    const char *raw;
};

// Rows in display order; allStages hands this order on unchanged.
constexpr StageRow kStages[] = {
    {ScanProgress::Stage::enumerating, "Enumerating Files"},
    {ScanProgress::Stage::groupingBySize, "Grouping by Size"},
    {ScanProgress::Stage::partialHashing, "Partial Hashing"},
    {ScanProgress::Stage::fullHashing, "Full Hashing"},
    {ScanProgress::Stage::cloneDetection, "Detecting Copy-on-Write Clones"},
    {ScanProgress::Stage::analyzing, "Analyzing Results"},
};

// Every factory starts from a default event, so the fields of other kinds stay empty.
ScanProgress ofType(ScanProgress::Type type)
{
    ScanProgress event;
    event.type = type;
    return event;
}

} // namespace

ScanProgress ScanProgress::filesDiscovered(QList<FileItem> files)
{
    ScanProgress event = ofType(Type::filesDiscovered);
    event.files = std::move(files);
    return event;
}

ScanProgress ScanProgress::stageChanged(Stage stage)
{
    ScanProgress event = ofType(Type::stageChanged);
    event.stage = stage;
    return event;
}

ScanProgress ScanProgress::currentDirectory(const QString &path)
{
    ScanProgress event = ofType(Type::currentDirectory);
    event.path = path;
    return event;
}

ScanProgress ScanProgress::error(const QString &message)
{
    ScanProgress event = ofType(Type::error);
    event.message = message;
    return event;
}

ScanProgress ScanProgress::completed() { return ofType(Type::completed); }

ScanProgress ScanProgress::cancelled() { return ofType(Type::cancelled); }

const QList<ScanProgress::Stage> &ScanProgress::allStages()
{
    // Built from the table once, on the first call, and shared after that.
    static const QList<Stage> stages = [] {
        QList<Stage> list;
        for (const auto &row : kStages)
            list.append(row.stage);
        return list;
    }();
    return stages;
}

QString ScanProgress::rawValue(Stage stage)
{
    // A stage with no row gives the empty string.
    for (const auto &row : kStages) {
        if (row.stage == stage)
            return QString::fromLatin1(row.raw);
    }
    return {};
}

std::optional<ScanProgress::Stage> ScanProgress::stageFromRawValue(const QString &raw)
{
    for (const auto &row : kStages) {
        // The comparison is exact and case-sensitive: "Full Hashing" gives fullHashing, and "full
        // hashing" gives nullopt.
        if (raw == QLatin1String(row.raw))
            return row.stage;
    }
    return std::nullopt;
}

size_t qHash(ScanProgress::Stage stage, size_t seed) noexcept { return qHash(ScanProgress::rawValue(stage), seed); }
