import QtQuick
import QtTest
import Tallowbracken

Item {
    id: root
    width: 600
    height: 400

    Component {
        id: counterComponent
        RollingBytesCounter {
            property var seen: []
            onDisplayBytesChanged: seen.push(displayBytes)
        }
    }

    Component {
        id: burstComponent
        CelebrationBurstView {
            width: 260
            height: 260
        }
    }

    TestCase {
        id: testCase
        name: "RollingBytesCounter"
        when: windowShown

        function cleanup() {
            Motion.reduceMotion = false
        }

        function expectedSteps(target) {
            const steps = []
            for (let k = 1; k <= 18; ++k)
                steps.push(ViewMath.countUpValue(target, k))
            return steps
        }

        function finish(counter) {
            tryCompare(counter, "counting", false, 10000)
            compare(counter.step, 18)
        }

        function test_counts_up_in_eighteen_eased_steps() {
            const counter = createTemporaryObject(counterComponent, root, { targetBytes: 1000 })
            verify(counter.counting)
            finish(counter)
            compare(counter.seen.slice(0, 3), [108, 209, 305])
            compare(counter.seen, expectedSteps(1000))
            compare(counter.displayBytes, 1000)
            compare(counter.text, "1000 bytes")
        }

        function test_zero_and_negative_targets_show_zero_bytes_data() {
            return [{ tag: "zero", target: 0 }, { tag: "negative", target: -1000 }]
        }

        function test_zero_and_negative_targets_show_zero_bytes(data) {
            const counter = createTemporaryObject(counterComponent, root, { targetBytes: data.target })
            const texts = []
            counter.textChanged.connect(function() { texts.push(counter.text) })
            compare(counter.text, "0 bytes")
            finish(counter)
            compare(counter.displayBytes, data.target)
            compare(counter.text, "0 bytes")
            compare(texts, [])
            if (data.target < 0)
                compare(counter.seen, expectedSteps(data.target))
        }

        function test_new_target_mid_count_restarts_from_zero() {
            const counter = createTemporaryObject(counterComponent, root, { targetBytes: 1000 })
            tryVerify(function() { return counter.step >= 4 }, 5000)
            verify(counter.counting)
            counter.seen = []
            counter.targetBytes = 2000
            compare(counter.displayBytes, 0)
            finish(counter)
            // Only the second count ran after the change: 0, then its own 18 steps.
            compare(counter.seen, [0].concat(expectedSteps(2000)))
            compare(counter.text, "1.95 KB")
        }

        function test_reduced_motion_shows_each_target_at_once() {
            Motion.reduceMotion = true
            const counter = createTemporaryObject(counterComponent, root, { targetBytes: 5000 })
            compare(counter.text, "4.88 KB")
            verify(!counter.counting)
            counter.targetBytes = 1048576
            compare(counter.text, "1.00 MB")
            compare(counter.displayBytes, 1048576)
            verify(!counter.counting)
        }

        function test_leaving_the_screen_stops_and_coming_back_counts_again() {
            const counter = createTemporaryObject(counterComponent, root, { targetBytes: 1000 })
            tryVerify(function() { return counter.step >= 3 }, 5000)
            const held = counter.displayBytes
            counter.visible = false
            // Its only clock is stopped, so the figure stays where it was.
            verify(!counter.counting)
            compare(counter.displayBytes, held)
            counter.visible = true
            compare(counter.displayBytes, 0)
            verify(counter.counting)
            finish(counter)
            compare(counter.displayBytes, 1000)
        }

        function test_burst_plays_and_restarts_on_trigger() {
            const burst = createTemporaryObject(burstComponent, root)
            compare(burst.particles.length, 24)
            verify(burst.playing)
            tryVerify(function() { return burst.elapsed > 0.3 }, 5000)
            verify(burst.frame.visible)
            compare(burst.frame.points.length, 24)
            const before = burst.particles
            burst.trigger += 1
            verify(burst.elapsed < 0.3)
            verify(burst.particles !== before)
            tryCompare(burst, "playing", false, 10000)
            verify(!burst.frame.visible, "nothing is drawn after 1.2 s")
        }

        function test_burst_draws_nothing_with_reduced_motion() {
            Motion.reduceMotion = true
            const burst = createTemporaryObject(burstComponent, root)
            verify(!burst.playing)
            verify(!burst.frame.visible)
            burst.trigger += 1
            verify(!burst.playing)
            compare(burst.children[0].visible, false)
        }
    }
}
