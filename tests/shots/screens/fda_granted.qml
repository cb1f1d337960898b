// shot-size: 760 640
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Full Disk Access prompt once access is granted.
Rectangle {
    color: Theme.windowBackground
    ShellStateFixture {
        id: fixture
        accessGranted: true
    }
    FullDiskAccessSheet {
        id: sheet
        appState: fixture.state
        // Held open for the picture: the prompt would close itself two seconds after the grant.
        accessPoll.dismissDelayMs: 600000
    }
    // Raised once the fixture stands in its window: a sheet needs one to open in.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(present)
    function present() {
        fixture.state.permissions.showFDAPrompt = true
    }
}
