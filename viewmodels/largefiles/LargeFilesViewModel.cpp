/*
 * Drives the Large & Old Files screen by scanning roots on a worker and keeping every found file
 * in m_allFiles. The row model is rebuilt through LargeFiles::filtered whenever a criterion, the
 * file list or a move changes it. Scans and moves go through operations(), whose default functions
 * can be replaced with setOperations. Their results come back through m_tracker callbacks to
 * applyScan and applyTrash. The selection is kept by file id over all files, not just the filtered
 * rows, and selectionUpdated pushes it to the row model.
 */
#include "viewmodels/largefiles/LargeFilesViewModel.h"

#include "core/engines/DirectoryCrawler.h"
#include "core/platform/Paths.h"
#include "core/services/TrashMove.h"
#include "viewmodels/largefiles/LargeFilePresentation.h"

#include <QPromise>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

using LargeFiles::LargeFile;

namespace {

// Given to the selection helpers so they key rows by file id.
const QUuid &idOf(const LargeFile &file) { return file.item.id; }

} // namespace

LargeFilesViewModel::LargeFilesViewModel(QObject *parent)
    : QObject(parent)
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_rows(new LargeFileListModel(this))
{
    m_report->setMovesToTrash(true);
    // The content state depends on isScanning, so it is recomputed whenever scanning starts or
    // stops.
    connect(m_tracker, &OperationTracker::isScanningChanged, this, [this] {
        emit isScanningChanged();
        updateContentState();
    });
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &LargeFilesViewModel::isCleaningChanged);
}

// A running move to the Trash finishes on its worker (its files go whether or not anyone is
// left to show it); a running scan has nobody left to report to and stops.
LargeFilesViewModel::~LargeFilesViewModel() { m_latestScan.cancel(); }

// Runs on a worker, with roots captured by value. Cancelling the returned future makes stopped()
// true. That is checked between roots, handed to the crawler, and checked again before preparing,
// so a cancelled scan adds no result.
QFuture<QList<LargeFile>> LargeFilesViewModel::scanForLargeFiles(const QStringList &roots)
{
    return QtConcurrent::run([roots](QPromise<QList<LargeFile>> &promise) {
        const auto stopped = [&promise] { return promise.isCanceled(); };
        QList<FileItem> large;
        for (const QString &root : roots) {
            if (stopped())
                return;
            // Each walk's batch goes as soon as its large files are taken out of it. The large
            // ones keep which file the walk saw: a move takes only that file.
            for (const FileItem &item : DirectoryCrawler::crawlRoot(root, stopped, 0, LargeFiles::threshold)) {
                // Only files strictly above the threshold are kept, so a file of exactly
                // 50'000'000 bytes is never listed.
                if (item.size > LargeFiles::threshold)
                    large.append(item);
            }
        }
        if (stopped())
            return;
        // Collation and the stat calls run here on the worker, off the main thread.
        QList<LargeFile> prepared = LargeFiles::prepare(large);
        LargeFiles::recordNames(prepared);
        promise.addResult(std::move(prepared));
    });
}

QStringList LargeFilesViewModel::standardRoots()
{
    QStringList roots;
    for (const Paths::StandardFolder folder : {Paths::StandardFolder::downloads, Paths::StandardFolder::documents,
                                               Paths::StandardFolder::desktop, Paths::StandardFolder::pictures}) {
        const QString path = Paths::standardFolder(folder);
        // A standard folder with an empty path is skipped rather than scanned.
        if (!path.isEmpty())
            roots.append(path);
    }
    return roots;
}

void LargeFilesViewModel::setScanRoots(const QStringList &roots)
{
    if (roots == m_scanRoots)
        return;
    m_scanRoots = roots;
    emit scanRootsChanged();
}

void LargeFilesViewModel::setOperations(Operations operations) { m_operations = std::move(operations); }

void LargeFilesViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

LargeFilesViewModel::Operations &LargeFilesViewModel::operations()
{
    // Fills in only the missing functions, so a caller that set just scan or just trash keeps its
    // own and gets the default for the other.
    if (!m_operations.scan)
        m_operations.scan = &LargeFilesViewModel::scanForLargeFiles;
    if (!m_operations.trash) {
        m_operations.trash = [](const QList<FileItem> &files) {
            // files is captured by value, so the move works on its own copy.
            return QtConcurrent::run([files] { return TrashMove::moveFiles(files); });
        };
    }
    return m_operations;
}

// Uses the clock from the operations when one is set, otherwise the current time.
QDateTime LargeFilesViewModel::now() { return m_operations.now ? m_operations.now() : QDateTime::currentDateTime(); }

// ---- Filters

void LargeFilesViewModel::setSearchText(const QString &text)
{
    // Filters are re-applied even when the text is unchanged, so calling again refreshes the rows.
    // criteriaApplied is sent only on a real change.
    const bool changed = text != m_criteria.searchText;
    if (changed) {
        m_criteria.searchText = text;
        emit searchTextChanged();
    }
    applyFilters();
    if (changed)
        emit criteriaApplied();
}

void LargeFilesViewModel::setSizeFilter(LargeFiles::SizeFilter filter)
{
    const bool changed = filter != m_criteria.size;
    if (changed) {
        m_criteria.size = filter;
        emit sizeFilterChanged();
    }
    applyFilters();
    if (changed)
        emit criteriaApplied();
}

void LargeFilesViewModel::setAgeFilter(LargeFiles::AgeFilter filter)
{
    const bool changed = filter != m_criteria.age;
    if (changed) {
        m_criteria.age = filter;
        emit ageFilterChanged();
    }
    applyFilters();
    if (changed)
        emit criteriaApplied();
}

void LargeFilesViewModel::setKindFilter(LargeFiles::KindFilter filter)
{
    const std::optional<FileItem::Kind> kind = LargeFiles::kind(filter);
    const bool changed = kind != m_criteria.kind;
    if (changed) {
        m_criteria.kind = kind;
        emit kindFilterChanged();
    }
    applyFilters();
    if (changed)
        emit criteriaApplied();
}

void LargeFilesViewModel::setLocationFilter(LargeFiles::LocationFilter filter)
{
    const bool changed = filter != m_criteria.location;
    if (changed) {
        m_criteria.location = filter;
        emit locationFilterChanged();
    }
    applyFilters();
    if (changed)
        emit criteriaApplied();
}

void LargeFilesViewModel::setSortOrder(LargeFiles::SortOrder order)
{
    const bool changed = order != m_criteria.order;
    // Unlike the other setters, sortOrderChanged comes after the rows are re-sorted.
    m_criteria.order = order;
    applyFilters();
    if (changed) {
        emit sortOrderChanged();
        emit criteriaApplied();
    }
}

void LargeFilesViewModel::setSortOrderTitle(const QString &title)
{
    // The titles are the sort orders' raw values; any other string is ignored.
    if (const std::optional<LargeFiles::SortOrder> order = LargeFiles::sortOrderFromRawValue(title))
        setSortOrder(*order);
}

QStringList LargeFilesViewModel::sortOrderTitles()
{
    QStringList titles;
    for (const LargeFiles::SortOrder order : LargeFiles::allSortOrders())
        titles.append(LargeFiles::rawValue(order));
    return titles;
}

QVariantList LargeFilesViewModel::sizeChips()
{
    QVariantList chips;
    // Each chip is a map with the filter value and its label, in the order of allSizeFilters.
    for (const LargeFiles::SizeFilter filter : LargeFiles::allSizeFilters())
        chips.append(QVariantMap{{QStringLiteral("filter"), QVariant::fromValue(filter)},
                                 {QStringLiteral("title"), LargeFiles::rawValue(filter)}});
    return chips;
}

void LargeFilesViewModel::applyFilters()
{
    // Rebuilds the rows from all files every time. currentRowChanged follows because the current
    // row's index can move when rows are hidden or reordered.
    m_rows->setRows(LargeFiles::filtered(m_allFiles, m_criteria, now()));
    emit filteredChanged();
    emit currentRowChanged();
    updateContentState();
}

void LargeFilesViewModel::toggleKindFilter(LargeFiles::KindFilter kind)
{
    // Picking the active kind again clears the kind filter.
    setKindFilter(kindFilter() == kind ? LargeFiles::KindFilter::AllKinds : kind);
}

void LargeFilesViewModel::clearFilters()
{
    // Resets only search, size and kind; age, location and sort order stay. Each setter
    // re-filters, so this runs three filter passes.
    setSearchText(QString());
    setSizeFilter(LargeFiles::SizeFilter::AllSizes);
    setKindFilter(LargeFiles::KindFilter::AllKinds);
}

// ---- Derived values

qint64 LargeFilesViewModel::totalSize() const
{
    // Sums all files, not only the filtered ones.
    qint64 total = 0;
    for (const LargeFile &file : m_allFiles)
        total += file.item.size;
    return total;
}

QList<LargeFile> LargeFilesViewModel::selectedFiles() const
{
    QList<LargeFile> chosen;
    for (const LargeFile &file : m_allFiles) {
        if (m_selection.contains(file.item.id))
            chosen.append(file);
    }
    return chosen;
}

// The bytes freedByMoving reports for the selection, not a plain sum of sizes.
qint64 LargeFilesViewModel::selectedSize() const { return LargeFiles::freedByMoving(selectedFiles()); }

qint64 LargeFilesViewModel::selectedSharedSize() const
{
    qint64 shared = 0;
    LargeFiles::freedByMoving(selectedFiles(), &shared);
    return shared;
}

QVariantList LargeFilesViewModel::kindSliceValues() const
{
    // Clamped to 1 so fraction never divides by zero. For example, a 2 GB slice of an 8 GB total
    // gives 0.25.
    const qint64 total = std::max<qint64>(totalSize(), 1);
    QVariantList values;
    for (const LargeFiles::KindSlice &slice : kindSlices()) {
        values.append(QVariantMap{
            {QStringLiteral("id"), slice.id},
            {QStringLiteral("kind"), QVariant::fromValue(LargeFiles::kindFilterFor(slice.kind))},
            {QStringLiteral("title"), slice.title},
            {QStringLiteral("colorName"), slice.colorName},
            {QStringLiteral("bytes"), QVariant::fromValue<qint64>(slice.bytes)},
            {QStringLiteral("fileCount"), slice.fileCount},
            {QStringLiteral("fraction"), double(slice.bytes) / double(total)},
            {QStringLiteral("shareText"), LargeFilePresentation::sliceShareText(slice.bytes, total, slice.fileCount)},
            {QStringLiteral("helpText"), LargeFilePresentation::sliceHelpText(slice.title, slice.bytes, slice.fileCount)},
        });
    }
    return values;
}

double LargeFilesViewModel::segmentOpacity(const QString &hoveredId, const QString &sliceId, LargeFiles::KindFilter kindFilter)
{
    // An id that doesn't parse as a kind counts as other. An empty hoveredId means no segment is
    // hovered.
    const std::optional<FileItem::Kind> kind = FileKinds::fromRawValue(sliceId);
    return LargeFilePresentation::segmentOpacity(!hoveredId.isEmpty(), hoveredId == sliceId, LargeFiles::kind(kindFilter),
                                                 kind.value_or(FileItem::Kind::other));
}

QString LargeFilesViewModel::filteredEmptyDescription() const
{
    return LargeFilePresentation::filteredEmptyDescription(m_criteria.searchText);
}

QString LargeFilesViewModel::selectionSummary() const
{
    return LargeFilePresentation::selectionSummary(selectedCount(), selectedSize());
}

QString LargeFilesViewModel::trashSheetTitle() const { return LargeFilePresentation::trashSheetTitle(selectedCount()); }

void LargeFilesViewModel::updateContentState()
{
    // The results stay on screen while the filters hide every file (the screen shows the
    // filtered-empty message under the distribution card), so there is no separate state here.
    const ScreenContent::State state = ScreenContent::stateFor(isScanning(), m_allFiles.size(), m_allFiles.size());
    // contentStateChanged is sent only when the state really changes.
    if (state == m_contentState)
        return;
    m_contentState = state;
    emit contentStateChanged();
}

// ---- Selection

void LargeFilesViewModel::selectionUpdated(bool changed)
{
    // Takes whether the selection helper changed anything; when nothing changed, neither the rows
    // nor QML hear of it.
    if (!changed)
        return;
    m_rows->setSelection(m_selection.ids());
    emit selectionChanged();
}

void LargeFilesViewModel::toggleSelection(const QString &id) { toggleSelection(QUuid::fromString(id)); }

void LargeFilesViewModel::toggleSelection(const QUuid &id)
{
    // An unparseable id string becomes a null QUuid and is ignored.
    if (id.isNull())
        return;
    selectionUpdated(m_selection.toggle(id));
}

void LargeFilesViewModel::selectRow(const QString &id, bool toggle, bool extend)
{
    // currentRowChanged is sent even when the selection is unchanged.
    selectionUpdated(m_rowSelection.click(m_selection, m_rows->rows(), idOf, QUuid::fromString(id), toggle, extend));
    emit currentRowChanged();
}

void LargeFilesViewModel::moveCurrentRow(int step, bool extend)
{
    selectionUpdated(m_rowSelection.move(m_selection, m_rows->rows(), idOf, step, extend));
    emit currentRowChanged();
}

int LargeFilesViewModel::currentRow() const { return int(m_rowSelection.currentIndex(m_rows->rows(), idOf)); }

QString LargeFilesViewModel::rowId(int row) const
{
    const QList<LargeFile> &rows = m_rows->rows();
    // An index outside the rows gives an empty string.
    return row >= 0 && row < rows.size() ? rows.at(row).item.id.toString(QUuid::WithoutBraces) : QString();
}

// Adds only the rows the filters show; ids already selected among hidden files stay selected.
void LargeFilesViewModel::selectAllFiltered() { selectionUpdated(m_selection.insertAll(m_rows->rows(), idOf)); }

void LargeFilesViewModel::deselectAll() { selectionUpdated(m_selection.clear()); }

// ---- Scans and moves to the Trash

void LargeFilesViewModel::scanLargeFiles()
{
    // With no roots set, the standard folders that exist are scanned.
    const QStringList roots = m_scanRoots.isEmpty() ? standardRoots() : m_scanRoots;
    // m_latestScan holds only the newest scan, and it is the future the destructor cancels.
    m_latestScan = operations().scan(roots);
    m_tracker->scan(m_latestScan, [this](std::optional<QList<LargeFile>> found) { applyScan(std::move(found)); });
}

void LargeFilesViewModel::setAllFiles(QList<LargeFile> files)
{
    // Sends filesChanged only; callers re-filter with applyFilters themselves.
    m_allFiles = std::move(files);
    emit filesChanged();
}

void LargeFilesViewModel::applyScan(std::optional<QList<LargeFile>> found)
{
    // A scan that gave nothing (stopped, failed) leaves the list as it was.
    if (!found)
        return;
    setAllFiles(std::move(*found));
    // Every walk names its files anew: what was selected before is no longer listed.
    const bool selectionChanged = m_selection.keepListed(m_allFiles, idOf);
    // Pushed to the rows even when unchanged, before the rows themselves are rebuilt.
    m_rows->setSelection(m_selection.ids());
    applyFilters();
    if (selectionChanged)
        emit this->selectionChanged();
}

void LargeFilesViewModel::trashSelectedFiles()
{
    // One move at a time: a request while a move is running is ignored.
    if (isCleaning())
        return;
    QList<FileItem> chosen;
    // Takes every selected file, including ones the filters hide.
    for (const LargeFile &file : std::as_const(m_allFiles)) {
        if (m_selection.contains(file.item.id))
            chosen.append(file.item);
    }
    // The selection goes to the move: what the user selects meanwhile is theirs.
    selectionUpdated(m_selection.clear());
    // With nothing selected, the rows are still refreshed and trashFinished(0) is sent, so the
    // screen completes its flow.
    if (chosen.isEmpty()) {
        applyFilters();
        emit trashFinished(0);
        return;
    }
    m_tracker->cleanFollowed(m_recorder, CleanCategory::largeFiles, operations().trash(chosen), [this, chosen](std::optional<RemovalResult> result) {
        // No result leaves the list as it was and reports the failure.
        if (!result) {
            m_report->reportNoResult(QStringLiteral("Move to Trash"));
            emit trashFailed();
            return;
        }
        applyTrash(*result, chosen);
    });
}

void LargeFilesViewModel::applyTrash(const RemovalResult &result, const QList<FileItem> &moved)
{
    // What is in the Trash, and what another program took first, leaves the list; the report says
    // which was which.
    QSet<QUuid> gone;
    for (const FileItem &file : moved) {
        // A file counts as gone unless the result says it is still at its path.
        if (!result.leftAt(file.path()))
            gone.insert(file.id);
    }
    QList<LargeFile> kept;
    kept.reserve(m_allFiles.size());
    for (const LargeFile &file : std::as_const(m_allFiles)) {
        if (!gone.contains(file.item.id))
            kept.append(file);
    }
    // Replaced only when something left, so filesChanged isn't sent for a move that removed
    // nothing.
    if (kept.size() != m_allFiles.size())
        setAllFiles(std::move(kept));
    // Drops ids of removed files from anything selected during the move.
    selectionUpdated(m_selection.keepListed(m_allFiles, idOf));
    m_report->report(result);
    applyFilters();
    emit trashFinished(result.bytesFreed);
}
