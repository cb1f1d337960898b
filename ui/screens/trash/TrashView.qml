pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Trash destination: the entries of the user's Trash and of the mounted volumes' Trash
// folders, by kind, age and volume, to search, sort, select and delete for good, each deletion
// after a confirmation. It lists the Trash when it opens with an empty list; what a deletion
// frees is recorded by the application's reclaim recorder, and what it could not delete stays
// listed and is reported.
ScreenFrame {
    id: root
    objectName: "trashView"

    // The application state whose access flag and recorder the screen uses (fixtures give theirs).
    property AppStateType appState: App.state
    readonly property alias viewModel: viewModel
    readonly property bool hasFullDiskAccess: appState !== null && appState.permissions.hasFullDiskAccess

    // Screen state.
    property string hoveredKindID: ""
    property string hoveredItemID: ""
    property bool showEmptyTrashConfirm: false
    property bool showDeleteSelectedConfirm: false
    property string singleItemToDelete: ""
    // What the single-entry sheet shows, taken when it opens so a reload cannot empty it.
    property var singleItem: ({})

    function reloadTrash() {
        viewModel.loadTrash()
    }
    function previewItem(path) {
        Desktop.open(path)
    }
    function askToDelete(id) {
        singleItem = viewModel.item(id)
        singleItemToDelete = id
    }
    function openFullDiskAccessPrompt() {
        if (appState)
            appState.permissions.showFDAPrompt = true
    }
    function confirmEmptyTrash() {
        showEmptyTrashConfirm = false
        viewModel.emptyTrash()
    }
    function confirmDeleteSelected() {
        showDeleteSelectedConfirm = false
        viewModel.deleteSelected()
    }
    function confirmDeleteItem() {
        const id = singleItemToDelete
        singleItemToDelete = ""
        viewModel.deleteItem(id)
    }

    TrashViewModel {
        id: viewModel
        // What a deletion frees is recorded by the application, also after this screen closes.
        reclaimRecorder: root.appState ? root.appState.reclaimRecorder : null
    }

    // Lists once the screen stands (after every completion handler of the window has run).
    Component.onCompleted: Qt.callLater(function() {
        if (viewModel.itemCount === 0)
            viewModel.loadTrash()
    })

    title: "Trash"
    symbol: "trash"
    tint: Theme.categoryTint(Destination.Trash)
    toolbarItems: [
        ToolbarSearchField {
            id: search
            objectName: "trashSearch"
            placeholder: "Search trash by file name…"
            text: viewModel.searchText
            onTextChanged: viewModel.searchText = text
        },
        SortMenuView {
            objectName: "trashSort"
            label: "Sort"
            options: viewModel.sortOrderTitles
            selection: viewModel.sortOrderTitle
            onPicked: (value) => viewModel.sortOrderTitle = value
        },
        TooltipButton {
            objectName: "trashRescan"
            controlSize: "small"
            symbol: "arrow.clockwise"
            text: "Rescan"
            tip: "Refresh Trash contents"
            enabled: !viewModel.isLoading && !viewModel.isCleaning
            onClicked: root.reloadTrash()
        }
    ]

    contentState: viewModel.contentState
    scanningView.objectName: "trashScanning"
    scanningView.title: "Scanning Trash…"
    scanningView.subtitle: "Analyzing local trash and mounted volume storage…"
    scanningView.icon: "trash.fill"
    scanningView.iconColor: Theme.red

    emptyView.objectName: "trashEmpty"
    emptyView.title: "Trash is Empty"
    emptyView.systemImage: "trash.fill"
    emptyView.description: "Your computer's Trash contains no deleted files or folders. Everything is sparkling clean!"
    emptyView.badgeText: "Zero Trashed Files"
    emptyView.badgeIcon: "checkmark.circle.fill"
    emptyView.badgeColor: Theme.green
    emptyView.actionTitle: "Rescan"
    emptyView.actionIcon: "arrow.clockwise"
    emptyView.action: function() { root.reloadTrash() }
    needsAccess: !root.hasFullDiskAccess
    accessView.action: function() { root.openFullDiskAccessPrompt() }

    // The bar stays while the Trash holds anything, whatever the filters, the selection or a reload.
    showsBottomBar: viewModel.itemCount > 0
    bottomBar.objectName: "trashBottomBar"
    bottomBar.selectedCount: viewModel.selectedCount
    bottomBar.selectedBytes: viewModel.selectedSize
    bottomBar.summary: viewModel.selectionSummary
    bottomBar.summarySymbol: "checkmark.circle.fill"
    bottomBar.actionTitle: "Delete Selected"
    bottomBar.actionSymbol: "trash"
    bottomBar.busy: viewModel.isCleaning
    bottomBar.leadingActions: [
        ThemedButton {
            objectName: "barSelectAll"
            text: "Select All"
            onClicked: viewModel.selectAllFiltered()
        },
        ThemedButton {
            objectName: "barDeselect"
            text: "Deselect"
            enabled: viewModel.selectedCount > 0
            onClicked: viewModel.deselectAll()
        }
    ]
    bottomBar.trailingActions: [
        BusyButton {
            objectName: "barEmptyTrash"
            title: "Empty All Trash"
            titleSymbol: "trash.fill"
            busy: viewModel.isCleaning
            enabled: viewModel.itemCount > 0 && !viewModel.isCleaning
            onClicked: root.showEmptyTrashConfirm = true
        }
    ]
    onActionActivated: root.showDeleteSelectedConfirm = true

    cleanupReport: viewModel.cleanupReport

    TrashList {
        objectName: "trashList"
        anchors.fill: parent
        screen: root
    }

    ConfirmationSheet {
        objectName: "emptyTrashSheet"
        visible: root.showEmptyTrashConfirm
        title: "Empty All Trash?"
        subtitle: viewModel.emptyTrashSubtitle
        fileCount: viewModel.itemCount
        // What emptying frees, named in the subtitle too.
        totalSize: viewModel.emptyTrashBytes
        sharedSize: viewModel.emptyTrashSharedBytes
        confirmButtonTitle: "Empty Trash"
        systemImage: "trash.fill"
        badgeColor: Theme.red
        buttonTint: Theme.red
        onConfirm: root.confirmEmptyTrash()
        onCancel: root.showEmptyTrashConfirm = false
    }

    ConfirmationSheet {
        objectName: "deleteSelectedSheet"
        visible: root.showDeleteSelectedConfirm
        title: "Permanently Delete Selected Items?"
        subtitle: viewModel.deleteSelectedSubtitle
        fileCount: viewModel.selectedCount
        totalSize: viewModel.deleteSelectedBytes
        sharedSize: viewModel.deleteSelectedSharedBytes
        confirmButtonTitle: "Delete Selected"
        systemImage: "trash.fill"
        badgeColor: Theme.red
        buttonTint: Theme.red
        onConfirm: root.confirmDeleteSelected()
        onCancel: root.showDeleteSelectedConfirm = false
    }

    ConfirmationSheet {
        objectName: "deleteItemSheet"
        visible: root.singleItemToDelete !== ""
        title: root.singleItem.title || ""
        subtitle: "This file will be permanently removed immediately. This action cannot be undone."
        fileCount: 1
        totalSize: root.singleItem.freed || 0
        sharedSize: root.singleItem.sharedSize || 0
        confirmButtonTitle: "Delete Immediately"
        systemImage: "trash.fill"
        badgeColor: Theme.red
        buttonTint: Theme.red
        onConfirm: root.confirmDeleteItem()
        onCancel: root.singleItemToDelete = ""
    }
}
