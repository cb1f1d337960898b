pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken

// One child in the ranked list: colour dot, icon, name over "<n> items" or "File", the
// proportion bar, the share, the size and the action buttons (preview, show in folder, the
// Trash toggle, Open for a folder whose children are loaded). A click selects, a double click
// opens such a folder (the double click runs alone); the context menu repeats the actions.
Item {
    id: row

    required property var node
    required property string name
    required property string path
    required property string subtitle
    required property string sizeText
    required property string shareText
    required property double share
    required property string colorName
    required property bool isDirectory
    required property bool isOpenable
    property bool isSelected: false
    property bool isQueued: false

    signal selectRequested()
    signal drillDownRequested()
    signal quickLookRequested()
    signal revealRequested()
    signal toggleTrashRequested()
    signal copyPathRequested()

    implicitHeight: content.implicitHeight + 8 + 4
    implicitWidth: 800

    // The selected row's background and its accent mark.
    Item {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.topMargin: 3
        anchors.bottomMargin: 3
        visible: row.isSelected
        Rectangle {
            anchors.fill: parent
            radius: 6
            color: Theme.alpha(Theme.accent, 0.14)
        }
        Rectangle {
            x: 3
            anchors.verticalCenter: parent.verticalCenter
            width: 3
            height: 22
            radius: 1.5
            color: Theme.accent
        }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        height: 1
        color: Theme.alpha(Theme.ink, 0.04)
    }

    Timer {
        id: singleClick
        interval: Qt.styleHints.mouseDoubleClickInterval
        onTriggered: row.selectRequested()
    }
    MouseArea {
        objectName: "listRowClickArea"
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
        anchors.leftMargin: 10 + 6
        anchors.rightMargin: 10 + 6
        anchors.topMargin: 2 + 4
        anchors.bottomMargin: 2 + 4
        spacing: SpaceLensListColumns.spacing

        // Name
        RowLayout {
            Layout.preferredWidth: SpaceLensListColumns.nameWidth
            Layout.maximumWidth: SpaceLensListColumns.nameWidth
            Layout.minimumWidth: SpaceLensListColumns.nameMinimumWidth
            Layout.fillWidth: true
            spacing: 12
            Rectangle {
                implicitWidth: 8
                implicitHeight: 8
                radius: 4
                color: Theme.named(row.colorName)
            }
            SymbolImage {
                Layout.preferredWidth: 22
                name: row.isDirectory ? "folder.fill" : "doc.fill"
                size: Typography.title3
                color: row.isDirectory ? Theme.blue : Theme.secondary
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                DesignText {
                    objectName: "listRowName"
                    Layout.fillWidth: true
                    text: row.name
                    font.pixelSize: Typography.body
                    font.weight: row.isDirectory ? Font.Medium : Font.Normal
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                DesignText {
                    objectName: "listRowSubtitle"
                    text: row.subtitle
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
            }
        }

        // Proportion
        Item {
            id: bar
            objectName: "listRowProportionTrack"
            Layout.fillWidth: true
            Layout.minimumWidth: SpaceLensListColumns.proportionMinimumWidth
            Layout.preferredWidth: SpaceLensListColumns.proportionMinimumWidth
            implicitHeight: 12
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: bar.width
                height: 6
                radius: 3
                color: Theme.subtleFill
            }
            Rectangle {
                objectName: "listRowProportion"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.max(bar.width * row.share, 4)
                height: 6
                radius: 3
                color: Theme.named(row.colorName)
            }
        }

        DesignText {
            objectName: "listRowShare"
            Layout.preferredWidth: SpaceLensListColumns.shareWidth
            horizontalAlignment: Text.AlignRight
            text: row.shareText
            font.pixelSize: Typography.callout
            color: Theme.secondary
        }
        DesignText {
            objectName: "listRowSize"
            Layout.preferredWidth: SpaceLensListColumns.sizeWidth
            horizontalAlignment: Text.AlignRight
            text: row.sizeText
            font.pixelSize: Typography.body
            font.weight: Font.DemiBold
        }

        // Actions
        Row {
            Layout.preferredWidth: SpaceLensListColumns.actionsWidth
            layoutDirection: Qt.RightToLeft
            spacing: 4
            Item {
                width: 58
                height: 20
                ThemedButton {
                    objectName: "listRowOpen"
                    anchors.fill: parent
                    visible: row.isOpenable
                    variant: "prominent"
                    controlSize: "mini"
                    text: "Open"
                    textSize: Typography.caption
                    textWeight: Font.Bold
                    onClicked: row.drillDownRequested()
                    SymbolImage {
                        anchors.right: parent.right
                        anchors.rightMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        name: "chevron.right"
                        size: 9
                        color: "white"
                    }
                    leftPadding: 4
                    rightPadding: 14
                }
            }
            TooltipButton {
                objectName: "listRowTrash"
                controlSize: "mini"
                symbol: row.isQueued ? "trash.fill" : "trash"
                variant: row.isQueued ? "prominent" : "bordered"
                tint: Theme.red
                tip: row.isQueued ? "Remove from Trash queue" : "Queue for Trash"
                onClicked: row.toggleTrashRequested()
            }
            TooltipButton {
                objectName: "listRowReveal"
                controlSize: "mini"
                symbol: "folder"
                tip: "Show in Folder"
                onClicked: row.revealRequested()
            }
            TooltipButton {
                objectName: "listRowQuickLook"
                controlSize: "mini"
                symbol: "eye"
                tip: "Quick Look Preview (Space)"
                onClicked: row.quickLookRequested()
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
