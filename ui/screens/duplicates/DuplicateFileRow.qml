import QtQuick
import QtQuick.Layouts
import Tallowbracken

// One copy in a duplicate group: its checkbox, its name with the keep-or-trash badge, its
// folder and date, what the last move said of it, the preview and show buttons and its size.
// The copy a group keeps, and a copy that changed after the scan, cannot be ticked, and the box
// says why. A right click asks for the row's menu.
Item {
    id: row

    // {fileId, name, path, folder, modifiedText, sizeText, isMarked, isKeptCopy, badgeText,
    // badgeColorName, refusesTick, tickRefusal, leftBehindText, nameElsewhereText}
    property var file: ({})
    readonly property bool isMarked: file.isMarked === true

    signal toggleRequested()
    signal previewRequested()
    signal revealRequested()
    signal menuRequested()

    implicitHeight: content.implicitHeight + 12

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: row.menuRequested()
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 12

        // A copy whose tick is refused says why on a click or a hover on its box.
        Item {
            id: checkBoxHolder
            objectName: "fileCheckBoxHolder"
            readonly property bool refuses: !row.isMarked && row.file.refusesTick === true
            readonly property alias keptCopyTip: keptCopyTip
            implicitWidth: checkBox.implicitWidth
            implicitHeight: checkBox.implicitHeight

            DesignCheckBox {
                id: checkBox
                objectName: "fileCheckBox"
                anchors.fill: parent
                isOn: row.isMarked
                enabled: !checkBoxHolder.refuses
                opacity: enabled ? 1 : 0.45
                onClicked: row.toggleRequested()
            }
            HoverHandler {
                enabled: checkBoxHolder.refuses
                onHoveredChanged: hovered ? keptCopyTip.open() : keptCopyTip.close()
            }
            TapHandler {
                enabled: checkBoxHolder.refuses
                onTapped: keptCopyTip.open()
            }
            DesignToolTip {
                id: keptCopyTip
                // It answers the click or the hover at once, and goes by itself.
                delay: 0
                timeout: 5000
                text: row.file.tickRefusal || ""
            }
        }

        // Takes what the buttons and the size leave, however long the folder.
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.minimumWidth: 0
            spacing: 2

            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                DesignText {
                    objectName: "fileName"
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: row.file.name || ""
                    font.pixelSize: Typography.callout
                    font.weight: row.isMarked ? Font.Normal : Font.Medium
                    elide: Text.ElideRight
                    maximumLineCount: 1
                }
                MavixBadgeStyle {
                    objectName: "fileBadge"
                    visible: text !== ""
                    isCompact: true
                    text: row.file.badgeText || ""
                    color: Theme.named(row.file.badgeColorName || "")
                }
                Item { Layout.fillWidth: true }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                DesignText {
                    objectName: "fileFolder"
                    Layout.fillWidth: true
                    Layout.maximumWidth: Math.ceil(implicitWidth)
                    text: row.file.folder || ""
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                DesignText {
                    text: "•"
                    font.pixelSize: Typography.caption2
                    color: Theme.tertiary
                }
                DesignText {
                    objectName: "fileModified"
                    text: row.file.modifiedText || ""
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
            }
            // Why the last move left this copy where it is, until a rescan.
            NoteLine {
                objectName: "fileLeftBehind"
                textName: "fileLeftBehindText"
                symbol: "exclamationmark.triangle.fill"
                text: row.file.leftBehindText || ""
            }
            // A copy whose file keeps another name frees nothing when it goes.
            NoteLine {
                objectName: "fileNameElsewhere"
                textName: "fileNameElsewhereText"
                symbol: "info.circle"
                text: row.file.nameElsewhereText || ""
            }
        }

        TooltipButton {
            objectName: "filePreview"
            variant: "plain"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            symbol: "eye"
            textSize: Typography.caption
            tip: "Preview (Space)"
            onClicked: row.previewRequested()
        }
        TooltipButton {
            objectName: "fileReveal"
            variant: "plain"
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
            symbol: "folder"
            textSize: Typography.caption
            tip: "Show in Folder"
            onClicked: row.revealRequested()
        }
        DesignText {
            objectName: "fileSize"
            Layout.preferredWidth: 80
            horizontalAlignment: Text.AlignRight
            text: row.file.sizeText || ""
            font.pixelSize: Typography.callout
            font.weight: row.isMarked ? Font.Normal : Font.DemiBold
            color: row.isMarked ? Theme.secondary : Theme.primary
        }
    }

    // A line under the row's name in the caption's size, shown while it has words.
    component NoteLine: RowLayout {
        property string text
        property string textName
        property string symbol
        Layout.fillWidth: true
        visible: text !== ""
        spacing: 4
        SymbolImage {
            name: parent.symbol
            size: Typography.caption2
            color: Theme.orange
        }
        DesignText {
            objectName: parent.textName
            Layout.fillWidth: true
            text: parent.text
            font.pixelSize: Typography.caption2
            color: Theme.orange
            elide: Text.ElideRight
            maximumLineCount: 1
        }
    }
}
