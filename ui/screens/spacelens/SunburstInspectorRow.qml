pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken

// One child of the folder on show beside the chart: colour dot, icon, name over a share bar,
// size and share, and either the status group (queued badge, open chevron) or, while hovered or
// selected, the action buttons. A click selects, a double click opens a folder (the double click
// runs alone), the context menu repeats the actions. Only hover flags live here; the host says
// what each request does.
Item {
    id: row

    required property var node
    required property string name
    required property string path
    required property string sizeText
    required property string shareText
    required property double share
    required property string colorName
    required property bool isDirectory
    required property bool isOpenable
    property bool isSelected: false
    property bool isQueued: false

    property bool isHovered: false
    readonly property bool showActions: isHovered || isSelected

    signal selectRequested()
    signal drillDownRequested()
    signal hoverChanged(bool hovering)
    signal quickLookRequested()
    signal revealRequested()
    signal toggleTrashRequested()
    signal copyPathRequested()

    implicitHeight: content.implicitHeight + 8 + 2
    implicitWidth: 380

    // The list row's background, across the whole row: selection, else hover.
    Item {
        anchors.fill: parent
        anchors.leftMargin: 2
        anchors.rightMargin: 2
        anchors.topMargin: 1
        anchors.bottomMargin: 1
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: row.isSelected ? Theme.alpha(Theme.accent, 0.14)
                                  : row.isHovered ? Theme.alpha(Theme.ink, 0.05) : "transparent"
        }
        Rectangle {
            objectName: "rowSelectionMark"
            visible: row.isSelected
            x: 3
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: 18
            radius: 1.5
            color: Theme.accent
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        height: 1
        color: Theme.alpha(Theme.ink, 0.04)
    }

    HoverHandler {
        onHoveredChanged: {
            row.isHovered = hovered
            row.hoverChanged(hovered)
        }
    }
    // A single click waits out the double-click interval, so that a double click runs alone.
    Timer {
        id: singleClick
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: row.selectRequested()
    }
    // Under the content, so that the row's buttons take their own clicks.
    MouseArea {
        objectName: "rowClickArea"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: (mouse) => {
            if (mouse.button === Qt.RightButton)
                menu.popup()
            else
                singleClick.restart()
        }
        onDoubleClicked: (mouse) => {
            if (mouse.button !== Qt.LeftButton)
                return
            singleClick.stop()
            if (row.isOpenable)
                row.drillDownRequested()
        }
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 6 + 4
        anchors.rightMargin: 6 + 4
        anchors.topMargin: 1 + 4
        anchors.bottomMargin: 1 + 4
        spacing: 12

        Rectangle {
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: Theme.named(row.colorName)
        }
        SymbolImage {
            Layout.preferredWidth: 18
            name: row.isDirectory ? "folder.fill" : "doc.fill"
            size: Typography.body
            color: row.isDirectory ? Theme.blue : Theme.secondary
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3
            DesignText {
                objectName: "rowName"
                Layout.fillWidth: true
                text: row.name
                font.pixelSize: Typography.callout
                font.weight: row.isDirectory ? Font.Medium : Font.Normal
                elide: Text.ElideMiddle
                maximumLineCount: 1
            }
            Item {
                id: bar
                Layout.fillWidth: true
                implicitHeight: 3
                Rectangle {
                    anchors.fill: parent
                    radius: 1.5
                    color: Theme.alpha(Theme.ink, 0.06)
                }
                Rectangle {
                    objectName: "rowShareBar"
                    height: 3
                    radius: 1.5
                    width: Math.max(bar.width * row.share, 2)
                    color: Theme.named(row.colorName)
                }
            }
        }
        RowLayout {
            spacing: 8
            Column {
                Layout.minimumWidth: 54
                spacing: 1
                DesignText {
                    objectName: "rowSize"
                    anchors.right: parent.right
                    text: row.sizeText
                    font.pixelSize: Typography.callout
                    font.weight: Font.Medium
                }
                DesignText {
                    objectName: "rowShare"
                    anchors.right: parent.right
                    text: row.shareText
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
            }

            Item {
                implicitWidth: row.showActions ? actions.implicitWidth : status.implicitWidth
                implicitHeight: Math.max(actions.implicitHeight, status.implicitHeight)

                // Status group: the queued badge and the open chevron (or its space).
                Row {
                    id: status
                    objectName: "rowStatus"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 2
                    visible: !row.showActions
                    SymbolImage {
                        objectName: "rowQueuedBadge"
                        anchors.verticalCenter: parent.verticalCenter
                        visible: row.isQueued
                        name: "trash.circle.fill"
                        size: 13
                        color: Theme.red
                        HoverHandler { id: badgeHover }
                        DesignToolTip {
                            visible: badgeHover.hovered
                            text: "Queued for Trash"
                        }
                    }
                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 14
                        height: 14
                        SymbolImage {
                            anchors.centerIn: parent
                            visible: row.isOpenable
                            name: "chevron.right"
                            size: 9
                            color: Theme.tertiary
                        }
                    }
                }

                // Action group, while hovered or selected.
                Rectangle {
                    id: actions
                    objectName: "rowActions"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    implicitWidth: buttons.implicitWidth + 6
                    implicitHeight: buttons.implicitHeight + 4
                    width: implicitWidth
                    height: implicitHeight
                    radius: height / 2
                    color: Theme.alpha(Theme.ink, 0.04)
                    visible: opacity > 0
                    opacity: row.showActions ? 1 : 0
                    scale: row.showActions ? 1 : 0.96
                    Behavior on opacity { NumberAnimation { duration: row.isSelected ? 0 : Motion.quick } }
                    Behavior on scale { NumberAnimation { duration: row.isSelected ? 0 : Motion.quick } }

                    Row {
                        id: buttons
                        anchors.centerIn: parent
                        spacing: 2
                        SunburstRowButton {
                            objectName: "rowQuickLook"
                            symbol: "eye"
                            symbolSize: 11
                            help: "Quick Look Preview (Space)"
                            onClicked: row.quickLookRequested()
                        }
                        SunburstRowButton {
                            objectName: "rowReveal"
                            symbol: "arrow.up.forward.square"
                            symbolSize: 11
                            help: "Show in Folder"
                            onClicked: row.revealRequested()
                        }
                        SunburstRowButton {
                            objectName: "rowTrash"
                            symbol: row.isQueued ? "trash.circle.fill" : "trash"
                            symbolSize: 12
                            restingColor: row.isQueued ? Theme.red : Theme.secondary
                            hoverColor: Theme.red
                            hoverFill: row.isQueued ? Theme.alpha(Theme.red, 0.15) : Theme.alpha(Theme.ink, 0.12)
                            help: row.isQueued ? "Remove from Trash selection" : "Select for Trash"
                            onClicked: row.toggleTrashRequested()
                        }
                        SunburstRowButton {
                            objectName: "rowOpen"
                            visible: row.isOpenable
                            symbol: "chevron.right"
                            symbolSize: 9
                            buttonWidth: 18
                            hoverColor: Theme.accent
                            hoverFill: Theme.alpha(Theme.accent, 0.15)
                            help: "Open folder (Double-click or Return)"
                            onClicked: row.drillDownRequested()
                        }
                    }
                }
            }
        }
    }

    SpaceLensNodeMenu {
        id: menu
        isOpenable: row.isOpenable
        isQueued: row.isQueued
        onOpenRequested: row.drillDownRequested()
        onQuickLookRequested: row.quickLookRequested()
        onRevealRequested: row.revealRequested()
        onToggleTrashRequested: row.toggleTrashRequested()
        onCopyPathRequested: row.copyPathRequested()
    }
}
