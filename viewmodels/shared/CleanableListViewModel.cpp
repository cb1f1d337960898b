#include "viewmodels/shared/CleanableListViewModel.h"

#include "core/platform/Paths.h"

#include <QThreadPool>

CleanableListViewModel::CleanableListViewModel(CleanCategory category, Texts texts, QObject *parent)
    : QObject(parent)
    , m_category(category)
    , m_texts(std::move(texts))
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_exclusions(new ExclusionListWatch(this))
{
    connect(m_exclusions, &ExclusionListWatch::changed, this, &CleanableListViewModel::recheckExclusions);
    connect(m_tracker, &OperationTracker::isScanningChanged, this, [this] {
        emit isScanningChanged();
        updateContentState();
    });
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &CleanableListViewModel::isCleaningChanged);
    connect(this, &CleanableListViewModel::selectionChanged, this, &CleanableListViewModel::selectedSizeChanged);
}

CleanableListViewModel::~CleanableListViewModel()
{
    // A clean-up runs to its end without holding up the window: the engine is let go on a
    // worker, where its destructor stops a scan and waits for the clean-up. The reclaim
    // recorder still holds the clean-up's future and records what it freed.
    if (m_ownEngine && m_tracker->pendingFutures() > 0)
        QThreadPool::globalInstance()->start([engine = std::move(m_ownEngine)]() mutable { engine.reset(); });
}

QString CleanableListViewModel::homePath() const { return m_homePath.isEmpty() ? Paths::homePath() : m_homePath; }

void CleanableListViewModel::setHomePath(const QString &path)
{
    if (path == m_homePath)
        return;
    m_homePath = path;
    // An engine made for the old home goes; the next scan makes one for the new home.
    if (m_tracker->pendingFutures() == 0)
        m_ownEngine.reset();
    emit homePathChanged();
}

void CleanableListViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

void CleanableListViewModel::setLastCleanedBytes(qint64 bytes)
{
    if (bytes == m_lastCleanedBytes)
        return;
    m_lastCleanedBytes = bytes;
    emit lastCleanedBytesChanged();
}

// ---- Filters, sort and derived values

void CleanableListViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
    refreshRows();
}

void CleanableListViewModel::setSortOrderIndex(int order)
{
    if (order == m_sortOrder)
        return;
    m_sortOrder = order;
    emit sortOrderChanged();
    refreshRows();
}

void CleanableListViewModel::setSortOrderTitle(const QString &title)
{
    const int order = int(m_texts.sortOrderTitles.indexOf(title));
    if (order >= 0)
        setSortOrderIndex(order);
}

void CleanableListViewModel::clearFilters()
{
    setSearchText(QString());
    resetView();
}

qint64 CleanableListViewModel::selectedSize() const { return m_targets->selectedSize(m_selection.ids()); }

qint64 CleanableListViewModel::selectedSharedSize() const { return m_targets->selectedSharedSize(m_selection.ids()); }

qint64 CleanableListViewModel::maxSize() const { return m_targets->count() == 0 ? 1 : m_targets->largestSize(); }

qint64 CleanableListViewModel::totalSize() const { return m_targets->totalSize(); }

int CleanableListViewModel::filteredCount() const { return m_targets->listedCount(); }

void CleanableListViewModel::updateContentState()
{
    const ContentState state = ScreenContent::stateFor(isScanning(), m_targets->listedCount(), m_targets->count());
    if (state == m_contentState)
        return;
    m_contentState = state;
    emit contentStateChanged();
}

QString CleanableListViewModel::filteredEmptyDescription() const
{
    return ScreenContent::filteredEmptyDescription(m_searchText, m_texts.filterPhrase);
}

QString CleanableListViewModel::hintText() const
{
    const QString filter = barFilterTitle();
    if (filter.isEmpty())
        return m_texts.unfilteredHint;
    return QStringLiteral("Filtered to %1 • Click bar again to show all").arg(filter);
}

QString CleanableListViewModel::batchCleanTitle() const { return m_texts.batchCleanTitle(m_selection.count()); }

// ---- List and selection

void CleanableListViewModel::targetsReplaced(bool scanned)
{
    bool selectionChanged = false;
    if (scanned) {
        // The ids are new with every scan: the automatic selection over the new list replaces
        // the old one, so nothing selected before can stay selected without a row. The rows
        // read it as they come in.
        selectionChanged = m_selection.replace(automaticSelection());
        m_targets->showSelection(m_selection.ids());
    }
    m_targets->showMaxSize(maxSize());
    emit scannedChanged();
    // A clean-up that leaves a row smaller changes the total without touching the selection.
    emit selectedSizeChanged();
    refreshRows();
    if (selectionChanged)
        emit this->selectionChanged();
}

void CleanableListViewModel::refreshRows()
{
    showRows();
    emit filteredChanged();
    updateContentState();
}

void CleanableListViewModel::selectionUpdated(bool changed)
{
    if (!changed)
        return;
    m_targets->showSelection(m_selection.ids());
    emit selectionChanged();
}

void CleanableListViewModel::select(const QSet<QUuid> &ids, bool selected)
{
    const auto idOf = [](const QUuid &id) { return id; };
    selectionUpdated(selected ? m_selection.insertAll(ids, idOf) : m_selection.removeAll(ids, idOf));
}

void CleanableListViewModel::replaceSelection(QSet<QUuid> ids) { selectionUpdated(m_selection.replace(std::move(ids))); }

void CleanableListViewModel::selectAllFiltered() { select(m_targets->listedIDs(), true); }

void CleanableListViewModel::deselectAll() { select(m_targets->listedIDs(), false); }

void CleanableListViewModel::toggleSelection(const QString &id) { toggleSelection(QUuid::fromString(id)); }

void CleanableListViewModel::toggleSelection(const QUuid &id)
{
    if (id.isNull() || !m_targets->contains(id))
        return;
    selectionUpdated(m_selection.toggle(id));
}

// ---- Scans and clean-ups

void CleanableListViewModel::scan(OperationTracker::CleanupHold hold, std::function<void()> ended)
{
    scanStarting();
    m_targets->scan(*m_tracker, std::move(hold), std::move(ended));
}

void CleanableListViewModel::recheckExclusions()
{
    m_targets->dropExcluded();
    m_targets->measureExcludedAgain();
}

void CleanableListViewModel::cleanSelected()
{
    m_tracker->cleanRecorded(m_recorder, m_category, m_targets->clean(m_selection.ids()),
                             [this](std::optional<RemovalResult> result, OperationTracker::CleanupHold hold) {
                                 finishCleanSelected(result, std::move(hold));
                             });
}

void CleanableListViewModel::finishCleanSelected(const std::optional<RemovalResult> &result, OperationTracker::CleanupHold hold)
{
    if (!result) {
        emit cleanupFailed();
        return;
    }
    setLastCleanedBytes(result->bytesFreed);
    m_report->report(*result);
    // The clean-up counts until its rescan has ended.
    const qint64 bytes = result->bytesFreed;
    scan(std::move(hold), [this, bytes] { emit selectedCleaned(bytes); });
}
