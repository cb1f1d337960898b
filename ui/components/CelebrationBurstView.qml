import QtQuick
import Tallowbracken

// A burst of 24 dots and four-pointed stars that fly out from the centre, sink and fade over
// 1.2 s when it comes on screen and again whenever `trigger` changes (each time with new
// particles). Draws nothing while motion is reduced; never takes pointer input.
Item {
    id: root

    property int trigger: 0
    // For a still picture (the gallery): the seconds into the burst to show; < 0 plays it.
    property real previewElapsed: -1

    // View-local burst state.
    property var particles: ViewMath.makeParticles()
    property double startTime: -1
    property real elapsed: -1
    readonly property bool playing: frames.running

    readonly property var frame: ViewMath.burstFrame(particles, previewElapsed >= 0 ? previewElapsed : elapsed,
                                                    width, height)

    enabled: false

    function restart() {
        if (Motion.reduceMotion)
            return
        startTime = Date.now()
        elapsed = 0
        frames.restart()
    }

    Component.onCompleted: restart()
    onTriggerChanged: {
        particles = ViewMath.makeParticles()
        restart()
    }

    FrameAnimation {
        id: frames
        running: false
        onTriggered: {
            root.elapsed = (Date.now() - root.startTime) / 1000
            // Past the end nothing is drawn until the next restart, so stop asking for frames.
            if (root.elapsed > ViewMath.burstDuration)
                stop()
        }
    }

    Item {
        id: canvas
        anchors.fill: parent
        visible: !Motion.reduceMotion && root.frame.visible
        opacity: root.frame.opacity

        Repeater {
            model: root.particles
            delegate: Item {
                id: particle
                required property var modelData
                required property int index
                readonly property var point: root.frame.points.length > index ? root.frame.points[index] : ({ x: -100, y: -100 })
                readonly property real size: modelData.size
                readonly property color tint: Theme.burstColors[modelData.colorIndex]

                x: point.x
                y: point.y

                Rectangle {
                    visible: !particle.modelData.star
                    x: -particle.size / 2
                    y: -particle.size / 2
                    width: particle.size
                    height: particle.size
                    radius: particle.size / 2
                    color: particle.tint
                }

                PaintedStar {
                    visible: particle.modelData.star
                    x: -particle.size
                    y: -particle.size
                    width: 2 * particle.size
                    height: 2 * particle.size
                    color: particle.tint
                }
            }
        }
    }
}
