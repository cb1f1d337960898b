pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken

// One cache folder of the list: checkbox, application icon, name with its safety and age
// badges, path, size bar, reveal and clean buttons while hovered, size, and a context menu.
// It keeps no state: the selection and hover live with the screen, which handles the signals.
Item {
    id: row

    required property string categoryId
    required property string displayName
    required property string path
    required property string sizeText
    required property string safetyText
    required property string safetySymbol
    required property string safetyColor
    required property string groupColor
    required property string ageBadge
    required property bool ageIsStale
    required property url iconSource
    required property bool isSelected
    required property double sizeFraction

    property bool isHovered: false

    signal toggleRequested()
    signal hoverChanged(bool hovering)
    signal revealRequested()
    signal copyRequested()
    signal cleanRequested()

    implicitHeight: content.implicitHeight + 24

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
        interactive: true
        isHovered: row.isHovered
    }

    HoverHandler {
        onHoveredChanged: row.hoverChanged(hovered)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 12
        spacing: 16

        DesignCheckBox {
            objectName: "rowCheckBox"
            isOn: row.isSelected
            onClicked: row.toggleRequested()
        }

        Item {
            implicitWidth: 32
            implicitHeight: 32
            SoftShadow {
                anchors.fill: parent
                anchors.margins: 3
                cornerRadius: 6
                blur: 2
                offsetY: 1
                strength: 0.12
            }
            Image {
                anchors.fill: parent
                source: row.iconSource
                sourceSize: Qt.size(64, 64)
                fillMode: Image.PreserveAspectFit
                asynchronous: true
                smooth: true
                mipmap: true
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                DesignText {
                    objectName: "rowName"
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: row.displayName
                    font.weight: Font.Medium
                    elide: Text.ElideRight
                }
                // Safety badge
                Rectangle {
                    implicitWidth: safetyRow.implicitWidth + 10
                    implicitHeight: safetyRow.implicitHeight + 4
                    radius: height / 2
                    color: Theme.alpha(Theme.named(row.safetyColor), 0.14)
                    Row {
                        id: safetyRow
                        anchors.centerIn: parent
                        spacing: 3
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.safetySymbol
                            size: 8
                            color: Theme.named(row.safetyColor)
                        }
                        DesignText {
                            objectName: "rowSafety"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.safetyText
                            font.pixelSize: 9
                            font.weight: Font.DemiBold
                            color: Theme.named(row.safetyColor)
                        }
                    }
                }
                // Age badge
                Rectangle {
                    visible: row.ageBadge !== ""
                    implicitWidth: ageLabel.implicitWidth + (row.ageIsStale ? 10 : 8)
                    implicitHeight: ageLabel.implicitHeight + 4
                    radius: height / 2
                    color: row.ageIsStale ? Theme.alpha(Theme.orange, 0.15) : Theme.alpha(Theme.secondary, 0.08)
                    DesignText {
                        id: ageLabel
                        objectName: "rowAge"
                        anchors.centerIn: parent
                        text: row.ageBadge
                        font.pixelSize: 9
                        font.weight: row.ageIsStale ? Font.Medium : Font.Normal
                        color: row.ageIsStale ? Theme.orange : Theme.secondary
                    }
                }
            }

            DesignText {
                objectName: "rowPath"
                Layout.fillWidth: true
                text: row.path
                font.pixelSize: Typography.caption2
                color: Theme.secondary
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }

            Item {
                Layout.fillWidth: true
                Layout.topMargin: 2
                implicitHeight: 3
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.alpha(Theme.secondary, 0.1)
                }
                Rectangle {
                    objectName: "rowBar"
                    height: parent.height
                    radius: height / 2
                    width: Math.max(3, parent.width * Math.min(1, row.sizeFraction))
                    color: Theme.named(row.groupColor)
                    Behavior on width { NumberAnimation { duration: Motion.standard; easing.type: Easing.OutCubic } }
                }
            }
        }

        Row {
            spacing: 6
            opacity: row.isHovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: Motion.quick } }

            ThemedButton {
                objectName: "rowReveal"
                controlSize: "mini"
                symbol: "folder"
                textSize: Typography.caption
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Show in Folder"
                onClicked: row.revealRequested()
            }
            ThemedButton {
                objectName: "rowClean"
                controlSize: "mini"
                symbol: "trash"
                textSize: Typography.caption
                ToolTip.visible: hovered
                ToolTip.delay: 600
                ToolTip.text: "Clean this cache"
                onClicked: row.cleanRequested()
            }
        }

        DesignText {
            objectName: "rowSize"
            Layout.minimumWidth: 70
            horizontalAlignment: Text.AlignRight
            text: row.sizeText
            font.pixelSize: Typography.callout
            font.weight: Font.DemiBold
        }
    }

    DesignMenu {
        id: menu
        DesignMenuItem {
            text: "Show in Folder"
            symbol: "folder"
            onTriggered: row.revealRequested()
        }
        DesignMenuItem {
            text: "Copy Path"
            symbol: "doc.on.doc"
            onTriggered: row.copyRequested()
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
        DesignMenuItem {
            text: "Clean This Cache…"
            symbol: "trash"
            destructive: true
            onTriggered: row.cleanRequested()
        }
    }
}
