import QtQuick
import Tallowbracken

// The settle spring as an eased animation (0 ms while motion is reduced). Use it in a
// Behavior or a Transition for numbers or colours.
PropertyAnimation {
    duration: Motion.settle
    easing.type: Motion.settleOvershoot > 0 ? Easing.OutBack : Easing.OutCubic
    easing.overshoot: Motion.settleOvershoot
}
