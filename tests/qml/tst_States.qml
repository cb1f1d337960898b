import QtQuick
import QtTest
import Tallowbracken

Item {
    id: root
    width: 800
    height: 600

    property int actions: 0
    property int secondaryActions: 0
    property int cancels: 0

    Component {
        id: emptyComponent
        EmptyStateView {
            anchors.fill: parent
            title: "Nothing Here"
            systemImage: "doc.on.doc"
            description: "Scan to find files."
        }
    }

    Component {
        id: presetComponent
        EmptyStateView {
            anchors.fill: parent
            preset: EmptyStateView.FullDiskAccessRequired
        }
    }

    Component {
        id: busyComponent
        ScanningProgressView {
            anchors.fill: parent
            icon: "trash"
        }
    }

    TestCase {
        name: "States"
        when: windowShown

        function init() {
            root.actions = 0
            root.secondaryActions = 0
            root.cancels = 0
        }

        function cleanup() {
            Motion.reduceMotion = false
        }

        function test_buttons_need_a_title_and_an_action() {
            const titleOnly = createTemporaryObject(emptyComponent, root, { actionTitle: "Scan", secondaryActionTitle: "Rescan" })
            verify(!findChild(titleOnly, "emptyStateAction").visible)
            verify(!findChild(titleOnly, "emptyStateSecondaryAction").visible)

            const both = createTemporaryObject(emptyComponent, root, {
                actionTitle: "Scan for Duplicates", action: function() { root.actions += 1 },
                secondaryActionTitle: "Rescan", secondaryAction: function() { root.secondaryActions += 1 }
            })
            const first = findChild(both, "emptyStateAction")
            const second = findChild(both, "emptyStateSecondaryAction")
            verify(first.visible)
            compare(first.symbol, "arrow.clockwise")
            compare(second.symbol, "arrow.clockwise")
            compare(first.variant, "bordered")
            mouseClick(first)
            compare(root.actions, 1)
            mouseClick(second)
            compare(root.secondaryActions, 1)
        }

        function test_full_disk_access_preset() {
            const fda = createTemporaryObject(presetComponent, root, { action: function() { root.actions += 1 } })
            compare(fda.title, "Full Disk Access Required")
            compare(fda.systemImage, "lock.shield.fill")
            compare(findChild(fda, "emptyStateTag").text, "System Permission")
            compare(fda.badgeIcon, "exclamationmark.shield.fill")
            compare(fda.accentColor, Theme.orange)
            const button = findChild(fda, "emptyStateAction")
            compare(button.text, "Grant Access…")
            compare(button.symbol, "lock.open.fill")
            compare(button.variant, "prominent")
            verify(!findChild(fda, "emptyStateSecondaryAction").visible)
            mouseClick(button)
            compare(root.actions, 1)
        }

        function test_tag_needs_text() {
            const state = createTemporaryObject(emptyComponent, root, { badgeIcon: "sparkles" })
            verify(!findChild(state, "emptyStateTag").parent.parent.visible)
            compare(findChild(state, "emptyStateTitle").textFormat, Text.PlainText)
            compare(findChild(state, "emptyStateDescription").textFormat, Text.PlainText)
        }

        function test_progress_is_clamped_data() {
            return [
                { tag: "zero", progress: 0, drawn: 0.06 },
                { tag: "half", progress: 0.5, drawn: 0.5 },
                { tag: "beyond", progress: 1.7, drawn: 1.0 }
            ]
        }

        function test_progress_is_clamped(data) {
            const busy = createTemporaryObject(busyComponent, root, { progress: data.progress })
            verify(busy.determinate)
            compare(busy.drawnProgress, data.drawn)
            verify(findChild(busy, "determinateArc").visible)
            verify(!findChild(busy, "indeterminateArc").visible)
            verify(!busy.isRotating)
        }

        function test_indeterminate_spins_and_reduced_motion_turns_once() {
            const busy = createTemporaryObject(busyComponent, root)
            verify(!busy.determinate)
            verify(busy.isRotating)
            const arc = findChild(busy, "indeterminateArc")
            verify(arc.visible)
            tryVerify(function() { return arc.rotation > 0 }, 3000)
            compare(findChild(busy, "scanningTitle").text, "Analyzing Storage…")

            Motion.reduceMotion = true
            const still = createTemporaryObject(busyComponent, root)
            const stillArc = findChild(still, "indeterminateArc")
            tryCompare(stillArc, "rotation", 360, 3000)
            // It then stands: neither animation runs any more.
            verify(!findChild(still, "indeterminateSpin").running)
            verify(!findChild(still, "indeterminateSingleTurn").running)
            compare(stillArc.rotation, 360)
        }

        function test_status_and_cancel_need_content() {
            const bare = createTemporaryObject(busyComponent, root, { statusText: "", showCancel: true })
            verify(!findChild(bare, "scanningStatus").visible)
            verify(!findChild(bare, "scanningCancel").visible)
            const full = createTemporaryObject(busyComponent, root, {
                statusText: "~/Library", showCancel: true, cancelAction: function() { root.cancels += 1 }
            })
            verify(findChild(full, "scanningStatus").visible)
            const cancel = findChild(full, "scanningCancel")
            verify(cancel.visible)
            compare(cancel.text, "Cancel Analysis")
            mouseClick(cancel)
            compare(root.cancels, 1)
        }
    }
}
