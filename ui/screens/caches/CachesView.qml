pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Caches & Junk destination: the cache folders its own view model finds, by group and with
// a safety rating, to search, filter, sort, select and clean after a confirmation. It scans
// when it opens; what a clean-up frees is recorded by the application's reclaim recorder.
ScreenFrame {
    id: root
    objectName: "cachesView"

    // The model's home folder; empty for the user's own (fixtures set a temporary one).
    property string homePath: ""
    readonly property alias viewModel: viewModel

    // Screen state.
    property string hoveredGroupSliceId: ""
    property string hoveredRowID: ""
    property bool showCleanConfirm: false
    property string singleCategoryToClean: ""
    // What the single-folder sheet shows, taken when it opens so a rescan cannot empty it.
    property var singleCategory: ({})

    function rescan() {
        viewModel.scanCaches()
    }
    // Each sheet is built from the items as they are now: one excluded since the scan is gone.
    function askToCleanSelected() {
        viewModel.recheckExclusions()
        if (viewModel.selectedCount > 0)
            showCleanConfirm = true
    }
    function askToClean(id) {
        viewModel.recheckExclusions()
        if (Object.keys(viewModel.category(id)).length === 0)
            return
        singleCategory = {
            title: viewModel.singleCleanTitle(id),
            subtitle: viewModel.singleCleanSubtitle(id),
            size: viewModel.category(id).size || 0,
            sharedSize: viewModel.category(id).sharedSize || 0,
            colorName: viewModel.category(id).colorName || "gray"
        }
        singleCategoryToClean = id
    }
    function confirmBatch() {
        showCleanConfirm = false
        viewModel.cleanSelected()
    }
    function confirmSingle() {
        const id = singleCategoryToClean
        singleCategoryToClean = ""
        viewModel.cleanCache(id)
    }

    CachesViewModel {
        id: viewModel
        homePath: root.homePath
        // What a clean-up frees is recorded by the application, also after this screen closes.
        reclaimRecorder: App.state.reclaimRecorder
    }

    Component.onCompleted: {
        ShortcutDispatcher.setScreenRescan(root, function() { root.rescan() })
        if (viewModel.categoryCount === 0)
            viewModel.scanCaches()
    }
    Component.onDestruction: ShortcutDispatcher.clearScreenRescan(root)

    title: "Caches & Junk"
    subtitle: "Clear application caches and junk"
    symbol: "trash"
    tint: Theme.categoryTint(Destination.Caches)
    toolbarItems: [
        ToolbarSearchField {
            id: search
            objectName: "cachesSearch"
            placeholder: "Search app caches, bundle IDs, paths…"
            text: viewModel.searchText
            onTextChanged: viewModel.searchText = text
        },
        SortMenuView {
            objectName: "cachesSort"
            label: "Sort"
            options: viewModel.sortOrderTitles
            selection: viewModel.sortOrderTitle
            onPicked: (value) => viewModel.sortOrderTitle = value
        },
        TooltipButton {
            objectName: "cachesRescan"
            controlSize: "small"
            symbol: "arrow.clockwise"
            text: "Rescan"
            tip: "Rescan Caches (Ctrl+R)"
            onClicked: root.rescan()
        }
    ]

    contentState: viewModel.contentState
    scanningView.objectName: "cachesScanning"
    scanningView.title: "Scanning Application & System Caches…"
    scanningView.subtitle: "Analyzing ~/Library/Caches, sandbox containers, browser data, and diagnostic logs"
    scanningView.icon: "archivebox.fill"
    scanningView.iconColor: Theme.orange

    filteredEmptyView.objectName: "cachesFilteredEmpty"
    filteredEmptyView.title: "No Matching Caches"
    filteredEmptyView.description: viewModel.filteredEmptyDescription
    filteredEmptyView.action: function() { viewModel.clearFilters() }

    emptyView.objectName: "cachesClean"
    emptyView.title: "Caches are Clean"
    emptyView.systemImage: "archivebox.fill"
    emptyView.description: "No temporary files, browser cache clutter, or application junk found on your computer."
    emptyView.badgeText: "All Caches Clear"
    emptyView.badgeIcon: "checkmark.circle.fill"
    emptyView.badgeColor: Theme.green
    emptyView.actionTitle: "Rescan"
    emptyView.actionIcon: "arrow.clockwise"
    emptyView.action: function() { root.rescan() }

    bottomBar.objectName: "cachesBottomBar"
    bottomBar.selectedCount: viewModel.selectedCount
    bottomBar.selectedBytes: viewModel.selectedSize
    bottomBar.actionTitle: "Clean Selected"
    bottomBar.busy: viewModel.isCleaning
    onActionActivated: root.askToCleanSelected()

    cleanupReport: viewModel.cleanupReport

    CacheList {
        objectName: "cachesList"
        anchors.fill: parent
        screen: root
    }

    ConfirmationSheet {
        id: batchSheet
        objectName: "batchCleanSheet"
        visible: root.showCleanConfirm
        title: viewModel.batchCleanTitle
        subtitle: "Selected temporary cache files, diagnostic logs, and browser clutter will be removed. Applications will safely recreate necessary caches as needed."
        fileCount: viewModel.selectedCount
        totalSize: viewModel.selectedSize
        sharedSize: viewModel.selectedSharedSize
        confirmButtonTitle: "Clean Caches"
        systemImage: "trash.fill"
        badgeColor: Theme.orange
        buttonTint: Theme.red
        onConfirm: root.confirmBatch()
        onCancel: root.showCleanConfirm = false
    }

    ConfirmationSheet {
        id: singleSheet
        objectName: "singleCleanSheet"
        visible: root.singleCategoryToClean !== ""
        title: root.singleCategory.title || ""
        subtitle: root.singleCategory.subtitle || ""
        fileCount: 1
        totalSize: root.singleCategory.size || 0
        sharedSize: root.singleCategory.sharedSize || 0
        confirmButtonTitle: "Clean Cache"
        systemImage: "trash.fill"
        badgeColor: Theme.named(root.singleCategory.colorName || "gray")
        buttonTint: Theme.red
        onConfirm: root.confirmSingle()
        onCancel: root.singleCategoryToClean = ""
    }
}
