// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Developer screen while its scan runs (held so that it stays on screen); a screen that
// has never scanned shows this, since it scans as it opens.
Item {
    width: 880
    height: 720
    DeveloperFixture { id: fixture }
    DeveloperView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildSample()
        Component.onCompleted: fixture.holdScans(view.viewModel)
    }
}
