import QtQuick
import QtQuick.Shapes
import Tallowbracken

// A stroked arc of a circle that fills the item: from `from` to `to` (fractions of the circle,
// starting at the top and running clockwise), `lineWidth` wide, round or flat ends.
Shape {
    id: arc

    property real from: 0
    property real to: 1
    property real lineWidth: 5
    property color color: Theme.accent
    property bool roundCap: true

    // Edges are smoothed by multisampling on the GPU; the software renderer smooths by itself.
    layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
    layer.samples: 4

    ShapePath {
        strokeColor: arc.color
        strokeWidth: arc.lineWidth
        fillColor: "transparent"
        capStyle: arc.roundCap ? ShapePath.RoundCap : ShapePath.FlatCap

        PathAngleArc {
            centerX: arc.width / 2
            centerY: arc.height / 2
            radiusX: arc.width / 2
            radiusY: arc.height / 2
            startAngle: -90 + arc.from * 360
            sweepAngle: Math.max(0, Math.min(arc.to - arc.from, 0.99999)) * 360
        }
    }
}
