import QtQuick
import Tallowbracken

// The quiet fill behind a hovered or pressed row or button. Lay it behind the content.
Rectangle {
    property bool hovered: false
    property bool pressed: false

    radius: 6
    color: pressed ? Theme.pressedFill : (hovered ? Theme.hoverFill : "transparent")
    Behavior on color { ColorAnimation { duration: Motion.quick } }
}
