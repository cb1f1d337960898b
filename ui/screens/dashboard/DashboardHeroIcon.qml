import QtQuick
import Tallowbracken

// The round badge at the leading edge of a hero: the symbol on the tint at 0.12 inside a thin
// ring of the tint. `bounce` plays the symbol's bounce once.
Item {
    id: icon

    property color tint: Theme.accent
    property string symbol: "sparkles"

    implicitWidth: 56
    implicitHeight: 56

    function bounce() { bounceAnimation.restart() }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Theme.alpha(icon.tint, 0.12)
        border.width: 1.5
        border.color: Theme.alpha(icon.tint, 0.25)
    }
    SymbolImage {
        id: glyph
        anchors.centerIn: parent
        name: icon.symbol
        size: Typography.title2
        color: icon.tint
    }
    SequentialAnimation {
        id: bounceAnimation
        NumberAnimation { target: glyph; property: "scale"; to: 1.25; duration: Motion.quick; easing.type: Easing.OutCubic }
        NumberAnimation { target: glyph; property: "scale"; to: 1; duration: Motion.settle; easing.type: Easing.OutBack }
    }
}
