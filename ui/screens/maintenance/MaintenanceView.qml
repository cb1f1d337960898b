import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The Maintenance screen: the memory and storage cards, the progress of a running pipeline,
// the task filter chips and the task rows, with the selection bar pinned to the bottom and the
// log sheet over it. All state and every rule live in the view model.
Item {
    id: root

    property alias viewModel: vm
    // The selection bar at the screen's foot; what lies under it is out of sight (PartInSight).
    readonly property alias bottomBar: selectionBar

    function refreshDiagnostics() { vm.refreshDiagnostics() }

    MaintenanceViewModel {
        id: vm
        volumeInfo: App.state ? App.state.volumeInfo : null
        // The application measures its figures again after each task.
        reclaimRecorder: App.state ? App.state.reclaimRecorder : null
    }

    Component.onCompleted: {
        ShortcutDispatcher.setScreenRescan(root, function() { root.refreshDiagnostics() })
        vm.refreshDiagnostics()
    }
    Component.onDestruction: ShortcutDispatcher.clearScreenRescan(root)

    Rectangle { anchors.fill: parent; color: Theme.windowBackground }

    ScreenToolbar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Maintenance"
        subtitle: "Memory, storage and system services"
        symbol: SidebarRules.symbol(Destination.Maintenance)
        tint: Theme.categoryTint(Destination.Maintenance)
        TooltipButton {
            objectName: "refreshDiagnostics"
            controlSize: "small"
            text: "Refresh Diagnostics"
            symbol: "arrow.clockwise"
            tip: "Refresh Diagnostics (Ctrl+R)"
            onClicked: root.refreshDiagnostics()
        }
    }

    Flickable {
        id: scroller
        objectName: "maintenanceScroll"
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 64 + 60 + selectionBar.height
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ListScrollBar { list: scroller; policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            x: 32
            y: 32
            width: scroller.width - 64
            spacing: 32

            // Side by side where both cards have the width their contents ask for, else stacked.
            Flow {
                id: cards
                objectName: "diagnosticCards"
                // A card's header, legend and footer line need about 380 points; the figures
                // change what they need, so the width alone decides (a layout that changes its
                // own width while it lays out stops half-way). The cards take their width from
                // the column, never from this Flow, which follows them until its layout sizes it.
                readonly property bool sideBySide: column.width >= 2 * 380 + spacing
                readonly property real cardWidth: sideBySide ? (column.width - spacing) / 2 : column.width
                Layout.fillWidth: true
                spacing: 16
                MaintenanceDiagnosticCard {
                    id: memoryCard
                    objectName: "memoryCard"
                    width: cards.cardWidth
                    readonly property var figures: vm.memoryFigures
                    symbol: "memorychip.fill"
                    tint: Theme.accent
                    title: "Memory (RAM)"
                    subtitle: "Active apps and cached memory"
                    badgeText: figures.percent + "% Used"
                    badgeColor: figures.isHigh ? Theme.orange : Theme.accent
                    barWidths: function(w) { return vm.barWidths(w, figures.inUse, figures.cached, figures.total) }
                    legend: [{ label: "In Use", bytes: figures.inUse }, { label: "Cached", bytes: figures.cached },
                             { label: "Free", bytes: figures.free }]
                    footerTitle: "Inactive Cache: " + ViewMath.formatBytes(figures.cached)
                    footerSubtitle: "Safe to release for active apps"
                    buttonTitle: "Purge RAM"
                    buttonSymbol: "bolt.fill"
                    buttonWidth: 84
                    readonly property bool available: vm.revision >= 0 && vm.task("free_ram").isAvailable
                    buttonRunning: vm.runningTaskIds.indexOf("free_ram") >= 0
                    buttonEnabled: available && !vm.isBatchRunning
                    onButtonClicked: vm.runSingleTask("free_ram")
                }
                MaintenanceDiagnosticCard {
                    id: storageCard
                    objectName: "storageCard"
                    width: cards.cardWidth
                    readonly property var figures: vm.storageFigures
                    symbol: "clock.arrow.circlepath"
                    tint: Theme.blue
                    title: "Purgeable Space"
                    subtitle: "Local file system snapshots"
                    showsBadge: figures.hasCapacity
                    badgeText: ViewMath.formatBytes(figures.purgeable) + " Purgeable"
                    badgeColor: figures.purgeableIsLarge ? Theme.orange : Theme.accent
                    barWidths: function(w) { return vm.barWidths(w, figures.used, figures.purgeable, figures.total) }
                    legend: [{ label: "Used", bytes: figures.used }, { label: "Purgeable", bytes: figures.purgeable },
                             { label: "Free", bytes: figures.free }]
                    footerTitle: vm.snapshotLine
                    footerSubtitle: "Frees up locked container blocks"
                    buttonTitle: "Thin Snapshots"
                    buttonSymbol: "sparkles"
                    buttonWidth: 80
                    readonly property bool available: vm.revision >= 0 && vm.task("thin_snapshots").isAvailable
                    buttonRunning: vm.runningTaskIds.indexOf("thin_snapshots") >= 0
                    buttonEnabled: available && !vm.isBatchRunning
                    onButtonClicked: vm.runSingleTask("thin_snapshots")
                }
            }

            MaintenanceBatchPanel {
                Layout.fillWidth: true
                viewModel: vm
            }

            Flow {
                objectName: "filterChips"
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: vm.filters
                    FilterChipView {
                        required property var modelData
                        objectName: "filter_" + modelData.filter
                        label: modelData.title + "  " + modelData.count
                        isSelected: vm.activeFilter === modelData.filter
                        onClicked: vm.activeFilter = modelData.filter
                    }
                }
            }

            ColumnLayout {
                objectName: "taskList"
                Layout.fillWidth: true
                spacing: 12
                Repeater {
                    model: vm.filteredTaskIds
                    MaintenanceTaskRowView {
                        required property string modelData
                        objectName: "task_" + modelData
                        Layout.fillWidth: true
                        task: vm.revision >= 0 ? vm.task(modelData) : ({})
                        isBatchRunning: vm.isBatchRunning
                        onToggleSelect: vm.toggleSelection(modelData)
                        onRun: vm.runSingleTask(modelData)
                        onViewLog: vm.inspectResult(modelData)
                    }
                }
            }
        }
    }

    // At the screen's foot, or at the foot of the part of the screen in sight where the screen
    // scrolls inside the window; the page scrolls until its end clears it.
    MaintenanceSelectionBar {
        id: selectionBar
        objectName: "maintenanceSelectionBar"
        viewModel: vm
    }

    MaintenanceLogSheetView {
        objectName: "logSheet"
        viewModel: vm
    }
}
