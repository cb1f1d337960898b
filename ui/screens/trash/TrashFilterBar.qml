pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// Below the composition card: the age chips, the volume chips while the Trash spans two or more
// volumes, and the small selection buttons.
RowLayout {
    id: strip

    required property TrashViewModel viewModel

    spacing: 12

    ChipRow {
        id: chips
        objectName: "trashFilterChips"
        // As wide as the chips, narrower (scrolling) only when the bar is.
        Layout.fillWidth: true
        Layout.preferredWidth: implicitWidth
        Layout.maximumWidth: implicitWidth

        Repeater {
            model: strip.viewModel.ageFilterChips
            delegate: FilterChipView {
                required property var modelData
                objectName: "ageChip_" + modelData.title
                label: modelData.title
                symbol: modelData.symbol
                isSelected: strip.viewModel.ageFilter === modelData.filter
                onClicked: strip.viewModel.ageFilter = modelData.filter
            }
        }
        Item {
            visible: strip.viewModel.showsVolumeChips
            anchors.verticalCenter: parent.verticalCenter
            width: 5
            height: 16
            Rectangle {
                anchors.centerIn: parent
                width: 1
                height: 16
                color: Theme.separator
            }
        }
        FilterChipView {
            objectName: "allVolumesChip"
            visible: strip.viewModel.showsVolumeChips
            anchors.verticalCenter: parent.verticalCenter
            label: "All Volumes"
            symbol: "internaldrive"
            isSelected: strip.viewModel.volumeFilter === ""
            onClicked: strip.viewModel.volumeFilter = ""
        }
        Repeater {
            model: strip.viewModel.showsVolumeChips ? strip.viewModel.availableVolumes : []
            delegate: FilterChipView {
                required property var modelData
                objectName: "volumeChip_" + modelData.name
                label: modelData.name
                symbol: modelData.symbol
                isSelected: strip.viewModel.volumeFilter === modelData.name
                onClicked: strip.viewModel.volumeFilter = modelData.name
            }
        }
    }

    Item { Layout.fillWidth: true }

    Row {
        spacing: 8
        ThemedButton {
            objectName: "filterSelectAll"
            controlSize: "small"
            text: "Select All"
            onClicked: strip.viewModel.selectAllFiltered()
        }
        ThemedButton {
            objectName: "filterDeselect"
            visible: strip.viewModel.selectedCount > 0
            controlSize: "small"
            text: "Deselect"
            onClicked: strip.viewModel.deselectAll()
        }
    }
}
