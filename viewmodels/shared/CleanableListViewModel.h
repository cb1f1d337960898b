#pragma once

#include "core/models/CleanCategory.h"
#include "core/platform/Paths.h"
#include "core/services/RemovalResult.h"
#include "core/state/DistinctBytes.h"
#include "core/state/ReclaimRecorder.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/ExclusionListWatch.h"
#include "viewmodels/shared/MeasureAgain.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/shared/ScreenContent.h"
#include "viewmodels/shared/SelectionSet.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>

template <typename Row, typename ListModel>
class CleanableTargets;

// What the screens that list cleanable targets (Caches & Junk, Developer) have in common: the
// targets of the last scan, the selection, the search text and the sort order, with what
// follows from them (the selected total, the bar's scale, what the content area shows and the
// texts built from them), and the scans and clean-ups with their report. A screen derives from
// it for its own filters, sections and automatic selection, and holds a CleanableTargets of its
// row type: the half that knows the rows.
//
// Main thread only. Scans and clean-ups follow the shared OperationTracker rules (the latest
// scan wins and a superseded one is cancelled; clean-ups are counted). Every scan replaces the
// selection with the screen's automatic one over the targets it listed, so no id of an earlier
// scan stays selected. Each clean-up's future goes to the reclaim recorder the screen gives
// it, which records what the engine freed also after the screen has closed; what a clean-up
// could not remove stays listed and is shown through `cleanupReport`. A target excluded since
// its scan (in Settings, another window or another instance) leaves the list and the selection
// as a rescan would show it: when the exclusion list changes (ExclusionListWatch), and when the
// screen asks before it builds a confirmation. Then too a target that holds a folder excluded
// (or no longer excluded) since it was measured is measured again (MeasureAgain), so its size,
// the selected total and the confirmation promise what a clean-up will free. Destroying the model lets a running clean-up
// finish off the main thread; a scan stops.
class CleanableListViewModel : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    // The home folder that is scanned: the user's own unless set before the first scan.
    Q_PROPERTY(QString homePath READ homePath WRITE setHomePath NOTIFY homePathChanged)
    // Where clean-ups are handed so that their freed bytes are recorded (App.state.reclaimRecorder).
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    Q_PROPERTY(qint64 lastCleanedBytes READ lastCleanedBytes NOTIFY lastCleanedBytesChanged)
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // The sort order by its menu title (what the sort menu picks).
    Q_PROPERTY(QString sortOrderTitle READ sortOrderTitle WRITE setSortOrderTitle NOTIFY sortOrderChanged)
    Q_PROPERTY(QStringList sortOrderTitles READ sortOrderTitles CONSTANT)
    Q_PROPERTY(int filteredCount READ filteredCount NOTIFY filteredChanged)
    Q_PROPERTY(int selectedCount READ selectedCount NOTIFY selectionChanged)
    // Summed over the rows as they are now: it follows a row's size as well as the selection. A
    // file with names in several selected rows counts once.
    Q_PROPERTY(qint64 selectedSize READ selectedSize NOTIFY selectedSizeChanged)
    // What the selected rows hold of files whose other names lie outside them: left out of
    // selectedSize, since removing these names frees nothing.
    Q_PROPERTY(qint64 selectedSharedSize READ selectedSharedSize NOTIFY selectedSizeChanged)
    Q_PROPERTY(bool hasViewFilters READ hasViewFilters NOTIFY viewFiltersChanged)
    Q_PROPERTY(ScreenContent::State contentState READ contentState NOTIFY contentStateChanged)
    Q_PROPERTY(QString filteredEmptyDescription READ filteredEmptyDescription NOTIFY searchTextChanged)
    Q_PROPERTY(QString batchCleanTitle READ batchCleanTitle NOTIFY selectionChanged)

public:
    // What the screen shows (ScreenContent::stateFor).
    using ContentState = ScreenContent::State;

    ~CleanableListViewModel() override;

    QString homePath() const;
    void setHomePath(const QString &path);
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);

    bool isScanning() const { return m_tracker->isScanning(); }
    bool isCleaning() const { return m_tracker->isCleaning(); }
    qint64 lastCleanedBytes() const { return m_lastCleanedBytes; }
    CleanupReport *cleanupReport() const { return m_report; }

    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    QString sortOrderTitle() const { return m_texts.sortOrderTitles.value(m_sortOrder); }
    // An unknown title changes nothing.
    void setSortOrderTitle(const QString &title);
    QStringList sortOrderTitles() const { return m_texts.sortOrderTitles; }

    const QSet<QUuid> &selectedIDs() const { return m_selection.ids(); }
    int selectedCount() const { return m_selection.count(); }
    qint64 selectedSize() const;
    qint64 selectedSharedSize() const;
    // The largest scanned size, 1 with no targets.
    qint64 maxSize() const;
    qint64 totalSize() const;
    int filteredCount() const;
    virtual bool hasViewFilters() const = 0;
    ContentState contentState() const { return m_contentState; }
    QString filteredEmptyDescription() const;
    // The bar's hint line while no segment is hovered.
    QString hintText() const;
    QString batchCleanTitle() const;

    // Drops the targets that are excluded now, and measures again those with an exclusion inside
    // that their size does not reflect: before a confirmation shows what will go.
    Q_INVOKABLE void recheckExclusions();
    // Cleans every selected target (also those the filters hide), then scans again;
    // selectedCleaned(bytes) follows when the rescan has ended.
    Q_INVOKABLE void cleanSelected();
    Q_INVOKABLE void selectAllFiltered();
    Q_INVOKABLE void deselectAll();
    // Only a listed target's id is toggled.
    Q_INVOKABLE void toggleSelection(const QString &id);
    void toggleSelection(const QUuid &id);
    // "Reset View": the screen's filters off; the search stays.
    Q_INVOKABLE virtual void resetView() = 0;
    // "Clear Filters": the search and the filters off.
    Q_INVOKABLE void clearFilters();

signals:
    void homePathChanged();
    void reclaimRecorderChanged();
    void isScanningChanged();
    void isCleaningChanged();
    void lastCleanedBytesChanged();
    void searchTextChanged();
    void sortOrderChanged();
    // The scanned targets changed: a scan, or a clean-up that took rows away or shrank them.
    void scannedChanged();
    void filteredChanged();
    void selectionChanged();
    void selectedSizeChanged();
    void viewFiltersChanged();
    void contentStateChanged();
    // A batch clean-up ended (after its rescan) with the bytes the engine freed.
    void selectedCleaned(qint64 bytes);
    // A clean-up whose engine gave no result; nothing changed.
    void cleanupFailed();

protected:
    // The words of one screen.
    struct Texts {
        // The sort menu, in the order of the screen's sort orders.
        QStringList sortOrderTitles;
        // How the filtered-empty message names the filters ("selected cache filters").
        QString filterPhrase;
        // The bar's hint while it filters nothing.
        QString unfilteredHint;
        QString (*batchCleanTitle)(int count) = nullptr;
    };

    // The half that knows the rows' type, as this half asks it (CleanableTargets answers).
    class Targets
    {
    public:
        virtual ~Targets() = default;
        virtual qsizetype count() const = 0;
        virtual bool contains(const QUuid &id) const = 0;
        virtual qint64 totalSize() const = 0;
        virtual qint64 largestSize() const = 0;
        virtual qint64 selectedSize(const QSet<QUuid> &selected) const = 0;
        virtual qint64 selectedSharedSize(const QSet<QUuid> &selected) const = 0;
        // The rows the list shows.
        virtual int listedCount() const = 0;
        virtual QSet<QUuid> listedIDs() const = 0;
        virtual void showSelection(const QSet<QUuid> &selected) = 0;
        virtual void showMaxSize(qint64 maxSize) = 0;
        virtual void dropExcluded() = 0;
        virtual void measureExcludedAgain() = 0;
        virtual QFuture<RemovalResult> clean(const QSet<QUuid> &selected) = 0;
        virtual void scan(OperationTracker &tracker, OperationTracker::CleanupHold hold, std::function<void()> ended) = 0;
    };

    CleanableListViewModel(CleanCategory category, Texts texts, QObject *parent);

    int sortOrderIndex() const { return m_sortOrder; }
    void setSortOrderIndex(int order);
    // Sets one of the screen's filters and emits its `changed` signal; the rows follow.
    template <typename Filter, typename Screen>
    void setFilter(Filter &filter, const Filter &value, void (Screen::*changed)())
    {
        if (value == filter)
            return;
        const bool hadFilters = hasViewFilters();
        filter = value;
        emit(static_cast<Screen *>(this)->*changed)();
        if (hadFilters != hasViewFilters())
            emit viewFiltersChanged();
        refreshRows();
    }
    // A bar's segment: filters to `value`, or to nothing when it is the filter already.
    template <typename Filter, typename Screen>
    void toggleFilter(Filter &filter, const Filter &value, void (Screen::*changed)())
    {
        setFilter(filter, filter == value ? Filter{} : value, changed);
    }
    // Starts a scan; after a clean-up it takes over the clean-up's hold.
    void scan(OperationTracker::CleanupHold hold = {}, std::function<void()> ended = {});
    void setLastCleanedBytes(qint64 bytes);
    // Selects (or deselects) `ids`, or makes them the selection.
    void select(const QSet<QUuid> &ids, bool selected);
    void replaceSelection(QSet<QUuid> ids);
    // Lists the rows again after a filter or the sort order changed.
    void refreshRows();
    // The engine the model makes for itself where no operations were put in, for the home
    // folder: it goes when the home folder changes (the next call makes one for the new home),
    // and outlives the model while its work runs.
    template <typename Engine>
    Engine *ownEngine()
    {
        if (!m_ownEngine)
            m_ownEngine = std::make_shared<Engine>(homePath());
        return static_cast<Engine *>(m_ownEngine.get());
    }

    // A section header of the list: its key (a filter value), title, symbol and colour.
    struct Section {
        QVariant key;
        QString title;
        QString symbol;
        QString colorName;
    };

    // The ids a scan selects among the targets it listed.
    virtual QSet<QUuid> automaticSelection() const = 0;
    // Hands the list model the targets that pass the search and the filters, in their order.
    virtual void showRows() = 0;
    // The title of what the bar filters to; empty while it filters nothing.
    virtual QString barFilterTitle() const = 0;
    // Before every scan.
    virtual void scanStarting() {}

private:
    template <typename Row, typename ListModel>
    friend class CleanableTargets;

    void finishCleanSelected(const std::optional<RemovalResult> &result, OperationTracker::CleanupHold hold);
    // The targets changed (the typed half holds them now); `scanned`: they are a scan's.
    void targetsReplaced(bool scanned);
    void selectionUpdated(bool changed);
    void updateContentState();

    CleanCategory m_category;
    Texts m_texts;
    Targets *m_targets = nullptr;
    QString m_homePath;
    std::shared_ptr<void> m_ownEngine;
    QPointer<ReclaimRecorder> m_recorder;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;
    ExclusionListWatch *m_exclusions = nullptr;

    SelectionSet<QUuid> m_selection;
    QString m_searchText;
    int m_sortOrder = 0;
    qint64 m_lastCleanedBytes = 0;
    ContentState m_contentState = ContentState::Empty;
};

// The rows of the last scan of one screen, of its own row type (with an `id`, a `path` and a
// `size`), and the list model that shows them (with `setRows`, `rows`, `setSelection` and
// `setMaxSize`). `scan` and `clean` call the screen's engine.
template <typename Row, typename ListModel>
class CleanableTargets final : public CleanableListViewModel::Targets
{
public:
    using Scan = std::function<QFuture<QList<Row>>()>;
    using Clean = std::function<QFuture<RemovalResult>(const QList<Row> &)>;
    // Measures rows of the last scan again (MeasureAgain); empty: rows are never measured again.
    using Measure = typename MeasureAgain<Row>::Measure;

    CleanableTargets(CleanableListViewModel *owner, ListModel *model, Scan scan, Clean clean, Measure measure = {})
        : m_owner(owner)
        , m_model(model)
        , m_scan(std::move(scan))
        , m_clean(std::move(clean))
        , m_measure(std::move(measure))
    {
        m_owner->m_targets = this;
    }

    const QList<Row> &rows() const { return m_rows; }
    ListModel *model() const { return m_model; }

    std::optional<Row> byID(const QUuid &id) const
    {
        for (const Row &row : m_rows) {
            if (row.id == id)
                return row;
        }
        return std::nullopt;
    }

    // The ids of the scanned rows for which `pick(row)` holds.
    template <typename Pick>
    QSet<QUuid> idsWhere(Pick pick) const
    {
        QSet<QUuid> ids;
        for (const Row &row : m_rows) {
            if (pick(row))
                ids.insert(row.id);
        }
        return ids;
    }
    // The ids of the listed rows for which `pick(row)` holds (a section's buttons).
    template <typename Pick>
    QSet<QUuid> listedWhere(Pick pick) const
    {
        QSet<QUuid> ids;
        for (const Row &row : m_model->rows()) {
            if (pick(row))
                ids.insert(row.id);
        }
        return ids;
    }

    // The sections of the list in `order`, each key that a listed row has (`keyOf(row)`) with
    // the size and count of its rows: [{<keyName>, title, symbol, colorName, size, count}].
    template <typename Key, typename KeyOf, typename Describe>
    QVariantList sectionValues(const QString &keyName, const QList<Key> &order, KeyOf keyOf, Describe describe) const
    {
        QVariantList values;
        for (const Key &key : order) {
            qint64 size = 0;
            int count = 0;
            for (const Row &row : m_model->rows()) {
                if (std::invoke(keyOf, row) == key) {
                    size += row.size;
                    ++count;
                }
            }
            if (count == 0)
                continue;
            const CleanableListViewModel::Section section = describe(key);
            values.append(QVariantMap{
                {keyName, section.key},
                {QStringLiteral("title"), section.title},
                {QStringLiteral("symbol"), section.symbol},
                {QStringLiteral("colorName"), section.colorName},
                {QStringLiteral("size"), QVariant::fromValue<qint64>(size)},
                {QStringLiteral("count"), count},
            });
        }
        return values;
    }
    // A section's buttons: selects (or deselects) the listed rows whose `keyOf(row)` is `key`.
    template <typename Key, typename KeyOf>
    void selectSection(KeyOf keyOf, const Key &key, bool selected)
    {
        m_owner->select(listedWhere([&](const Row &row) { return std::invoke(keyOf, row) == key; }), selected);
    }

    // One row for the screen's sheets: its id, path, size and sharedSize (what it holds of files
    // with names elsewhere) with what `describe(row)` gives, or an empty map when the id names none.
    template <typename Describe>
    QVariantMap sheetValues(const QString &id, Describe describe) const
    {
        const std::optional<Row> found = byID(QUuid::fromString(id));
        if (!found)
            return {};
        QVariantMap values = describe(*found);
        values.insert(QStringLiteral("id"), found->id.toString(QUuid::WithoutBraces));
        values.insert(QStringLiteral("path"), found->path);
        values.insert(QStringLiteral("size"), QVariant::fromValue<qint64>(found->size));
        values.insert(QStringLiteral("sharedSize"), QVariant::fromValue<qint64>(sharedBytes(found->sharedFiles)));
        return values;
    }

    // Cleans the row `id` names, on its own. `finish(target, result)` follows when the engine
    // gave a result, after the report has it; else cleanupFailed().
    template <typename Finish>
    void cleanOne(const QUuid &id, Finish finish)
    {
        const std::optional<Row> target = byID(id);
        if (!target)
            return;
        CleanableListViewModel *owner = m_owner;
        owner->m_tracker->cleanRecorded(owner->m_recorder, owner->m_category, m_clean({*target}),
                                        [owner, target = *target, finish](std::optional<RemovalResult> result) {
                                            if (!result) {
                                                emit owner->cleanupFailed();
                                                return;
                                            }
                                            owner->m_report->report(*result);
                                            finish(target, *result);
                                            // A row the clean-up kept because it is excluded now
                                            // is not offered again.
                                            owner->recheckExclusions();
                                        });
    }
    // After a clean-up: the rows for which `gone(row)` holds go, and so do their selections.
    template <typename Gone>
    void drop(Gone gone)
    {
        QList<Row> kept = m_rows;
        kept.removeIf(gone);
        if (kept.size() != m_rows.size())
            replace(std::move(kept), false);
        m_owner->selectionUpdated(m_owner->m_selection.keepListed(m_rows, [](const Row &row) { return row.id; }));
    }
    // After a clean-up that left items behind: the rows show what is left of them. A row that
    // kept only excluded items (or mount points) has nothing left to free and goes, as a rescan
    // leaves it out.
    void shrink(const RemovalResult &result)
    {
        QList<Row> measured = m_rows;
        bool changed = applyRemainingSizes(measured, result);
        changed |= measured.removeIf([&result](const Row &row) {
                       return result.remainingSizes.value(row.path, -1) == 0 && keptOnlyExcluded(result, row.path);
                   }) > 0;
        if (changed)
            replace(std::move(measured), false);
        m_owner->selectionUpdated(m_owner->m_selection.keepListed(m_rows, [](const Row &row) { return row.id; }));
    }

    qsizetype count() const override { return m_rows.size(); }
    bool contains(const QUuid &id) const override { return byID(id).has_value(); }
    qint64 totalSize() const override { return DistinctBytes::offeredBytes(m_rows); }
    qint64 largestSize() const override
    {
        qint64 largest = 0;
        for (const Row &row : m_rows)
            largest = std::max(largest, row.size);
        return largest;
    }
    qint64 selectedSize(const QSet<QUuid> &selected) const override { return offered(selected).total(); }
    qint64 selectedSharedSize(const QSet<QUuid> &selected) const override { return offered(selected).sharedBytes(); }
    int listedCount() const override { return m_model->count(); }
    QSet<QUuid> listedIDs() const override
    {
        return listedWhere([](const Row &) { return true; });
    }
    void showSelection(const QSet<QUuid> &selected) override { m_model->setSelection(selected); }
    void showMaxSize(qint64 maxSize) override { m_model->setMaxSize(maxSize); }
    void dropExcluded() override
    {
        drop([](const Row &row) { return ExclusionListWatch::isExcluded(row.path); });
    }
    void measureExcludedAgain() override
    {
        m_measureAgain.run(m_owner, m_rows, m_measure, [this](const QList<Row> &measured) {
            std::optional<QList<Row>> rows = MeasureAgain<Row>::merged(m_rows, measured);
            if (!rows)
                return;
            replace(std::move(*rows), false);
            m_owner->selectionUpdated(m_owner->m_selection.keepListed(m_rows, [](const Row &row) { return row.id; }));
        });
    }
    QFuture<RemovalResult> clean(const QSet<QUuid> &selected) override { return m_clean(chosen(selected)); }
    void scan(OperationTracker &tracker, OperationTracker::CleanupHold hold, std::function<void()> ended) override
    {
        tracker.rescan(std::move(hold), m_scan(), [this](std::optional<QList<Row>> found) {
            // A scan that gave nothing (cancelled, failed) leaves the list as it was. What was
            // excluded after the scan listed it is not listed either.
            if (found) {
                found->removeIf([](const Row &row) { return ExclusionListWatch::isExcluded(row.path); });
                replace(std::move(*found), true);
            }
        }, std::move(ended));
    }

private:
    // Whether everything the clean-up left at or inside `path` was kept on purpose: excluded, or
    // a mount point.
    static bool keptOnlyExcluded(const RemovalResult &result, const QString &path)
    {
        return std::all_of(result.failures.cbegin(), result.failures.cend(), [&path](const RemovalFailure &failure) {
            return !Paths::isSameOrInside(failure.path, path) || CleanupReport::isKept(failure);
        });
    }

    QList<Row> chosen(const QSet<QUuid> &selected) const
    {
        QList<Row> rows;
        for (const Row &row : m_rows) {
            if (selected.contains(row.id))
                rows.append(row);
        }
        return rows;
    }
    // The selected rows as one offer: a file with names in several of them counts once.
    DistinctBytes offered(const QSet<QUuid> &selected) const
    {
        DistinctBytes counted;
        counted.addGroup(DistinctBytes::foldersOf(chosen(selected)));
        return counted;
    }

    void replace(QList<Row> rows, bool scanned)
    {
        m_rows = std::move(rows);
        m_owner->targetsReplaced(scanned);
    }

    CleanableListViewModel *m_owner;
    ListModel *m_model;
    Scan m_scan;
    Clean m_clean;
    Measure m_measure;
    MeasureAgain<Row> m_measureAgain;
    QList<Row> m_rows;
};
