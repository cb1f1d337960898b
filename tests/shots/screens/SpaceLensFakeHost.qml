import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// Stands in for the Disk Explorer screen around its sunburst layout: keeps the hovered (by the
// screen's rule, whether the chart or a row hovers it) and selected nodes, the collected ids and
// the filter text, and enters folders it is asked to.
Item {
    id: host

    property var node: null
    property var hoveredNode: null
    property bool hoverByRow: false
    property var selectedNode: null
    property var queuedIds: []
    property string searchText
    readonly property alias layout: layout

    function hover() { return { node: host.hoveredNode, byRow: host.hoverByRow } }
    function follow(next) {
        host.hoveredNode = next.node
        host.hoverByRow = next.byRow
    }

    SpaceLensFixture { id: lens }

    SpaceLensSunburstLayout {
        id: layout
        anchors.fill: parent
        node: host.node
        hoveredNode: host.hoveredNode
        selectedNode: host.selectedNode
        queuedIds: host.queuedIds
        searchText: host.searchText
        onChartHoverRequested: (node) => host.follow(lens.chartPointsAt(host.hover(), node))
        onRowHoverChanged: (node, hovering) => host.follow(lens.rowHovered(host.hover(), node, hovering))
        onSelectRequested: (node) => host.selectedNode = node
        onSearchTextEdited: (text) => host.searchText = text
        onDrillDownRequested: (node) => {
            host.hoveredNode = null
            host.selectedNode = null
            host.node = node
        }
        onToggleTrashRequested: (node) => {
            const ids = host.queuedIds.slice()
            const at = ids.indexOf(node.id)
            if (at >= 0)
                ids.splice(at, 1)
            else
                ids.push(node.id)
            host.queuedIds = ids
        }
    }
}
