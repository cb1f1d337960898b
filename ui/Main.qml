import QtQuick
import QtQuick.Controls.Basic

ApplicationWindow {
    id: window
    objectName: "mainWindow"
    title: "Tallowbracken"
    width: 1100
    height: 720
    minimumWidth: 900
    minimumHeight: 600
    visible: true
    color: palette.window

    // Placeholder content until the shell arrives.
    Item {
        anchors.fill: parent
        Text {
            anchors.centerIn: parent
            text: "Tallowbracken"
            font.pixelSize: 22
            font.bold: true
            color: window.palette.windowText
            opacity: 0.35
        }
    }
}
