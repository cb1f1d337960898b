// shot-size: 1000 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The move-to-Trash confirmation for three selected files (two hidden by the search).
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
                view.viewModel.selectRow(view.viewModel.rowId(2), true, false)
                view.viewModel.selectRow(view.viewModel.rowId(5), true, false)
                view.viewModel.searchText = "backup"
                view.showTrashConfirm = true
            }
        }
    }
}
