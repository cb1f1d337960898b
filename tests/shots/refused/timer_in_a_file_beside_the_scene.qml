// refused-with: a Timer in <folder>/WaitingNote.qml waits for time, not for the state it shows
import QtQuick

// The Timer lies in a file of the scene's own beside it.
Rectangle {
    width: 320
    height: 120

    WaitingNote {
        anchors.centerIn: parent
    }
}
