import QtQuick

// A square that slides for an hour: the render gives up while the animation still runs, naming
// it and what it moves.
Item {
    width: 200
    height: 120
    Rectangle {
        id: slider
        objectName: "slider"
        y: 40
        width: 40
        height: 40
        color: "steelblue"
    }
    NumberAnimation {
        target: slider
        property: "x"
        from: 0
        to: 150
        duration: 3600000
        running: true
    }
}
