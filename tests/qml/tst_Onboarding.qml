import QtQuick
import QtTest
import Tallowbracken
import Tallowbracken.Fixtures
import "sheetLayout.js" as SheetLayout
import "drawnPixels.js" as DrawnPixels

// The onboarding sheet: its steps in order, by buttons and keys; skipping; the two finishing
// actions and every other way of closing it; the permissions step with access missing, granted
// while it is shown, and granted from the start.
Item {
    id: root
    width: 900
    height: 700

    ShellStateFixture { id: fixture }
    SceneProbe { id: probe }
    OnboardingSheet {
        id: sheet
        appState: fixture.state
    }

    TestCase {
        name: "Onboarding"
        when: windowShown

        readonly property var permissions: fixture.state.permissions

        // The steps' slides and fades are not what these tests look at.
        function initTestCase() { Motion.reduceMotion = true }
        function cleanupTestCase() { Motion.reduceMotion = false }

        function init() {
            fixture.accessGranted = false
            fixture.state.permissions.checkFullDiskAccess()
            fixture.state.permissions.hasDismissedPrompt = false
            fixture.removePreference("hasCompletedOnboarding")
            fixture.clearWorkspace()
            fixture.state.selectedCategory = 3
        }

        function cleanup() {
            permissions.isShowingOnboarding = false
            tryVerify(() => !sheet.visible)
            tryVerify(() => !fixture.state.isScanning, 5000)
        }

        function present() {
            permissions.isShowingOnboarding = true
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

        function tones() {
            const indicator = child("stepIndicator")
            return [indicator.tone(0), indicator.tone(1), indicator.tone(2)]
        }

        function test_steps_in_order_by_buttons_and_keys() {
            present()
            compare(sheet.currentStep, 0)
            compare(tones(), ["current", "idle", "idle"])

            click("getStartedButton")
            compare(sheet.currentStep, 1)
            compare(tones(), ["done", "current", "idle"])

            keyClick(Qt.Key_Escape)
            compare(sheet.currentStep, 0, "Escape goes back from the permissions step")
            keyClick(Qt.Key_Escape)
            compare(sheet.currentStep, 0, "and does nothing on the welcome step")
            verify(sheet.visible)

            keyClick(Qt.Key_Return)
            compare(sheet.currentStep, 1, "Return presses Get Started")
            click("backButton")
            compare(sheet.currentStep, 0)
            keyClick(Qt.Key_Return)
            keyClick(Qt.Key_Return)
            compare(sheet.currentStep, 2, "Return presses Continue")
            compare(tones(), ["done", "done", "current"])
            compare(child("stepConnector0").color, Theme.alpha(Theme.green, 0.5))
            compare(child("stepConnector1").color, Theme.alpha(Theme.green, 0.5))

            keyClick(Qt.Key_Escape)
            compare(sheet.currentStep, 2, "there is no way back from the ready step")
        }

        function test_skipping_data() {
            return [
                { tag: "Skip for Now", button: "skipButton" },
                { tag: "Continue", button: "continueButton" },
            ]
        }

        function test_skipping(data) {
            present()
            click("getStartedButton")
            click(data.button)
            compare(sheet.currentStep, 2)
            verify(!sheet.accessPoll.active, "leaving the step ends its poll")
            verify(!sheet.accessPoll.running)
            compare(child("accessStatusRow").detail, "Limited: Can be granted anytime in Settings")
            compare(child("accessStatusRow").symbol, "exclamationmark.circle.fill")
        }

        function test_finishing_data() {
            return [
                { tag: "Explore App First", finish: () => click("exploreFirstButton"), dismissed: true, category: 3, scans: 0 },
                { tag: "Start First Scan", finish: () => click("startFirstScanButton"), dismissed: true, category: 0, scans: 1 },
                { tag: "Return on the ready step", finish: () => keyClick(Qt.Key_Return), dismissed: true, category: 0, scans: 1 },
                { tag: "closed from outside", finish: () => { fixture.state.permissions.isShowingOnboarding = false }, dismissed: false, category: 3, scans: 0 },
            ]
        }

        function test_finishing(data) {
            const scansBefore = fixture.scansStarted
            present()
            click("getStartedButton")
            click("continueButton")
            compare(sheet.currentStep, 2)
            compare(fixture.preferenceType("hasCompletedOnboarding"), "", "not written while the sheet is up")

            data.finish()
            tryVerify(() => !sheet.visible)
            compare(permissions.isShowingOnboarding, false)
            compare(fixture.preference("hasCompletedOnboarding"), true)
            compare(fixture.preferenceType("hasCompletedOnboarding"), "bool")
            compare(permissions.hasDismissedPrompt, data.dismissed)
            compare(fixture.state.selectedCategory, data.category)
            compare(fixture.scansStarted - scansBefore, data.scans)
        }

        function test_closing_on_any_step_completes_the_onboarding() {
            present()
            click("getStartedButton")
            permissions.isShowingOnboarding = false
            tryVerify(() => !sheet.visible)
            compare(fixture.preference("hasCompletedOnboarding"), true)
            verify(!sheet.accessPoll.active, "closing the sheet ends the poll")

            present()
            compare(sheet.currentStep, 0, "showing it again starts at the welcome step")
            compare(sheet.isBouncingIcon, false)
        }

        function test_permissions_step_while_access_is_missing_then_granted() {
            present()
            click("getStartedButton")
            verify(sheet.isBouncingIcon)
            verify(sheet.accessPoll.running, "the step polls for access")
            verify(child("listeningStatus").visible)
            verify(!child("grantedStatus").visible)
            const spinner = child("listeningSpinner")
            tryVerify(() => spinner.animating && DrawnPixels.shownOpacity(spinner) === 1
                      && SheetLayout.liesInside(spinner, sheet.contentItem))
            verify(DrawnPixels.fillsMostOf(grabImage(root), root, spinner), "the listening spinner draws")
            compare(child("accessCard").border.color, Theme.alpha(Theme.accent, 0.25))
            const probes = fixture.probes

            fixture.accessGranted = true
            tryVerify(() => sheet.currentStep === 2, 4000, "the poll moves on once access is granted")
            verify(fixture.probes > probes)
            verify(!sheet.accessPoll.running)
            compare(tones(), ["done", "done", "current"])
            compare(child("accessStatusRow").detail, "Active: Deep system scans unlocked")
            compare(child("accessStatusRow").symbol, "checkmark.circle.fill")
        }

        // The permissions step waits for as long as the user leaves it: nothing on it runs for ever.
        function test_the_waiting_permissions_step_runs_no_endless_animation() {
            Motion.reduceMotion = false
            try {
                present()
                click("getStartedButton")
                tryVerify(() => child("listeningStatus").visible && child("draggableIcon").pulsing)
                compare(probe.endlessAnimations(sheet.contentItem), [])
            } finally {
                Motion.reduceMotion = true
            }
        }

        function test_permissions_step_with_access_granted_from_the_start() {
            fixture.accessGranted = true
            present()
            compare(sheet.currentStep, 0, "the sheet stays on the welcome step")
            compare(tones(), ["current", "done", "idle"], "the Permissions pill is already green")

            const probes = fixture.probes
            click("getStartedButton")
            compare(sheet.currentStep, 1, "the step stays until the user moves on")
            compare(fixture.probes, probes, "a poll that finds access known stops without probing")
            verify(!sheet.accessPoll.running)
            verify(child("grantedStatus").visible)
            verify(!child("listeningStatus").visible)
            verify(!child("listeningSpinner").animating, "a hidden spinner does not turn")
            compare(child("accessCard").border.color, Theme.alpha(Theme.green, 0.4))
        }

        function test_permissions_step_buttons_open_the_settings_and_the_folder() {
            present()
            click("getStartedButton")
            click("showInFolderButton")
            click("openSettingsButton")
            compare(fixture.revealedPaths.length, 1)
            compare(fixture.settingsPages.length, 1)
            compare(sheet.currentStep, 1, "neither button changes the step")
        }

        function test_the_permissions_step_names_settings_that_could_not_be_opened_data() {
            return [
                { tag: "access missing", granted: false, status: "listeningStatus" },
                { tag: "access granted", granted: true, status: "grantedStatus" },
            ]
        }

        // Asked for, settings that could not be opened are named in one line in the place of
        // the step's status line, whether access is there or not.
        function test_the_permissions_step_names_settings_that_could_not_be_opened(data) {
            const words = "Could not open the system settings: no settings program is installed."
            fixture.settingsFailure = words
            fixture.accessGranted = data.granted
            permissions.checkFullDiskAccess()
            present()
            click("getStartedButton")
            const line = child("accessFailure")
            verify(!line.visible, "nothing was asked yet")
            verify(child(data.status).visible)
            click("openSettingsButton")
            tryVerify(() => line.visible)
            compare(child("accessFailureText").text, words)
            compare(child("accessFailureText").lineCount, 1)
            waitForItemPolished(line.parent)
            verify(SheetLayout.liesInside(line, sheet.contentItem), "the line lies inside the sheet")
            verify(!child(data.status).visible, "in the place of the status line")
        }
    }
}
