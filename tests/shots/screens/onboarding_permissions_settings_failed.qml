// shot-size: 760 660
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The permissions step after "Open Settings" found no settings program: one line under the
// buttons says so.
Rectangle {
    color: Theme.windowBackground
    ShellStateFixture {
        id: fixture
        accessGranted: false
        settingsFailure: "Could not open the system settings: no settings program is installed."
    }
    OnboardingSheet {
        id: sheet
        appState: fixture.state
    }
    // Raised once the fixture stands in its window: a sheet needs one to open in.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(present)
    function present() {
        fixture.state.permissions.isShowingOnboarding = true
        sheet.currentStep = 1
        fixture.state.permissions.openFullDiskAccessSettings()
    }
}
