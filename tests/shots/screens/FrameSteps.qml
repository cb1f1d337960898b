import QtQuick

// Runs `steps` (functions) one frame apart once started, as a user's keys and clicks land while
// the rows still move from the last one; qmlshot grabs once everything has settled.
QtObject {
    id: runner

    property var steps: []
    property var window: null
    property int next: -1

    function start(window) {
        runner.window = window
        next = 0
        window.update()
    }

    readonly property Connections frames: Connections {
        target: runner.next >= 0 ? runner.window : null
        function onFrameSwapped() {
            if (runner.next < 0 || runner.next >= runner.steps.length) {
                runner.next = -1
                return
            }
            runner.steps[runner.next++]()
            runner.window.update()
        }
    }
}
