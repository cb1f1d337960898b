import QtQuick
import Tallowbracken

// A 2-point line along the top of the content that runs without end while a rescan works
// under the tree on show. It fades in and out.
Item {
    id: line

    property bool running: false

    implicitHeight: 2
    clip: true
    opacity: running ? 1 : 0
    visible: opacity > 0
    Behavior on opacity { NumberAnimation { duration: Motion.quick } }

    Rectangle {
        anchors.fill: parent
        color: Theme.alpha(Theme.accent, 0.18)
    }
    Rectangle {
        id: runner
        width: line.width * 0.3
        height: line.height
        color: Theme.accent
        x: -width
        NumberAnimation on x {
            running: line.visible && !Motion.reduceMotion
            from: -line.width * 0.3
            to: line.width
            duration: 1200
            loops: Animation.Infinite
        }
    }
}
