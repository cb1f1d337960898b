// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// An uninstall of an application whose support folder holds two folders the user excluded and a
// file that cannot be moved: the excluded folders and the file stayed, the rest went to the Trash,
// and the report names the file that could not be moved with its reason and each folder kept.
Item {
    width: 900
    height: 760
    AppUninstallerFixture { id: fixture }
    AppUninstallerView {
        id: view
        anchors.fill: parent
        property bool started: false
        operationsSource: (fixture.buildSample(),
                           fixture.addExcludedFolder("Library/Application Support/com.darkroom.editor/Presets", 2 * 1024 * 1024),
                           fixture.addExcludedFolder("Library/Application Support/com.darkroom.editor/Styles/Mine", 1024 * 1024),
                           fixture.addResistingItem("Library/Application Support/com.darkroom.editor/catalog.lock", 4096),
                           fixture)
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
            viewModel.uninstallApp(rows.data(rows.index(0, 0), AppUninstallerListModel.IdRole))
        }
    }
}
