import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The Disk Explorer's sunburst mode: the chart with its usage hints on the left, the inspector
// list of the folder's children on the right. It keeps nothing of its own: the host passes the
// folder on show, the hovered and selected nodes, the collector's ids and the filter text, and
// handles the requests (all of them carry a SpaceLensNode value, or null for "none"). The hover
// comes from two places, the chart and the rows, which hear of a move between them in either
// order: the host tells them apart (SpaceLensViewModel.hoverInChart, hoverInList).
RowLayout {
    id: root

    property var node: null
    property var hoveredNode: null
    property var selectedNode: null
    property var queuedIds: []
    property string searchText

    signal chartHoverRequested(var node)
    signal rowHoverChanged(var node, bool hovering)
    signal selectRequested(var node)
    signal drillDownRequested(var node)
    signal toggleTrashRequested(var node)
    signal quickLookRequested(var node)
    signal searchTextEdited(string text)

    spacing: 0

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: Theme.windowBackground

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            SpaceLensSunburstCanvas {
                objectName: "sunburstCanvas"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.margins: 16
                // 320 where the column has it; in the narrowest windows the chart gives way rather
                // than run under the inspector.
                Layout.minimumWidth: Math.min(320, parent.width - 32)
                Layout.minimumHeight: Math.min(320, parent.height - 32 - hints.height - 12)
                node: root.node
                hoveredNode: root.hoveredNode
                selectedNode: root.selectedNode
                onHoverRequested: (node) => root.chartHoverRequested(node)
                onSelectRequested: (node) => root.selectRequested(node)
                onDrillDownRequested: (node) => root.drillDownRequested(node)
            }

            // One line when the column has room for it, else as many as it needs.
            Flow {
                id: hints
                objectName: "sunburstHints"
                readonly property real lineWidth: {
                    let width = -spacing
                    for (let i = 0; i < children.length; ++i) {
                        if (children[i].modelData !== undefined)
                            width += children[i].implicitWidth + spacing
                    }
                    return Math.max(0, width)
                }
                Layout.alignment: Qt.AlignHCenter
                Layout.bottomMargin: 12
                Layout.preferredWidth: Math.min(lineWidth, parent.width - 24)
                spacing: 16
                Repeater {
                    model: [
                        { text: "Hover slice to inspect", symbol: "cursorarrow.motionlines" },
                        { text: "Click to select", symbol: "hand.tap" },
                        { text: "Double-click to enter", symbol: "arrow.turn.down.right" }
                    ]
                    delegate: Row {
                        required property var modelData
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: parent.modelData.symbol
                            size: 11
                            color: Theme.tertiary
                        }
                        DesignText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: parent.modelData.text
                            font.pixelSize: 11
                            color: Theme.tertiary
                        }
                    }
                }
            }
        }
    }

    Rectangle {
        Layout.fillHeight: true
        implicitWidth: 1
        color: Theme.separator
    }

    SpaceLensInspectorPanel {
        objectName: "inspectorPanel"
        Layout.fillHeight: true
        Layout.preferredWidth: 380
        node: root.node
        selectedNode: root.selectedNode
        queuedIds: root.queuedIds
        searchText: root.searchText
        onRowHoverChanged: (node, hovering) => root.rowHoverChanged(node, hovering)
        onSelectRequested: (node) => root.selectRequested(node)
        onDrillDownRequested: (node) => root.drillDownRequested(node)
        onToggleTrashRequested: (node) => root.toggleTrashRequested(node)
        onQuickLookRequested: (node) => root.quickLookRequested(node)
        onSearchTextEdited: (text) => root.searchTextEdited(text)
    }
}
