// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The confirmation of a single folder's clean-up, asked from a row.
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
                if (view.viewModel.isScanning)
                    return
                const rows = view.viewModel.rows
                view.askToClean(rows.data(rows.index(2, 0), 257))
            }
        }
    }
}
