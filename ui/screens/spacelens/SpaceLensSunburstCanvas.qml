import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The two-ring chart of the folder on show with its centre label. The rings, their hit test
// and the label's texts come from SunburstChart; the host keeps the hovered and selected nodes
// and handles the three requests (see SunburstChart.h).
Item {
    id: root

    property var node: null
    property var hoveredNode: null
    property var selectedNode: null

    signal hoverRequested(var node)
    signal selectRequested(var node)
    signal drillDownRequested(var node)

    readonly property alias chart: chart
    readonly property var centre: chart.centre
    readonly property real labelDiameter: Math.min(width, height) * 0.5 * 0.95 * 0.36 * 2

    implicitWidth: 320
    implicitHeight: 320

    SunburstChart {
        id: chart
        objectName: "sunburstChart"
        anchors.fill: parent
        node: root.node
        hoveredNode: root.hoveredNode
        selectedNode: root.selectedNode
        colors: colorNames.map(name => Theme.named(name))
        onHoverRequested: (node) => root.hoverRequested(node)
        onSelectRequested: (node) => root.selectRequested(node)
        onDrillDownRequested: (node) => root.drillDownRequested(node)
    }

    // The centre label: clicks and hovering pass through to the chart below.
    Item {
        id: label
        objectName: "sunburstCentre"
        anchors.centerIn: parent
        width: root.labelDiameter
        height: root.labelDiameter

        LiquidGlassModifier {
            anchors.fill: parent
            shape: LiquidGlassShape.Circle
            interactive: true
            isHovered: root.centre.hasFocus
        }

        // The folder on show.
        Column {
            id: folderFace
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 3
            opacity: root.centre.hasFocus ? 0 : 1
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Motion.quick } }

            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: root.centre.hasFocus ? "folder.fill" : root.centre.symbol
                size: Typography.title3
                color: Theme.accent
            }
            DesignText {
                objectName: "centreFolderName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.centre.hasFocus ? "" : root.centre.name
                font.pixelSize: Typography.headline
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            DesignText {
                objectName: "centreFolderSize"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.centre.hasFocus ? "" : root.centre.sizeText
                font.pixelSize: 16
                font.weight: Font.DemiBold
                color: Theme.secondary
            }
            DesignText {
                objectName: "centreFolderCount"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.centre.hasFocus ? "" : root.centre.countText
                font.pixelSize: Typography.caption2
                color: Theme.tertiary
            }
        }

        // The focus: the hovered node, else the selected one.
        Column {
            id: focusFace
            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 3
            opacity: root.centre.hasFocus ? 1 : 0
            visible: opacity > 0
            Behavior on opacity { NumberAnimation { duration: Motion.quick } }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 4
                leftPadding: 8
                rightPadding: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8
                    height: 8
                    radius: 4
                    color: Theme.named(root.centre.colorName)
                }
                DesignText {
                    objectName: "centreFocusName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, focusFace.width - 28)
                    text: root.centre.hasFocus ? root.centre.name : ""
                    font.pixelSize: Typography.subheadline
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
            }
            DesignText {
                objectName: "centreFocusSize"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.centre.hasFocus ? root.centre.sizeText : ""
                font.pixelSize: 16
                font.weight: Font.Bold
            }
            DesignText {
                objectName: "centreFocusShare"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: root.centre.hasFocus ? root.centre.shareText : ""
                font.pixelSize: Typography.caption2
                font.weight: Font.Bold
                color: Theme.secondary
            }
            Item {
                anchors.horizontalCenter: parent.horizontalCenter
                width: kindRow.implicitWidth
                height: kindRow.implicitHeight + 1
                Row {
                    id: kindRow
                    y: 1
                    spacing: 2
                    DesignText {
                        objectName: "centreFocusKind"
                        anchors.verticalCenter: parent.verticalCenter
                        text: root.centre.isDirectory ? root.centre.countText : "File"
                        font.pixelSize: 10
                        color: root.centre.isDirectory ? Theme.accent : Theme.tertiary
                    }
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: root.centre.isDirectory
                        name: "chevron.right"
                        size: 8
                        color: Theme.accent
                    }
                }
            }
        }
    }
}
