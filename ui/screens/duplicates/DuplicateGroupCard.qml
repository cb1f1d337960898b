pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken

// One duplicate group: its kind, name and number of copies, the clone and wasted-space badges,
// the quick-select menu, and one row per copy. It keeps no state; the list handles its signals.
Item {
    id: card

    required property string groupId
    required property string name
    required property string kindSymbol
    required property string kindColor
    required property string copiesText
    required property string wastedText
    required property bool isClone
    required property var files

    signal toggleRequested(string fileId)
    signal previewRequested(string path)
    signal revealRequested(string path)
    signal fileMenuRequested(var file)
    signal groupMenuRequested(Item anchor)

    implicitHeight: column.implicitHeight

    LiquidGlassModifier {
        anchors.fill: parent
        cornerRadius: 8
    }

    Column {
        id: column
        width: parent.width

        Item {
            width: parent.width
            height: header.implicitHeight + 32

            RowLayout {
                id: header
                anchors.fill: parent
                anchors.margins: 16
                spacing: 12

                SymbolImage {
                    Layout.preferredWidth: 22
                    name: card.kindSymbol
                    size: Typography.title3
                    color: Theme.named(card.kindColor)
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    Layout.minimumWidth: 0
                    spacing: 2
                    DesignText {
                        objectName: "groupName"
                        Layout.fillWidth: true
                        text: card.name
                        font.weight: Font.DemiBold
                        elide: Text.ElideRight
                        maximumLineCount: 1
                    }
                    DesignText {
                        objectName: "groupCopies"
                        text: card.copiesText
                        font.pixelSize: Typography.caption2
                        color: Theme.secondary
                    }
                }
                MavixBadgeStyle {
                    objectName: "cloneBadge"
                    visible: card.isClone
                    text: "Copy-on-Write Clone"
                    color: Theme.cyan
                    HoverHandler { id: cloneHover }
                    DesignToolTip {
                        visible: cloneHover.hovered
                        text: "This file is a copy-on-write clone sharing physical disk blocks with the original."
                    }
                }
                MavixBadgeStyle {
                    objectName: "wastedBadge"
                    text: card.wastedText
                    color: Theme.orange
                }
                TooltipButton {
                    id: quickSelect
                    objectName: "quickSelect"
                    variant: "plain"
                    symbol: "ellipsis.circle"
                    textSize: Typography.body
                    tip: "Quick select for this group"
                    onClicked: card.groupMenuRequested(quickSelect)
                }
            }
        }

        Rectangle {
            x: 12
            width: parent.width - 24
            height: 1
            color: Theme.separator
        }

        Column {
            width: parent.width
            topPadding: 8
            bottomPadding: 8

            Repeater {
                model: card.files
                delegate: Column {
                    id: entry
                    required property var modelData
                    required property int index
                    width: parent.width

                    DuplicateFileRow {
                        width: parent.width
                        file: entry.modelData
                        onToggleRequested: card.toggleRequested(entry.modelData.fileId)
                        onPreviewRequested: card.previewRequested(entry.modelData.path)
                        onRevealRequested: card.revealRequested(entry.modelData.path)
                        onMenuRequested: card.fileMenuRequested(entry.modelData)
                    }
                    Rectangle {
                        visible: entry.index < card.files.length - 1
                        x: 36
                        width: parent.width - 36
                        height: 1
                        color: Theme.separator
                    }
                }
            }
        }
    }
}
