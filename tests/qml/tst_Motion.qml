import QtQuick
import QtTest
import Tallowbracken

TestCase {
    name: "Motion"

    function test_springs_have_durations() {
        verify(Motion.quick > 0)
        verify(Motion.quick < Motion.standard)
        verify(Motion.standard < Motion.gentle)
    }

    function test_settle_never_overshoots() {
        compare(Motion.settleOvershoot, 0)
        verify(Motion.quickOvershoot > Motion.gentleOvershoot)
    }

    function test_reduced_motion_turns_every_animation_off() {
        Motion.reduceMotion = true
        compare(Motion.quick, 0)
        compare(Motion.standard, 0)
        compare(Motion.settle, 0)
        compare(Motion.gentle, 0)
        Motion.reduceMotion = false
        verify(Motion.settle > 0)
    }

    function test_transition_scales() {
        compare(Motion.fadeOutShrinkScale, 0.88)
        compare(Motion.fadeScaleScale, 0.82)
    }
}
