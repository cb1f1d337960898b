// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Caches screen when the search matches nothing.
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildSample()
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (!view.viewModel.isScanning)
                    view.viewModel.searchText = "<b>photoshop</b>"
            }
        }
    }
}
