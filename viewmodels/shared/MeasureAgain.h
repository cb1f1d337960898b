#pragma once

#include "core/platform/Paths.h"
#include "core/services/ExclusionManager.h"
#include "core/services/FileMeasurement.h"
#include "core/services/FutureResult.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <functional>
#include <optional>

// Keeps a screen's rows (records with `id`, `path` (or `path()`), `size`, `sharedFiles` and
// `excludedInside`; `run` needs no `sharedFiles`) true to the exclusion list: a row measured while the list held other folders inside it than it
// holds now is measured again by its engine, off the main thread, and the figures that come back
// replace its own; a row left with nothing to free then goes, as a rescan would leave it out.
// Only the latest measurement asked for a row counts. Main thread only; owned by the screen
// that passes itself as the context.
template <typename Row>
class MeasureAgain
{
public:
    using Measure = std::function<QFuture<QList<Row>>(const QList<Row> &)>;

    // Asks `measure` (nothing when empty) for the rows whose exclusions have changed since they
    // were measured; `apply(measured)` follows on `context`'s thread with those rows whose latest
    // asking this was, unless `context` has gone.
    template <typename Apply>
    void run(QObject *context, const QList<Row> &rows, const Measure &measure, Apply apply)
    {
        if (!measure)
            return;
        const QList<Row> changed = stale(rows);
        if (changed.isEmpty())
            return;
        const quint64 generation = ++m_generation;
        for (const Row &row : changed)
            m_asked.insert(row.id, generation);
        FutureResult::whenFinished(context, measure(changed),
                                   [this, generation, apply = std::move(apply)](std::optional<QList<Row>> measured) {
                                       QList<Row> latest;
                                       for (const Row &row : measured.value_or(QList<Row>{})) {
                                           if (m_asked.value(row.id) == generation)
                                               latest.append(row);
                                       }
                                       m_asked.removeIf([generation](const auto &asked) { return asked.value() == generation; });
                                       if (!latest.isEmpty())
                                           apply(latest);
                                   });
    }

    // `measure(rows)`, or a future with nothing to give when there is no `measure`.
    static QFuture<QList<Row>> ask(const Measure &measure, const QList<Row> &rows)
    {
        return measure ? measure(rows) : QFuture<QList<Row>>();
    }

    // `rows` with the figures of `measured` given to the rows of the same id, and without those
    // of them left with nothing to free; absent when `rows` holds none of them any more (a scan
    // has replaced them).
    static std::optional<QList<Row>> merged(QList<Row> rows, const QList<Row> &measured)
    {
        QSet<QUuid> emptied;
        bool found = false;
        for (Row &row : rows) {
            for (const Row &again : measured) {
                if (again.id != row.id)
                    continue;
                found = true;
                row.size = again.size;
                row.sharedFiles = again.sharedFiles;
                row.excludedInside = again.excludedInside;
                if (FileMeasurement::hasNothingToFree(row))
                    emptied.insert(row.id);
            }
        }
        if (!found)
            return std::nullopt;
        rows.removeIf([&emptied](const Row &row) { return emptied.contains(row.id); });
        return rows;
    }

private:
    static QString pathOf(const Row &row)
    {
        if constexpr (requires { row.path(); })
            return row.path();
        else
            return row.path;
    }

    // The rows whose measurement left out other exclusions than the list holds inside them now.
    static QList<Row> stale(const QList<Row> &rows)
    {
        const QStringList entries = ExclusionManager::shared().exclusionSnapshot();
        QList<Row> changed;
        for (const Row &row : rows) {
            if (ExclusionManager::entriesInside(entries, Paths::standardizedPath(pathOf(row))) != row.excludedInside)
                changed.append(row);
        }
        return changed;
    }

    QHash<QUuid, quint64> m_asked; // each row being measured again: the latest asking's number
    quint64 m_generation = 0;
};
