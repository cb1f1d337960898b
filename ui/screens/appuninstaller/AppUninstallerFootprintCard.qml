pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The footprint of everything the scan found: the total, a bar of the five kinds of storage
// whose segments show their figures when hovered, the selection summary and the legend.
// The hovered segment is the screen's (hoveredSliceId, reported through sliceHovered).
Item {
    id: card

    required property AppUninstallerViewModel viewModel
    property string hoveredSliceId: ""

    signal sliceHovered(string id)

    readonly property var slices: viewModel.footprintSlices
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

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Row {
                    spacing: 8
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "app.badge.fill"
                        size: Typography.headline
                        color: Theme.blue
                    }
                    DesignText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Application Footprint & Storage Breakdown"
                        font.pixelSize: Typography.headline
                        font.weight: Typography.headlineWeight
                    }
                }
                DesignText {
                    objectName: "footprintSummary"
                    text: card.viewModel.footprintSummary
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
            Item { Layout.fillWidth: true }
            ThemedButton {
                objectName: "showAllTabs"
                visible: card.viewModel.selectedTab !== AppUninstallerViewModel.AllApps
                controlSize: "mini"
                symbol: "arrow.uturn.backward"
                text: "Show All"
                textSize: Typography.caption2
                onClicked: card.viewModel.selectedTab = AppUninstallerViewModel.AllApps
            }
        }

        Item {
            id: bar
            objectName: "footprintBar"
            Layout.fillWidth: true
            implicitHeight: 20
            clip: true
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
                        opacity: card.hoveredSlice === null || hovered ? 1 : 0.45
                        border.width: hovered ? 1.5 : 0
                        border.color: "white"
                        Behavior on opacity { NumberAnimation { duration: Motion.quick } }

                        HoverArea {
                            anchors.fill: parent
                            cursorShape: Qt.ArrowCursor
                            key: segment.modelData.id
                            hoveredKey: card.hoveredSliceId
                            onHoverReported: (id) => card.sliceHovered(id)
                        }
                    }
                }
            }
        }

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
                    text: card.hoveredSlice ? card.hoveredSlice.name : ""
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
                    text: card.hoveredSlice ? "(" + card.hoveredSlice.percent + "% of total)" : ""
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
            DesignText {
                objectName: "footprintHint"
                visible: card.hoveredSlice === null
                Layout.fillWidth: true
                text: "Hover segments to inspect binaries vs support data • Select apps below for complete uninstallation"
                font.pixelSize: Typography.caption
                color: Theme.secondary
                elide: Text.ElideRight
            }
            Item { Layout.fillWidth: card.hoveredSlice !== null }
            DesignText {
                objectName: "footprintSelection"
                visible: card.viewModel.selectedCount > 0
                text: card.viewModel.selectedCount + " selected (" + ViewMath.formatBytes(card.viewModel.selectedSize) + ")"
                font.pixelSize: Typography.caption
                font.weight: Font.Medium
                color: Theme.accent
            }
        }

        Flow {
            objectName: "footprintLegend"
            Layout.fillWidth: true
            Layout.topMargin: 2
            spacing: 12
            Repeater {
                model: card.slices
                delegate: Rectangle {
                    id: entry
                    required property var modelData
                    readonly property color tint: Theme.named(modelData.colorName)
                    implicitWidth: legendRow.implicitWidth + 16
                    implicitHeight: legendRow.implicitHeight + 8
                    radius: height / 2
                    color: Theme.alpha(tint, 0.12)
                    Row {
                        id: legendRow
                        anchors.centerIn: parent
                        spacing: 5
                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 7; height: 7; radius: 3.5
                            color: entry.tint
                        }
                        DesignText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: entry.modelData.name
                            font.pixelSize: Typography.caption2
                            font.weight: Font.Medium
                        }
                        DesignText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: ViewMath.formatBytes(entry.modelData.size)
                            font.pixelSize: Typography.caption2
                            color: Theme.secondary
                        }
                    }
                }
            }
        }
    }
}
