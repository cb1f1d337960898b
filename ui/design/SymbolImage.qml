import QtQuick
import Tallowbracken

// A named symbol ("trash.fill") drawn from the bundled Material Icons font through the symbol
// table. `size` is the font size the symbol stands for; an unknown name draws a neutral
// fallback glyph, and "<letter>.circle" draws the letter in a thin circle.
Item {
    id: root

    property string name
    property color color: Theme.primary
    property real size: Typography.body

    readonly property string letter: Symbols.circledLetter(name)
    readonly property real glyphSize: Math.round(size * 1.25)

    implicitWidth: glyphSize
    implicitHeight: glyphSize

    Text {
        visible: root.letter === ""
        anchors.centerIn: parent
        text: Symbols.glyph(root.name)
        font.family: Symbols.fontFamily
        font.pixelSize: root.glyphSize
        color: root.color
        textFormat: Text.PlainText
        renderType: Text.QtRendering
    }

    Rectangle {
        visible: root.letter !== ""
        anchors.centerIn: parent
        width: root.glyphSize * 0.82
        height: width
        radius: width / 2
        color: "transparent"
        border.width: Math.max(1, root.glyphSize / 16)
        border.color: root.color

        Text {
            anchors.centerIn: parent
            anchors.verticalCenterOffset: -root.glyphSize * 0.02
            text: root.letter
            font.pixelSize: root.glyphSize * 0.5
            font.weight: Font.Medium
            color: root.color
            textFormat: Text.PlainText
            renderType: Text.QtRendering
        }
    }
}
