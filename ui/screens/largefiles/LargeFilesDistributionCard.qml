pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// How many large files the last scan found and how their bytes split by kind: a bar of kind
// segments to inspect (hover) and filter by (click), the line that inspects the hovered kind or
// names the kind filter, and the size chips with "Select All" and "Deselect". The hover state
// is the screen's (hoveredKindID, isOverviewHovered), reported through the two signals.
Item {
    id: card

    required property LargeFilesViewModel viewModel
    property string hoveredKindID: ""
    property bool isOverviewHovered: false

    signal kindHovered(string id)
    signal overviewHovered(bool inside)

    readonly property var slices: viewModel.kindSlices
    readonly property var hoveredSlice: {
        for (let i = 0; i < slices.length; ++i) {
            if (slices[i].id === hoveredKindID)
                return slices[i]
        }
        return null
    }
    readonly property var filterSlice: {
        for (let i = 0; i < slices.length; ++i) {
            if (slices[i].kind === viewModel.kindFilter)
                return slices[i]
        }
        return null
    }

    implicitHeight: column.implicitHeight + 32

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
        interactive: true
        isHovered: card.isOverviewHovered
    }
    HoverHandler {
        onHoveredChanged: card.overviewHovered(hovered)
    }

    ColumnLayout {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 12

        // Header
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SymbolImage {
                name: "doc.badge.gearshape.fill"
                size: Typography.headline
                color: Theme.accent
            }
            DesignText {
                text: "Large Files Distribution"
                font.pixelSize: Typography.headline
                font.weight: Font.DemiBold
            }
            Item { Layout.fillWidth: true }
            DesignText {
                objectName: "largeFilesCount"
                text: card.viewModel.fileCount + " Files"
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
            DesignText {
                text: "•"
                color: Theme.tertiary
            }
            DesignText {
                objectName: "largeFilesTotal"
                text: ViewMath.formatBytes(card.viewModel.totalSize)
                font.pixelSize: Typography.headline
                font.weight: Typography.headlineWeight
            }
        }

        // Kind bar: each segment its share of the bytes, at least 4 wide; the row is clipped.
        Item {
            id: bar
            objectName: "kindBar"
            Layout.fillWidth: true
            implicitHeight: 16
            clip: true

            Row {
                spacing: 2
                Repeater {
                    model: card.slices
                    delegate: Rectangle {
                        id: segment
                        required property var modelData
                        readonly property bool hovered: card.hoveredKindID === modelData.id
                        readonly property bool filtered: card.viewModel.kindFilter === modelData.kind
                        objectName: "kindSegment_" + modelData.id
                        width: Math.max(4, bar.width * modelData.fraction)
                        height: 16
                        radius: 6
                        color: Theme.named(modelData.colorName)
                        opacity: card.viewModel.segmentOpacity(card.hoveredKindID, modelData.id, card.viewModel.kindFilter)
                        Behavior on opacity { NumberAnimation { duration: Motion.quick } }

                        Rectangle {
                            anchors.fill: parent
                            visible: segment.hovered || segment.filtered
                            radius: 6
                            color: "transparent"
                            border.width: 1.2
                            border.color: Qt.rgba(1, 1, 1, 0.85)
                        }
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
                            text: segment.modelData.helpText
                        }
                    }
                }
            }
        }

        // Inspector line: the hovered kind's figures, a hint, or the kind filter.
        Item {
            Layout.fillWidth: true
            implicitHeight: 18

            RowLayout {
                objectName: "inspectorHovered"
                anchors.fill: parent
                visible: card.hoveredSlice !== null
                spacing: 8
                Rectangle {
                    width: 8; height: 8; radius: 4
                    color: card.hoveredSlice ? Theme.named(card.hoveredSlice.colorName) : "transparent"
                }
                DesignText {
                    text: card.hoveredSlice ? card.hoveredSlice.title : ""
                    font.pixelSize: Typography.caption
                    font.weight: Font.Bold
                }
                DesignText {
                    text: "•"
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    text: card.hoveredSlice ? ViewMath.formatBytes(card.hoveredSlice.bytes) : ""
                    font.pixelSize: Typography.caption
                    font.weight: Font.DemiBold
                }
                DesignText {
                    text: card.hoveredSlice ? card.hoveredSlice.shareText : ""
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                DesignText {
                    text: card.hoveredSlice && card.hoveredSlice.kind === card.viewModel.kindFilter
                          ? "Click to clear filter" : "Click slice to filter table →"
                    font.pixelSize: Typography.caption2
                    color: Theme.accent
                }
            }
            DesignText {
                objectName: "inspectorHint"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.hoveredSlice === null && card.viewModel.kindFilter === LargeFiles.AllKinds
                text: "Hover over slices to inspect • Click to filter table"
                font.pixelSize: Typography.caption2
                color: Theme.tertiary
            }
            Row {
                objectName: "inspectorFilter"
                anchors.verticalCenter: parent.verticalCenter
                visible: card.hoveredSlice === null && card.viewModel.kindFilter !== LargeFiles.AllKinds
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
                    text: card.filterSlice ? card.filterSlice.title : ""
                    color: Theme.named(card.filterSlice ? card.filterSlice.colorName : "secondary")
                }
                AbstractButton {
                    id: showAll
                    objectName: "showAllKinds"
                    anchors.verticalCenter: parent.verticalCenter
                    hoverEnabled: true
                    padding: 2
                    contentItem: DesignText {
                        text: "Show All"
                        font.pixelSize: Typography.caption2
                        font.underline: showAll.hovered
                        color: Theme.accent
                    }
                    background: Item {
                        FocusRing {
                            visible: showAll.visualFocus
                            anchors.margins: -1
                            radius: 4
                        }
                    }
                    onClicked: card.viewModel.kindFilter = LargeFiles.AllKinds
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.topMargin: 2
            implicitHeight: 1
            color: Theme.separator
        }

        // Size chips and the selection buttons.
        RowLayout {
            Layout.fillWidth: true
            spacing: 12
            ChipRow {
                id: chips
                objectName: "sizeChips"
                Layout.fillWidth: true
                Repeater {
                    model: card.viewModel.sizeChips
                    delegate: FilterChipView {
                        required property var modelData
                        objectName: "sizeChip_" + modelData.title
                        label: modelData.title
                        isSelected: card.viewModel.sizeFilter === modelData.filter
                        onClicked: card.viewModel.sizeFilter = modelData.filter
                    }
                }
            }
            ThemedButton {
                objectName: "selectAllFiltered"
                controlSize: "small"
                text: "Select All"
                enabled: card.viewModel.filteredCount > 0
                onClicked: card.viewModel.selectAllFiltered()
            }
            ThemedButton {
                objectName: "deselectAll"
                controlSize: "small"
                text: "Deselect"
                enabled: card.viewModel.selectedCount > 0
                onClicked: card.viewModel.deselectAll()
            }
        }
    }
}
