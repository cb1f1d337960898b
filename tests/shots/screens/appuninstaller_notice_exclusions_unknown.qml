// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// A single uninstall while the preferences file cannot be read: the Uninstallation Notice names
// each location left where it is and gives the reason once.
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
            fixture.mode = "refuseWhileExclusionsUnknown"
            fixture.reinstall(viewModel)
            const rows = viewModel.rows
            viewModel.uninstallApp(rows.data(rows.index(0, 0), AppUninstallerListModel.IdRole))
        }
    }
}
