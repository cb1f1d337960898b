import QtQuick
import Tallowbracken

// A stroked arc of a circle that fills the item: from `from` to `to` (fractions of the circle,
// starting at the top and running clockwise), `lineWidth` wide, round or flat ends.
Item {
    id: arc

    property real from: 0
    property real to: 1
    property real lineWidth: 5
    property color color: Theme.accent
    property bool roundCap: true

    // Half the stroke lies outside the item's circle: the painting reaches that far beyond it,
    // and a point more for the smoothed edge. Spinners turn the arc: the painting stays upright
    // and its angles turn instead, so that a painted picture is never turned (and resampled).
    PaintedArc {
        anchors.fill: parent
        anchors.margins: -(arc.lineWidth / 2 + 1)
        rotation: -arc.rotation
        from: arc.from + arc.rotation / 360
        to: arc.to + arc.rotation / 360
        lineWidth: arc.lineWidth
        color: arc.color
        roundCap: arc.roundCap
    }
}
