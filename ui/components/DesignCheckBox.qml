import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A checkbox that shows `isOn` and only reports clicks: the owner decides what changes, so a
// binding to the owner's selection is never broken by the control.
AbstractButton {
    id: box

    property bool isOn: false

    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    implicitWidth: 16
    implicitHeight: 16
    padding: 0

    contentItem: Item {}

    background: Rectangle {
        radius: 4
        color: box.isOn ? Theme.accent : (Theme.dark ? Qt.rgba(1, 1, 1, 0.08) : "white")
        border.width: box.isOn ? 0 : 1
        border.color: box.hovered ? Theme.alpha(Theme.accent, 0.7) : Theme.alpha(Theme.ink, Theme.dark ? 0.3 : 0.25)
        Behavior on color { ColorAnimation { duration: Motion.quick } }

        SymbolImage {
            anchors.centerIn: parent
            name: "checkmark"
            size: 10
            color: "white"
            opacity: box.isOn ? 1 : 0
            scale: box.isOn ? 1 : 0.6
            Behavior on opacity { NumberAnimation { duration: Motion.quick } }
            Behavior on scale { NumberAnimation { duration: Motion.quick; easing.type: Easing.OutBack } }
        }
        FocusRing {
            visible: box.visualFocus
            radius: 6
        }
    }
}
