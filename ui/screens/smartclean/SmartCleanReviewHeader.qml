pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The header card of the Smart Clean review: the selected total counting up, how many items
// are selected, the select-all and deselect-all buttons, and the selection's bar and legend.
Item {
    id: header

    required property SmartCleanViewModel viewModel

    implicitHeight: column.implicitHeight + 48

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 12
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 4
                DesignText {
                    text: "Safe Reclaimable Space"
                    font.pixelSize: Typography.subheadline
                    color: Theme.secondary
                }
                RollingBytesCounter {
                    objectName: "smartCleanCounter"
                    targetBytes: header.viewModel.selectedTotal
                    font: Qt.font({ pixelSize: 32, weight: Font.Bold })
                    color: Theme.primary
                }
                DesignText {
                    objectName: "smartCleanCountLine"
                    text: header.viewModel.selectedCountText
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
            Item { Layout.fillWidth: true }
            RowLayout {
                Layout.alignment: Qt.AlignTop
                spacing: 8
                ThemedButton {
                    objectName: "smartCleanSelectAll"
                    text: "Select All Safe"
                    controlSize: "small"
                    onClicked: header.viewModel.selectAllSafe()
                }
                ThemedButton {
                    objectName: "smartCleanDeselectAll"
                    text: "Deselect All"
                    controlSize: "small"
                    onClicked: header.viewModel.deselectAll()
                }
            }
        }

        SmartCleanBreakdown {
            Layout.fillWidth: true
            parts: header.viewModel.breakdown
        }
    }
}
