// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Caches screen while its scan runs (the scan is held so that it stays on screen).
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildSample()
        Component.onCompleted: {
            fixture.holdScans(view.viewModel)
            view.viewModel.scanCaches()
        }
    }
}
