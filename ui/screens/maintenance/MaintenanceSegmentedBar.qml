import QtQuick
import Tallowbracken

// The three-part bar of the diagnostic cards: blue, orange and green segments 2 apart over a
// faint track, each at least 2 wide. `widths` comes from the view model's barWidths.
Item {
    id: bar

    property var widths: [2, 2, 2]

    implicitHeight: 10

    Rectangle {
        anchors.fill: parent
        radius: 6
        color: Theme.subtleFill
    }
    Item {
        anchors.fill: parent
        clip: true
        Row {
            spacing: 2
            height: parent.height
            Repeater {
                model: [Theme.blue, Theme.orange, Theme.green]
                Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "segment" + index
                    readonly property bool moving: motion.running
                    height: bar.height
                    // Whole pixels: the figures are read again every few seconds, and a change
                    // too small to show must not start the animation each time.
                    width: Math.max(2, Math.round(bar.widths[index] || 0))
                    radius: index === 0 || index === 2 ? 5 : 0
                    color: modelData
                    Behavior on width {
                        NumberAnimation { id: motion; duration: Motion.standard; easing.type: Easing.OutCubic }
                    }
                }
            }
        }
    }
}
