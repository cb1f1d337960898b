pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Duplicates destination: files with identical contents in Downloads, Documents, Desktop
// and Pictures, in groups whose extra copies a keep rule marks, to review and move to the Trash
// after a confirmation. Opening the screen starts nothing; the user starts the scan. Nothing it
// moves is recorded as reclaimed, and no key starts its scan.
ScreenFrame {
    id: root
    objectName: "duplicatesView"

    readonly property alias viewModel: viewModel

    // Screen state.
    property bool showTrashConfirm: false
    property string hoveredKindID: ""
    property bool isOverviewHovered: false

    function runScan() {
        viewModel.findDuplicates()
    }
    function requestTrash() {
        showTrashConfirm = true
    }
    function confirmTrash() {
        showTrashConfirm = false
        viewModel.trashSelectedDuplicates()
    }

    DuplicatesViewModel {
        id: viewModel
        // The application measures its figures again after each move to the Trash.
        reclaimRecorder: App.state.reclaimRecorder
    }

    title: "Duplicates"
    subtitle: "Find and remove duplicate files"
    symbol: "doc.on.doc"
    tint: Theme.categoryTint(Destination.Duplicates)
    toolbarItems: [
        ToolbarSearchField {
            id: search
            objectName: "duplicatesSearch"
            placeholder: "Search duplicates by file name…"
            text: viewModel.searchText
            onTextChanged: viewModel.searchText = text
        },
        SortMenuView {
            objectName: "duplicatesSort"
            label: "Sort"
            options: viewModel.sortOrderTitles
            selection: viewModel.sortOrderTitle
            onPicked: (value) => viewModel.sortOrderTitle = value
        },
        TooltipButton {
            objectName: "duplicatesScan"
            controlSize: "small"
            symbol: "arrow.clockwise"
            text: "Scan for Duplicates"
            tip: "Scan for duplicates"
            enabled: !viewModel.isScanning && !viewModel.isMoving
            onClicked: root.runScan()
        }
    ]

    contentState: viewModel.contentState
    scanningView.objectName: "duplicatesScanning"
    scanningView.title: viewModel.scanningTitle
    scanningView.subtitle: "Analyzing Downloads, Documents, Desktop, and Pictures with 4-stage hashing pipeline"
    scanningView.icon: "doc.on.doc.fill"
    scanningView.iconColor: Theme.accent
    scanningView.progress: viewModel.stageProgress
    scanningView.statusText: viewModel.stageDescription

    // Never scanned, or a scan that found nothing.
    emptyView.objectName: viewModel.hasScanned ? "duplicatesNoneFound" : "duplicatesNeverScanned"
    emptyView.title: viewModel.hasScanned ? "No Duplicates Found" : "Duplicate File Finder"
    emptyView.systemImage: viewModel.hasScanned ? "sparkles" : "doc.on.doc.fill"
    emptyView.description: viewModel.hasScanned
                           ? "Great news! Your scanned folders are completely free of duplicate or identical files."
                           : "Scan your Documents, Downloads, Desktop, and Pictures to uncover duplicate files and reclaim wasted space with byte-accurate SHA-256 verification."
    emptyView.actionTitle: viewModel.hasScanned ? "Rescan" : "Scan for Duplicates"
    emptyView.actionIcon: viewModel.hasScanned ? "arrow.clockwise" : "sparkles"
    emptyView.action: function() { root.runScan() }
    emptyView.accentColor: viewModel.hasScanned ? Theme.green : Theme.blue
    emptyView.badgeText: viewModel.hasScanned ? "Duplicate Free" : "Ready to Scan"
    emptyView.badgeIcon: viewModel.hasScanned ? "checkmark.circle.fill" : "sparkles"
    emptyView.badgeColor: viewModel.hasScanned ? Theme.green : Theme.blue
    emptyView.isPrimaryAction: !viewModel.hasScanned

    showsBottomBar: viewModel.groupCount > 0
    bottomBar.objectName: "duplicatesBottomBar"
    bottomBar.summary: viewModel.selectionSummary
    bottomBar.selectedCount: viewModel.selectedCount
    bottomBar.selectedBytes: viewModel.selectedSize
    bottomBar.actionTitle: "Trash Selected"
    bottomBar.actionSymbol: "trash"
    bottomBar.busy: viewModel.isMoving
    bottomBar.actionEnabled: viewModel.selectedCount > 0 && !viewModel.isScanning && !viewModel.isMoving
    onActionActivated: root.requestTrash()

    cleanupReport: viewModel.cleanupReport

    DuplicateList {
        objectName: "duplicatesList"
        anchors.fill: parent
        screen: root
    }

    ConfirmationSheet {
        objectName: "duplicatesTrashSheet"
        visible: root.showTrashConfirm
        title: viewModel.trashTitle
        subtitle: "Selected duplicate copies will be moved to the system Trash. Original copies will remain safely untouched."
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
