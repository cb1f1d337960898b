import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The list state of the Developer screen: the distribution card, the build-tool warning while a
// tool runs, the presets and age chips, then one section per category with its targets.
SectionedRowList {
    id: list

    required property Item screen
    readonly property DeveloperViewModel viewModel: screen.viewModel

    model: viewModel.rows
    sectionRole: "categoryTitle"
    sections: viewModel.sections
    onSelectSectionRequested: (section) => list.viewModel.selectSection(section.category)
    onDeselectSectionRequested: (section) => list.viewModel.deselectSection(section.category)

    header: Column {
        width: list.rowWidth
        spacing: 24
        // The view's own top margin is not kept above a header, so the header keeps it.
        topPadding: 24

        DistributionCard {
            objectName: "developerDistribution"
            width: parent.width
            title: "Developer Junk Distribution"
            symbol: "hammer.fill"
            symbolColor: Theme.indigo
            summary: ViewMath.formatBytes(list.viewModel.totalSize) + " recoverable across "
                     + list.viewModel.targetCount + " target(s)"
            showsReset: list.viewModel.hasViewFilters
            slices: list.viewModel.categorySlices
            activeSliceId: {
                for (const slice of slices) {
                    if (slice.category === list.viewModel.categoryFilter)
                        return slice.id
                }
                return ""
            }
            hintText: list.viewModel.hintText
            selectedCount: list.viewModel.selectedCount
            selectedSize: list.viewModel.selectedSize
            hoveredSliceId: list.screen.hoveredCategorySliceId
            onSliceHovered: (id) => list.screen.hoveredCategorySliceId = id
            onSliceClicked: (slice) => list.viewModel.toggleCategoryFilter(slice.category)
            onResetRequested: list.viewModel.resetView()
        }
        DeveloperBuildToolWarning {
            objectName: "buildToolWarning"
            width: parent.width
            viewModel: list.viewModel
        }
        DeveloperFilterRow {
            width: parent.width
            viewModel: list.viewModel
        }
    }

    delegate: DeveloperRow {
        id: row
        width: list.rowWidth
        isHovered: list.screen.hoveredRowID === targetId
        onHoverChanged: (hovering) => list.screen.hoveredRowID = hovering ? row.targetId : ""
        onToggleRequested: list.viewModel.toggleSelection(row.targetId)
        onRevealRequested: Desktop.reveal(row.path)
        onOpenRequested: Desktop.open(row.path)
        onCopyRequested: Desktop.copyText(row.path)
        onCleanRequested: list.screen.askToClean(row.targetId)
    }
}
