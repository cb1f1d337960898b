// shot-size: 1000 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The move-to-Trash confirmation for two files, the disk image of which also has a name in the
// music folder: moving it frees nothing, so it is shared rather than reclaimable.
Item {
    width: 1000
    height: 720
    LargeFilesFixture { id: fixture }
    LargeFilesView {
        id: view
        anchors.fill: parent
        scanRoots: {
            const roots = fixture.buildSample()
            fixture.addName("Downloads/ubuntu-24.04.1-desktop-amd64.iso", "Music/ubuntu-24.04.1-desktop-amd64.iso")
            return roots
        }
        property bool done: false
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.done)
                    return
                view.done = true
                view.viewModel.selectRow(view.viewModel.rowId(0), false, false)
                view.viewModel.selectRow(view.viewModel.rowId(1), true, false)
                view.showTrashConfirm = true
            }
        }
    }
}
