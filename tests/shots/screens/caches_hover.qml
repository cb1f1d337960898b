// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Caches screen with the pointer on a bar segment and on a row (hover detail, faded
// segments, the row's reveal and clean buttons), "Safe Only" chosen and a row unselected.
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
                view.viewModel.safetyFilter = 0
                view.hoveredGroupSliceId = "Browser Data"
                view.hoveredRowID = rows.data(rows.index(1, 0), 257) // the second row's id
                view.viewModel.toggleSelection(rows.data(rows.index(0, 0), 257))
            }
        }
    }
}
