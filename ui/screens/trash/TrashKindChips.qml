pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// "All Types" and one chip per kind in the Trash (largest first), each with its colour and
// bytes; a kind chip filters the list to its kind, or clears that filter when it is the filter.
ChipRow {
    id: chips

    required property TrashViewModel viewModel

    spacing: 8

    KindChip {
        objectName: "allTypesChip"
        selected: chips.viewModel.kindFilter === TrashFilters.AllKinds
        tint: Theme.accent
        label: "All Types"
        horizontalInset: 10
        idleFill: 0.05
        onClicked: chips.viewModel.kindFilter = TrashFilters.AllKinds
    }
    Repeater {
        model: chips.viewModel.kindSlices
        delegate: KindChip {
            required property var modelData
            objectName: "kindChip_" + modelData.id
            selected: chips.viewModel.kindFilter === modelData.kind
            tint: Theme.named(modelData.colorName)
            label: modelData.title
            bytes: modelData.bytes
            showsDot: true
            onClicked: chips.viewModel.toggleKindFilter(modelData.kind)
        }
    }

    component KindChip: AbstractButton {
        id: chip

        property bool selected: false
        property color tint
        property string label
        property double bytes: -1
        property bool showsDot: false
        property real horizontalInset: 9
        property real idleFill: 0.04

        hoverEnabled: true
        leftPadding: horizontalInset
        rightPadding: horizontalInset
        topPadding: 4
        bottomPadding: 4

        contentItem: Row {
            spacing: 5
            Rectangle {
                visible: chip.showsDot
                anchors.verticalCenter: parent.verticalCenter
                width: 7; height: 7; radius: 3.5
                color: chip.tint
            }
            DesignText {
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                font.pixelSize: Typography.caption2
                font.weight: Font.Medium
                color: chip.selected ? chip.tint : Theme.primary
            }
            DesignText {
                visible: chip.bytes >= 0
                anchors.verticalCenter: parent.verticalCenter
                text: ViewMath.formatBytes(chip.bytes)
                font.pixelSize: Typography.caption2
                color: Theme.secondary
            }
        }
        background: Rectangle {
            radius: height / 2
            color: chip.selected ? Theme.alpha(chip.tint, 0.18)
                                 : Theme.alpha(Theme.ink, chip.hovered ? chip.idleFill + 0.04 : chip.idleFill)
            border.width: 1
            border.color: chip.selected ? Theme.alpha(chip.tint, 0.5) : "transparent"
            Behavior on color { ColorAnimation { duration: Motion.quick } }
            FocusRing {
                visible: chip.visualFocus
                anchors.margins: -2
                radius: height / 2
            }
        }
    }
}
