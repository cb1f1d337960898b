// shot-size: 700 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The update sheet after "View Release on GitHub" that nothing opened (no xdg-open): the sheet
// stays, and says so in one line under its buttons.
Rectangle {
    color: Theme.windowBackground
    ShellStateFixture { id: fixture; refusesToShow: true }
    UpdateSheet { id: sheet; appState: fixture.state }
    // Offered once the fixture stands in its window: a sheet needs one to open in.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(present)
    function present() {
        fixture.offerUpdate({ tagName: "v1.2", releaseNotes: "Bug fixes and performance improvements.",
                              htmlURL: "https://github.com/tallowbracken/Tallowbracken/releases/tag/v1.2",
                              downloadURL: "https://github.com/tallowbracken/Tallowbracken/releases/download/v1.2/Tallowbracken.dmg",
                              assetSize: 13107200 })
        sheet.viewRelease()
    }
}
