// shot-size: 880 720
// shot-size: 695 435
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The confirmation of the batch clean-up where a chosen cache holds a file that is also named
// in the music folder: the sheet says how much the selection shares with files elsewhere.
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildSharedSample()
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (!view.viewModel.isScanning)
                    view.showCleanConfirm = true
            }
        }
    }
}
