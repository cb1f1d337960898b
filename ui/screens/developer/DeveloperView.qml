pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Developer destination: the build junk of developer tools its own view model finds
// (Xcode's derived data, archives and simulators, package-manager and editor caches), by
// category and age, to search, filter, sort, select and delete after a confirmation, with a
// warning while Xcode or a build tool runs. It scans when it opens; what a clean-up frees is
// recorded by the application's reclaim recorder.
ScreenFrame {
    id: root
    objectName: "developerView"

    // The model's home folder; empty for the user's own (fixtures set a temporary one).
    property string homePath: ""
    readonly property alias viewModel: viewModel

    // Screen state.
    property string hoveredCategorySliceId: ""
    property string hoveredRowID: ""
    property bool showCleanConfirm: false
    property string singleTargetToClean: ""
    // What the single sheet shows, taken when it opens so a rescan cannot empty it.
    property var singleTarget: ({})

    function rescan() {
        viewModel.scanTargets()
    }
    // Each sheet is built from the items as they are now: one excluded since the scan is gone.
    function askToCleanSelected() {
        viewModel.recheckExclusions()
        if (viewModel.selectedCount > 0)
            showCleanConfirm = true
    }
    function askToClean(id) {
        viewModel.recheckExclusions()
        if (Object.keys(viewModel.target(id)).length === 0)
            return
        singleTarget = viewModel.target(id)
        singleTargetToClean = id
    }
    function confirmBatch() {
        showCleanConfirm = false
        viewModel.cleanSelected()
    }
    function confirmSingle() {
        const id = singleTargetToClean
        singleTargetToClean = ""
        viewModel.cleanTarget(id)
    }

    DeveloperViewModel {
        id: viewModel
        homePath: root.homePath
        // What a clean-up frees is recorded by the application, also after this screen closes.
        reclaimRecorder: App.state.reclaimRecorder
    }

    Component.onCompleted: {
        ShortcutDispatcher.setScreenRescan(root, function() { root.rescan() })
        if (viewModel.targetCount === 0) {
            if (!viewModel.isScanning)
                viewModel.scanTargets()
        } else {
            viewModel.recheckBuildTools()
        }
    }
    Component.onDestruction: ShortcutDispatcher.clearScreenRescan(root)

    title: "Developer"
    subtitle: "Clean Xcode, Homebrew, npm caches"
    symbol: "hammer"
    tint: Theme.categoryTint(Destination.Developer)
    toolbarItems: [
        ToolbarSearchField {
            id: search
            objectName: "developerSearch"
            placeholder: "Search projects, packages, caches…"
            text: viewModel.searchText
            onTextChanged: viewModel.searchText = text
        },
        SortMenuView {
            objectName: "developerSort"
            label: "Sort"
            options: viewModel.sortOrderTitles
            selection: viewModel.sortOrderTitle
            onPicked: (value) => viewModel.sortOrderTitle = value
        },
        TooltipButton {
            objectName: "developerRescan"
            controlSize: "small"
            symbol: "arrow.clockwise"
            text: "Rescan"
            tip: "Rescan Developer Caches (Ctrl+R)"
            onClicked: root.rescan()
        }
    ]

    contentState: viewModel.contentState
    scanningView.objectName: "developerScanning"
    scanningView.title: "Scanning Developer Caches & Build Trees…"
    scanningView.subtitle: "Enumerating Xcode DerivedData, simulator runtimes, npm, Homebrew, and tool caches"
    scanningView.icon: "hammer.fill"
    scanningView.iconColor: Theme.indigo

    filteredEmptyView.objectName: "developerFilteredEmpty"
    filteredEmptyView.title: "No Matching Developer Targets"
    filteredEmptyView.description: viewModel.filteredEmptyDescription
    filteredEmptyView.action: function() { viewModel.clearFilters() }

    emptyView.objectName: "developerClean"
    emptyView.title: "Developer Storage is Clean"
    emptyView.systemImage: "hammer.fill"
    emptyView.description: "No Xcode DerivedData, simulator runtimes, or package manager build caches found."
    emptyView.accentColor: Theme.indigo
    emptyView.badgeText: "Developer Trees Clean"
    emptyView.badgeIcon: "checkmark.circle.fill"
    emptyView.badgeColor: Theme.indigo
    emptyView.actionTitle: "Rescan"
    emptyView.actionIcon: "arrow.clockwise"
    emptyView.action: function() { root.rescan() }

    bottomBar.objectName: "developerBottomBar"
    bottomBar.selectedCount: viewModel.selectedCount
    bottomBar.countNoun: "target(s)"
    bottomBar.selectedBytes: viewModel.selectedSize
    bottomBar.actionTitle: "Clean Selected"
    bottomBar.busy: viewModel.isCleaning
    onActionActivated: root.askToCleanSelected()

    cleanupReport: viewModel.cleanupReport

    DeveloperList {
        objectName: "developerList"
        anchors.fill: parent
        screen: root
    }

    ConfirmationSheet {
        objectName: "batchCleanSheet"
        visible: root.showCleanConfirm
        title: viewModel.batchCleanTitle
        subtitle: "Selected build caches, simulator runtimes, and package manager files will be permanently deleted. Xcode and dev tools will rebuild them on next compilation."
        fileCount: viewModel.selectedCount
        totalSize: viewModel.selectedSize
        sharedSize: viewModel.selectedSharedSize
        confirmButtonTitle: "Clean Developer Junk"
        systemImage: "hammer.fill"
        badgeColor: Theme.indigo
        buttonTint: Theme.red
        onConfirm: root.confirmBatch()
        onCancel: root.showCleanConfirm = false
    }

    ConfirmationSheet {
        objectName: "singleCleanSheet"
        visible: root.singleTargetToClean !== ""
        title: root.singleTarget.title || ""
        subtitle: root.singleTarget.subtitle || ""
        fileCount: 1
        totalSize: root.singleTarget.size || 0
        sharedSize: root.singleTarget.sharedSize || 0
        confirmButtonTitle: "Clean Target"
        systemImage: root.singleTarget.symbol || "hammer"
        badgeColor: Theme.named(root.singleTarget.colorName || "gray")
        buttonTint: Theme.red
        onConfirm: root.confirmSingle()
        onCancel: root.singleTargetToClean = ""
    }
}
