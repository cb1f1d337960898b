// shot-size: 700 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The update sheet with release notes longer than their box, markup shown as typed.
Rectangle {
    color: Theme.windowBackground
    ShellStateFixture { id: fixture }
    UpdateSheet { appState: fixture.state }
    // Offered once the fixture stands in its window: a sheet needs one to open in.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(present)
    function present() {
        let notes = "## Tallowbracken 2.4\n\n"
        const items = ["Disk Explorer draws large folders twice as fast", "**Duplicates** keeps the newest copy by default",
                       "Caches & Junk lists Flatpak application caches", "The Trash shows items of every mounted volume",
                       "Fixed: a rare hang when a folder vanished during a scan", "See [the full changelog](https://example.org)",
                       "Smart Clean remembers your last selection", "Maintenance logs can be copied"]
        for (const item of items)
            notes += "* " + item + "\n"
        fixture.offerUpdate({ tagName: "v2.4.0", releaseNotes: notes,
                              htmlURL: "https://github.com/tallowbracken/Tallowbracken/releases/tag/v2.4.0",
                              downloadURL: "https://github.com/tallowbracken/Tallowbracken/releases/download/v2.4.0/Tallowbracken-2.4.0.dmg",
                              assetSize: 48234496 })
    }
}
