// shot-size: 760 640
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Full Disk Access prompt when the system settings could not be opened: one line under the
// buttons says so.
Rectangle {
    color: Theme.windowBackground
    ShellStateFixture {
        id: fixture
        accessGranted: false
        settingsFailure: "Could not open the system settings: /usr/bin/systemsettings exited with status 1."
    }
    FullDiskAccessSheet {
        appState: fixture.state
    }
    // Raised once the fixture stands in its window: a sheet needs one to open in.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(present)
    function present() {
        fixture.state.permissions.showFDAPrompt = true
    }
}
