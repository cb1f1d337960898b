pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The four tabs as chips, then the selection buttons: select all leftovers on the Leftovers
// tab, select all listed applications elsewhere, and deselect.
ChipRow {
    id: strip

    required property AppUninstallerViewModel viewModel
    readonly property bool onLeftovers: viewModel.selectedTab === AppUninstallerViewModel.Leftovers

    spacing: 12

    Repeater {
        model: strip.viewModel.tabs
        delegate: FilterChipView {
            required property var modelData
            objectName: "tab_" + modelData.title
            anchors.verticalCenter: parent.verticalCenter
            label: modelData.title
            symbol: modelData.symbol
            isSelected: strip.viewModel.selectedTab === modelData.tab
            onClicked: strip.viewModel.selectedTab = modelData.tab
        }
    }

    Rectangle {
        anchors.verticalCenter: parent.verticalCenter
        width: 1
        height: 18
        color: Theme.separator
    }

    TintedCapsuleButton {
        objectName: "selectAllLeftovers"
        visible: strip.onLeftovers
        anchors.verticalCenter: parent.verticalCenter
        text: "Select All Leftovers"
        symbol: "checkmark.circle.fill"
        tint: Theme.orange
        onClicked: strip.viewModel.selectAllOrphans()
    }
    ThemedButton {
        objectName: "selectAllFiltered"
        visible: !strip.onLeftovers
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
