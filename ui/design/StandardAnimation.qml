import QtQuick
import Tallowbracken

// The standard spring as an eased animation (0 ms while motion is reduced). Use it in a
// Behavior or a Transition for numbers or colours.
PropertyAnimation {
    duration: Motion.standard
    easing.type: Motion.standardOvershoot > 0 ? Easing.OutBack : Easing.OutCubic
    easing.overshoot: Motion.standardOvershoot
}
