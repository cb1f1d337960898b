import QtQuick
import Tallowbracken

// The light capsule surface of chips and small pills: the primary colour at a low opacity with
// a thin inner rim that turns to the accent colour when hovered and interactive. No shadow.
Item {
    id: root

    property bool isHovered: false
    property bool interactive: false

    readonly property bool dark: Theme.dark
    readonly property bool highlighted: isHovered && interactive

    Rectangle {
        anchors.fill: parent
        radius: Math.min(width, height) / 2
        color: Theme.alpha(Theme.ink, root.dark ? (root.highlighted ? 0.12 : 0.06) : (root.highlighted ? 0.08 : 0.04))
        border.width: 0.5
        border.color: root.highlighted ? Theme.alpha(Theme.accent, 0.4) : Qt.rgba(1, 1, 1, root.dark ? 0.15 : 0.28)
        Behavior on color { ColorAnimation { duration: Motion.quick } }
        Behavior on border.color { ColorAnimation { duration: Motion.quick } }
    }
}
