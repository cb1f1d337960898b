import QtQuick

// A note that a Timer of its own changes: a file of the scene's, beside it.
Text {
    id: note
    text: "Waiting"

    Timer {
        interval: 1
        running: true
        onTriggered: note.text = "Shown after a while"
    }
}
