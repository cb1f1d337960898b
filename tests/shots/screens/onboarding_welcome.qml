// shot-size: 760 660
// shot-size: 695 435
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The onboarding's welcome step.
Rectangle {
    color: Theme.windowBackground
    ShellStateFixture {
        id: fixture
        accessGranted: false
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
        sheet.currentStep = 0
    }
}
