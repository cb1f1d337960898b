pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The application's folder chooser, a sheet of the window that opens it: the message in full,
// the folder on show as an editable path (Ctrl+L selects it; Return opens what was typed), its
// sub-folders with the hidden ones, and the accept button, which takes the picked row or, with
// none picked, the folder on show. A double click or Return on a row opens it; Tab reaches the
// list, whose arrow keys move through the rows. Escape and "Cancel" close it without a choice.
// A folder that cannot be read says so in place of its rows.
DesignSheet {
    id: sheet

    property string message
    property string acceptLabel: "Choose"
    readonly property alias chooser: chooser

    signal chosen(string path)

    sheetWidth: 480
    sheetHeight: 420
    padding: 20
    spacing: 12
    onEscapePressed: close()
    enter: null
    exit: null

    FolderChooserModel { id: chooser }

    onAboutToShow: {
        chooser.showHome()
        pathField.text = chooser.folderDisplayName
        pathField.failed = false
        folderList.forceActiveFocus()
    }

    function accept() {
        if (!chooser.canChoose)
            return
        const path = chooser.chosenFolder
        close()
        chosen(path)
    }
    function openTyped() {
        pathField.failed = !chooser.openTyped(pathField.text)
        if (!pathField.failed)
            folderList.forceActiveFocus()
    }

    Connections {
        target: chooser
        function onFolderChanged() {
            pathField.text = chooser.folderDisplayName
            pathField.failed = false
            folderList.currentIndex = -1
        }
    }

    Shortcut {
        sequence: "Ctrl+L"
        enabled: sheet.opened
        onActivated: {
            pathField.forceActiveFocus()
            pathField.selectAll()
        }
    }

    DesignText {
        objectName: "chooserMessage"
        Layout.fillWidth: true
        text: sheet.message
        font.pixelSize: Typography.body
        font.weight: Font.DemiBold
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        ThemedButton {
            id: upButton
            objectName: "chooserUp"
            controlSize: "small"
            symbol: "chevron.left"
            enabled: chooser.canGoUp
            DesignToolTip {
                visible: upButton.hovered
                text: "Enclosing Folder"
            }
            onClicked: chooser.goUp()
        }
        TextField {
            id: pathField
            objectName: "chooserPath"
            property bool failed: false
            Layout.fillWidth: true
            font.pixelSize: Typography.callout
            color: failed ? Theme.red : Theme.primary
            selectByMouse: true
            onTextEdited: failed = false
            onAccepted: sheet.openTyped()
            background: Rectangle {
                radius: 6
                color: Theme.controlBackground
                border.width: 1
                border.color: pathField.failed ? Theme.red
                                               : pathField.activeFocus ? Theme.alpha(Theme.accent, 0.5) : Theme.separator
            }
        }
    }

    Item {
        Layout.fillWidth: true
        Layout.fillHeight: true
        // Three rows at the least: below that the sheet scrolls rather than the list vanish.
        Layout.minimumHeight: 80

        Rectangle {
            anchors.fill: parent
            radius: 6
            color: Theme.alpha(Theme.controlBackground, 0.5)
            border.width: 1
            border.color: Theme.separator
            clip: true

            ListView {
                id: folderList
                objectName: "chooserList"
                cacheBuffer: 0 // built only in sight (see RowListView)
                anchors.fill: parent
                anchors.margins: 1
                model: chooser.subfolders
                currentIndex: -1
                boundsBehavior: Flickable.StopAtBounds
                keyNavigationEnabled: true
                activeFocusOnTab: true
                highlightMoveDuration: 0
                // Reached from the keyboard with no row picked: the arrows start at the first row.
                Keys.onPressed: (event) => {
                    if (currentIndex < 0 && count > 0 && (event.key === Qt.Key_Down || event.key === Qt.Key_Up)) {
                        currentIndex = event.key === Qt.Key_Down ? 0 : count - 1
                        event.accepted = true
                    }
                }
                onCurrentIndexChanged: chooser.picked = currentIndex >= 0 && currentIndex < count
                                       ? chooser.childPath(chooser.subfolders[currentIndex]) : ""
                Keys.onReturnPressed: if (currentIndex >= 0) chooser.folder = chooser.picked
                Keys.onEnterPressed: if (currentIndex >= 0) chooser.folder = chooser.picked
                ScrollBar.vertical: ScrollBar {
                    policy: folderList.contentHeight > folderList.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: Rectangle {
                    id: row
                    required property string modelData
                    required property int index
                    readonly property bool current: ListView.isCurrentItem
                    objectName: "chooserRow_" + modelData
                    width: ListView.view.width
                    height: 26
                    color: current ? Theme.alpha(Theme.accent, 0.18) : rowArea.containsMouse ? Theme.hoverFill : "transparent"
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 10
                        anchors.rightMargin: 10
                        spacing: 8
                        SymbolImage {
                            name: "folder.fill"
                            size: Typography.callout
                            color: row.modelData.startsWith(".") ? Theme.tertiary : Theme.accent
                        }
                        DesignText {
                            Layout.fillWidth: true
                            text: chooser.displayName(row.modelData)
                            textFormat: Text.PlainText
                            font.pixelSize: Typography.callout
                            color: row.modelData.startsWith(".") ? Theme.secondary : Theme.primary
                            elide: Text.ElideMiddle
                        }
                    }
                    Rectangle {
                        objectName: "rowCurrentOutline"
                        anchors.fill: parent
                        anchors.margins: 1
                        radius: 4
                        color: "transparent"
                        border.width: 2
                        border.color: Theme.currentRowOutline
                        visible: row.current && folderList.activeFocus
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: {
                            folderList.currentIndex = row.index
                            folderList.forceActiveFocus()
                        }
                        onDoubleClicked: chooser.folder = chooser.childPath(row.modelData)
                    }
                }
            }

            DesignText {
                objectName: "chooserUnreadable"
                anchors.centerIn: parent
                width: parent.width - 24
                visible: !chooser.readable
                text: "This folder could not be read."
                font.pixelSize: Typography.callout
                color: Theme.secondary
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
        }
        // The list has the keyboard: its current row shows it, or with none, the ring round it
        // (outside the clipped frame, which would cut it).
        FocusRing {
            visible: folderList.activeFocus && folderList.currentIndex < 0
            radius: 9
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        DesignText {
            objectName: "chooserChoice"
            Layout.fillWidth: true
            text: chooser.displayName(chooser.chosenFolder)
            textFormat: Text.PlainText
            font.pixelSize: Typography.caption
            color: Theme.secondary
            elide: Text.ElideMiddle
        }
        ThemedButton {
            objectName: "chooserCancel"
            text: "Cancel"
            onClicked: sheet.close()
        }
        ThemedButton {
            objectName: "chooserAccept"
            variant: "prominent"
            text: sheet.acceptLabel
            enabled: chooser.canChoose
            onClicked: sheet.accept()
        }
    }
}
