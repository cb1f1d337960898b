import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The frame of a destination's screen: the toolbar (its title and the screen's own controls),
// the content area in one of the four ScreenContent states, the selection bar, and the sheet that
// lists what a clean-up left behind. (The main window says below every screen when the desktop
// could not show or open an item.)
// The screen sets the state, configures the three standard views through their properties and
// gives its list as the frame's children (shown in the List state):
//
//   ScreenFrame {
//       title: "…"; subtitle: "…"; symbol: "…"; tint: Theme.categoryTint(Destination.Trash)
//       toolbarItems: [ SearchBarView { … }, SortMenuView { … }, TooltipButton { … } ]
//       contentState: viewModel.contentState
//       scanningView.title: "…"
//       filteredEmptyView.description: viewModel.filteredEmptyDescription
//       filteredEmptyView.action: function() { viewModel.clearFilters() }
//       emptyView.title: "…"
//       needsAccess: …; accessView.action: …   // the empty state while file access is missing
//       bottomBar.selectedCount: viewModel.selectedCount  …  onActionActivated: …
//       cleanupReport: viewModel.cleanupReport
//       MyList { anchors.fill: parent }
//   }
Item {
    id: frame

    property alias title: toolbar.title
    property alias subtitle: toolbar.subtitle
    property alias symbol: toolbar.symbol
    property alias tint: toolbar.tint
    property alias toolbarItems: toolbar.trailing
    property int contentState: ScreenContent.Empty
    property alias scanningView: scanningView
    property alias filteredEmptyView: filteredEmptyView
    property alias emptyView: emptyView
    // While true, the Empty state shows `accessView` (Full Disk Access Required) instead.
    property bool needsAccess: false
    property alias accessView: accessView
    property alias listArea: listArea
    // The bar at the screen's foot; what lies under it is out of sight (PartInSight).
    property alias bottomBar: bottomBar
    property bool showsBottomBar: true
    property alias cleanupReport: failureSheet.report
    default property alias content: listArea.data

    signal actionActivated()

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    ScreenToolbar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
    }

    Item {
        id: contentArea
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: barRoom.top

        ScanningProgressView {
            id: scanningView
            anchors.fill: parent
            visible: frame.contentState === ScreenContent.Scanning
        }
        EmptyStateView {
            id: filteredEmptyView
            anchors.fill: parent
            visible: frame.contentState === ScreenContent.FilteredEmpty
            systemImage: "line.3.horizontal.decrease.circle"
            actionTitle: "Clear Filters"
            actionIcon: "arrow.counterclockwise"
            accentColor: Theme.blue
        }
        EmptyStateView {
            id: emptyView
            anchors.fill: parent
            visible: frame.contentState === ScreenContent.Empty && !frame.needsAccess
            accentColor: Theme.green
        }
        EmptyStateView {
            id: accessView
            objectName: "accessRequired"
            anchors.fill: parent
            visible: frame.contentState === ScreenContent.Empty && frame.needsAccess
            preset: EmptyStateView.FullDiskAccessRequired
        }
        Item {
            id: listArea
            anchors.fill: parent
            visible: frame.contentState === ScreenContent.List
        }
    }

    // The room kept for the bottom bar at the screen's foot.
    Item {
        id: barRoom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: bottomBar.height
    }

    // Over the room at the screen's foot, or at the foot of the part of the screen in sight
    // where the screen scrolls inside the window.
    SelectionActionBar {
        id: bottomBar
        visible: frame.showsBottomBar
        height: visible ? implicitHeight : 0
        actionSymbol: "sparkles"
        onActivated: frame.actionActivated()
    }

    CleanupFailureSheet {
        id: failureSheet
        objectName: "cleanupFailureSheet"
    }
}
