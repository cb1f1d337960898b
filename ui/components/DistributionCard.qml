pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken

// How a cleaning list's bytes split over its groups: a header with the total and "Reset View",
// a bar of segments and a legend that filter the list by group, a hint line with the hovered
// group's detail, and the selection summary. Slices are [{id, size, proportion, percent,
// colorName, …}] in bar order; the screen keeps the hovered and the active slice and handles
// the clicks (sliceClicked hands the whole slice back).
Item {
    id: card

    property string title
    property string symbol
    property color symbolColor: Theme.blue
    property string summary
    property bool showsReset: false
    property var slices: []
    property string activeSliceId: ""
    property string hoveredSliceId: ""
    property string hintText
    property int selectedCount: 0
    property double selectedSize: 0

    signal sliceHovered(string id)
    signal sliceClicked(var slice)
    signal resetRequested()

    readonly property var hoveredSlice: {
        for (let i = 0; i < slices.length; ++i) {
            if (slices[i].id === hoveredSliceId)
                return slices[i]
        }
        return null
    }

    implicitHeight: column.implicitHeight + 32

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 12
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        // Header
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Row {
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: card.symbol
                        size: Typography.headline
                        color: card.symbolColor
                    }
                    DesignText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: card.title
                        font.pixelSize: Typography.headline
                        font.weight: Typography.headlineWeight
                    }
                }
                DesignText {
                    objectName: "distributionSummary"
                    text: card.summary
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
            Item { Layout.fillWidth: true }
            ThemedButton {
                objectName: "resetView"
                visible: card.showsReset
                controlSize: "mini"
                symbol: "arrow.uturn.backward"
                text: "Reset View"
                textSize: Typography.caption2
                onClicked: card.resetRequested()
            }
        }

        // Bar
        Item {
            id: bar
            objectName: "distributionBar"
            Layout.fillWidth: true
            implicitHeight: 20

            // The 2-point gaps come out of the width, so the segments fill the bar exactly.
            readonly property real available: width - 2 * Math.max(0, card.slices.length - 1)

            Row {
                spacing: 2
                Repeater {
                    model: card.slices
                    delegate: Rectangle {
                        id: segment
                        required property var modelData
                        readonly property bool hovered: card.hoveredSliceId === modelData.id
                        objectName: "segment_" + modelData.id
                        width: Math.max(4, bar.available * modelData.proportion)
                        height: 20
                        radius: 4
                        color: Theme.named(modelData.colorName)
                        opacity: card.hoveredSliceId === "" || hovered || card.hoveredSlice === null ? 1 : 0.45
                        border.width: hovered ? 1.5 : 0
                        border.color: "white"
                        Behavior on opacity { NumberAnimation { duration: Motion.quick } }
                        Behavior on width { NumberAnimation { duration: Motion.standard; easing.type: Easing.OutCubic } }

                        HoverArea {
                            anchors.fill: parent
                            key: segment.modelData.id
                            hoveredKey: card.hoveredSliceId
                            onHoverReported: (id) => card.sliceHovered(id)
                            onClicked: card.sliceClicked(segment.modelData)
                        }
                    }
                }
            }
        }

        // Hint line
        RowLayout {
            objectName: "hintLine"
            Layout.fillWidth: true
            // One height whether it shows the hint or a hovered segment's figures: the card
            // keeps its height under the pointer.
            Layout.preferredHeight: 18
            spacing: 8

            Row {
                visible: card.hoveredSlice !== null
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8; height: 8; radius: 4
                    color: card.hoveredSlice ? Theme.named(card.hoveredSlice.colorName) : "transparent"
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.hoveredSlice ? card.hoveredSlice.id : ""
                    font.pixelSize: Typography.caption
                    font.weight: Font.DemiBold
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "•"
                    color: Theme.tertiary
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.hoveredSlice ? ViewMath.formatBytes(card.hoveredSlice.size) : ""
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.hoveredSlice ? "(" + card.hoveredSlice.percent + "%)" : ""
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "• Click segment to filter"
                    font.pixelSize: Typography.caption2
                    color: Theme.accent
                }
            }
            DesignText {
                objectName: "hintText"
                visible: card.hoveredSlice === null
                text: card.hintText
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
            Item { Layout.fillWidth: true }
            DesignText {
                objectName: "selectionSummary"
                text: card.selectedCount + " selected (" + ViewMath.formatBytes(card.selectedSize) + ")"
                font.pixelSize: Typography.caption
                font.weight: Font.Medium
                color: card.selectedSize < 1 ? Theme.secondary : Theme.accent
            }
        }

        // Legend: one line. Where the entries with their byte figures do not fit (narrow
        // windows), they drop the figures, which the hint line shows for a hovered group.
        Row {
            id: legend
            objectName: "legend"
            Layout.fillWidth: true
            Layout.topMargin: 2
            spacing: 12
            readonly property real fullWidth: {
                let total = 0
                for (let i = 0; i < children.length; ++i) {
                    if (children[i].fullWidth !== undefined)
                        total += children[i].fullWidth + (total > 0 ? spacing : 0)
                }
                return total
            }
            readonly property bool compact: fullWidth > width
            Repeater {
                model: card.slices
                delegate: LegendEntry {}
            }
        }
    }

    component LegendEntry: Item {
        id: entry
        required property var modelData
        readonly property bool active: card.activeSliceId === modelData.id
        readonly property color tint: Theme.named(modelData.colorName)
        objectName: "legend_" + modelData.id
        // With the byte figure, whether it shows or not: read from the parts' own sizes, so that
        // the width does not follow the compact state it decides.
        readonly property real fullWidth: legendDot.width + legendName.implicitWidth + legendSize.implicitWidth
                                          + 2 * legendRow.spacing + 16
        implicitWidth: legendRow.implicitWidth + 16
        implicitHeight: legendRow.implicitHeight + 8

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: entry.active ? Theme.alpha(entry.tint, 0.18) : Theme.alpha(Theme.ink, legendArea.containsMouse ? 0.08 : 0.04)
            border.width: 1
            border.color: entry.active ? Theme.alpha(entry.tint, 0.5) : "transparent"
            Behavior on color { ColorAnimation { duration: Motion.quick } }
        }
        Row {
            id: legendRow
            anchors.centerIn: parent
            spacing: 5
            Rectangle {
                id: legendDot
                anchors.verticalCenter: parent.verticalCenter
                width: 7; height: 7; radius: 3.5
                color: entry.tint
            }
            DesignText {
                id: legendName
                anchors.verticalCenter: parent.verticalCenter
                text: entry.modelData.id
                font.pixelSize: Typography.caption2
                font.weight: Font.Medium
            }
            DesignText {
                id: legendSize
                objectName: "legendSize"
                visible: !legend.compact
                anchors.verticalCenter: parent.verticalCenter
                text: ViewMath.formatBytes(entry.modelData.size)
                font.pixelSize: Typography.caption2
                color: Theme.secondary
            }
        }
        // The hint line then shows the group's figures (the only place a compact legend does).
        HoverArea {
            id: legendArea
            anchors.fill: parent
            key: entry.modelData.id
            hoveredKey: card.hoveredSliceId
            onHoverReported: (id) => card.sliceHovered(id)
            onClicked: card.sliceClicked(entry.modelData)
        }
    }
}
