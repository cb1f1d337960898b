// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The App Uninstaller after scanning a home of five applications (a system one, a running one, one with only its bundle) and two orphans: the footprint card, the orphans' banner, the tabs and the cards.
Item {
    width: 900
    height: 760
    AppUninstallerFixture {
        id: fixture
        running: ["chat.parley.desktop"]

    }
    AppUninstallerView {
        id: view
        anchors.fill: parent
        property bool started: false
        operationsSource: (fixture.buildSample(), fixture)

    }
}
