import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The results of the Large Files screen: the distribution card, and under it the file table,
// or the filtered-empty message while the search and filters hide every file.
Item {
    id: results

    required property Item screen
    readonly property LargeFilesViewModel viewModel: screen.viewModel

    LargeFilesDistributionCard {
        id: card
        objectName: "largeFilesCard"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.topMargin: 16
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        viewModel: results.viewModel
        hoveredKindID: results.screen.hoveredKindID
        isOverviewHovered: results.screen.isOverviewHovered
        onKindHovered: (id) => results.screen.hoveredKindID = id
        onOverviewHovered: (inside) => results.screen.isOverviewHovered = inside
    }

    Item {
        anchors.top: card.bottom
        anchors.topMargin: 8
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom

        LargeFilesTable {
            objectName: "largeFilesTable"
            anchors.fill: parent
            visible: results.viewModel.filteredCount > 0
            viewModel: results.viewModel
        }

        EmptyStateView {
            objectName: "largeFilesFilteredEmpty"
            anchors.fill: parent
            visible: results.viewModel.filteredCount === 0
            title: "No Matching Large Files"
            systemImage: "line.3.horizontal.decrease.circle"
            description: results.viewModel.filteredEmptyDescription
            actionTitle: "Clear Filters"
            actionIcon: "arrow.counterclockwise"
            action: function() { results.viewModel.clearFilters() }
            accentColor: Theme.blue
            badgeColor: Theme.green
        }
    }
}
