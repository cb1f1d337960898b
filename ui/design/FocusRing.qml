import QtQuick
import Tallowbracken

// The keyboard focus ring: drawn just outside the item it fills while `visible` says the
// keyboard's focus is there.
Rectangle {
    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: -3
    color: "transparent"
    border.width: 2
    border.color: Theme.alpha(Theme.accent, 0.55)
}
