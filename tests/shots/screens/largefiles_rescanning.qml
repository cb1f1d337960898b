// shot-size: 1000 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// A rescan over earlier results: the scanning state shows, and the bottom bar keeps the selection.
Item {
    width: 1000
    height: 720
    LargeFilesFixture { id: fixture }
    LargeFilesView {
        id: view
        anchors.fill: parent
        scanRoots: fixture.buildSample()
        property bool done: false
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.done)
                    return
                view.done = true
                view.viewModel.selectRow(view.viewModel.rowId(0), false, false)
                fixture.holdScans(view.viewModel)
                view.viewModel.scanLargeFiles()
            }
        }
    }
}
