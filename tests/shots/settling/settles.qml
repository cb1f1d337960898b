import QtQuick

// A scene that settles after a few polls: a square fades in beside a label.
Item {
    width: 200
    height: 120
    Rectangle {
        id: square
        objectName: "square"
        x: 20
        y: 40
        width: 40
        height: 40
        color: "steelblue"
        NumberAnimation on opacity {
            from: 0
            to: 1
            duration: 300
        }
    }
    Text {
        x: 80
        y: 50
        text: "settled"
        font.pixelSize: 16
    }
}
