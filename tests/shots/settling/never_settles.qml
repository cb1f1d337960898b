import QtQuick

// A picture that never stops changing, and nothing pending: a square takes another colour on
// every frame the window draws, the frame a render grabs for a poll included, so that no two
// pictures a render takes are alike however seldom it gets the processor. Its render fails,
// naming the square.
Item {
    id: scene
    width: 200
    height: 120

    // The frames drawn so far, counted as each begins: a frame shows its own count.
    property int frames: 0

    Rectangle {
        objectName: "flicker"
        x: 20
        y: 40
        width: 40
        height: 40
        // One colour of 2^24 for each frame.
        color: Qt.rgba(((scene.frames >> 16) & 255) / 255, ((scene.frames >> 8) & 255) / 255, (scene.frames & 255) / 255, 1)
    }
    Connections {
        target: scene.Window.window
        function onAfterAnimating() { scene.frames += 1 }
    }
}
