// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The App Uninstaller while its scan runs (held).
Item {
    width: 900
    height: 760
    AppUninstallerFixture {
        id: fixture
        running: ["chat.parley.desktop"]
        mode: "holdScans"
    }
    AppUninstallerView {
        id: view
        anchors.fill: parent
        property bool started: false
        operationsSource: (fixture.buildSample(), fixture)

    }
}
