import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Disk Explorer destination: a folder or volume measured two levels deep, shown as a
// sunburst beside its list or as a ranked list, with drill-down along a breadcrumb trail and a
// collector of items to move to the Trash after a confirmation. It scans its first place (the
// home folder) when it opens. The view model holds every state, the name filter too (it ends
// with the folder it was typed in); the screen keeps only the open confirmation and the banner
// after a move.
Item {
    id: root
    objectName: "spaceLensView"

    readonly property alias viewModel: viewModel
    // The collector bar at the screen's foot; what lies under it is out of sight (PartInSight).
    readonly property alias bottomBar: collectorBar

    // The one name filter of the inspector and the ranked list.
    property alias searchText: viewModel.searchText
    // Screen state.
    property bool showCollectorConfirm: false
    property bool showBanner: false
    property bool showFailureDetails: false
    property bool skeletonPulse: false

    readonly property bool hasNode: viewModel.currentNode !== null
    readonly property bool sunburstMode: viewModel.viewMode === SpaceLensViewModel.Sunburst
    // The folder on show is being measured: its placeholder stands in for the tree.
    readonly property bool showsTree: hasNode && !viewModel.isLoadingFolder
    readonly property bool showsSkeleton: viewModel.isLoadingFolder || (!hasNode && viewModel.isScanning)
    // What the placeholder names: the folder being opened, else the place being scanned.
    readonly property var skeletonPlace: viewModel.isLoadingFolder && hasNode
                                         ? ({ icon: "folder.fill", name: viewModel.currentNode.name })
                                         : viewModel.currentLocation

    function confirmTrash() {
        showCollectorConfirm = false
        showFailureDetails = false
        viewModel.trashCollector()
    }
    function startSkeletonPulse() {
        skeletonPulse = true
    }
    // What every row and the chart do with a node.
    function previewNode(node) {
        if (node)
            Desktop.open(node.path)
    }

    SpaceLensViewModel {
        id: viewModel
        // The application measures its figures again after each move to the Trash.
        reclaimRecorder: App.state.reclaimRecorder
        onCollectorTrashed: {
            // A move of nothing says nothing. A second move while the banner shows changes its
            // text, not when it leaves.
            if (viewModel.lastMovedBytes === 0 && viewModel.lastMovedCount === 0 && viewModel.lastFailedCount === 0
                    && viewModel.lastGoneCount === 0 && viewModel.lastKeptCount === 0)
                return
            if (!root.showBanner) {
                root.showBanner = true
                bannerTimer.restart()
            }
        }
        // The banner speaks of the place on show when it came up: it leaves with that place
        // (another volume, folder or quick place), and coming back does not bring it back.
        onCurrentLocationChanged: {
            root.showBanner = false
            root.showFailureDetails = false
            bannerTimer.stop()
        }
    }

    Component.onCompleted: {
        if (!viewModel.hasTree)
            viewModel.scanLocation()
    }

    Timer {
        id: bannerTimer
        interval: 3000
        // A warning stays until it is dismissed.
        onTriggered: if (!viewModel.bannerIsWarning) root.showBanner = false
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        ScreenToolbar {
            id: toolbar
            Layout.fillWidth: true
            title: "Disk Explorer"
            subtitle: "Interactive visual disk explorer map"
            symbol: "circle.circle"
            tint: Theme.categoryTint(Destination.SpaceLens)

            SpaceLensLocationMenu {
                objectName: "spaceLensLocationMenu"
                viewModel: root.viewModel
                onChooseFolderRequested: folderChooser.open()
            }
            SpaceLensViewModePicker {
                objectName: "spaceLensViewMode"
                viewMode: viewModel.viewMode
                onPicked: (mode) => viewModel.viewMode = mode
            }
            TooltipButton {
                objectName: "spaceLensRescan"
                controlSize: "small"
                symbol: "arrow.clockwise"
                text: "Rescan"
                tip: "Rescan location"
                enabled: !viewModel.isScanning
                onClicked: viewModel.scanLocation()
            }
        }

        SpaceLensHeader {
            objectName: "spaceLensHeader"
            Layout.fillWidth: true
            viewModel: root.viewModel
        }
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.separator
        }

        // The banner after a move opens a strip of its own above the content, so that it covers
        // neither the location button, the trail nor the list's title and filter; the strip
        // closes as the banner leaves.
        Item {
            objectName: "spaceLensBannerStrip"
            Layout.fillWidth: true
            implicitHeight: banner.shown ? banner.height + 2 * 12 : 0
            clip: true
            Behavior on implicitHeight { NumberAnimation { duration: Motion.settle; easing.type: Easing.OutCubic } }

            SpaceLensBanner {
                id: banner
                objectName: "spaceLensBanner"
                anchors.horizontalCenter: parent.horizontalCenter
                y: shown ? 12 : -height - 8
                shown: root.showBanner
                warning: viewModel.bannerIsWarning
                text: viewModel.bannerText
                detail: viewModel.bannerDetail
                onDetailsRequested: root.showFailureDetails = true
                onDismissRequested: root.showBanner = false
            }
        }

        Item {
            id: content
            objectName: "spaceLensContent"
            Layout.fillWidth: true
            Layout.fillHeight: true

            Loader {
                anchors.fill: parent
                active: root.showsTree && root.sunburstMode
                sourceComponent: LayoutHolder {
                    SpaceLensSunburstLayout {
                        anchors.fill: parent
                        objectName: "spaceLensSunburst"
                        node: viewModel.currentNode
                        hoveredNode: viewModel.hoveredNode
                        selectedNode: viewModel.selectedNode
                        queuedIds: viewModel.queuedIds
                        searchText: root.searchText
                        onChartHoverRequested: (node) => viewModel.hoverInChart(node)
                        onRowHoverChanged: (node, hovering) => viewModel.hoverInList(node, hovering)
                        onSelectRequested: (node) => viewModel.selectedNode = node
                        onDrillDownRequested: (node) => viewModel.drillDown(node)
                        onToggleTrashRequested: (node) => viewModel.toggleInCollector(node)
                        onQuickLookRequested: (node) => root.previewNode(node)
                        onSearchTextEdited: (text) => root.searchText = text
                    }
                }
            }
            Loader {
                anchors.fill: parent
                active: root.showsTree && !root.sunburstMode
                sourceComponent: LayoutHolder {
                    SpaceLensRankedList {
                        anchors.fill: parent
                        objectName: "spaceLensRankedList"
                        node: viewModel.currentNode
                        selectedNode: viewModel.selectedNode
                        queuedIds: viewModel.queuedIds
                        searchText: root.searchText
                        onSelectRequested: (node) => viewModel.selectedNode = node
                        onDrillDownRequested: (node) => viewModel.drillDown(node)
                        onToggleTrashRequested: (node) => viewModel.toggleInCollector(node)
                        onQuickLookRequested: (node) => root.previewNode(node)
                        onSearchTextEdited: (text) => root.searchText = text
                    }
                }
            }

            // A rescan keeps the tree on show under a running line.
            SpaceLensProgressLine {
                objectName: "spaceLensProgressLine"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                running: root.showsTree && viewModel.isScanning
            }

            Loader {
                anchors.fill: parent
                active: root.showsSkeleton
                sourceComponent: root.sunburstMode ? sunburstSkeleton : listSkeleton
            }
            Component {
                id: sunburstSkeleton
                LayoutHolder {
                    SpaceLensSunburstSkeleton {
                        objectName: "spaceLensSunburstSkeleton"
                        anchors.fill: parent
                        location: root.skeletonPlace
                        pulse: root.skeletonPulse
                        Component.onCompleted: root.startSkeletonPulse()
                    }
                }
            }
            Component {
                id: listSkeleton
                LayoutHolder {
                    SpaceLensListSkeleton {
                        objectName: "spaceLensListSkeleton"
                        anchors.fill: parent
                        pulse: root.skeletonPulse
                        Component.onCompleted: root.startSkeletonPulse()
                    }
                }
            }

            EmptyStateView {
                objectName: "spaceLensEmpty"
                anchors.fill: parent
                visible: !root.hasNode && !viewModel.isScanning
                title: "Disk Explorer"
                systemImage: "circle.circle"
                description: "Explore drive storage with an interactive sunburst chart or ranked hierarchy. Spot oversized hidden folders and reclaim disk space with ease."
                actionTitle: "Scan Now"
                actionIcon: "sparkles"
                action: function() { viewModel.scanLocation() }
                accentColor: Theme.indigo
                badgeText: "Visual Storage Map"
                badgeIcon: "circle.grid.cross.fill"
                badgeColor: Theme.indigo
                isPrimaryAction: true
            }
        }

        // The room the collector bar takes at the screen's foot.
        Item {
            Layout.fillWidth: true
            implicitHeight: collectorBar.height
        }
    }

    // Over its room, or at the foot of the part of the screen in sight where the screen scrolls
    // inside the window.
    SpaceLensCollectorBar {
        id: collectorBar
        objectName: "spaceLensCollectorBar"
        visible: viewModel.collectorCount > 0
        height: visible ? implicitHeight : 0
        viewModel: root.viewModel
        busy: viewModel.isTrashing
        onMoveRequested: root.showCollectorConfirm = true
    }

    ConfirmationSheet {
        objectName: "spaceLensTrashSheet"
        visible: root.showCollectorConfirm
        title: "Move " + viewModel.collectorCount + " items to Trash?"
        subtitle: "These files and folders will be moved to the system Trash. You can restore them from Trash at any time."
        fileCount: viewModel.collectorCount
        totalSize: viewModel.collectorFreed
        sharedSize: viewModel.collectorShared
        confirmButtonTitle: "Move to Trash (" + ViewMath.formatBytes(viewModel.collectorFreed) + ")"
        systemImage: "trash.fill"
        badgeColor: Theme.red
        buttonTint: Theme.red
        onConfirm: root.confirmTrash()
        onCancel: root.showCollectorConfirm = false
    }

    // What the last move left behind, when the user asks from the warning.
    CleanupFailureSheet {
        objectName: "spaceLensFailureSheet"
        report: root.showFailureDetails ? viewModel.cleanupReport : null
    }

    // The application's own chooser, a sheet over the dimmed window: it follows the appearance
    // and holds the screen behind it still. It opens at the home folder.
    FolderChooserSheet {
        id: folderChooser
        objectName: "spaceLensFolderChooser"
        message: "Select Folder or Drive to Scan"
        acceptLabel: "Choose"
        onChosen: (path) => viewModel.chooseCustomFolder(path)
    }
}
