import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken

// A settings row with a switch on its trailing side. `checked` follows the owner's value; a
// click emits toggled(newValue) and the owner writes it, and the switch then shows the owner's
// value again: the stored one, also when the owner could not store the change.
SettingsRow {
    id: row

    property bool checked: false
    readonly property alias control: toggle

    signal toggled(bool value)

    Item { Layout.fillWidth: true }
    Switch {
        id: toggle
        objectName: row.objectName + "Switch"
        checked: row.checked
        onToggled: {
            row.toggled(checked)
            // The click moved the switch; a value the owner could not store leaves `row.checked`
            // as it was, which alone would not move it back.
            checked = Qt.binding(() => row.checked)
        }
        padding: 0
        implicitWidth: 32
        implicitHeight: 18
        indicator: Rectangle {
            implicitWidth: 32
            implicitHeight: 18
            radius: 9
            color: toggle.checked ? Theme.accent : Theme.alpha(Theme.ink, 0.14)
            Behavior on color { ColorAnimation { duration: Motion.quick } }
            Rectangle {
                width: 14
                height: 14
                radius: 7
                y: 2
                x: toggle.checked ? parent.width - width - 2 : 2
                color: "white"
                border.width: 0.5
                border.color: Qt.rgba(0, 0, 0, 0.15)
                Behavior on x { NumberAnimation { duration: Motion.quick } }
            }
        }
        contentItem: Item {}
    }
}
