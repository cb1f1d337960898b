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

    AbstractButton {
        id: selectLeftovers
        objectName: "selectAllLeftovers"
        visible: strip.onLeftovers
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        leftPadding: 10
        rightPadding: 10
        topPadding: 5
        bottomPadding: 5
        onClicked: strip.viewModel.selectAllOrphans()
        contentItem: Row {
            spacing: 4
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "checkmark.circle.fill"
                size: Typography.caption
                color: Theme.orange
            }
            DesignText {
                anchors.verticalCenter: parent.verticalCenter
                text: "Select All Leftovers"
                font.pixelSize: Typography.caption
                font.weight: Font.Medium
                color: Theme.orange
            }
        }
        background: Rectangle {
            radius: height / 2
            color: Theme.alpha(Theme.orange, selectLeftovers.down ? 0.25 : selectLeftovers.hovered ? 0.2 : 0.15)
            Behavior on color { ColorAnimation { duration: Motion.quick } }
        }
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
