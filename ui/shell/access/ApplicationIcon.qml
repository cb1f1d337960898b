import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The application's own icon (the desktop entry's: sparkles on a blue-to-purple tile) with a soft
// shadow under its tile.
Item {
    id: icon

    property real size: 64
    property color shadowColor: "black"
    property real shadowStrength: 0.15
    property real shadowRadius: 8
    property real shadowOffsetY: 3

    implicitWidth: size
    implicitHeight: size

    // The drawing's tile fills the middle 224 of its 256 units, with 52-unit corners.
    SoftShadow {
        anchors.fill: parent
        anchors.margins: icon.size * 16 / 256
        cornerRadius: icon.size * 52 / 256
        blur: icon.shadowRadius
        offsetY: icon.shadowOffsetY
        color: icon.shadowColor
        strength: icon.shadowStrength
    }
    Image {
        anchors.fill: parent
        source: Icons.application(Math.max(16, Math.ceil(icon.size)))
        sourceSize: Qt.size(Math.ceil(icon.size) * 2, Math.ceil(icon.size) * 2)
        smooth: true
        mipmap: true
    }
}
