// shot-size: 900 1000
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// An application ticked and expanded to its locations, with the safe caches chosen: the path list with its groups and the Delete Selected Data button; the header and the bar count the selection.
Item {
    width: 900
    height: 1000
    AppUninstallerFixture {
        id: fixture
        running: ["chat.parley.desktop"]

    }
    AppUninstallerView {
        id: view
        anchors.fill: parent
        property bool started: false
        operationsSource: (fixture.buildSample(), fixture)
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.started)
                    return
                view.started = true
                view.afterScan()
            }
        }
        function afterScan() {
            const rows = viewModel.rows
            const id = rows.data(rows.index(0, 0), AppUninstallerListModel.IdRole)
            viewModel.toggleSelection(id)
            viewModel.toggleExpansion(id)
            viewModel.applyPathPreset(id, AppUninstallerViewModel.SafeCachesOnly)
        }
    }
}
