import QtQuick
import Tallowbracken

// The bar surface of the sidebar footer: the material with a one-point highlight along its top
// edge and a shadow cast upward. Lay it behind the bar's content.
Item {
    id: root

    readonly property bool dark: Theme.dark

    SoftShadow {
        anchors.fill: parent
        blur: 12
        offsetY: -4
        strength: root.dark ? 0.25 : 0.06
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.sheetBackdrop
    }
    Rectangle {
        anchors.fill: parent
        color: Theme.material
    }

    Rectangle {
        anchors.top: parent.top
        width: parent.width
        height: 1
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0) }
            GradientStop { position: 0.2; color: Qt.rgba(1, 1, 1, root.dark ? 0.35 : 0.65) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, root.dark ? 0.45 : 0.8) }
            GradientStop { position: 0.8; color: Qt.rgba(1, 1, 1, root.dark ? 0.35 : 0.65) }
            GradientStop { position: 1.0; color: Qt.rgba(1, 1, 1, 0) }
        }
    }
}
