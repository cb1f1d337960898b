#pragma once

#include "core/models/SpaceLensNode.h"
#include "viewmodels/shared/CleanupReport.h"
#include "viewmodels/shared/OperationTracker.h"
#include "viewmodels/spacelens/SpaceLensCollector.h"
#include "viewmodels/spacelens/SpaceLensLocations.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>

namespace SpaceLensPresentation {
struct Hover;
}

class SpaceLensEngine;

// The state of the Disk Explorer screen: the places it can scan and the current one, the size
// tree of that place as far as it is loaded, the folder on show with the path that led there,
// the view mode, the selected and hovered nodes, the name filter of the folder's list, and the
// collector of nodes gathered for the Trash. A scan loads two levels; a folder whose children were never listed is entered at once
// and measured two levels deep by the same walker (`isLoadingFolder` while that runs). Its
// children then join the tree, the size it was listed with staying, so that going back up and
// opening it again shows them without a walk: the tree goes as deep as the user opens it. The
// name filter narrows the list of the folder it was typed in: another folder on show (entered,
// gone back to, another place) starts unfiltered, as a file manager's search ends with its
// folder; a rescan that leaves the same folder on show, and the other view mode, keep it.
//
// Main thread only. Scans and folder loads share one generation (OperationTracker): the latest
// started installs its tree and ends the busy state, and a superseded walk is cancelled. A load
// whose folder the user has left by the time it ends still joins the tree. Each gathered node is
// measured off the main thread for what its move frees, the measure stopped when the node leaves
// the collector or the screen goes. The move to the Trash goes
// through the deletion layer's checks, runs off the main thread, empties the collector, rescans
// the current place and then reports what moved and what stayed (`collectorTrashed`). Nothing
// here records reclaimed bytes; the move is handed to the reclaim recorder, so that the figures
// it changes (the Trash's, a cache folder's) are measured again.
class SpaceLensViewModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isScanning READ isScanning NOTIFY isScanningChanged)
    Q_PROPERTY(bool isTrashing READ isTrashing NOTIFY isTrashingChanged)
    Q_PROPERTY(bool hasTree READ hasTree NOTIFY treeChanged)
    // The folder on show is being measured: its children are on their way.
    Q_PROPERTY(bool isLoadingFolder READ isLoadingFolder NOTIFY isLoadingFolderChanged)
    // SpaceLensNode values, or null.
    Q_PROPERTY(QVariant currentNode READ currentNodeValue NOTIFY currentNodeChanged)
    Q_PROPERTY(QVariant selectedNode READ selectedNodeValue WRITE setSelectedNodeValue NOTIFY selectedNodeChanged)
    Q_PROPERTY(QVariant hoveredNode READ hoveredNodeValue NOTIFY hoveredNodeChanged)
    // The path from the root to the folder on show: [{name, isDirectory}].
    Q_PROPERTY(QVariantList breadcrumbs READ breadcrumbs NOTIFY navigationPathChanged)
    Q_PROPERTY(int pathLength READ pathLength NOTIFY navigationPathChanged)
    // The folder before the one on show; empty with fewer than two.
    Q_PROPERTY(QString parentName READ parentName NOTIFY navigationPathChanged)
    Q_PROPERTY(ViewMode viewMode READ viewMode WRITE setViewMode NOTIFY viewModeChanged)
    // The name filter of the inspector and the ranked list (SpaceLensChildListModel::matches).
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // {id, name, path, kind, icon, subtitle, isDisk}
    Q_PROPERTY(QVariantMap currentLocation READ currentLocationValue NOTIFY currentLocationChanged)
    Q_PROPERTY(QVariantList availableLocations READ availableLocationsValue NOTIFY availableLocationsChanged)
    // The location menu's headings and entries (SpaceLensLocations::menuRows).
    Q_PROPERTY(QVariantList locationMenuRows READ locationMenuRows NOTIFY locationMenuRowsChanged)
    // The gathered nodes in the order added (SpaceLensNode values).
    Q_PROPERTY(QVariantList collector READ collectorValue NOTIFY collectorChanged)
    Q_PROPERTY(int collectorCount READ collectorCount NOTIFY collectorChanged)
    Q_PROPERTY(qint64 collectorSize READ collectorSize NOTIFY collectorChanged)
    // What moving the gathered nodes to the Trash frees once it is emptied (SpaceLensCollector::
    // offer), measured off the main thread as each node is gathered; what they hold of files that
    // keep a name elsewhere; and whether a node is still being measured.
    Q_PROPERTY(qint64 collectorFreed READ collectorFreed NOTIFY collectorOfferChanged)
    Q_PROPERTY(qint64 collectorShared READ collectorShared NOTIFY collectorOfferChanged)
    Q_PROPERTY(bool isMeasuringCollector READ isMeasuringCollector NOTIFY collectorOfferChanged)
    // Ids of the nodes that go with the collector: those gathered, and the children of the
    // folder on show that lie inside a gathered folder.
    Q_PROPERTY(QStringList queuedIds READ queuedIds NOTIFY queuedIdsChanged)
    Q_PROPERTY(bool isCollectorOpen READ isCollectorOpen NOTIFY isCollectorOpenChanged)
    // What the last move to the Trash left behind, with the reasons.
    Q_PROPERTY(CleanupReport *cleanupReport READ cleanupReport CONSTANT)
    // Where moves to the Trash are handed, so that the figures they change are measured again
    // (App.state.reclaimRecorder); nothing is recorded for them.
    Q_PROPERTY(ReclaimRecorder *reclaimRecorder READ reclaimRecorder WRITE setReclaimRecorder NOTIFY reclaimRecorderChanged)
    Q_PROPERTY(qint64 lastMovedBytes READ lastMovedBytes NOTIFY lastTrashChanged)
    Q_PROPERTY(int lastMovedCount READ lastMovedCount NOTIFY lastTrashChanged)
    // The items still where they were, and apart from them those that were already gone and the
    // excluded items kept.
    Q_PROPERTY(int lastFailedCount READ lastFailedCount NOTIFY lastTrashChanged)
    Q_PROPERTY(int lastGoneCount READ lastGoneCount NOTIFY lastTrashChanged)
    Q_PROPERTY(int lastKeptCount READ lastKeptCount NOTIFY lastTrashChanged)
    // The banner after a move: "Moved <bytes> to Trash", or the warning when items stayed, with
    // what did go, the excluded items kept and what was already gone beside it.
    Q_PROPERTY(QString bannerText READ bannerText NOTIFY lastTrashChanged)
    Q_PROPERTY(QString bannerDetail READ bannerDetail NOTIFY lastTrashChanged)
    Q_PROPERTY(bool bannerIsWarning READ bannerIsWarning NOTIFY lastTrashChanged)

public:
    enum class ViewMode { Sunburst, List };
    Q_ENUM(ViewMode)

    static constexpr int scanDepth = 2;

    // What the model asks of the file system; tests and rendering fixtures put their own in. An
    // empty `measure`: SpaceLensTrash::offerOf on the measurement pool.
    struct Operations {
        std::function<QFuture<SpaceLensNode>(const QString &root, int maxDepth)> scan;
        std::function<QFuture<CollectorTrashResult>(const QList<SpaceLensNode> &nodes)> trash;
        std::function<QFuture<FileMeasurement::Offered>(const SpaceLensNode &node, std::stop_token stop)> measure{};
    };

    explicit SpaceLensViewModel(QObject *parent = nullptr);
    ~SpaceLensViewModel() override;

    static QString viewModeRawValue(ViewMode mode);

    // Replaces the walker and the mover (the model's own engine is then never made).
    void setOperations(Operations operations);
    // Replaces where the places come from, lists them again and starts from the new home
    // folder when no scan has run yet.
    void setLocationSource(SpaceLensLocations::Source source);

    bool isScanning() const { return m_tracker->isScanning(); }
    bool isTrashing() const { return m_tracker->isCleaning(); }
    bool hasTree() const { return m_root.has_value(); }
    bool isLoadingFolder() const { return m_loadingFolder; }
    const std::optional<SpaceLensNode> &rootNode() const { return m_root; }
    const std::optional<SpaceLensNode> &currentNode() const { return m_current; }
    const QList<SpaceLensNode> &navigationPath() const { return m_path; }
    const std::optional<SpaceLensNode> &selectedNode() const { return m_selected; }
    const std::optional<SpaceLensNode> &hoveredNode() const { return m_hovered; }
    void setSelectedNode(const std::optional<SpaceLensNode> &node);
    void setHoveredNode(const std::optional<SpaceLensNode> &node);
    // The chart points at a node (null: the pointer left it, or is over no slice); the hover of a
    // row of the list began or ended. The hovered node follows the pointer whichever of the two
    // hears of a move between them first (SpaceLensPresentation::Hover).
    Q_INVOKABLE void hoverInChart(const QVariant &node);
    Q_INVOKABLE void hoverInList(const QVariant &node, bool hovering);
    ViewMode viewMode() const { return m_viewMode; }
    void setViewMode(ViewMode mode);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString &text);
    const LensLocation &currentLocation() const { return m_location; }
    const QList<LensLocation> &availableLocations() const { return m_locations; }
    const SpaceLensCollector &collector() const { return m_collector; }
    bool isCollectorOpen() const { return m_collectorOpen; }
    CleanupReport *cleanupReport() const { return m_report; }
    ReclaimRecorder *reclaimRecorder() const { return m_recorder; }
    void setReclaimRecorder(ReclaimRecorder *recorder);
    const CollectorTrashResult &lastTrash() const { return m_lastTrash; }

    QVariant currentNodeValue() const;
    QVariant selectedNodeValue() const;
    void setSelectedNodeValue(const QVariant &node);
    QVariant hoveredNodeValue() const;
    QVariantList breadcrumbs() const;
    int pathLength() const { return int(m_path.size()); }
    QString parentName() const;
    QVariantMap currentLocationValue() const;
    QVariantList availableLocationsValue() const;
    QVariantList locationMenuRows() const;
    QVariantList collectorValue() const;
    int collectorCount() const { return m_collector.count(); }
    qint64 collectorSize() const { return m_collector.totalSize(); }
    qint64 collectorFreed() const { return m_collector.offer().bytes; }
    qint64 collectorShared() const { return m_collector.offer().shared; }
    bool isMeasuringCollector() const { return !m_collector.offer().measured; }
    QStringList queuedIds() const { return m_queuedIds; }
    qint64 lastMovedBytes() const { return m_lastTrash.bytesMoved; }
    int lastMovedCount() const { return m_lastTrash.movedCount; }
    int lastFailedCount() const { return m_lastTrash.failedCount(); }
    int lastGoneCount() const { return m_lastTrash.goneCount(); }
    // What the last move kept on purpose: excluded items and mount points.
    int lastKeptCount() const { return m_lastTrash.keptCount() + m_lastTrash.keptMountPointCount(); }
    QString bannerText() const;
    QString bannerDetail() const;
    bool bannerIsWarning() const { return m_lastTrash.failedCount() > 0; }

    Q_INVOKABLE void refreshLocations();
    // Scans the place anew, also when it is the current one; the tree is cleared at once.
    void selectLocation(const LensLocation &location);
    // A place of `availableLocations` by id; an unknown id changes nothing.
    Q_INVOKABLE void selectLocation(const QString &id);
    // A folder from the folder chooser (a path or a file URL); empty changes nothing.
    Q_INVOKABLE void chooseCustomFolder(const QString &pathOrUrl);
    Q_INVOKABLE void scanLocation();

    void drillDown(const SpaceLensNode &node);
    Q_INVOKABLE void drillDown(const QVariant &node);
    void navigateTo(const SpaceLensNode &node);
    Q_INVOKABLE void navigateUp();
    // Out of range changes nothing.
    Q_INVOKABLE void navigateToPathIndex(int index);
    // The positions of the crumbs the header shows in `available` points (-1 for "…"), from the
    // widths the view measured: see SpaceLensPresentation::shownCrumbs.
    Q_INVOKABLE QVariantList shownCrumbs(const QVariantList &widths, double available, double ellipsisWidth,
                                         double gap) const;
    // The width the last of them may take: see SpaceLensPresentation::lastCrumbWidth.
    Q_INVOKABLE double lastCrumbWidth(const QVariantList &widths, const QVariantList &shown, double available,
                                      double ellipsisWidth, double gap) const;

    void toggleInCollector(const SpaceLensNode &node);
    Q_INVOKABLE void toggleInCollector(const QVariant &node);
    void addToCollector(const SpaceLensNode &node);
    void removeFromCollector(const SpaceLensNode &node);
    Q_INVOKABLE void removeFromCollector(const QVariant &node);
    Q_INVOKABLE void clearCollector();
    // Moves every gathered node to the Trash; does nothing while a move runs.
    Q_INVOKABLE void trashCollector();

signals:
    void reclaimRecorderChanged();
    void isScanningChanged();
    void isTrashingChanged();
    void treeChanged();
    void isLoadingFolderChanged();
    void currentNodeChanged();
    void selectedNodeChanged();
    void hoveredNodeChanged();
    void navigationPathChanged();
    void viewModeChanged();
    void searchTextChanged();
    void currentLocationChanged();
    void availableLocationsChanged();
    void locationMenuRowsChanged();
    void collectorChanged();
    void collectorOfferChanged();
    void queuedIdsChanged();
    void isCollectorOpenChanged();
    void lastTrashChanged();
    // A move to the Trash ended, after its rescan.
    void collectorTrashed();

private:
    // Whether anything went, also of a node that kept an excluded item inside.
    bool movedAny() const;
    Operations &operations();
    void setCurrentLocation(const LensLocation &location);
    // Scans the current place; `ended` runs when that scan is over, superseded or not.
    void startScan(std::function<void()> ended = {});
    void installTree(const SpaceLensNode &root);
    // Makes `path` the navigation path and its last node the folder on show.
    void navigate(QList<SpaceLensNode> path);
    void clearFocus();
    // The hover the chart or a row of the list asked for.
    void followHover(const SpaceLensPresentation::Hover &next);
    // Measures a folder whose children were never listed; the folder is already on show.
    void loadFolder(const SpaceLensNode &node);
    // Puts a measured folder's children into the tree and into the folders on the path.
    void attachLoaded(const QUuid &id, const QString &path, const SpaceLensNode &loaded);
    void updateLoadingFolder();
    void collectorUpdated();
    // Measures what moving a gathered node frees; stops the measures of nodes no longer gathered.
    void measureCollected(const SpaceLensNode &node);
    void stopMeasuresOfNodesGone();
    void updateQueuedIds();
    void finishTrash(const CollectorTrashResult &result, OperationTracker::CleanupHold hold);

    SpaceLensLocations::Source m_source;
    std::shared_ptr<SpaceLensEngine> m_engine;
    std::optional<Operations> m_operations;
    OperationTracker *m_tracker = nullptr;
    CleanupReport *m_report = nullptr;
    QPointer<ReclaimRecorder> m_recorder;

    std::optional<SpaceLensNode> m_root;
    std::optional<SpaceLensNode> m_current;
    QList<SpaceLensNode> m_path;
    std::optional<SpaceLensNode> m_selected;
    std::optional<SpaceLensNode> m_hovered;
    bool m_hoverByRow = false; // a row of the list hovers m_hovered, not the chart
    ViewMode m_viewMode = ViewMode::Sunburst;
    QString m_searchText;
    LensLocation m_location;
    QList<LensLocation> m_locations;
    SpaceLensCollector m_collector;
    QStringList m_queuedIds;
    QHash<QUuid, std::stop_source> m_measures; // of the gathered nodes being measured
    bool m_collectorOpen = false;
    std::optional<QUuid> m_loadingId; // the folder whose load is the latest walk
    bool m_loadingFolder = false;
    CollectorTrashResult m_lastTrash;
};
