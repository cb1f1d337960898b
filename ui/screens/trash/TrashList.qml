import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The list state of the Trash screen: the composition card and the filter bar, then one row per
// entry that the search and filters show, or, when they show none, the message that says so with
// a way to clear them. Rows fade in and shrink out as they come and go.
// Not a bound component file: Qt 6.4's ListView cannot create a header or footer from one. The
// row delegate still takes its roles as required properties.
Item {
    id: frame

    required property Item screen

    RowListView {
        id: list
        objectName: "trashListView"

        readonly property Item screen: frame.screen
        readonly property TrashViewModel viewModel: screen.viewModel
        readonly property real rowWidth: width - leftMargin - rightMargin

        anchors.fill: parent

        model: viewModel.rows
        spacing: 6
        leftMargin: 24
        rightMargin: 24
        bottomMargin: 24

        header: Column {
            width: list.rowWidth
            spacing: 16
            topPadding: 16
            bottomPadding: 16

            TrashCompositionCard {
                width: parent.width
                viewModel: list.viewModel
                hoveredKindID: list.screen.hoveredKindID
                onKindHovered: (id) => list.screen.hoveredKindID = id
            }
            TrashFilterBar {
                width: parent.width
                viewModel: list.viewModel
            }
        }

        footer: Item {
            width: list.rowWidth
            height: list.viewModel.isFilteredEmpty ? filteredEmpty.implicitHeight + 32 + 48 : 0
            visible: list.viewModel.isFilteredEmpty

            EmptyStateView {
                id: filteredEmpty
                objectName: "trashFilteredEmpty"
                anchors.fill: parent
                anchors.topMargin: 32
                implicitHeight: 300
                title: "No Matching Trash Items"
                systemImage: "line.3.horizontal.decrease.circle"
                description: list.viewModel.filteredEmptyDescription
                actionTitle: "Clear Filters"
                actionIcon: "arrow.counterclockwise"
                action: function() { list.viewModel.resetFilters() }
                accentColor: Theme.blue
                badgeColor: Theme.green
            }
        }

        delegate: TrashRow {
            id: row
            width: list.rowWidth
            isHovered: list.screen.hoveredItemID === itemId
            onHoverChanged: (hovering) => list.screen.hoveredItemID = hovering ? row.itemId : ""
            onToggleRequested: list.viewModel.toggleSelection(row.itemId)
            onPreviewRequested: list.screen.previewItem(row.path)
            onRevealRequested: Desktop.reveal(row.path)
            onDeleteRequested: list.screen.askToDelete(row.itemId)
        }
    }
}
