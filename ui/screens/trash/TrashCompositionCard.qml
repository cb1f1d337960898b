pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// How the Trash's bytes divide among file kinds: the entry count and total, one bar of kind
// segments that filter the list by kind, a line about the hovered segment or the kind filter,
// and the kind chips. The hovered segment is the screen's (hoveredKindID, reported through
// kindHovered); the bar always shows the whole Trash, whatever the filters.
Item {
    id: card

    required property TrashViewModel viewModel
    property string hoveredKindID: ""

    signal kindHovered(string id)

    readonly property var slices: viewModel.kindSlices
    readonly property var hoveredSlice: {
        for (let i = 0; i < slices.length; ++i) {
            if (slices[i].id === hoveredKindID)
                return slices[i]
        }
        return null
    }
    readonly property bool filtered: viewModel.kindFilter !== TrashFilters.AllKinds

    implicitHeight: column.implicitHeight + 32

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        // Header
        RowLayout {
            Layout.fillWidth: true
            Row {
                spacing: 8
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "trash.fill"
                    size: Typography.headline
                    color: Theme.red
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Trash Storage Composition"
                    font.pixelSize: Typography.headline
                    font.weight: Font.DemiBold
                }
            }
            Item { Layout.fillWidth: true }
            Row {
                spacing: 8
                DesignText {
                    objectName: "compositionCount"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.viewModel.itemCount + " Items"
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "•"
                    color: Theme.tertiary
                }
                DesignText {
                    objectName: "compositionTotal"
                    anchors.verticalCenter: parent.verticalCenter
                    text: ViewMath.formatBytes(card.viewModel.totalSize)
                    font.pixelSize: Typography.headline
                    font.weight: Typography.headlineWeight
                }
            }
        }

        // Kind bar
        Item {
            id: bar
            objectName: "kindBar"
            Layout.fillWidth: true
            implicitHeight: 16
            clip: true

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: Theme.alpha(Theme.ink, 0.05)
            }
            Row {
                spacing: 2
                Repeater {
                    model: card.slices
                    delegate: Rectangle {
                        id: segment
                        required property var modelData
                        readonly property bool hovered: card.hoveredKindID === modelData.id
                        readonly property bool isFilter: card.viewModel.kindFilter === modelData.kind
                        objectName: "segment_" + modelData.id
                        width: Math.max(4, bar.width * modelData.proportion)
                        height: 16
                        radius: 6
                        color: Theme.named(modelData.colorName)
                        opacity: card.hoveredKindID !== "" ? (hovered ? 1 : 0.45)
                                                           : (!card.filtered || isFilter ? 1 : 0.35)
                        border.width: hovered || isFilter ? 1.2 : 0
                        border.color: Qt.rgba(1, 1, 1, 0.85)
                        Behavior on opacity { NumberAnimation { duration: Motion.quick } }
                        Behavior on width { NumberAnimation { duration: Motion.standard; easing.type: Easing.OutCubic } }

                        HoverArea {
                            id: segmentArea
                            anchors.fill: parent
                            key: segment.modelData.id
                            hoveredKey: card.hoveredKindID
                            onHoverReported: (id) => card.kindHovered(id)
                            onClicked: card.viewModel.toggleKindFilter(segment.modelData.kind)
                        }
                        DesignToolTip {
                            visible: segmentArea.containsMouse
                            text: segment.modelData.help
                        }
                    }
                }
            }
        }

        // Detail line: the hovered slice, else the kind filter, else the hint.
        RowLayout {
            Layout.fillWidth: true
            Layout.preferredHeight: 18
            spacing: 8

            Row {
                objectName: "hoveredDetail"
                visible: card.hoveredSlice !== null
                spacing: 8
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 8; height: 8; radius: 4
                    color: card.hoveredSlice ? Theme.named(card.hoveredSlice.colorName) : "transparent"
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.hoveredSlice ? card.hoveredSlice.title : ""
                    font.pixelSize: Typography.caption
                    font.weight: Font.Bold
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "•"
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.hoveredSlice ? ViewMath.formatBytes(card.hoveredSlice.bytes) : ""
                    font.pixelSize: Typography.caption
                    font.weight: Font.DemiBold
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.hoveredSlice ? card.hoveredSlice.detail : ""
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
            }
            Row {
                objectName: "activeKindFilter"
                visible: card.hoveredSlice === null && card.filtered
                spacing: 4
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Filtered to:"
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
                MavixBadgeStyle {
                    anchors.verticalCenter: parent.verticalCenter
                    isCompact: true
                    text: card.viewModel.kindFilterTitle
                    color: Theme.named(card.viewModel.kindFilterColorName)
                }
                ThemedButton {
                    objectName: "showAllKinds"
                    anchors.verticalCenter: parent.verticalCenter
                    variant: "plain"
                    text: "Show All"
                    textSize: Typography.caption2
                    foreground: Theme.accent
                    onClicked: card.viewModel.kindFilter = TrashFilters.AllKinds
                }
            }
            DesignText {
                objectName: "compositionHint"
                visible: card.hoveredSlice === null && !card.filtered
                text: "Hover over slices to inspect • Click to filter list"
                font.pixelSize: Typography.caption2
                color: Theme.tertiary
            }
            Item { Layout.fillWidth: true }
            DesignText {
                visible: card.hoveredSlice !== null
                text: card.hoveredSlice && card.viewModel.kindFilter === card.hoveredSlice.kind
                      ? "Click to clear filter" : "Click slice to filter list →"
                font.pixelSize: Typography.caption2
                color: Theme.accent
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 2
            implicitHeight: 1
            color: Theme.separator
        }

        // Kind legend
        TrashKindChips {
            objectName: "kindChips"
            Layout.fillWidth: true
            viewModel: card.viewModel
        }
    }
}
