import QtQuick
import Tallowbracken

// The application's own icon with a soft shadow: sparkles on a blue-to-purple tile. (The desktop
// has no icon of its own for the program's file, so the application draws its mark itself.)
Item {
    id: icon

    property real size: 64
    property color shadowColor: "black"
    property real shadowStrength: 0.15
    property real shadowRadius: 8
    property real shadowOffsetY: 3

    implicitWidth: size
    implicitHeight: size

    SoftShadow {
        anchors.fill: tile
        cornerRadius: tile.radius
        blur: icon.shadowRadius
        offsetY: icon.shadowOffsetY
        color: icon.shadowColor
        strength: icon.shadowStrength
    }
    Rectangle {
        id: tile
        anchors.fill: parent
        anchors.margins: icon.size * 0.06
        radius: width * 0.23
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#3d8bff" }
            GradientStop { position: 1.0; color: "#8e4de6" }
        }
        Rectangle {
            anchors.fill: parent
            radius: parent.radius
            gradient: Gradient {
                GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.28) }
                GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0) }
            }
            border.width: Math.max(0.5, icon.size / 128)
            border.color: Qt.rgba(1, 1, 1, 0.25)
        }
        SymbolImage {
            anchors.centerIn: parent
            name: "sparkles"
            size: icon.size * 0.4
            color: "white"
        }
    }
}
