/*
 * Backs the duplicates screen. findDuplicates runs the walk and then the detector under one
 * ScanRun promise that OperationTracker watches; when it ends, the groups go to setGroups and
 * DuplicateMarks applies the screen's keep rule to them. Filter and sort changes only rebuild the
 * row model, while mark changes re-notify its rows. trashSelectedDuplicates builds a GroupMove for
 * each group with marks and runs the moves off the main thread, then applyMoves prunes the groups
 * and records why copies stayed. A scan is refused while a move runs, and a move is refused while
 * the tracker is busy.
 */
#include "viewmodels/duplicates/DuplicatesViewModel.h"

#include "core/engines/DirectoryCrawler.h"
#include "core/engines/DuplicateDetector.h"
#include "core/platform/FileNames.h"
#include "core/platform/Paths.h"
#include "core/services/ByteFormatter.h"
#include "core/services/FutureResult.h"

#include <QLocale>
#include <QPromise>
#include <QThreadPool>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

// One scan: the walk, then the detection over the candidates it gave, as one future of the
// groups found. Cancelling it cancels the step it is on.
struct DuplicatesViewModel::ScanRun {
    // The future the tracker watches. It stays unfinished across both steps and carries the groups
    // once, at the end.
    QPromise<QList<DuplicateGroup>> promise;
    // The step running now: the walk first, then the detector. It is replaced when detection
    // starts, so cancel reaches whichever step is live.
    QFuture<ScanProgress> step;
    // Candidates gathered from the walk's batches; they are handed to the detector and the list is
    // emptied then.
    QList<FileItem> candidates;
    // Set when the detector reports completion; without it the scan yields no groups.
    bool completed = false;

    // Cancelling the promise's future is what the later callbacks see through
    // promise.isCanceled().
    void cancel()
    {
        promise.future().cancel();
        step.cancel();
    }
};

namespace {

// Ids as the QML side sees them, without braces; the QString overloads parse them back with
// QUuid::fromString.
QString idText(const QUuid &id) { return id.toString(QUuid::WithoutBraces); }

} // namespace

DuplicatesViewModel::DuplicatesViewModel(QObject *parent)
    : QObject(parent)
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_scanDirectories(standardScanDirectories())
    , m_rows(new DuplicateGroupListModel(this))
{
    m_report->setMovesToTrash(true);
    // The row model asks for a group's file rows through this callback, so marks are read when the
    // rows are built.
    m_rows->setFileRows([this](const DuplicateGroup &group) { return fileRows(group); });
    // stageProgress and the content state both depend on isScanning, so they are announced again
    // with it.
    connect(m_tracker, &OperationTracker::isScanningChanged, this, [this] {
        emit isScanningChanged();
        emit stageProgressChanged();
        updateContentState();
    });
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &DuplicatesViewModel::isMovingChanged);
}

DuplicatesViewModel::~DuplicatesViewModel()
{
    // Leaving the screen stops its scan. The engines stop what they still run and wait for it
    // in their destructors: that happens on a worker so the window is not held up.
    cancelScan();
    // Only engines made by operations() exist here; injected operations leave both empty.
    if (m_crawler || m_detector) {
        // The task takes the references this object holds, so the engines are destroyed on a pool
        // thread, the detector before the crawler.
        QThreadPool::globalInstance()->start([crawler = std::move(m_crawler), detector = std::move(m_detector)]() mutable {
            detector.reset();
            crawler.reset();
        });
    }
}

QStringList DuplicatesViewModel::standardScanDirectories()
{
    QStringList directories;
    for (const Paths::StandardFolder folder : {Paths::StandardFolder::downloads, Paths::StandardFolder::documents,
                                               Paths::StandardFolder::desktop, Paths::StandardFolder::pictures}) {
        const QString path = Paths::standardFolder(folder);
        // A standard folder the platform cannot name is skipped rather than scanned as an empty
        // path.
        if (!path.isEmpty())
            directories.append(path);
    }
    return directories;
}

// Once operations are set, operations() uses them and creates no engines.
void DuplicatesViewModel::setOperations(Operations operations) { m_operations = std::move(operations); }

void DuplicatesViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

DuplicatesViewModel::Operations &DuplicatesViewModel::operations()
{
    // Created on first use. The lambdas hold raw pointers to the engines, which m_crawler and
    // m_detector own until the destructor hands them off.
    if (!m_operations) {
        m_crawler = std::make_shared<DirectoryCrawler>();
        m_detector = std::make_shared<DuplicateDetector>();
        DirectoryCrawler *crawler = m_crawler.get();
        DuplicateDetector *detector = m_detector.get();
        m_operations = Operations{
            [crawler](const QStringList &roots) { return crawler->crawl(roots); },
            [detector](const QList<FileItem> &files) { return detector->detectDuplicates(files); },
            [detector] { return detector->finalResults(); },
            [](const QList<DuplicateMoves::GroupMove> &moves) {
                return QtConcurrent::run([moves] { return DuplicateMoves::moveToTrash(moves); });
            },
        };
    }
    return *m_operations;
}

std::optional<FileItem::Kind> DuplicatesViewModel::kind(KindFilter filter)
{
    if (filter == KindFilter::AllKinds)
        return std::nullopt;
    // Every KindFilter other than AllKinds stands one above its kind, so KindFilter value 3 is
    // FileItem::Kind 2; kindFilterFor below does the reverse.
    return FileItem::Kind(int(filter) - 1);
}

DuplicatesViewModel::KindFilter DuplicatesViewModel::kindFilterFor(std::optional<FileItem::Kind> kind)
{
    return kind ? KindFilter(int(*kind) + 1) : KindFilter::AllKinds;
}

void DuplicatesViewModel::setScanDirectories(const QStringList &directories)
{
    if (directories == m_scanDirectories)
        return;
    m_scanDirectories = directories;
    emit scanDirectoriesChanged();
}

// ---- Stage

std::optional<double> DuplicatesViewModel::stageProgressValue() const
{
    // The bar shows no fraction outside a scan or before its first stage, while the description
    // below still needs only a stage.
    if (!isScanning() || !m_currentStage)
        return std::nullopt;
    return DuplicatePresentation::stageFraction(*m_currentStage);
}

std::optional<QString> DuplicatesViewModel::stageDescriptionValue() const
{
    if (!m_currentStage)
        return std::nullopt;
    return DuplicatePresentation::stageDescription(*m_currentStage);
}

QVariant DuplicatesViewModel::stageProgress() const
{
    const std::optional<double> progress = stageProgressValue();
    // An invalid QVariant tells the view there is no value.
    return progress ? QVariant(*progress) : QVariant();
}

void DuplicatesViewModel::setCurrentStage(std::optional<ScanProgress::Stage> stage)
{
    if (stage == m_currentStage)
        return;
    m_currentStage = stage;
    emit currentStageChanged();
    emit stageProgressChanged();
}

void DuplicatesViewModel::setHasScanned(bool scanned)
{
    if (scanned == m_hasScanned)
        return;
    m_hasScanned = scanned;
    emit hasScannedChanged();
}

// ---- Filters and sort

void DuplicatesViewModel::setKeepStrategy(KeepStrategy keep)
{
    // Compares the converted rule, so choosing the active rule again emits nothing.
    if (strategy(keep) == m_marks.strategy())
        return;
    // This only unmarks the copies the new rule keeps; marking the others is applyKeepStrategy's
    // work.
    m_marks.setStrategy(m_groups, strategy(keep));
    emit keepStrategyChanged();
    // The copy each group keeps may be another one now.
    allMarksChanged();
}

QStringList DuplicatesViewModel::keepStrategyTitles()
{
    QStringList titles;
    for (const DuplicateKeepStrategy s : DuplicateKeepStrategies::allCases())
        titles.append(DuplicateKeepStrategies::rawValue(s));
    return titles;
}

void DuplicatesViewModel::setSearchText(const QString &text)
{
    if (text == m_filters.searchText)
        return;
    m_filters.searchText = text;
    emit searchTextChanged();
    refreshRows();
}

void DuplicatesViewModel::setKindFilterValue(std::optional<FileItem::Kind> kind)
{
    if (kind == m_filters.kind)
        return;
    m_filters.kind = kind;
    emit kindFilterChanged();
    refreshRows();
}

QString DuplicatesViewModel::kindFilterTitle() const { return m_filters.kind ? FileKinds::title(*m_filters.kind) : QString(); }

QString DuplicatesViewModel::kindFilterColor() const
{
    return m_filters.kind ? FileKinds::colorName(*m_filters.kind) : QStringLiteral("secondary");
}

void DuplicatesViewModel::setLocationFilter(LocationFilter filter)
{
    // The screen's LocationFilter and SortOrder are cast by number onto DuplicatePresentation's
    // enums, so their values must match.
    const auto location = DuplicatePresentation::LocationFilter(int(filter));
    if (location == m_filters.location)
        return;
    m_filters.location = location;
    emit locationFilterChanged();
    refreshRows();
}

void DuplicatesViewModel::setSortOrder(SortOrder order)
{
    const auto value = DuplicatePresentation::SortOrder(int(order));
    if (value == m_sortOrder)
        return;
    m_sortOrder = value;
    emit sortOrderChanged();
    refreshRows();
}

void DuplicatesViewModel::setSortOrderTitle(const QString &title)
{
    // A title that names no sort order is ignored.
    if (const auto order = DuplicatePresentation::sortOrderFromRawValue(title))
        setSortOrder(SortOrder(int(*order)));
}

QStringList DuplicatesViewModel::sortOrderTitles()
{
    QStringList titles;
    for (const DuplicatePresentation::SortOrder order : DuplicatePresentation::allSortOrders())
        titles.append(DuplicatePresentation::sortOrderRawValue(order));
    return titles;
}

void DuplicatesViewModel::toggleKindFilter(KindFilter filter)
{
    // Choosing the active kind again clears the kind filter.
    setKindFilter(kindFilter() == filter ? KindFilter::AllKinds : filter);
}

void DuplicatesViewModel::clearFilters()
{
    // Location and sort order stay as chosen.
    setSearchText(QString());
    setKindFilterValue(std::nullopt);
}

QList<DuplicateGroup> DuplicatesViewModel::filteredGroups() const
{
    return DuplicatePresentation::filteredGroups(m_groups, m_filters, m_sortOrder);
}

void DuplicatesViewModel::refreshRows()
{
    // Rows are rebuilt from all groups each time. Marks are kept by file id in m_marks, so they
    // survive a filter change.
    m_rows->setGroups(filteredGroups());
    emit filteredChanged();
    updateContentState();
}

void DuplicatesViewModel::updateContentState()
{
    // The filters matching nothing is shown inside the results, under the overview card.
    const ScreenContent::State state = ScreenContent::stateFor(isScanning(), m_groups.size(), m_groups.size());
    if (state == m_contentState)
        return;
    m_contentState = state;
    emit contentStateChanged();
}

// ---- Derived values

QVariantList DuplicatesViewModel::kindSliceValues() const
{
    QVariantList values;
    // Kept at 1 or more so the division is defined; kindSlices is empty anyway when nothing is
    // wasted.
    const qint64 total = std::max<qint64>(totalWastedSpace(), 1);
    const QLocale english(QLocale::English);
    for (const DuplicatePresentation::KindSlice &slice : kindSlices()) {
        // Example: 250 of 1,000 wasted bytes gives a fraction of 0.25 and "25.0%" in percentText.
        const double percent = double(slice.wastedBytes) / double(total) * 100.0;
        values.append(QVariantMap{
            {QStringLiteral("id"), slice.id},
            {QStringLiteral("kind"), QVariant::fromValue(kindFilterFor(slice.kind))},
            {QStringLiteral("title"), slice.title},
            {QStringLiteral("colorName"), slice.colorName},
            {QStringLiteral("wastedBytes"), QVariant::fromValue<qint64>(slice.wastedBytes)},
            {QStringLiteral("groupCount"), slice.groupCount},
            {QStringLiteral("fraction"), double(slice.wastedBytes) / double(total)},
            {QStringLiteral("percentText"), QStringLiteral("(%1% of wasted space • %2 groups)")
                                                .arg(QString::number(percent, 'f', 1))
                                                .arg(slice.groupCount)},
            {QStringLiteral("help"), QStringLiteral("%1: %2 wasted across %3 groups • Click to filter")
                                         .arg(slice.title, formatBytes(slice.wastedBytes), english.toString(slice.groupCount))},
        });
    }
    return values;
}

DuplicatePresentation::Freeing DuplicatesViewModel::selectedFreeing() const
{
    // What a move would take of each group.
    DuplicatePresentation::Freeing total;
    // Walks every group, not only the filtered ones, so marks hidden by a filter still count.
    for (const DuplicateGroup &group : m_groups) {
        // markedFiles gives the copies a move would take, leaving at least one in each group.
        const DuplicatePresentation::Freeing freeing = DuplicatePresentation::freedByMoving(group, m_marks.markedFiles(group));
        total.bytes += freeing.bytes;
        total.shared += freeing.shared;
    }
    return total;
}

QString DuplicatesViewModel::selectionSummary() const
{
    // The English locale groups thousands, as in 1,234.
    return QStringLiteral("Selected: %1 duplicate(s) (%2)")
        .arg(QLocale(QLocale::English).toString(selectedCount()), formatBytes(selectedSize()));
}

QString DuplicatesViewModel::trashTitle() const
{
    return QStringLiteral("Move %1 Duplicate Files to Trash?").arg(selectedCount());
}

const DuplicateGroup *DuplicatesViewModel::groupOfFile(const QUuid &fileId) const
{
    // m_groupOfFile maps a file id to its group's position in m_groups. The pointer returned is
    // good only until setGroups replaces the list.
    const auto it = m_groupOfFile.constFind(fileId);
    return it == m_groupOfFile.cend() ? nullptr : &m_groups.at(*it);
}

const DuplicateGroup *DuplicatesViewModel::groupByID(const QUuid &groupId) const
{
    // Linear search by group id; an id that no group has finds nothing.
    for (const DuplicateGroup &group : m_groups) {
        if (group.id == groupId)
            return &group;
    }
    return nullptr;
}

bool DuplicatesViewModel::isKeptCopy(const QUuid &fileId) const
{
    const DuplicateGroup *group = groupOfFile(fileId);
    // A marked copy is never the kept one, whatever the rule ranks first.
    return group && !m_marks.isMarked(fileId) && m_marks.isKeptCopy(*group, fileId);
}

QVariantList DuplicatesViewModel::fileRows(const DuplicateGroup &group) const
{
    QVariantList rows;
    rows.reserve(group.files.size());
    for (const FileItem &file : group.files) {
        const bool marked = m_marks.isMarked(file.id);
        const bool kept = !marked && m_marks.isKeptCopy(group, file.id);
        // Empty when a click would tick or untick the copy; refusesTick is derived from it.
        const QString refusal = m_marks.tickRefusal(group, file.id);
        // leftBehind says whether the last move left this copy where it is with a reason; for such
        // a copy the badge shows "Original (Keep)" only if its group keeps it.
        const DuplicatePresentation::Badge badge = DuplicatePresentation::copyBadge(marked, kept, m_leftBehind.contains(file.id));
        rows.append(QVariantMap{
            {QStringLiteral("fileId"), idText(file.id)},
            {QStringLiteral("name"), file.displayName()},
            {QStringLiteral("path"), file.path()},
            {QStringLiteral("folder"), FileNames::displayName(DuplicatePresentation::folderOf(file))},
            {QStringLiteral("modifiedText"), DuplicatePresentation::modifiedText(file.dateModified)},
            {QStringLiteral("sizeText"), formatBytes(file.size)},
            {QStringLiteral("isMarked"), marked},
            {QStringLiteral("isKeptCopy"), kept},
            {QStringLiteral("badgeText"), badge.text},
            {QStringLiteral("badgeColorName"), badge.colorName},
            {QStringLiteral("refusesTick"), !refusal.isEmpty()},
            {QStringLiteral("tickRefusal"), refusal},
            {QStringLiteral("leftBehindText"), m_leftBehind.value(file.id)},
            {QStringLiteral("nameElsewhereText"), DuplicatePresentation::hasNameElsewhere(group, file)
                                                      ? DuplicatePresentation::nameElsewhereText()
                                                      : QString()},
        });
    }
    return rows;
}

// ---- Groups and marks

void DuplicatesViewModel::setGroups(QList<DuplicateGroup> groups)
{
    // Each file is indexed to its group's position for groupOfFile; a file id listed in two groups
    // maps to the later one.
    m_groups = std::move(groups);
    m_groupOfFile.clear();
    for (qsizetype i = 0; i < m_groups.size(); ++i) {
        for (const FileItem &file : m_groups.at(i).files)
            m_groupOfFile.insert(file.id, i);
    }
    // Marks and per-group rules of files and groups no longer listed are dropped before the rows
    // are rebuilt.
    m_marks.keepListed(m_groups);
    emit groupsChanged();
    refreshRows();
}

void DuplicatesViewModel::marksChanged(const QSet<QUuid> &groups)
{
    m_rows->notifyFiles(groups);
    emit selectionChanged();
}

void DuplicatesViewModel::allMarksChanged()
{
    m_rows->notifyAllFiles();
    emit selectionChanged();
}

void DuplicatesViewModel::applyKeepStrategy()
{
    // The returned group ids are not needed, because every row is re-read.
    m_marks.applyToAll(m_groups, m_marks.strategy());
    // Rules given to single groups are forgotten, so any group's kept copy may have changed.
    allMarksChanged();
}

void DuplicatesViewModel::selectStrategy(KeepStrategy keep)
{
    // The rule is set first, so applyKeepStrategy applies the new one.
    setKeepStrategy(keep);
    applyKeepStrategy();
}

void DuplicatesViewModel::applyStrategyToGroup(const QString &groupId, KeepStrategy keep)
{
    // The QML overload converts the screen's KeepStrategy through strategy().
    applyStrategyToGroup(QUuid::fromString(groupId), strategy(keep));
}

void DuplicatesViewModel::applyStrategyToGroup(const QUuid &groupId, DuplicateKeepStrategy rule)
{
    if (const DuplicateGroup *group = groupByID(groupId)) {
        const QSet<QUuid> changed = m_marks.applyToGroup(*group, rule);
        // Manual, a group of fewer than two files, or a rule that changes no marks leaves the rows
        // alone.
        if (!changed.isEmpty())
            marksChanged(changed);
    }
}

void DuplicatesViewModel::toggleSelection(const QString &fileId) { toggleSelection(QUuid::fromString(fileId)); }

DuplicateMarks::Toggle DuplicatesViewModel::toggleSelection(const QUuid &fileId)
{
    const DuplicateGroup *group = groupOfFile(fileId);
    // A file outside every listed group is refused silently, with no markRefused signal.
    if (!group)
        return DuplicateMarks::Toggle::refused;
    const DuplicateMarks::Toggle result = m_marks.toggle(*group, fileId);
    // A refused tick tells the view which copy to explain; any other result re-reads only that
    // group's rows.
    if (result == DuplicateMarks::Toggle::refused)
        emit markRefused(idText(fileId));
    else
        marksChanged({group->id});
    return result;
}

void DuplicatesViewModel::clearGroupSelection(const QString &groupId)
{
    if (const DuplicateGroup *group = groupByID(QUuid::fromString(groupId)))
        marksChanged(m_marks.clearGroup(*group));
}

void DuplicatesViewModel::deselectAll()
{
    // clearAll's changed groups are not needed, because every row is re-read.
    m_marks.clearAll(m_groups);
    allMarksChanged();
}

// ---- Scans

void DuplicatesViewModel::cancelScan()
{
    // The run's callbacks keep their own reference to it, so after m_scan is dropped they still
    // see the cancellation and finish the promise.
    if (m_scan) {
        m_scan->cancel();
        m_scan.reset();
    }
}

void DuplicatesViewModel::findDuplicates()
{
    // A scan would list copies that the running move is taking away.
    if (isMoving())
        return;
    cancelScan();
    // The scan compares every copy again.
    m_leftBehind.clear();
    // The old groups and their marks are dropped before the new scan, and selection listeners
    // learn that nothing is selected now.
    setGroups({});
    emit selectionChanged();
    // No stage is shown until the detector announces its first.
    setCurrentStage(std::nullopt);

    auto run = std::make_shared<ScanRun>();
    m_scan = run;
    // Started now so the tracker watches a running future; it finishes in the walk's or the
    // detector's end callback.
    run->promise.start();
    const QFuture<QList<DuplicateGroup>> result = run->promise.future();
    // When the scan ends, its groups arrive (or none when the tracker hands no result), and the
    // screen's rule marks every group afresh.
    m_tracker->scan(result, [this](std::optional<QList<DuplicateGroup>> groups) {
        m_scan.reset();
        setGroups(groups.value_or(QList<DuplicateGroup>()));
        // Applied after setGroups so the rule reaches the new groups; it also forgets any rules
        // given to single groups.
        m_marks.applyToAll(m_groups, m_marks.strategy());
        allMarksChanged();
        setHasScanned(true);
    });

    // Walk, keeping the candidates of each batch as it arrives.
    run->step = operations().walk(m_scanDirectories);
    FutureResult::forEachResult(
        this, run->step,
        [run](const ScanProgress &event) {
            // Only file batches matter here; files of largestIgnoredSize bytes or fewer never
            // reach the detector.
            if (event.type != ScanProgress::Type::filesDiscovered)
                return;
            for (const FileItem &file : event.files) {
                if (DuplicatePresentation::isCandidate(file))
                    run->candidates.append(file);
            }
        },
        [this, run] {
            // Cancelled during the walk: the promise ends without a result and detection never
            // starts.
            if (run->promise.isCanceled()) {
                run->promise.finish();
                return;
            }
            // Detect, following its stages while this scan is the latest.
            run->step = operations().detect(std::exchange(run->candidates, {}));
            FutureResult::forEachResult(
                this, run->step,
                [this, run](const ScanProgress &event) {
                    // A cancelled run's queued events neither move the stage nor mark completion.
                    if (run->promise.isCanceled())
                        return;
                    if (event.type == ScanProgress::Type::stageChanged)
                        setCurrentStage(event.stage);
                    else if (event.type == ScanProgress::Type::completed)
                        run->completed = true;
                },
                [this, run] {
                    // A result is added only to a live run, and finalResults is read only after
                    // the detector reported completion; otherwise the scan ends with no groups.
                    // finish runs either way, so the future always ends.
                    if (!run->promise.isCanceled())
                        run->promise.addResult(run->completed ? operations().finalResults() : QList<DuplicateGroup>());
                    run->promise.finish();
                });
        });
}

// ---- Moves to the Trash

void DuplicatesViewModel::trashSelectedDuplicates()
{
    // Refused while the tracker is busy, so the groups do not change under a move.
    if (m_tracker->isBusy())
        return;
    QList<DuplicateMoves::GroupMove> moves;
    for (const DuplicateGroup &group : m_groups) {
        DuplicateMoves::GroupMove move;
        // markedFiles already leaves one copy of each group out of the move.
        move.moving = m_marks.markedFiles(group);
        if (move.moving.isEmpty())
            continue;
        // Every copy that is not moving is kept; FileItem equality decides membership.
        for (const FileItem &file : group.files) {
            if (!move.moving.contains(file))
                move.kept.append(file);
        }
        // The scan's records let the move check that each copy is still the file it read.
        move.scannedFiles = group.scannedFiles;
        moves.append(move);
    }
    if (moves.isEmpty()) {
        // With nothing to move, the move finishes at once with zero bytes and the tracker is not
        // involved.
        emit trashFinished(0);
        return;
    }
    // cleanFollowed files the move under the duplicates category with the recorder; its callback
    // gets no outcome when the move gave no result.
    m_tracker->cleanFollowed(m_recorder, CleanCategory::duplicates, operations().moveToTrash(moves), [this](std::optional<DuplicateMoves::Outcome> outcome) {
        if (!outcome) {
            // Nothing is known to have moved: every copy stays listed.
            m_report->reportNoResult(QStringLiteral("The marked duplicates"));
            emit trashFinished(0);
            return;
        }
        // bytesFreed counts only the copies that moved.
        m_report->report(outcome->removal);
        applyMoves(*outcome);
        emit trashFinished(outcome->removal.bytesFreed);
    });
}

void DuplicatesViewModel::applyMoves(const DuplicateMoves::Outcome &outcome)
{
    // Moved copies and those another program took leave their groups. A copy the move left where
    // it is stays listed, its row saying why, until a rescan: one whose move failed can be ticked
    // again, one that changed after the scan compared it cannot (a move would refuse it again)
    // and is no longer the copy its group keeps. Every move ends with nothing selected; the
    // cleanup report lists the copies that stayed.
    QHash<QString, QString> words;
    // Gone copies leave the list, so only failures of copies still there are kept, keyed by path
    // to match the rows below.
    for (const RemovalFailure &failure : outcome.removal.failures) {
        if (!failure.gone)
            words.insert(failure.path, failure.message);
    }
    m_leftBehind.clear();
    QList<DuplicateGroup> remaining;
    remaining.reserve(m_groups.size());
    for (DuplicateGroup group : std::as_const(m_groups)) {
        // Moved and gone copies are removed by id; copies that changed stay listed.
        group.files.removeIf([&](const FileItem &file) { return outcome.moved.contains(file.id) || outcome.gone.contains(file.id); });
        for (const FileItem &file : std::as_const(group.files)) {
            // A failure message wins over the generic changed-copy reason when both apply.
            if (const auto said = words.constFind(file.path()); said != words.cend())
                m_leftBehind.insert(file.id, *said);
            else if (outcome.changed.contains(file.id))
                m_leftBehind.insert(file.id, DuplicatePresentation::changedCopyReason());
        }
        // A group left with one copy is no longer a duplicate, so it drops out.
        if (group.files.size() >= 2)
            remaining.append(std::move(group));
    }
    // Changed ids are set before setGroups, so keepListed already excludes them when it settles
    // each group's kept copy.
    m_marks.setChanged(outcome.changed);
    setGroups(std::move(remaining));
    // Cleared against the new list, after keepListed, so no mark survives from before the move.
    m_marks.clearAll(m_groups);
    allMarksChanged();
}
