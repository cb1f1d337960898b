pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The App Uninstaller destination: the applications its own view model finds with everything
// they keep on disk, and the leftovers of applications that are gone. The user searches,
// switches tabs, expands a card to choose its locations, ticks applications, and removes one
// application, the ticked ones, every orphan's leftovers or a card's chosen locations, each
// after a confirmation. What a removal frees is recorded by the application's reclaim recorder.
ScreenFrame {
    id: root
    objectName: "appUninstallerView"

    // Operations to run instead of the model's own engine (fixtures); set before it opens.
    property QtObject operationsSource: null
    readonly property alias viewModel: viewModel

    // Screen state.
    property string hoveredFootprintSliceId: ""
    property string hoveredAppID: ""
    property bool showBatchConfirm: false
    property bool showLeftoversConfirm: false
    // What each sheet shows, taken when it opens so that a rescan cannot change it; empty: closed.
    property var appToUninstall: ({})
    property var pathsToRemove: ({})
    property var leftovers: ({})

    function rescan() {
        viewModel.scanApps()
    }
    function requestUninstall(id) {
        appToUninstall = viewModel.uninstallSheet(id)
    }
    function requestPathRemoval(id) {
        pathsToRemove = viewModel.selectedPathsSheet(id)
    }
    function requestLeftoversCleanup() {
        leftovers = viewModel.leftoversSheet()
        showLeftoversConfirm = leftovers.title !== undefined
    }
    function confirmBatchUninstall() {
        showBatchConfirm = false
        viewModel.uninstallSelected()
    }
    function confirmSingleUninstall() {
        const id = appToUninstall.id
        appToUninstall = {}
        viewModel.uninstallApp(id)
    }
    function confirmPathRemoval() {
        const id = pathsToRemove.id
        pathsToRemove = {}
        viewModel.removeSelectedPaths(id)
    }
    function confirmLeftoversCleanup() {
        showLeftoversConfirm = false
        viewModel.cleanLeftovers()
    }

    AppUninstallerViewModel {
        id: viewModel
        operationsSource: root.operationsSource
        // What a removal frees is recorded by the application, also after this screen closes.
        reclaimRecorder: App.state.reclaimRecorder
    }

    Component.onCompleted: {
        ShortcutDispatcher.setScreenRescan(root, function() { root.rescan() })
        if (viewModel.appCount === 0)
            viewModel.scanApps()
    }
    Component.onDestruction: ShortcutDispatcher.clearScreenRescan(root)

    title: "App Uninstaller"
    subtitle: "Remove applications and their leftovers"
    symbol: "app.badge.checkmark"
    tint: Theme.categoryTint(Destination.AppUninstaller)
    toolbarItems: [
        ToolbarSearchField {
            id: search
            objectName: "appUninstallerSearch"
            placeholder: "Search applications by name or bundle ID…"
            text: viewModel.searchText
            onTextChanged: viewModel.searchText = text
        },
        SortMenuView {
            objectName: "appUninstallerSort"
            label: "Sort"
            options: viewModel.sortOrderTitles
            selection: viewModel.sortOrderTitle
            onPicked: (value) => viewModel.sortOrderTitle = value
        },
        TooltipButton {
            objectName: "appUninstallerRescan"
            controlSize: "small"
            symbol: "arrow.clockwise"
            text: "Rescan"
            tip: "Rescan Applications (Ctrl+R)"
            onClicked: root.rescan()
        }
    ]

    contentState: viewModel.contentState
    scanningView.objectName: "appUninstallerScanning"
    scanningView.title: "Scanning Applications & Residual Leftovers…"
    scanningView.subtitle: "Analyzing /Applications, ~/Library/Application Support, sandboxed containers, and caches"
    scanningView.icon: "app.badge.checkmark"
    scanningView.iconColor: Theme.pink

    filteredEmptyView.objectName: "appUninstallerFilteredEmpty"
    filteredEmptyView.title: "No Matching Applications"
    filteredEmptyView.description: viewModel.filteredEmptyDescription
    filteredEmptyView.badgeColor: Theme.green
    filteredEmptyView.action: function() { viewModel.clearFilters() }

    emptyView.objectName: "appUninstallerEmpty"
    emptyView.title: "No Applications Found"
    emptyView.systemImage: "app.badge.checkmark"
    emptyView.description: "No installed third-party applications or orphaned leftover files were found."
    emptyView.accentColor: Theme.pink
    emptyView.badgeText: "Clean Footprint"
    emptyView.badgeIcon: "checkmark.circle.fill"
    emptyView.badgeColor: Theme.pink
    emptyView.actionTitle: "Rescan"
    emptyView.actionIcon: "arrow.clockwise"
    emptyView.action: function() { root.rescan() }

    bottomBar.objectName: "appUninstallerBottomBar"
    bottomBar.countNoun: "application(s)"
    bottomBar.selectedCount: viewModel.selectedCount
    bottomBar.selectedBytes: viewModel.selectedSize
    bottomBar.actionTitle: viewModel.selectedTab === AppUninstallerViewModel.Leftovers ? "Clean Selected Leftovers" : "Uninstall Selected"
    bottomBar.actionSymbol: "trash.fill"
    bottomBar.tint: viewModel.selectedTab === AppUninstallerViewModel.Leftovers ? Theme.orange : Theme.red
    bottomBar.busy: viewModel.isUninstalling || viewModel.isScanning
    bottomBar.busyText: viewModel.isUninstalling ? "Uninstalling…" : "Scanning…"
    onActionActivated: root.showBatchConfirm = true

    cleanupReport: viewModel.cleanupReport

    AppUninstallerList {
        objectName: "appUninstallerList"
        anchors.fill: parent
        screen: root
    }

    ConfirmationSheet {
        objectName: "batchUninstallSheet"
        visible: root.showBatchConfirm
        title: viewModel.batchUninstallTitle
        // Read as the sheet opens: the removal mode may have changed in Settings meanwhile.
        subtitle: root.showBatchConfirm ? viewModel.batchUninstallSubtitle() : ""
        fileCount: viewModel.selectedCount
        totalSize: viewModel.selectedSize
        confirmButtonTitle: "Uninstall Applications"
        systemImage: "trash.fill"
        badgeColor: Theme.red
        buttonTint: Theme.red
        onConfirm: root.confirmBatchUninstall()
        onCancel: root.showBatchConfirm = false
    }

    AppUninstallerSheet {
        objectName: "singleUninstallSheet"
        sheet: root.appToUninstall
        onConfirm: root.confirmSingleUninstall()
        onCancel: root.appToUninstall = {}
    }

    AppUninstallerSheet {
        objectName: "pathRemovalSheet"
        sheet: root.pathsToRemove
        onConfirm: root.confirmPathRemoval()
        onCancel: root.pathsToRemove = {}
    }

    AppUninstallerSheet {
        objectName: "leftoversSheet"
        sheet: root.showLeftoversConfirm ? root.leftovers : ({})
        onConfirm: root.confirmLeftoversCleanup()
        onCancel: root.showLeftoversConfirm = false
    }

    AppUninstallerAlert {
        objectName: "uninstallationNotice"
        viewModel: viewModel
    }
}
