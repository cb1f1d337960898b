// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// An uninstall after another program put a link in the place of one of the application's
// leftovers: the link and what it leads to stayed, the rest went to the Trash, and the report
// says the item was left as a link.
Item {
    width: 900
    height: 760
    AppUninstallerFixture { id: fixture }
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
            fixture.swapForLink("Library/Caches/com.darkroom.editor")
            viewModel.uninstallApp(rows.data(rows.index(0, 0), AppUninstallerListModel.IdRole))
        }
    }
}
