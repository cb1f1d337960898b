pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// How much space the duplicates waste and how it splits by kind: a bar whose segments are
// inspected by hovering and filter the groups when clicked, the line that tells about the
// hovered segment or the active filter, and the keep-rule controls that mark the copies of every
// group. The hovered segment and the card's hover are the screen's (reported by signals).
Item {
    id: card

    required property DuplicatesViewModel viewModel
    property string hoveredKindID: ""
    property bool isHovered: false

    signal kindHovered(string id)
    signal hoverChanged(bool hovering)

    readonly property var slices: viewModel.kindSlices
    readonly property var hoveredSlice: {
        for (let i = 0; i < slices.length; ++i) {
            if (slices[i].id === hoveredKindID)
                return slices[i]
        }
        return null
    }

    implicitHeight: column.implicitHeight + 32

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
        interactive: true
        isHovered: card.isHovered
    }
    HoverHandler {
        onHoveredChanged: card.hoverChanged(hovered)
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
                    name: "doc.on.doc.fill"
                    size: Typography.headline
                    color: Theme.orange
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Duplicate Waste Distribution"
                    font.pixelSize: Typography.headline
                    font.weight: Font.DemiBold
                }
            }
            Item { Layout.fillWidth: true }
            Row {
                spacing: 8
                DesignText {
                    objectName: "groupCountText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: Number(card.viewModel.groupCount).toLocaleString(Qt.locale("en_US"), "f", 0) + " Groups"
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "•"
                    color: Theme.tertiary
                }
                DesignText {
                    objectName: "wastedText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: ViewMath.formatBytes(card.viewModel.totalWastedSpace) + " Wasted"
                    font.pixelSize: Typography.headline
                    font.weight: Typography.headlineWeight
                    color: Theme.orange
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
            // The 2-point gaps come out of the width, so the segments fill the bar exactly.
            readonly property real available: width - 2 * Math.max(0, card.slices.length - 1)

            Row {
                spacing: 2
                Repeater {
                    model: card.slices
                    delegate: Rectangle {
                        id: segment
                        required property var modelData
                        readonly property bool hovered: card.hoveredKindID === modelData.id
                        readonly property bool active: card.viewModel.kindFilter === modelData.kind
                        objectName: "segment_" + modelData.id
                        width: Math.max(bar.available * modelData.fraction, 4)
                        height: 16
                        radius: 6
                        color: Theme.named(modelData.colorName)
                        opacity: card.hoveredKindID !== "" ? (hovered ? 1 : 0.45)
                                 : (card.viewModel.kindFilter === DuplicatesViewModel.AllKinds || active ? 1 : 0.35)
                        border.width: hovered || active ? 1.2 : 0
                        border.color: Theme.alpha(Qt.color("white"), 0.85)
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

        // Inspector line
        RowLayout {
            objectName: "inspectorLine"
            Layout.fillWidth: true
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
                    text: card.hoveredSlice ? ViewMath.formatBytes(card.hoveredSlice.wastedBytes) : ""
                    font.pixelSize: Typography.caption
                    font.weight: Font.DemiBold
                }
                DesignText {
                    objectName: "inspectorPercent"
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.hoveredSlice ? card.hoveredSlice.percentText : ""
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
            }
            DesignText {
                objectName: "inspectorHint"
                visible: card.hoveredSlice === null && card.viewModel.kindFilter === DuplicatesViewModel.AllKinds
                text: "Hover over slices to inspect • Click to filter groups"
                font.pixelSize: Typography.caption2
                color: Theme.tertiary
            }
            Row {
                objectName: "filterChip"
                visible: card.hoveredSlice === null && card.viewModel.kindFilter !== DuplicatesViewModel.AllKinds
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
                    color: Theme.named(card.viewModel.kindFilterColor)
                }
                ThemedButton {
                    objectName: "showAll"
                    anchors.verticalCenter: parent.verticalCenter
                    variant: "plain"
                    text: "Show All"
                    textSize: Typography.caption2
                    foreground: Theme.accent
                    onClicked: card.viewModel.kindFilter = DuplicatesViewModel.AllKinds
                }
            }
            Item { Layout.fillWidth: true }
            DesignText {
                visible: card.hoveredSlice !== null
                text: card.hoveredSlice && card.viewModel.kindFilter === card.hoveredSlice.kind
                      ? "Click to clear filter" : "Click slice to filter groups →"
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

        // Keep-rule controls
        RowLayout {
            Layout.fillWidth: true
            spacing: 12

            ThemedButton {
                id: strategyButton
                objectName: "strategyMenu"
                controlSize: "small"
                symbol: "wand.and.stars"
                text: "Strategy: " + card.viewModel.keepStrategyTitle
                onClicked: strategyMenu.popup(strategyButton, 0, strategyButton.height + 4)

                SymbolImage {
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.down"
                    size: Typography.caption2
                    color: Theme.secondary
                }
                rightPadding: 24
            }
            Item { Layout.fillWidth: true }
            ThemedButton {
                objectName: "autoSelect"
                controlSize: "small"
                text: "Auto-Select Dupes"
                enabled: card.viewModel.filteredCount > 0
                onClicked: card.viewModel.applyKeepStrategy()
            }
            ThemedButton {
                objectName: "deselectAll"
                controlSize: "small"
                text: "Deselect All"
                enabled: card.viewModel.selectedCount > 0
                onClicked: card.viewModel.deselectAll()
            }
        }
    }

    DesignMenu {
        id: strategyMenu
        objectName: "strategyChoices"
        StrategyItem { strategy: DuplicatesViewModel.KeepNewest }
        StrategyItem { strategy: DuplicatesViewModel.KeepOldest }
        StrategyItem { strategy: DuplicatesViewModel.KeepFirst }
        StrategyItem { strategy: DuplicatesViewModel.Manual }
    }

    component StrategyItem: DesignMenuItem {
        required property int strategy
        text: card.viewModel.keepStrategyTitles[strategy]
        symbol: card.viewModel.keepStrategy === strategy ? "checkmark" : ""
        onTriggered: card.viewModel.selectStrategy(strategy)
    }
}
