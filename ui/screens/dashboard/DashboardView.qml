import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The dashboard: the hero, the storage card, the category area (the running scan, the sections
// of a completed scan, or the card that asks for a first scan) and the tools. It has no state of
// its own beyond two view flags: it reads the application state through its presenter and acts
// on it directly (start and cancel the scan, navigate, raise the file-access prompt).
Item {
    id: root

    property AppStateType appState: App.state
    readonly property alias presenter: presenter

    // The pointer is over the hero card; shared by the four heroes that highlight.
    property bool heroHovered: false
    // Set when the completely-clean hero first comes on screen; its symbol bounces on the change.
    property bool allCleanAppeared: false
    // The width of the content: the viewport less the insets. The scroll bar stands in the
    // trailing inset, so whether it shows (which the content's height decides) never changes
    // this width, and nothing inside decides it either.
    readonly property real contentWidth: Math.max(0, scroller.width - 48)

    DashboardPresenter {
        id: presenter
        appState: root.appState
    }

    function startScan() { if (root.appState) root.appState.startScan() }
    function cancelScan() { if (root.appState) root.appState.cancelScan() }
    function selectCategory(category) { if (root.appState) root.appState.selectedCategory = category }
    function requestFullDiskAccess() { if (root.appState) root.appState.permissions.showFDAPrompt = true }
    function openSmartClean() { selectCategory(Destination.SmartClean) }

    Rectangle { anchors.fill: parent; color: Theme.windowBackground }

    ScreenToolbar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: SidebarRules.title(Destination.Dashboard)
        subtitle: SidebarRules.subtitle(Destination.Dashboard)
        symbol: SidebarRules.symbol(Destination.Dashboard)
        tint: Theme.categoryTint(Destination.Dashboard)

        TooltipButton {
            objectName: "toolbarScanButton"
            readonly property bool scanning: root.presenter.isScanning
            controlSize: "small"
            text: scanning ? "Cancel" : "Scan Now"
            symbol: scanning ? "" : "magnifyingglass"
            tip: scanning ? "Cancel current scan" : "Run deep system scan (Ctrl+R)"
            onClicked: scanning ? root.cancelScan() : root.startScan()
        }
    }

    Flickable {
        id: scroller
        objectName: "dashboardScroll"
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        clip: true
        contentWidth: width
        contentHeight: column.implicitHeight + 48
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ListScrollBar { list: scroller; policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column
            objectName: "dashboardContent"
            x: 24
            y: 24
            width: root.contentWidth
            spacing: 24

            DashboardHero {
                objectName: "hero"
                Layout.fillWidth: true
                dashboard: root
            }

            DashboardStorageCapacityBar {
                objectName: "storageCard"
                Layout.fillWidth: true
                dashboard: root
            }

            DashboardScanningSection {
                objectName: "scanningSection"
                visible: root.presenter.categoryArea === Dashboard.Scanning
                Layout.fillWidth: true
                presenter: root.presenter
            }

            DashboardResultSections {
                objectName: "resultSections"
                visible: root.presenter.categoryArea === Dashboard.Sections
                Layout.fillWidth: true
                dashboard: root
            }

            DashboardNoScanResultsCard {
                objectName: "noScanResultsCard"
                visible: root.presenter.categoryArea === Dashboard.NoScanResults
                Layout.fillWidth: true
            }

            DashboardSection {
                id: toolsSection
                objectName: "toolsSection"
                Layout.fillWidth: true
                contentWidth: root.contentWidth
                title: "Deep Analysis & Utilities"
                trailingText: "Specialized workspaces"
                Repeater {
                    model: root.presenter.tools
                    DashboardInteractiveToolCardView {
                        required property int modelData
                        objectName: "toolCard_" + SidebarRules.title(modelData)
                        tool: modelData
                        width: toolsSection.cardWidth
                        onClicked: root.selectCategory(modelData)
                    }
                }
            }
        }
    }

    // Return presses the hero's default button: "Scan Now" before the first scan, "Smart Clean"
    // once a scan found something; elsewhere it does nothing here.
    Shortcut {
        objectName: "heroDefaultAction"
        sequences: ["Return", "Enter"]
        enabled: !ShortcutDispatcher.paused
                 && (root.presenter.hero === Dashboard.Ready || root.presenter.hero === Dashboard.Results)
        onActivated: root.presenter.hero === Dashboard.Ready ? root.startScan() : root.openSmartClean()
    }
}
