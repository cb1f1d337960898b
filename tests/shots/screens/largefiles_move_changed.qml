// shot-size: 1000 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// Two chosen files were replaced after the scan: they stay listed and the report says why.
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
                fixture.failMoves(view.viewModel, fixture.changedMessage())
                view.viewModel.selectRow(view.viewModel.rowId(0), false, false)
                view.viewModel.selectRow(view.viewModel.rowId(1), true, false)
                view.viewModel.trashSelectedFiles()
            }
        }
    }
}
