import QtQuick
import QtTest
import Tallowbracken

// The progress arc as drawn: it starts at the top and runs clockwise, and a turned arc (a
// spinner) shows its stroke turned with it.
Item {
    id: root
    width: 200
    height: 200

    Rectangle { anchors.fill: parent; color: "white" }

    ProgressArc {
        id: arc
        x: 50
        y: 50
        width: 100
        height: 100
        lineWidth: 8
        color: "black"
        from: 0
        to: 0.5
    }

    TestCase {
        name: "ProgressArc"
        when: windowShown

        // Whether the stroke covers the point of the arc's circle at `degrees` clockwise from the top.
        function inked(image, degrees) {
            const angle = (degrees - 90) * Math.PI / 180
            const x = Math.round(arc.x + 50 + 50 * Math.cos(angle))
            const y = Math.round(arc.y + 50 + 50 * Math.sin(angle))
            return image.red(x, y) < 128
        }

        function test_the_arc_runs_clockwise_from_the_top_and_turns_with_the_item() {
            const data = [
                { rotation: 0, inked: [10, 90, 170], blank: [190, 270, 350] },
                { rotation: 90, inked: [100, 180, 260], blank: [10, 280, 350] },
                { rotation: -45, inked: [325, 45, 125], blank: [145, 225, 305] }
            ]
            for (const row of data) {
                arc.rotation = row.rotation
                waitForRendering(arc)
                const image = grabImage(root)
                for (const degrees of row.inked)
                    verify(inked(image, degrees), "turned " + row.rotation + ": no stroke at " + degrees)
                for (const degrees of row.blank)
                    verify(!inked(image, degrees), "turned " + row.rotation + ": stroke at " + degrees)
            }
        }
    }
}
