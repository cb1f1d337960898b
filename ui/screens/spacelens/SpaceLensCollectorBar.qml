pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The bar under the Disk Explorer's content while items are gathered for the Trash: how many
// and how large as listed, "Clear Selection", the move button with what the move frees (the host
// confirms), and one removable chip per gathered item. It keeps to the foot of the part of the
// screen in sight (ScreenBottomBar).
ScreenBottomBar {
    id: bar

    property SpaceLensViewModel viewModel
    property bool busy: false

    signal moveRequested()

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.separator
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: summary.implicitHeight
        color: Theme.alpha(Theme.controlBackground, 0.6)

        ActionBarRow {
            id: summary
            anchors.fill: parent
            spacing: 16
            leading: RowLayout {
                spacing: 8
                SymbolImage {
                    name: "trash.circle.fill"
                    size: Typography.title3 + 4
                    color: Theme.red
                }
                ColumnLayout {
                    spacing: 1
                    DesignText {
                        text: "Selected for Trash"
                        font.pixelSize: Typography.callout
                        font.weight: Font.Bold
                    }
                    DesignText {
                        objectName: "collectorSummary"
                        text: SpaceLensFormat.itemCountText(bar.viewModel.collectorCount) + " • "
                              + ViewMath.formatBytes(bar.viewModel.collectorSize)
                        font.pixelSize: Typography.caption2
                        color: Theme.secondary
                    }
                }
            }
            // One line of buttons, which stays together.
            actions: RowLayout {
                spacing: 16
                ThemedButton {
                    objectName: "collectorClear"
                    variant: "plain"
                    text: "Clear Selection"
                    textSize: Typography.caption
                    enabled: !bar.busy
                    onClicked: bar.viewModel.clearCollector()
                }
                // What the move frees, once every gathered item is measured.
                BusyButton {
                    objectName: "collectorMove"
                    tint: Theme.red
                    titleSymbol: "trash.fill"
                    title: "Move to Trash (" + ViewMath.formatBytes(bar.viewModel.collectorFreed) + ")"
                    busy: bar.viewModel.isMeasuringCollector
                    enabled: !bar.busy && !busy
                    onClicked: bar.moveRequested()
                }
            }
        }
    }

    // Where the chips are more than the bar is wide, the row scrolls and says so at its ends.
    ChipRow {
        objectName: "collectorChips"
        Layout.fillWidth: true
        Layout.leftMargin: 24
        Layout.rightMargin: 24
        Layout.bottomMargin: 8
        Layout.topMargin: 2
        spacing: 12

        Repeater {
            model: bar.viewModel.collector
            delegate: Rectangle {
                id: chip
                required property var modelData
                objectName: "collectorChip"
                implicitWidth: chipRow.implicitWidth + 16
                implicitHeight: chipRow.implicitHeight + 8
                radius: height / 2
                color: Theme.alpha(Theme.ink, 0.06)
                Row {
                    id: chipRow
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: chip.modelData.isDirectory ? "folder.fill" : "doc.fill"
                        size: Typography.caption2
                        color: chip.modelData.isDirectory ? Theme.blue : Theme.secondary
                    }
                    DesignText {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 220)
                        text: chip.modelData.name
                        font.pixelSize: Typography.caption
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                    DesignText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: ViewMath.formatBytes(chip.modelData.size)
                        font.pixelSize: Typography.caption2
                        color: Theme.secondary
                    }
                    SunburstRowButton {
                        objectName: "collectorChipRemove"
                        anchors.verticalCenter: parent.verticalCenter
                        width: 16
                        height: 16
                        symbol: "xmark.circle.fill"
                        symbolSize: 11
                        help: "Remove"
                        onClicked: bar.viewModel.removeFromCollector(chip.modelData)
                    }
                }
            }
        }
    }
}
