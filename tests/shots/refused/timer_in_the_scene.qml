// refused-with: a Timer in <folder>/timer_in_the_scene.qml waits for time, not for the state it shows
import QtQuick

// What a render of this scene shows depends on how soon its Timer runs out on a loaded machine.
Rectangle {
    width: 320
    height: 120

    Text {
        id: note
        anchors.centerIn: parent
        text: "Waiting"
    }

    Timer {
        interval: 1
        running: true
        onTriggered: note.text = "Shown after a while"
    }
}
