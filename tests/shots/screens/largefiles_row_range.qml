// shot-size: 1000 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Large Files screen with the table holding the keyboard: a row clicked, then Shift+Down
// twice, so three rows are selected and the last one is the outlined current row.
Item {
    id: shot
    width: 1000
    height: 720
    LargeFilesFixture { id: fixture }

    function find(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = find(item.children[i], name)
            if (found)
                return found
        }
        return null
    }

    LargeFilesView {
        id: view
        anchors.fill: parent
        scanRoots: fixture.buildSample()
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning)
                    return
                view.viewModel.selectRow(view.viewModel.rowId(1))
                view.viewModel.moveCurrentRow(1, true)
                view.viewModel.moveCurrentRow(1, true)
                shot.find(view, "largeFilesRows").forceActiveFocus()
            }
        }
    }
}
