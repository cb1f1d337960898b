import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken

// A menu item that prints its shortcut. The shortcut itself is bound once, by the window, so
// that one key sequence never belongs to two enabled shortcuts.
MenuItem {
    id: item

    property string shortcutText

    implicitWidth: Math.max(270, label.implicitWidth + keys.implicitWidth + 48)
    implicitHeight: 26
    leftPadding: 12
    rightPadding: 12

    contentItem: RowLayout {
        spacing: 16
        DesignText {
            id: label
            Layout.fillWidth: true
            text: item.text
            font.pixelSize: Typography.body
            color: item.enabled ? (item.highlighted ? "white" : Theme.primary) : Theme.tertiary
        }
        DesignText {
            id: keys
            text: item.shortcutText
            visible: text !== ""
            font.pixelSize: Typography.callout
            color: item.highlighted ? Theme.alpha(Qt.color("white"), 0.8) : Theme.secondary
        }
    }

    background: Rectangle {
        radius: 5
        color: item.highlighted ? Theme.accent : "transparent"
    }
}
