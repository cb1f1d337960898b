// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Disk Explorer while its first scan runs (held): the sunburst placeholder naming the home
// folder, "Scanning…" in the header.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.holdScans(view.viewModel)
            view.viewModel.scanLocation()
        }
    }
}
