import QtQuick
import Tallowbracken

// A small spinning arc and a label in the accent colour on a faint accent capsule: the Disk
// Explorer's "Scanning…" and "Indexing…".
Rectangle {
    id: capsule

    property string text

    implicitWidth: row.implicitWidth + 16
    implicitHeight: row.implicitHeight + 6
    radius: height / 2
    color: Theme.alpha(Theme.accent, 0.1)

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 4
        ProgressArc {
            anchors.verticalCenter: parent.verticalCenter
            width: 10
            height: 10
            lineWidth: 1.5
            from: 0.1
            to: 0.8
            color: Theme.accent
            RotationAnimation on rotation {
                running: capsule.visible && !Motion.reduceMotion
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
            }
        }
        DesignText {
            anchors.verticalCenter: parent.verticalCenter
            text: capsule.text
            font.pixelSize: Typography.caption2
            font.weight: Font.Medium
            color: Theme.accent
        }
    }
}
