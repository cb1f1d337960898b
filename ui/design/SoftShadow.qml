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

    // The layers are written out, not made by a Repeater: a surface is often taken down as soon
    // as it is made (a card whose row goes while a scan runs), and what a Repeater makes can
    // still be under way then.
    component Layer: Rectangle {
        required property int step
        readonly property real spread: root.blur * (step + 1) / root.layers - root.blur / 2
        visible: root.strength > 0
        x: root.offsetX - spread
        y: root.offsetY - spread
        width: root.width + 2 * spread
        height: root.height + 2 * spread
        radius: Math.max(0, Math.min(root.cornerRadius + spread, Math.min(width, height) / 2))
        color: Theme.alpha(root.color, 1 - Math.pow(1 - root.strength, 1 / root.layers))
    }
    Layer { step: 0 }
    Layer { step: 1 }
    Layer { step: 2 }
    Layer { step: 3 }
}
