import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// Below the distribution card: the selection buttons and the safety chips.
ChipRow {
    id: strip

    required property CachesViewModel viewModel

    spacing: 12

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        TintedCapsuleButton {
            objectName: "selectAllSafe"
            anchors.verticalCenter: parent.verticalCenter
            text: "Select All Safe"
            symbol: "checkmark.shield.fill"
            tint: Theme.green
            tip: "Selects all caches marked Safe for immediate removal"
            onClicked: strip.viewModel.selectAllSafe()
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

    FilterChipView {
        objectName: "chipAllSafety"
        anchors.verticalCenter: parent.verticalCenter
        label: "All Safety"
        isSelected: strip.viewModel.safetyFilter === CachesViewModel.AllLevels
        onClicked: strip.viewModel.toggleSafetyFilter(CachesViewModel.AllLevels)
    }
    FilterChipView {
        objectName: "chipSafeOnly"
        anchors.verticalCenter: parent.verticalCenter
        label: "Safe Only"
        symbol: "checkmark.shield.fill"
        isSelected: strip.viewModel.safetyFilter === CachesViewModel.Safe
        onClicked: strip.viewModel.toggleSafetyFilter(CachesViewModel.Safe)
    }
    FilterChipView {
        objectName: "chipReview"
        anchors.verticalCenter: parent.verticalCenter
        label: "Review"
        symbol: "exclamationmark.triangle.fill"
        isSelected: strip.viewModel.safetyFilter === CachesViewModel.Caution
        onClicked: strip.viewModel.toggleSafetyFilter(CachesViewModel.Caution)
    }
}
