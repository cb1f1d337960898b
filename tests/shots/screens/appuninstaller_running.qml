// shot-size: 900 1000
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The running application hovered, with its uninstall buttons shown, and its card expanded with the bundle chosen.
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
            for (let i = 0; i < rows.count; ++i) {
                if (rows.data(rows.index(i, 0), AppUninstallerListModel.IsRunningRole) && hoveredAppID === "") {
                    const id = rows.data(rows.index(i, 0), AppUninstallerListModel.IdRole)
                    hoveredAppID = id
                    viewModel.toggleExpansion(id)
                    viewModel.applyPathPreset(id, AppUninstallerViewModel.Nothing)
                    viewModel.togglePath(id, rows.data(rows.index(i, 0), AppUninstallerListModel.PathsRole)[0].pathId)
                }
            }
        }
        Connections {
            target: view.viewModel.rows
            function onDataChanged() {
                const rows = view.viewModel.rows
                for (let i = 0; i < rows.count; ++i) {
                    if (rows.data(rows.index(i, 0), AppUninstallerListModel.IsRunningRole) && view.hoveredAppID === "")
                        Qt.callLater(view.afterScan)
                }
            }
        }
    }
}
