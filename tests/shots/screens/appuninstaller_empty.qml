// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The App Uninstaller after scanning a home with no applications and no leftovers.
Item {
    width: 900
    height: 760
    AppUninstallerFixture { id: fixture }
    AppUninstallerView {
        anchors.fill: parent
        operationsSource: fixture
    }
}
