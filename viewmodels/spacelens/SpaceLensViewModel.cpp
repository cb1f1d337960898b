/*
 * Drives the disk explorer screen. It scans the current location through an Operations table,
 * which is built lazily around a SpaceLensEngine unless one is injected. It keeps the scanned
 * tree, the navigation path and the folder on show, along with hover, selection and search.
 * Gathered nodes live in a SpaceLensCollector, and each is measured in the background under a
 * stop_source kept per id. Trashing hands a copy of the nodes to the trash operation, then stores
 * and reports the result and rescans before releasing the tracker's cleanup hold.
 */
#include "viewmodels/spacelens/SpaceLensViewModel.h"

#include "core/engines/SpaceLensEngine.h"
#include "core/platform/Paths.h"
#include "core/platform/FileNames.h"
#include "core/services/ByteFormatter.h"
#include "core/services/FutureResult.h"
#include "viewmodels/spacelens/SpaceLensPresentation.h"

#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

namespace {

std::optional<SpaceLensNode> nodeFrom(const QVariant &value)
{
    // A variant from QML that holds anything else, null included, yields no node.
    if (value.metaType() != QMetaType::fromType<SpaceLensNode>())
        return std::nullopt;
    return value.value<SpaceLensNode>();
}

QVariant nodeValue(const std::optional<SpaceLensNode> &node)
{
    return node ? QVariant::fromValue(*node) : QVariant::fromValue(nullptr);
}

// The node with this id at or below `node`, found along the folders that hold `path`.
template <typename Node>
Node *findNode(Node &node, const QUuid &id, const QString &path)
{
    // The search descends only into children whose path holds `path`, so it follows a single
    // branch; a node with this id that lies off that branch is not found.
    if (node.id == id)
        return &node;
    for (Node &child : node.children) {
        if (Paths::isSameOrInside(path, child.path)) {
            if (Node *found = findNode(child, id, path))
                return found;
        }
    }
    return nullptr;
}

// Optional nodes differ when one is absent and the other not, or in id or location.
bool sameNode(const std::optional<SpaceLensNode> &a, const std::optional<SpaceLensNode> &b)
{
    return a.has_value() == b.has_value() && (!a || *a == *b);
}

} // namespace

SpaceLensViewModel::SpaceLensViewModel(QObject *parent)
    : QObject(parent)
    , m_source(SpaceLensLocations::Source::system())
    , m_tracker(new OperationTracker(this))
    , m_report(new CleanupReport(this))
    , m_location(SpaceLensLocations::initialLocation(m_source.homePath))
{
    // Its details speak of a move to the Trash, as the banner does: nothing is freed yet.
    m_report->setMovesToTrash(true);
    // The tracker's scanning and cleaning states reach QML as this object's isScanning and
    // isTrashing signals.
    connect(m_tracker, &OperationTracker::isScanningChanged, this, &SpaceLensViewModel::isScanningChanged);
    connect(m_tracker, &OperationTracker::isCleaningChanged, this, &SpaceLensViewModel::isTrashingChanged);
    // The list is filled once from the system Source here; setLocationSource rebuilds it.
    refreshLocations();
}

SpaceLensViewModel::~SpaceLensViewModel()
{
    // Every running measurement is asked to stop before the scan is cancelled, so none keeps
    // walking after the screen closes.
    for (std::stop_source &measure : m_measures)
        measure.request_stop();
    // A running walk stops at its next entry; the engine, whose destructor waits for it, is let
    // go on a worker so that closing the screen never waits.
    m_tracker->cancelScan();
    // The engine moves into the task, so its destructor runs on a pool thread. With nothing
    // pending, the engine is destroyed here along with this object.
    if (m_engine && m_tracker->pendingFutures() > 0)
        QThreadPool::globalInstance()->start([engine = std::move(m_engine)]() mutable { engine.reset(); });
}

QString SpaceLensViewModel::viewModeRawValue(ViewMode mode)
{
    return mode == ViewMode::Sunburst ? QStringLiteral("Sunburst") : QStringLiteral("List Breakdown");
}

// Call this before the first scan: operations() builds the default table only while none is set.
void SpaceLensViewModel::setOperations(Operations operations) { m_operations = std::move(operations); }

void SpaceLensViewModel::setReclaimRecorder(ReclaimRecorder *recorder)
{
    if (recorder == m_recorder)
        return;
    m_recorder = recorder;
    emit reclaimRecorderChanged();
}

void SpaceLensViewModel::setLocationSource(SpaceLensLocations::Source source)
{
    m_source = std::move(source);
    // The location resets to the new Home only while there is no tree and the tracker's scan
    // generation is still 0, so a location already in use is kept.
    if (!m_root && m_tracker->scanGeneration() == 0)
        setCurrentLocation(SpaceLensLocations::initialLocation(m_source.homePath));
    refreshLocations();
}

SpaceLensViewModel::Operations &SpaceLensViewModel::operations()
{
    // The scan lambda holds a raw pointer to the engine, so m_engine must outlive the table; the
    // destructor keeps the engine alive past pending scans.
    if (!m_operations) {
        m_engine = std::make_shared<SpaceLensEngine>();
        SpaceLensEngine *engine = m_engine.get();
        m_operations = Operations{
            [engine](const QString &root, int maxDepth) { return engine->scan(root, maxDepth); },
            [](const QList<SpaceLensNode> &nodes) {
                return QtConcurrent::run([nodes] { return SpaceLensTrash::moveNodes(nodes); });
            },
        };
    }
    // measure is filled on its own, so an injected table without one still measures: offerOf runs
    // on the measurement pool with the node's stop token.
    if (!m_operations->measure) {
        m_operations->measure = [](const SpaceLensNode &node, std::stop_token stop) {
            return QtConcurrent::run(FileMeasurement::measurementPool(),
                                     [node, stop] { return SpaceLensTrash::offerOf(node, stop); });
        };
    }
    return *m_operations;
}

// ---- Values for the views

QVariant SpaceLensViewModel::currentNodeValue() const { return nodeValue(m_current); }
QVariant SpaceLensViewModel::selectedNodeValue() const { return nodeValue(m_selected); }
QVariant SpaceLensViewModel::hoveredNodeValue() const { return nodeValue(m_hovered); }
void SpaceLensViewModel::setSelectedNodeValue(const QVariant &node) { setSelectedNode(nodeFrom(node)); }

void SpaceLensViewModel::setSelectedNode(const std::optional<SpaceLensNode> &node)
{
    // An equal node emits nothing, so repeated sets from QML cause no signal.
    if (sameNode(node, m_selected))
        return;
    m_selected = node;
    emit selectedNodeChanged();
}

void SpaceLensViewModel::setHoveredNode(const std::optional<SpaceLensNode> &node)
{
    // Any direct set marks the hover as the chart's. followHover sets byRow only after this call,
    // which is why that order matters.
    m_hoverByRow = false;
    if (sameNode(node, m_hovered))
        return;
    m_hovered = node;
    emit hoveredNodeChanged();
}

void SpaceLensViewModel::hoverInChart(const QVariant &node)
{
    followHover(SpaceLensPresentation::chartPointsAt({m_hovered, m_hoverByRow}, nodeFrom(node)));
}

void SpaceLensViewModel::hoverInList(const QVariant &node, bool hovering)
{
    const std::optional<SpaceLensNode> row = nodeFrom(node);
    // Only a real node can start or end a row hover; anything else leaves the hover as it is.
    if (!row)
        return;
    followHover(SpaceLensPresentation::rowHovered({m_hovered, m_hoverByRow}, *row, hovering));
}

void SpaceLensViewModel::followHover(const SpaceLensPresentation::Hover &next)
{
    setHoveredNode(next.node);
    m_hoverByRow = next.byRow;
}

void SpaceLensViewModel::setSearchText(const QString &text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    emit searchTextChanged();
}

void SpaceLensViewModel::setViewMode(ViewMode mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    emit viewModeChanged();
}

QVariantList SpaceLensViewModel::breadcrumbs() const
{
    QVariantList crumbs;
    // There is one crumb per path step, root first, and only the name and kind go to QML.
    for (const SpaceLensNode &node : m_path)
        crumbs.append(QVariantMap{{QStringLiteral("name"), node.name}, {QStringLiteral("isDirectory"), node.isDirectory}});
    return crumbs;
}

namespace {

QList<double> crumbWidths(const QVariantList &widths)
{
    QList<double> measured;
    measured.reserve(widths.size());
    // A width that is not a number becomes 0.
    for (const QVariant &width : widths)
        measured.append(width.toDouble());
    return measured;
}

} // namespace

QVariantList SpaceLensViewModel::shownCrumbs(const QVariantList &widths, double available, double ellipsisWidth,
                                            double gap) const
{
    QVariantList shown;
    for (int position : SpaceLensPresentation::shownCrumbs(crumbWidths(widths), available, ellipsisWidth, gap))
        shown.append(position);
    return shown;
}

double SpaceLensViewModel::lastCrumbWidth(const QVariantList &widths, const QVariantList &shown, double available,
                                          double ellipsisWidth, double gap) const
{
    const QList<double> measured = crumbWidths(widths);
    QList<int> positions;
    for (const QVariant &position : shown) {
        const int at = position.toInt();
        // Positions from QML are checked first: anything below kHiddenCrumbs or past the last
        // width returns 0 rather than indexing out of range.
        if (at < -1 || at >= measured.size())
            return 0;
        positions.append(at);
    }
    return SpaceLensPresentation::lastCrumbWidth(measured, positions, available, ellipsisWidth, gap);
}

QString SpaceLensViewModel::parentName() const
{
    // This is the second-to-last step of the path, so it is empty at the root or before any scan.
    return m_path.size() >= 2 ? m_path.at(m_path.size() - 2).name : QString();
}

QVariantMap SpaceLensViewModel::currentLocationValue() const { return SpaceLensLocations::toVariant(m_location); }

QVariantList SpaceLensViewModel::availableLocationsValue() const
{
    QVariantList values;
    for (const LensLocation &location : m_locations)
        values.append(SpaceLensLocations::toVariant(location));
    return values;
}

QVariantList SpaceLensViewModel::locationMenuRows() const
{
    return SpaceLensLocations::menuRows(m_locations, m_location.id);
}

QVariantList SpaceLensViewModel::collectorValue() const
{
    QVariantList values;
    for (const SpaceLensNode &node : m_collector.nodes())
        values.append(QVariant::fromValue(node));
    return values;
}

namespace {

QString movedText(qint64 bytes) { return QStringLiteral("Moved %1 to Trash").arg(formatBytes(bytes)); }

QString goneText(int count)
{
    // 1 gives the singular text; 3 gives "3 items were already gone".
    return count == 1 ? QStringLiteral("1 item was already gone") : QStringLiteral("%1 items were already gone").arg(count);
}

} // namespace

QString SpaceLensViewModel::bannerText() const
{
    // A failure outranks everything else. With 2 failed and 5 moved, the text reads "Could not
    // move 2 items to Trash", and bannerDetail carries the moved bytes.
    if (const int failed = m_lastTrash.failedCount(); failed > 0)
        return failed == 1 ? QStringLiteral("Could not move 1 item to Trash")
                           : QStringLiteral("Could not move %1 items to Trash").arg(failed);
    // Nothing moved because what was left to move was excluded, mounted, or gone.
    if (!movedAny()) {
        // The checks run in order: excluded items kept, then mount points kept, then items gone.
        // With none of these, the moved text below reads zero bytes.
        if (const int kept = m_lastTrash.keptCount(); kept > 0)
            return CleanupReport::keptTitle(kept);
        if (const int mountPoints = m_lastTrash.keptMountPointCount(); mountPoints > 0)
            return CleanupReport::mountPointsTitle(mountPoints);
        if (m_lastTrash.goneCount() > 0)
            return goneText(m_lastTrash.goneCount());
    }
    return movedText(m_lastTrash.bytesMoved);
}

QString SpaceLensViewModel::bannerDetail() const
{
    // Beside a warning, what did go; beside either, what was kept and what was already gone,
    // unless the text says it.
    const int failed = m_lastTrash.failedCount();
    const int kept = m_lastTrash.keptCount();
    const int mountPoints = m_lastTrash.keptMountPointCount();
    const int gone = m_lastTrash.goneCount();
    QStringList parts;
    // Each part appears only when the headline shows something else. With 1 failed, 3 moved and 1
    // gone, the detail reads "Moved … to Trash • 1 item was already gone".
    if (failed > 0 && movedAny())
        parts << movedText(m_lastTrash.bytesMoved);
    if (kept > 0 && (failed > 0 || movedAny()))
        parts << CleanupReport::keptTitle(kept);
    // Beside what the text says: the excluded items, or what moved.
    if (mountPoints > 0 && (failed > 0 || movedAny() || kept > 0))
        parts << CleanupReport::mountPointsTitle(mountPoints);
    if (gone > 0 && (failed > 0 || movedAny() || kept > 0 || mountPoints > 0))
        parts << goneText(gone);
    return parts.join(QStringLiteral(" • "));
}

bool SpaceLensViewModel::movedAny() const
{
    // A node that kept an excluded item inside went in part.
    return m_lastTrash.movedCount > 0 || m_lastTrash.bytesMoved > 0;
}

// ---- Locations

void SpaceLensViewModel::setCurrentLocation(const LensLocation &location)
{
    // The current location decides which menu row is checked, so the rows are announced as changed
    // too.
    if (location == m_location)
        return;
    m_location = location;
    emit currentLocationChanged();
    emit locationMenuRowsChanged();
}

void SpaceLensViewModel::refreshLocations()
{
    // The current location takes part because a custom folder is listed only while it is current,
    // so this must run after setCurrentLocation.
    QList<LensLocation> locations = SpaceLensLocations::list(m_source, m_location);
    if (LensLocation::arrayEquals(locations, m_locations))
        return;
    m_locations = std::move(locations);
    emit availableLocationsChanged();
    emit locationMenuRowsChanged();
}

void SpaceLensViewModel::selectLocation(const LensLocation &location)
{
    setCurrentLocation(location);
    const bool hadTree = m_root.has_value();
    // The old tree and path are dropped before the new scan, so nothing of the old location stays
    // on show. treeChanged fires only when there was a tree to clear.
    m_root.reset();
    navigate({});
    if (hadTree)
        emit treeChanged();
    refreshLocations();
    scanLocation();
}

void SpaceLensViewModel::selectLocation(const QString &id)
{
    // An unknown id does nothing.
    for (const LensLocation &location : m_locations) {
        if (location.id == id) {
            selectLocation(location);
            return;
        }
    }
}

void SpaceLensViewModel::chooseCustomFolder(const QString &pathOrUrl)
{
    const QUrl url(pathOrUrl);
    // Accepts a file URL or a plain path; any other text is used as given.
    const QString path = url.isLocalFile() ? FileNames::fromUrl(url) : pathOrUrl;
    if (path.isEmpty())
        return;
    selectLocation(SpaceLensLocations::customFolder(path));
}

// ---- Scans and navigation

void SpaceLensViewModel::scanLocation() { startScan(); }

void SpaceLensViewModel::startScan(std::function<void()> ended)
{
    // Focus clears before the scan starts. The new tree replaces the old one only when the scan
    // returns a root, and `ended` goes to the tracker as the scan's end callback.
    clearFocus();
    m_tracker->scan(
        operations().scan(m_location.path, scanDepth),
        [this](std::optional<SpaceLensNode> root) {
            if (root)
                installTree(*root);
        },
        std::move(ended));
}

void SpaceLensViewModel::installTree(const SpaceLensNode &root)
{
    m_root = root;
    // The path restarts at the root, and navigate clears the search when the root's path differs
    // from the folder on show.
    navigate({root});
    emit treeChanged();
}

void SpaceLensViewModel::navigate(QList<SpaceLensNode> path)
{
    // The path, the folder on show and the cleared focus are all in place before anyone hears
    // of the move. Storing the path notifies also when it holds the same nodes: a cut back to
    // the last crumb is a navigation too.
    m_path = std::move(path);
    const std::optional<SpaceLensNode> current = m_path.isEmpty() ? std::nullopt : std::optional(m_path.constLast());
    const bool currentChanged = !sameNode(current, m_current);
    // Another folder is listed unfiltered; the same folder measured again keeps its filter.
    const bool otherFolder = !current || !m_current || current->path != m_current->path;
    const bool filterCleared = otherFolder && !m_searchText.isEmpty();
    m_current = current;
    if (filterCleared)
        m_searchText.clear();
    clearFocus();
    if (filterCleared)
        emit searchTextChanged();
    emit navigationPathChanged();
    if (currentChanged)
        emit currentNodeChanged();
    // The queued ids depend on the children of the folder on show, and the loading flag depends on
    // its id, so both refresh after every navigation.
    updateQueuedIds();
    updateLoadingFolder();
}

void SpaceLensViewModel::clearFocus()
{
    setHoveredNode(std::nullopt);
    setSelectedNode(std::nullopt);
}

void SpaceLensViewModel::drillDown(const QVariant &node)
{
    if (const std::optional<SpaceLensNode> value = nodeFrom(node))
        drillDown(*value);
}

void SpaceLensViewModel::drillDown(const SpaceLensNode &node)
{
    if (!node.isDirectory)
        return;
    // The tree's own copy: the caller's may date from before a load reached it.
    const SpaceLensNode *held = m_current ? findNode(std::as_const(*m_current), node.id, node.path) : nullptr;
    if (!held && m_root)
        held = findNode(std::as_const(*m_root), node.id, node.path);
    const SpaceLensNode target = held ? *held : node;
    navigateTo(target);
    // A folder already on its way is not walked twice.
    if (target.needsLoading() && m_loadingId != target.id)
        loadFolder(target);
}

// Only the latest load is tracked. An earlier load still attaches its result, but its end callback
// no longer clears the flag, because the id differs.
void SpaceLensViewModel::loadFolder(const SpaceLensNode &node)
{
    m_loadingId = node.id;
    updateLoadingFolder();
    const QUuid id = node.id;
    const QString path = node.path;
    // The folder is scanned to the same depth as a whole location.
    m_tracker->scan(
        operations().scan(path, scanDepth),
        [this, id, path](std::optional<SpaceLensNode> loaded) {
            if (loaded)
                attachLoaded(id, path, *loaded);
        },
        [this, id] {
            if (m_loadingId == id) {
                m_loadingId.reset();
                updateLoadingFolder();
            }
        });
}

void SpaceLensViewModel::attachLoaded(const QUuid &id, const QString &path, const SpaceLensNode &loaded)
{
    // The path keeps its own copies of nodes, so the loaded children must go into the tree and
    // into each path step that holds the folder.
    const auto attach = [&](SpaceLensNode &tree) {
        SpaceLensNode *folder = findNode(tree, id, path);
        if (!folder)
            return false;
        folder->children = loaded.children;
        folder->childrenLoaded = true;
        folder->unreadable = loaded.unreadable;
        // The size it was listed with stays; a folder listed without one takes the walk's.
        if (folder->size == 0)
            folder->size = loaded.size;
        return true;
    };
    if (m_root)
        attach(*m_root);
    bool pathChanged = false;
    // attach comes first in the ||, so it still runs on every step after an earlier step has
    // matched.
    for (SpaceLensNode &step : m_path)
        pathChanged = attach(step) || pathChanged;
    // When the folder lies outside the path, only the tree changed and no signal goes out.
    if (!pathChanged)
        return;
    // The folder on show (or one shown inside it) now holds the children.
    m_current = m_path.constLast();
    emit navigationPathChanged();
    emit currentNodeChanged();
    updateQueuedIds();
}

void SpaceLensViewModel::updateLoadingFolder()
{
    // The flag is set only while the folder being loaded is the one on show; navigating away
    // clears it while the load goes on.
    const bool loading = m_loadingId && m_current && m_current->id == *m_loadingId;
    if (loading == m_loadingFolder)
        return;
    m_loadingFolder = loading;
    emit isLoadingFolderChanged();
}

void SpaceLensViewModel::navigateTo(const SpaceLensNode &node)
{
    QList<SpaceLensNode> path = m_path;
    path.append(node);
    navigate(std::move(path));
}

void SpaceLensViewModel::navigateUp()
{
    QList<SpaceLensNode> path = m_path;
    // Going up from an empty path leaves it empty, but it still notifies.
    if (!path.isEmpty())
        path.removeLast();
    navigate(std::move(path));
}

void SpaceLensViewModel::navigateToPathIndex(int index)
{
    // An out-of-range index does nothing. Index 0 returns to the root, and the last index
    // navigates to the same folder again, which still counts as a navigation.
    if (index < 0 || index >= m_path.size())
        return;
    navigate(m_path.mid(0, index + 1));
}

// ---- Collector

void SpaceLensViewModel::toggleInCollector(const QVariant &node)
{
    if (const std::optional<SpaceLensNode> value = nodeFrom(node))
        toggleInCollector(*value);
}

void SpaceLensViewModel::toggleInCollector(const SpaceLensNode &node)
{
    if (m_collector.contains(node.id))
        removeFromCollector(node);
    else
        addToCollector(node);
}

void SpaceLensViewModel::addToCollector(const SpaceLensNode &node)
{
    // When add refuses a node (a duplicate, or one inside a gathered folder), nothing is measured,
    // announced or opened.
    if (!m_collector.add(node))
        return;
    measureCollected(node);
    collectorUpdated();
    // The first add sets m_collectorOpen; nothing in this code sets it back.
    if (!m_collectorOpen) {
        m_collectorOpen = true;
        emit isCollectorOpenChanged();
    }
}

void SpaceLensViewModel::removeFromCollector(const QVariant &node)
{
    if (const std::optional<SpaceLensNode> value = nodeFrom(node))
        removeFromCollector(*value);
}

void SpaceLensViewModel::removeFromCollector(const SpaceLensNode &node)
{
    // collectorUpdated also stops the measurement of the removed node.
    if (m_collector.remove(node.id))
        collectorUpdated();
}

void SpaceLensViewModel::clearCollector()
{
    if (m_collector.clear())
        collectorUpdated();
}

void SpaceLensViewModel::collectorUpdated()
{
    // Measures of nodes that left are stopped before anyone hears of the change; this also covers
    // nodes dropped because a folder holding them was gathered.
    stopMeasuresOfNodesGone();
    emit collectorChanged();
    emit collectorOfferChanged();
    updateQueuedIds();
}

void SpaceLensViewModel::measureCollected(const SpaceLensNode &node)
{
    const QUuid id = node.id;
    if (const auto running = m_measures.find(id); running != m_measures.end())
        running->request_stop();
    std::stop_source stop;
    m_measures.insert(id, stop);
    FutureResult::whenFinished(this, operations().measure(node, stop.get_token()),
                               [this, id, stop](std::optional<FileMeasurement::Offered> offer) {
                                   // A measure stopped for a node no longer gathered (or gathered
                                   // again since) tells nothing.
                                   if (stop.stop_requested())
                                       return;
                                   // A measure that was not stopped still owns this id's entry:
                                   // gathering the node again would have stopped it and returned
                                   // above.
                                   m_measures.remove(id);
                                   // One that gave no answer promises nothing, rather than hold
                                   // the move back.
                                   if (m_collector.setOffer(id, offer.value_or(FileMeasurement::Offered{})))
                                       emit collectorOfferChanged();
                               });
}

void SpaceLensViewModel::stopMeasuresOfNodesGone()
{
    // Entries for ids the collector no longer holds are stopped and dropped in a single pass.
    m_measures.removeIf([this](QHash<QUuid, std::stop_source>::iterator measure) {
        if (m_collector.contains(measure.key()))
            return false;
        measure->request_stop();
        return true;
    });
}

void SpaceLensViewModel::updateQueuedIds()
{
    // Children of the folder on show that lie inside a gathered folder are queued too, so they
    // show as gathered even though they were not added themselves.
    QStringList ids = m_collector.ids();
    if (m_current) {
        for (const SpaceLensNode &child : m_current->children) {
            if (!m_collector.contains(child.id) && m_collector.covers(child.path))
                ids.append(child.idText());
        }
    }
    if (ids == m_queuedIds)
        return;
    m_queuedIds = std::move(ids);
    emit queuedIdsChanged();
}

void SpaceLensViewModel::trashCollector()
{
    // A second trash request while one is running is ignored.
    if (isTrashing())
        return;
    // The nodes are copied by value before the clear below empties the collector.
    const QList<SpaceLensNode> nodes = m_collector.nodes();
    // The collector empties at once, failed nodes too: the rescan shows what is still there.
    m_collector.clear();
    collectorUpdated();
    // The callback also receives a hold that keeps the clean counted as running until it is reset.
    m_tracker->cleanFollowed(m_recorder, CleanCategory::spaceLens, operations().trash(nodes),
                     [this, nodes](std::optional<CollectorTrashResult> result, OperationTracker::CleanupHold hold) {
                         if (!result) {
                             // The mover gave no answer: nothing is known to have moved.
                             result = CollectorTrashResult{};
                             // Every node is reported with a fixed reason, so the banner shows
                             // failures rather than a move of 0 bytes.
                             for (const SpaceLensNode &node : nodes)
                                 result->failures.append({node.path, QStringLiteral("The move to the Trash did not finish.")});
                         }
                         finishTrash(*result, std::move(hold));
                     });
}

void SpaceLensViewModel::finishTrash(const CollectorTrashResult &result, OperationTracker::CleanupHold hold)
{
    // The result is stored and announced before the rescan, so the banner can read it at once.
    m_lastTrash = result;
    emit lastTrashChanged();
    m_report->report(result.removal());
    // The move counts until its rescan has ended; then the screen shows the banner.
    startScan([this, hold = std::move(hold)]() mutable {
        // Releasing the hold after the rescan ends the clean; collectorTrashed follows.
        hold.reset();
        emit collectorTrashed();
    });
}
