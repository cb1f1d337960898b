// shot-size: 700 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The update sheet for a release without a known download size and with short notes.
Rectangle {
    color: Theme.windowBackground
    ShellStateFixture { id: fixture }
    UpdateSheet { appState: fixture.state }
    // Offered once the fixture stands in its window: a sheet needs one to open in.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(present)
    function present() {
        fixture.offerUpdate({ tagName: "v1.2", releaseNotes: "Bug fixes and performance improvements.",
                              htmlURL: "https://github.com/tallowbracken/Tallowbracken/releases/tag/v1.2",
                              downloadURL: "https://github.com/tallowbracken/Tallowbracken/releases/tag/v1.2" })
    }
}
