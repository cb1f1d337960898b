import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A plain search field with a magnifying glass and a clear button. `text` is an alias of the
// field's text, so the owner binds it (text: model.searchText) and writes back in
// onTextChanged; typing and clearing never break that binding. Return emits commit().
Item {
    id: root

    property alias text: field.text
    property string placeholder
    readonly property bool isFocused: field.activeFocus
    readonly property alias field: field
    // The width that shows the whole prompt: a toolbar's field (ToolbarSearchField) is never
    // narrower; elsewhere the prompt elides where the owner gives less.
    readonly property real promptWidth: Math.ceil(row.anchors.leftMargin + glass.width + row.spacing + prompt.implicitWidth
                                                  + row.anchors.rightMargin)

    signal commit()

    implicitWidth: 240
    implicitHeight: row.implicitHeight + 12

    // Empties the text as the clear button does.
    function clear() {
        field.clear()
    }

    Rectangle {
        anchors.fill: parent
        radius: 8
        color: Theme.controlBackground
        border.width: root.isFocused ? 1 : 0.5
        border.color: root.isFocused ? Theme.alpha(Theme.accent, 0.4) : Theme.dark ? Theme.subtleFill : Theme.alpha(Theme.ink, 0.12)
        Behavior on border.color { ColorAnimation { duration: Motion.quick } }
    }

    Row {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        SymbolImage {
            id: glass
            anchors.verticalCenter: parent.verticalCenter
            name: "magnifyingglass"
            size: Typography.caption
            color: Theme.secondary
        }

        TextInput {
            id: field
            objectName: "searchField"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - glass.width - row.spacing - (clearButton.visible ? clearButton.width + row.spacing : 0)
            font.pixelSize: Typography.body
            color: Theme.primary
            selectionColor: Theme.alpha(Theme.accent, 0.35)
            selectedTextColor: Theme.primary
            clip: true
            selectByMouse: true
            renderType: Text.QtRendering
            onAccepted: root.commit()

            DesignText {
                id: prompt
                objectName: "searchPrompt"
                anchors.fill: parent
                verticalAlignment: Text.AlignVCenter
                visible: field.text.length === 0 && field.preeditText.length === 0
                text: root.placeholder
                font.pixelSize: Typography.body
                color: Theme.tertiary
                elide: Text.ElideRight
            }
        }

        Item {
            id: clearButton
            objectName: "searchClear"
            anchors.verticalCenter: parent.verticalCenter
            width: clearSymbol.implicitWidth
            height: clearSymbol.implicitHeight
            visible: field.text.length > 0 || clearOut.running

            SymbolImage {
                id: clearSymbol
                anchors.centerIn: parent
                name: "xmark.circle.fill"
                size: Typography.caption
                color: clearArea.containsMouse ? Theme.secondary : Theme.tertiary
                scale: field.text.length > 0 ? 1 : 0.00001
                opacity: field.text.length > 0 ? 1 : 0
                Behavior on scale { NumberAnimation { id: clearOut; duration: Motion.quick; easing.type: Easing.OutCubic } }
                Behavior on opacity { NumberAnimation { duration: Motion.quick } }
            }
            MouseArea {
                id: clearArea
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                cursorShape: Qt.ArrowCursor
                onClicked: field.clear()
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        z: -1
        onPressed: (mouse) => { field.forceActiveFocus(); mouse.accepted = false }
    }
}
