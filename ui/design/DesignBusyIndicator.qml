import QtQuick
import Tallowbracken

// The spinning progress indicator of the design layer: spokes around the centre whose shade runs
// round clockwise while `running`. Its animation runs only while the indicator is running and
// shown, so a hidden indicator costs no frames. Sizes: mini 10, small 14, regular 18.
Item {
    id: indicator

    property bool running: true
    // How many turns it makes before it rests, drawn still; 0 turns for as long as it runs. A
    // screen that waits on something that may never come gives a few, or it draws for ever.
    property int turns: 0
    property color color: Theme.secondary
    readonly property int spokes: 8
    // The spoke drawn darkest; the ones behind it fade.
    property real phase: 0
    readonly property bool animating: running && visible && width > 0

    implicitWidth: 14
    implicitHeight: 14
    opacity: running ? 1 : 0

    Repeater {
        model: indicator.spokes
        Rectangle {
            id: spoke
            required property int index
            readonly property real diameter: Math.min(indicator.width, indicator.height)
            readonly property int age: (Math.floor(indicator.phase) - spoke.index + indicator.spokes) % indicator.spokes

            width: Math.max(1.5, diameter * 0.13)
            height: diameter * 0.3
            radius: width / 2
            antialiasing: true
            color: indicator.color
            opacity: 1 - spoke.age * 0.72 / (indicator.spokes - 1)
            x: (indicator.width - width) / 2
            y: (indicator.height - diameter) / 2
            transform: Rotation {
                origin.x: spoke.width / 2
                origin.y: spoke.diameter / 2
                angle: spoke.index * 360 / indicator.spokes
            }
        }
    }

    NumberAnimation on phase {
        running: indicator.animating
        from: 0
        to: indicator.spokes
        duration: 800
        loops: indicator.turns > 0 ? indicator.turns : Animation.Infinite
    }
}
