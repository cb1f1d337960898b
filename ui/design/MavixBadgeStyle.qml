import QtQuick
import Tallowbracken

// A small coloured capsule label: `text` in `color` on the same colour at 0.12.
Item {
    id: root

    property string text
    property color color: Theme.accent
    property bool isCompact: false

    implicitWidth: label.implicitWidth + 2 * (isCompact ? 6 : 8)
    implicitHeight: label.implicitHeight + 2 * (isCompact ? 2 : 3)

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Theme.alpha(root.color, 0.12)
    }

    DesignText {
        id: label
        anchors.centerIn: parent
        text: root.text
        color: root.color
        font.pixelSize: root.isCompact ? Typography.caption2 : Typography.caption
        font.weight: Font.Medium
    }
}
