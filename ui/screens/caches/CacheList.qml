import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The list state of the Caches screen: the distribution card and the filter row, then one
// section per group with its rows.
SectionedRowList {
    id: list

    required property Item screen
    readonly property CachesViewModel viewModel: screen.viewModel

    model: viewModel.rows
    sectionRole: "groupTitle"
    sections: viewModel.sections
    onSelectSectionRequested: (section) => list.viewModel.selectGroup(section.group)
    onDeselectSectionRequested: (section) => list.viewModel.deselectGroup(section.group)

    header: Column {
        width: list.rowWidth
        spacing: 24
        // The view's own top margin is not kept above a header, so the header keeps it.
        topPadding: 24

        DistributionCard {
            width: parent.width
            title: "Application & System Cache Distribution"
            symbol: "folder.badge.gearshape"
            symbolColor: Theme.blue
            summary: ViewMath.formatBytes(list.viewModel.totalSize) + " recoverable across "
                     + list.viewModel.categoryCount + " cache targets"
            showsReset: list.viewModel.hasViewFilters
            slices: list.viewModel.groupSlices
            activeSliceId: {
                for (const slice of slices) {
                    if (slice.group === list.viewModel.groupFilter)
                        return slice.id
                }
                return ""
            }
            hintText: list.viewModel.hintText
            selectedCount: list.viewModel.selectedCount
            selectedSize: list.viewModel.selectedSize
            hoveredSliceId: list.screen.hoveredGroupSliceId
            onSliceHovered: (id) => list.screen.hoveredGroupSliceId = id
            onSliceClicked: (slice) => list.viewModel.toggleGroupFilter(slice.group)
            onResetRequested: list.viewModel.resetView()
        }
        CacheFilterRow {
            width: parent.width
            viewModel: list.viewModel
        }
    }

    delegate: CacheRow {
        id: row
        width: list.rowWidth
        isHovered: list.screen.hoveredRowID === categoryId
        onHoverChanged: (hovering) => list.screen.hoveredRowID = hovering ? row.categoryId : ""
        onToggleRequested: list.viewModel.toggleSelection(row.categoryId)
        onRevealRequested: Desktop.reveal(row.path)
        onCopyRequested: Desktop.copyText(row.path)
        onCleanRequested: list.screen.askToClean(row.categoryId)
    }
}
