import QtQuick
import Tallowbracken

// The mini indeterminate spinner of the scanning state: an arc that turns while it is shown
// (it stands still when motion is reduced).
ProgressArc {
    id: spinner

    implicitWidth: 11
    implicitHeight: 11
    from: 0
    to: 0.7
    lineWidth: 1.6

    NumberAnimation on rotation {
        running: spinner.visible && !Motion.reduceMotion
        from: 0
        to: 360
        duration: 900
        loops: Animation.Infinite
    }
}
