// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The confirmation of Delete Selected Data for the chosen locations of one application.
Item {
    width: 900
    height: 760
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
            viewModel.toggleExpansion(id)
            requestPathRemoval(id)
        }
    }
}
