pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The locations an expanded application keeps on disk, each with a checkbox, its kind and
// group, its path and size; the three presets; and the buttons that delete the chosen
// locations or hand the whole application to the uninstall confirmation.
Rectangle {
    id: list

    // [{pathId, label, symbol, groupText, groupColor, path, sizeText, isChosen}]
    property var paths: []
    property bool bundleExists: false
    property bool bundleChosen: false
    property bool choiceEmpty: true
    property string chosenSizeText
    property bool isSystemApp: false
    property bool busy: false

    signal pathToggled(string pathId)
    signal presetRequested(int preset)
    signal uninstallRequested()
    signal deleteDataRequested()

    implicitHeight: column.implicitHeight + 24
    color: Theme.alpha(Theme.ink, 0.02)
    radius: 8

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        Repeater {
            model: list.paths
            delegate: LayoutHolder {
                id: pathRow
                required property var modelData
                objectName: "path_" + modelData.label
                Layout.fillWidth: true
                Layout.topMargin: 2
                Layout.bottomMargin: 2
                RowLayout {
                    anchors.fill: parent
                    spacing: 12

                    DesignCheckBox {
                        objectName: "pathCheckBox"
                        isOn: pathRow.modelData.isChosen
                        onClicked: list.pathToggled(pathRow.modelData.pathId)
                    }
                    SymbolImage {
                        Layout.preferredWidth: 20
                        name: pathRow.modelData.symbol
                        size: Typography.body
                        color: Theme.named(pathRow.modelData.groupColor)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1
                        Row {
                            spacing: 8
                            DesignText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: pathRow.modelData.label
                                font.pixelSize: Typography.caption
                                font.weight: Font.Medium
                            }
                            Rectangle {
                                anchors.verticalCenter: parent.verticalCenter
                                readonly property color tint: Theme.named(pathRow.modelData.groupColor)
                                implicitWidth: tag.implicitWidth + 10
                                implicitHeight: tag.implicitHeight + 3
                                radius: height / 2
                                color: Theme.alpha(tint, 0.12)
                                Row {
                                    id: tag
                                    anchors.centerIn: parent
                                    spacing: 3
                                    Rectangle {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: 5; height: 5; radius: 2.5
                                        color: Theme.named(pathRow.modelData.groupColor)
                                    }
                                    DesignText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: pathRow.modelData.groupText
                                        font.pixelSize: 9
                                        font.weight: Font.DemiBold
                                        color: Theme.named(pathRow.modelData.groupColor)
                                    }
                                }
                            }
                        }
                        DesignText {
                            objectName: "pathText"
                            Layout.fillWidth: true
                            text: pathRow.modelData.pathText
                            font.pixelSize: Typography.caption2
                            color: Theme.secondary
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                        }
                    }
                    DesignText {
                        text: pathRow.modelData.sizeText
                        font.pixelSize: Typography.caption
                        color: Theme.secondary
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 8
            spacing: 12

            ThemedButton {
                objectName: "presetSafeCaches"
                variant: "plain"
                text: "Safe Caches Only"
                textSize: Typography.caption
                foreground: Theme.green
                onClicked: list.presetRequested(AppUninstallerViewModel.SafeCachesOnly)
            }
            ThemedButton {
                objectName: "presetAllData"
                variant: "plain"
                text: "All Data (Keep App)"
                textSize: Typography.caption
                foreground: Theme.orange
                onClicked: list.presetRequested(AppUninstallerViewModel.AllDataKeepApp)
            }
            ThemedButton {
                objectName: "presetNothing"
                variant: "plain"
                text: "Deselect All"
                textSize: Typography.caption
                onClicked: list.presetRequested(AppUninstallerViewModel.Nothing)
            }
            Item { Layout.fillWidth: true }
            ThemedButton {
                objectName: "uninstallAppAndData"
                visible: list.bundleChosen
                variant: "prominent"
                controlSize: "small"
                tint: Theme.red
                symbol: "trash.fill"
                text: "Uninstall App & Data (" + list.chosenSizeText + ")"
                enabled: !list.busy
                onClicked: list.uninstallRequested()
            }
            ThemedButton {
                objectName: "deleteSelectedData"
                visible: !list.bundleChosen && !list.choiceEmpty
                variant: "prominent"
                controlSize: "small"
                tint: Theme.orange
                symbol: "sparkles"
                text: "Delete Selected Data (" + list.chosenSizeText + ")"
                enabled: !list.busy
                onClicked: list.deleteDataRequested()
            }
            ThemedButton {
                objectName: "removeWholeApp"
                visible: !list.bundleChosen
                variant: "prominent"
                controlSize: "small"
                tint: list.bundleExists ? Theme.red : Theme.orange
                symbol: "trash"
                text: list.bundleExists ? "Delete Entire App" : "Clean All Leftovers"
                enabled: !list.isSystemApp && !list.busy
                onClicked: list.uninstallRequested()
            }
        }
    }
}
