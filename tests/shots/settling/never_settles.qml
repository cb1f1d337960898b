import QtQuick

// A picture that never stops changing, and nothing pending: a square jumps between two places
// every few frames, as long as the window draws. Its render fails, naming the square.
Item {
    width: 200
    height: 120
    Rectangle {
        objectName: "jumper"
        x: Math.floor(frames.elapsedTime / 0.15) % 2 === 0 ? 20 : 120
        y: 40
        width: 40
        height: 40
        color: "steelblue"
    }
    FrameAnimation {
        id: frames
        running: true
    }
}
