// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Caches screen with "chrome" typed a key a frame: only the matching rows, no others drawn.
Item {
    id: shot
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
                    steps.start(shot.Window.window)
            }
        }
    }
    FrameSteps {
        id: steps
        steps: ["c", "ch", "chr", "chro", "chrom", "chrome"].map(text => () => view.viewModel.searchText = text)
    }
}
