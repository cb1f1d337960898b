pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Large & Old Files destination: every file above 50 MB in the user's Downloads, Documents,
// Desktop and Pictures, with a kind chart and size chips that filter a table to search, sort,
// select and move to the Trash after a confirmation. It scans when it opens. Moving files to
// the Trash frees nothing on the disk, so nothing is recorded as reclaimed.
ScreenFrame {
    id: root
    objectName: "largeFilesView"

    // The folders to scan; empty for the user's own (fixtures set temporary ones).
    property var scanRoots: []
    readonly property alias viewModel: viewModel

    // Screen state.
    property bool showTrashConfirm: false
    property string hoveredKindID: ""
    property bool isOverviewHovered: false

    function rescan() {
        viewModel.scanLargeFiles()
    }
    function confirmTrash() {
        showTrashConfirm = false
        viewModel.trashSelectedFiles()
    }

    LargeFilesViewModel {
        id: viewModel
        scanRoots: root.scanRoots
        // The application measures its figures again after each move to the Trash.
        reclaimRecorder: App.state.reclaimRecorder
    }

    Component.onCompleted: {
        if (viewModel.fileCount === 0)
            viewModel.scanLargeFiles()
    }

    title: "Large & Old Files"
    subtitle: "Discover large and old files"
    symbol: "externaldrive"
    tint: Theme.categoryTint(Destination.LargeFiles)
    toolbarItems: [
        ToolbarSearchField {
            id: search
            objectName: "largeFilesSearch"
            preferredWidth: 260
            placeholder: "Search large files by name…"
            text: viewModel.searchText
            onTextChanged: viewModel.searchText = text
        },
        SortMenuView {
            objectName: "largeFilesSort"
            label: "Sort"
            options: viewModel.sortOrderTitles
            selection: viewModel.sortOrderTitle
            onPicked: (value) => viewModel.sortOrderTitle = value
        },
        TooltipButton {
            objectName: "largeFilesRescan"
            controlSize: "small"
            symbol: "arrow.clockwise"
            text: "Rescan"
            tip: "Rescan files"
            enabled: !viewModel.isScanning
            onClicked: root.rescan()
        }
    ]

    contentState: viewModel.contentState
    scanningView.objectName: "largeFilesScanning"
    scanningView.title: "Scanning for Large Files…"
    scanningView.subtitle: "Analyzing Downloads, Documents, Desktop, and Pictures for files > 50 MB"
    scanningView.icon: "doc.badge.gearshape.fill"
    scanningView.iconColor: Theme.blue

    emptyView.objectName: "largeFilesNoneFound"
    emptyView.title: "No Large Files Found"
    emptyView.systemImage: "doc.badge.gearshape.fill"
    emptyView.description: "No files larger than 50 MB were found across your scanned folders."
    emptyView.actionTitle: "Rescan"
    emptyView.actionIcon: "arrow.clockwise"
    emptyView.action: function() { root.rescan() }
    emptyView.accentColor: Theme.blue
    emptyView.badgeText: "Storage Optimized"
    emptyView.badgeIcon: "checkmark.circle.fill"
    emptyView.badgeColor: Theme.blue

    // The bar stays while a rescan runs over earlier results.
    showsBottomBar: viewModel.fileCount > 0
    bottomBar.objectName: "largeFilesBottomBar"
    bottomBar.selectedCount: viewModel.selectedCount
    bottomBar.selectedBytes: viewModel.selectedSize
    // One line: "Selected: 2 item(s) (1.2 GB)".
    bottomBar.summary: viewModel.selectionSummary
    bottomBar.summaryColor: Theme.secondary
    bottomBar.actionTitle: "Move to Trash"
    bottomBar.actionSymbol: "trash"
    bottomBar.busy: viewModel.isCleaning
    onActionActivated: root.showTrashConfirm = true

    cleanupReport: viewModel.cleanupReport

    LargeFilesResults {
        objectName: "largeFilesResults"
        anchors.fill: parent
        screen: root
    }

    ConfirmationSheet {
        objectName: "largeFilesTrashSheet"
        visible: root.showTrashConfirm
        title: viewModel.trashSheetTitle
        subtitle: "These files will be moved to the system Trash. You can restore them from Trash at any time."
        fileCount: viewModel.selectedCount
        totalSize: viewModel.selectedSize
        sharedSize: viewModel.selectedSharedSize
        confirmButtonTitle: "Move to Trash"
        systemImage: "trash.fill"
        badgeColor: Theme.red
        buttonTint: Theme.red
        onConfirm: root.confirmTrash()
        onCancel: root.showTrashConfirm = false
    }
}
