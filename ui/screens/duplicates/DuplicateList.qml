import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The results of the Duplicates screen: the waste overview card, then the group cards in a
// lazily built list, or the message that the filters match nothing. The file rows' and the
// cards' menus are one each for the whole list, filled in for the row or card that opens them,
// so a card builds only what it shows.
Item {
    id: frame

    required property Item screen
    readonly property DuplicatesViewModel viewModel: screen.viewModel

    // The file or group a shared menu was opened for.
    property var menuFile: ({})
    property string menuGroupId: ""

    function openFileMenu(file) {
        menuFile = file
        fileMenu.popup()
    }
    function openGroupMenu(groupId, anchor) {
        menuGroupId = groupId
        groupMenu.popup(anchor, 0, anchor.height + 4)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        DuplicateWasteCard {
            objectName: "duplicatesWasteCard"
            Layout.fillWidth: true
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            viewModel: frame.viewModel
            hoveredKindID: frame.screen.hoveredKindID
            isHovered: frame.screen.isOverviewHovered
            onKindHovered: (id) => frame.screen.hoveredKindID = id
            onHoverChanged: (hovering) => frame.screen.isOverviewHovered = hovering
        }

        RowListView {
            id: list
            objectName: "duplicatesGroupList"
            visible: frame.viewModel.filteredCount > 0
            Layout.fillWidth: true
            Layout.fillHeight: true

            readonly property real rowWidth: width - leftMargin - rightMargin

            model: frame.viewModel.groups
            spacing: 16
            leftMargin: 24
            rightMargin: 24
            topMargin: 12
            bottomMargin: 12

            scrollBarPolicy: ScrollBar.AlwaysOn

            delegate: DuplicateGroupCard {
                width: list.rowWidth
                onToggleRequested: (fileId) => frame.viewModel.toggleSelection(fileId)
                onPreviewRequested: (path) => Desktop.open(path)
                onRevealRequested: (path) => Desktop.reveal(path)
                onFileMenuRequested: (file) => frame.openFileMenu(file)
                onGroupMenuRequested: (anchor) => frame.openGroupMenu(groupId, anchor)
            }
        }

        EmptyStateView {
            objectName: "duplicatesFilteredEmpty"
            visible: frame.viewModel.filteredCount === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            title: "No Matching Duplicates"
            systemImage: "line.3.horizontal.decrease.circle"
            description: frame.viewModel.filteredEmptyDescription
            actionTitle: "Clear Filters"
            actionIcon: "arrow.counterclockwise"
            action: function() { frame.viewModel.clearFilters() }
            accentColor: Theme.blue
            badgeColor: Theme.green
        }
    }

    DesignMenu {
        id: fileMenu
        objectName: "duplicateFileMenu"
        DesignMenuItem {
            text: "Preview"
            symbol: "eye"
            onTriggered: Desktop.open(frame.menuFile.path)
        }
        DesignMenuItem {
            text: "Show in Folder"
            symbol: "folder"
            onTriggered: Desktop.reveal(frame.menuFile.path)
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
        DesignMenuItem {
            objectName: "duplicateFileMenuToggle"
            text: frame.menuFile.isMarked ? "Deselect" : "Mark as Duplicate to Trash"
            enabled: frame.menuFile.isMarked || frame.menuFile.refusesTick !== true
            onTriggered: frame.viewModel.toggleSelection(frame.menuFile.fileId)
        }
        DesignMenuItem {
            text: "Copy Path"
            symbol: "doc.on.doc"
            onTriggered: Desktop.copyText(frame.menuFile.path)
        }
    }

    DesignMenu {
        id: groupMenu
        objectName: "duplicateGroupMenu"
        DesignMenuItem {
            text: "Keep Newest (Select Older)"
            onTriggered: frame.viewModel.applyStrategyToGroup(frame.menuGroupId, DuplicatesViewModel.KeepNewest)
        }
        DesignMenuItem {
            text: "Keep Oldest (Select Newer)"
            onTriggered: frame.viewModel.applyStrategyToGroup(frame.menuGroupId, DuplicatesViewModel.KeepOldest)
        }
        DesignMenuItem {
            text: "Keep First in Folder"
            onTriggered: frame.viewModel.applyStrategyToGroup(frame.menuGroupId, DuplicatesViewModel.KeepFirst)
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
        DesignMenuItem {
            text: "Clear Group Selection"
            onTriggered: frame.viewModel.clearGroupSelection(frame.menuGroupId)
        }
    }
}
