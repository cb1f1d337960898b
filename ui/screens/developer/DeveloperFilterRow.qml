pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// Below the distribution card and the warning: the selection presets and the age chips.
ChipRow {
    id: strip

    required property DeveloperViewModel viewModel

    spacing: 12

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        TintedCapsuleButton {
            objectName: "selectStale"
            anchors.verticalCenter: parent.verticalCenter
            text: "Select Stale (> 2w)"
            symbol: "sparkles"
            tint: Theme.indigo
            tip: "Safely selects build caches older than 14 days and package manager caches while preserving active projects"
            onClicked: strip.viewModel.autoSelectTargets()
        }
        ThemedButton {
            objectName: "selectAllFiltered"
            anchors.verticalCenter: parent.verticalCenter
            controlSize: "small"
            text: "Select All"
            onClicked: strip.viewModel.selectAllFiltered()
        }
        ThemedButton {
            objectName: "deselectAll"
            anchors.verticalCenter: parent.verticalCenter
            controlSize: "small"
            text: "Deselect"
            onClicked: strip.viewModel.deselectAll()
        }
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 1
        height: 18
        color: Theme.separator
    }

    Repeater {
        model: strip.viewModel.ageChips
        delegate: FilterChipView {
            required property var modelData
            objectName: "ageChip_" + modelData.title
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            label: modelData.title
            symbol: modelData.symbol
            isSelected: strip.viewModel.ageFilter === modelData.filter
            onClicked: strip.viewModel.ageFilter = modelData.filter
        }
    }
}
