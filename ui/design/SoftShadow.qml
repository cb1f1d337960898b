import QtQuick
import Tallowbracken

// A soft drop shadow without shader effects: a few widening translucent copies of the outline,
// so it looks the same on the software renderer and on the GPU. Place it behind the surface,
// filling the same area.
Item {
    id: root

    property real cornerRadius: 0
    property real blur: 6
    property real offsetX: 0
    property real offsetY: 2
    property color color: "black"
    property real strength: 0.1

    readonly property int layers: 4

    Repeater {
        model: root.strength > 0 ? root.layers : 0
        delegate: Rectangle {
            required property int index
            readonly property real spread: root.blur * (index + 1) / root.layers - root.blur / 2
            x: root.offsetX - spread
            y: root.offsetY - spread
            width: root.width + 2 * spread
            height: root.height + 2 * spread
            radius: Math.max(0, Math.min(root.cornerRadius + spread, Math.min(width, height) / 2))
            color: Theme.alpha(root.color, 1 - Math.pow(1 - root.strength, 1 / root.layers))
        }
    }
}
