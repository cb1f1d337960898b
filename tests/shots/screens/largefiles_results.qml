// shot-size: 1000 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Large Files screen after scanning a home of large files of every kind: the distribution
// card, the size chips and the table, with two files selected.
Item {
    width: 1000
    height: 720
    LargeFilesFixture { id: fixture }
    LargeFilesView {
        id: view
        anchors.fill: parent
        scanRoots: fixture.buildSample()
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning)
                    return
                view.viewModel.selectRow(view.viewModel.rowId(1), false, false)
                view.viewModel.selectRow(view.viewModel.rowId(3), true, false)
            }
        }
    }
}
