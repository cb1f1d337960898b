import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.Fixtures
import "sheetLayout.js" as SheetLayout
import "drawnPixels.js" as DrawnPixels

// The Full Disk Access prompt: it opens the settings page each time it is shown, polls while it
// is shown and only then, switches to the granted state and closes itself after the grant.
Item {
    id: root
    width: 900
    height: 700

    ShellStateFixture { id: fixture }
    SceneProbe { id: probe }
    FullDiskAccessSheet {
        id: sheet
        appState: fixture.state
    }

    TestCase {
        name: "FullDiskAccessPrompt"
        when: windowShown

        readonly property var permissions: fixture.state.permissions

        // The steps' slides and fades are not what these tests look at.
        function initTestCase() { Motion.reduceMotion = true }
        function cleanupTestCase() { Motion.reduceMotion = false }

        function init() {
            fixture.accessGranted = false
            fixture.state.permissions.checkFullDiskAccess()
            fixture.clearWorkspace()
        }

        function cleanup() {
            permissions.showFDAPrompt = false
            tryVerify(() => !sheet.visible)
        }

        function present() {
            permissions.showFDAPrompt = true
            tryVerify(() => sheet.opened)
        }

        function child(name) {
            const item = findChild(sheet.contentItem, name)
            verify(item !== null, name)
            return item
        }

        function click(name) {
            const button = child(name)
            verify(button.visible, name + " is shown")
            tryVerify(() => SheetLayout.liesInside(button, sheet.contentItem), 2000, name + " lies inside the sheet")
            mouseClick(button)
        }

        function test_request_state_and_its_buttons() {
            const probes = fixture.probes
            present()
            compare(fixture.settingsPages.length, 1, "showing the prompt opens the settings page")
            compare(fixture.probes, probes + 1, "and probes once at once")
            verify(sheet.accessPoll.running)
            verify(child("requestState").visible)
            verify(!child("grantedState").visible)
            verify(sheet.isBouncing)
            const spinner = child("listeningSpinner")
            tryVerify(() => spinner.visible && spinner.animating && DrawnPixels.shownOpacity(spinner) === 1)
            verify(DrawnPixels.fillsMostOf(grabImage(root), root, spinner), "the listening spinner draws")

            click("showInFolderButton")
            click("openSettingsButton")
            compare(fixture.revealedPaths.length, 1)
            compare(fixture.settingsPages.length, 2)
            verify(sheet.visible, "the buttons leave the prompt open")
        }

        // The request may wait for as long as the user leaves it open: its icon pulses a few
        // times and rests at the bounced size, its spinner turns a few times, and nothing runs
        // for ever.
        function test_the_waiting_request_comes_to_rest() {
            Motion.reduceMotion = false
            try {
                present()
                verify(child("requestState").visible)
                const icon = child("draggableIcon")
                verify(icon.pulsing, "the icon pulses when the request shows")
                compare(probe.endlessAnimations(sheet.contentItem), [])
                tryVerify(() => !icon.pulsing, 30000, "the pulse comes to an end")
                compare(icon.phase, 1)
                compare(probe.endlessAnimations(sheet.contentItem), [])
            } finally {
                Motion.reduceMotion = true
            }
        }

        function test_a_grant_switches_the_state_and_closes_the_prompt() {
            present()
            fixture.accessGranted = true
            tryVerify(() => child("grantedState").visible, 4000)
            verify(sheet.justGranted)
            verify(!sheet.accessPoll.running)
            tryVerify(() => !permissions.showFDAPrompt, 5000, "closed two seconds after the grant")
        }

        function test_access_granted_before_showing() {
            fixture.accessGranted = true
            permissions.checkFullDiskAccess()
            present()
            verify(child("grantedState").visible, "the granted state at once")
            compare(fixture.settingsPages.length, 1, "the settings page still opens")
            tryVerify(() => !permissions.showFDAPrompt, 5000)
        }

        // The poll starts once the sheet stands open, so that a grant it finds at once is
        // confirmed for the whole delay on a sheet the user sees, however long it took to come up.
        function test_the_poll_waits_until_the_sheet_stands_open() {
            Motion.reduceMotion = false
            try {
                fixture.accessGranted = true
                permissions.checkFullDiskAccess()
                permissions.showFDAPrompt = true
                verify(sheet.visible && !sheet.opened, "the sheet is coming up")
                verify(!sheet.accessPoll.active, "no poll while it comes up")
                tryVerify(() => sheet.opened, 60000)
                verify(sheet.accessPoll.active, "the poll once it stands open")
                verify(child("grantedState").visible)
                tryVerify(() => !permissions.showFDAPrompt, 60000, "closed after the delay")
            } finally {
                Motion.reduceMotion = true
            }
        }

        function test_closing_ends_the_poll_data() {
            return [
                { tag: "close button", close: () => click("closeButton") },
                { tag: "Escape", close: () => keyClick(Qt.Key_Escape) },
                { tag: "Return is not bound", close: () => { keyClick(Qt.Key_Return); verify(sheet.visible); permissions.showFDAPrompt = false } },
            ]
        }

        function test_closing_ends_the_poll(data) {
            present()
            verify(sheet.accessPoll.running)
            data.close()
            tryVerify(() => !sheet.visible)
            compare(permissions.showFDAPrompt, false)
            verify(!sheet.accessPoll.active)
            verify(!sheet.accessPoll.running, "closing the prompt stops its poll")

            const probes = fixture.probes
            present()
            compare(fixture.probes, probes + 1, "showing it again starts one poll")
            verify(sheet.accessPoll.running)
        }

        // Settings that could not be opened are named in one line under the buttons, in the place
        // of the wait for the grant, inside the sheet; a request that opens them takes the line
        // away and brings the wait back.
        function test_settings_that_could_not_be_opened_are_named_in_one_line() {
            const words = "Could not open the system settings: /usr/bin/systemsettings exited with status 1."
            fixture.settingsFailure = words
            present()
            const line = child("accessFailure")
            tryVerify(() => line.visible)
            const text = child("accessFailureText")
            compare(text.text, words)
            compare(text.lineCount, 1)
            verify(!text.truncated, "the whole line shows")
            waitForItemPolished(line.parent)
            verify(SheetLayout.liesInside(line, sheet.contentItem), "the line lies inside the sheet")
            verify(!child("listeningStatus").visible, "in the place of the wait for the grant")

            fixture.settingsFailure = ""
            click("openSettingsButton")
            verify(!line.visible, "a new request forgets the failure")
            verify(child("listeningStatus").visible)
            fixture.settingsFailure = words
            click("openSettingsButton")
            tryVerify(() => line.visible)
            permissions.showFDAPrompt = false
            compare(permissions.openFailure, "", "closing forgets it")
            tryVerify(() => !sheet.visible)
            fixture.settingsFailure = ""
            present()
            compare(fixture.settingsPages.length, 4, "shown again, the sheet asks again")
            verify(!line.visible)
        }

        // "Show in Folder" with no file manager to show the program says so in the same line.
        function test_a_program_no_file_manager_shows_is_named_in_the_same_line() {
            present()
            fixture.refusesToShow = true
            click("showInFolderButton")
            const line = child("accessFailure")
            verify(line.visible)
            const text = child("accessFailureText").text
            verify(text.startsWith("Could not show \u201c") && text.endsWith("\u201d in a folder. No file manager opened it."), text)
            verify(!child("listeningStatus").visible)
            click("openSettingsButton")
            verify(!line.visible, "a new request forgets it")
        }

        function test_done_during_the_wait_closes_at_once() {
            present()
            fixture.accessGranted = true
            tryVerify(() => child("doneButton").visible, 4000)
            click("doneButton")
            tryVerify(() => !sheet.visible)
            verify(!sheet.accessPoll.active)

            // Shown again: a fresh request with a poll of its own.
            fixture.accessGranted = false
            permissions.checkFullDiskAccess()
            present()
            verify(child("requestState").visible)
            verify(sheet.accessPoll.running)
        }
    }
}
