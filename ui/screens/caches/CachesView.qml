pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Caches & Junk destination: the cache folders its own view model finds, by group and with
// a safety rating, to search, filter, sort, select and clean after a confirmation. It scans
// when it opens, and reports the bytes each clean-up freed to the application state.
Item {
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
    function askToClean(id) {
        singleCategory = {
            title: viewModel.singleCleanTitle(id),
            subtitle: viewModel.singleCleanSubtitle(id),
            size: viewModel.category(id).size || 0,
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

    Rectangle {
        anchors.fill: parent
        color: Theme.windowBackground
    }

    ScreenToolbar {
        id: toolbar
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        title: "Caches & Junk"
        subtitle: "Clear application caches and junk"
        symbol: "trash"
        tint: Theme.categoryTint(Destination.Caches)

        SearchBarView {
            id: search
            objectName: "cachesSearch"
            Layout.fillWidth: true
            Layout.minimumWidth: 140
            Layout.maximumWidth: 290
            Layout.preferredWidth: 290
            placeholder: "Search app caches, bundle IDs, paths…"
            text: viewModel.searchText
            onTextChanged: viewModel.searchText = text
        }
        SortMenuView {
            objectName: "cachesSort"
            label: "Sort"
            options: viewModel.sortOrderTitles
            selection: viewModel.sortOrderTitle
            onPicked: (value) => viewModel.sortOrderTitle = value
        }
        ThemedButton {
            objectName: "cachesRescan"
            controlSize: "small"
            symbol: "arrow.clockwise"
            text: "Rescan"
            ToolTip.visible: hovered
            ToolTip.delay: 600
            ToolTip.text: "Rescan Caches (Ctrl+R)"
            onClicked: root.rescan()
        }
    }

    Item {
        id: content
        anchors.top: toolbar.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: bottomBar.top

        readonly property int shownState: viewModel.contentState

        ScanningProgressView {
            objectName: "cachesScanning"
            anchors.fill: parent
            visible: content.shownState === CachesViewModel.Scanning
            title: "Scanning Application & System Caches…"
            subtitle: "Analyzing ~/Library/Caches, sandbox containers, browser data, and diagnostic logs"
            icon: "archivebox.fill"
            iconColor: Theme.orange
        }

        EmptyStateView {
            objectName: "cachesFilteredEmpty"
            anchors.fill: parent
            visible: content.shownState === CachesViewModel.FilteredEmpty
            title: "No Matching Caches"
            systemImage: "line.3.horizontal.decrease.circle"
            description: viewModel.filteredEmptyDescription
            actionTitle: "Clear Filters"
            actionIcon: "arrow.counterclockwise"
            action: function() { viewModel.clearFilters() }
            accentColor: Theme.blue
        }

        EmptyStateView {
            objectName: "cachesClean"
            anchors.fill: parent
            visible: content.shownState === CachesViewModel.Clean
            title: "Caches are Clean"
            systemImage: "archivebox.fill"
            description: "No temporary files, browser cache clutter, or application junk found on your computer."
            accentColor: Theme.green
            badgeText: "All Caches Clear"
            badgeIcon: "checkmark.circle.fill"
            badgeColor: Theme.green
            actionTitle: "Rescan"
            actionIcon: "arrow.clockwise"
            action: function() { root.rescan() }
        }

        CacheList {
            objectName: "cachesList"
            anchors.fill: parent
            visible: content.shownState === CachesViewModel.List
            screen: root
        }
    }

    SelectionActionBar {
        id: bottomBar
        objectName: "cachesBottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        selectedCount: viewModel.selectedCount
        selectedBytes: viewModel.selectedSize
        actionTitle: "Clean Selected"
        actionSymbol: "sparkles"
        busy: viewModel.isCleaning
        onActivated: root.showCleanConfirm = true
    }

    ConfirmationSheet {
        id: batchSheet
        objectName: "batchCleanSheet"
        visible: root.showCleanConfirm
        title: viewModel.batchCleanTitle
        subtitle: "Selected temporary cache files, diagnostic logs, and browser clutter will be removed. Applications will safely recreate necessary caches as needed."
        fileCount: viewModel.selectedCount
        totalSize: viewModel.selectedSize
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
        confirmButtonTitle: "Clean Cache"
        systemImage: "trash.fill"
        badgeColor: Theme.named(root.singleCategory.colorName || "gray")
        buttonTint: Theme.red
        onConfirm: root.confirmSingle()
        onCancel: root.singleCategoryToClean = ""
    }
}
