import QtQuick
import Tallowbracken

// A line of text whose characters roll upward, one cell per character, when they change: the
// new character rises from below as the old one leaves upward. Without motion it just changes.
Row {
    id: root

    property string text
    property font font
    property color color: Theme.primary

    Repeater {
        model: root.text.length
        delegate: Item {
            id: cell
            required property int index
            readonly property string character: root.text.charAt(index)
            property string previous: character
            property real progress: 1

            width: current.implicitWidth
            height: current.implicitHeight
            clip: true

            onCharacterChanged: {
                roll.stop()
                progress = 0
                roll.start()
            }

            NumberAnimation {
                id: roll
                target: cell
                property: "progress"
                from: 0
                to: 1
                duration: Math.min(Motion.settle, 180)
                easing.type: Easing.OutCubic
                onFinished: cell.previous = cell.character
            }

            Text {
                id: current
                text: cell.character
                font: root.font
                color: root.color
                textFormat: Text.PlainText
                renderType: Text.QtRendering
                y: (1 - cell.progress) * height * 0.7
                opacity: 0.25 + 0.75 * cell.progress
            }
            Text {
                visible: cell.progress < 1 && cell.previous !== cell.character
                text: cell.previous
                font: root.font
                color: root.color
                textFormat: Text.PlainText
                renderType: Text.QtRendering
                y: -cell.progress * height * 0.7
                opacity: 1 - cell.progress
            }
        }
    }
}
