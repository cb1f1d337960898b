import QtQuick
import Tallowbracken

// The breathing of the scanning placeholders: once `running`, `phase` eases from 0 to 1 and
// back, 1.1 seconds each way, for as long as the placeholder is on screen (still with reduced
// motion). Shapes take `shade(rest, peak)`.
QtObject {
    id: pulse

    property bool running: false
    property real phase: 0

    function shade(rest, peak) {
        return rest + (peak - rest) * phase
    }

    property SequentialAnimation animation: SequentialAnimation {
        running: pulse.running && !Motion.reduceMotion
        loops: Animation.Infinite
        NumberAnimation { target: pulse; property: "phase"; from: 0; to: 1; duration: 1100; easing.type: Easing.InOutQuad }
        NumberAnimation { target: pulse; property: "phase"; from: 1; to: 0; duration: 1100; easing.type: Easing.InOutQuad }
    }
}
