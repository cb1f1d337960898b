import QtQuick
import Tallowbracken

// The gentle spring as an eased animation (0 ms while motion is reduced). Use it in a
// Behavior or a Transition for numbers or colours.
PropertyAnimation {
    duration: Motion.gentle
    easing.type: Motion.gentleOvershoot > 0 ? Easing.OutBack : Easing.OutCubic
    easing.overshoot: Motion.gentleOvershoot
}
