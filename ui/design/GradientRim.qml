import QtQuick
import Tallowbracken

// A stroke along the inside of a rounded outline whose colour runs from `topColor` through
// `middleColor` to `bottomColor`. Plain rectangles cannot stroke with a gradient, so the rim
// is cut into horizontal bands, each stroked in the colour of its middle.
Item {
    id: root

    property real radius: 0
    property real lineWidth: 1
    property color topColor: "white"
    property color middleColor: "white"
    property color bottomColor: "transparent"

    readonly property int bands: 8

    function mix(a, b, t) {
        return Qt.rgba(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t)
    }

    function colorAt(t) {
        return t < 0.5 ? mix(topColor, middleColor, t * 2) : mix(middleColor, bottomColor, (t - 0.5) * 2)
    }

    // The bands are written out, not made by a Repeater: a surface is often taken down as soon
    // as it is made (a card whose row goes while a scan runs), and what a Repeater makes can
    // still be under way then.
    component Band: Item {
        id: band
        required property int slot
        y: Math.floor(root.height * slot / root.bands)
        width: root.width
        height: Math.floor(root.height * (slot + 1) / root.bands) - y
        clip: true

        Rectangle {
            y: -band.y
            width: root.width
            height: root.height
            radius: root.radius
            color: "transparent"
            border.width: root.lineWidth
            border.color: root.colorAt((band.slot + 0.5) / root.bands)
            antialiasing: true
        }
    }
    Band { slot: 0 }
    Band { slot: 1 }
    Band { slot: 2 }
    Band { slot: 3 }
    Band { slot: 4 }
    Band { slot: 5 }
    Band { slot: 6 }
    Band { slot: 7 }
}
