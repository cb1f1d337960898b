// shot-size: 760 640
// shot-size: 695 435
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Full Disk Access prompt while access is missing.
Rectangle {
    color: Theme.windowBackground
    ShellStateFixture {
        id: fixture
        accessGranted: false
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
