// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Caches screen after a batch clean-up during which another window excluded one of the
// chosen folders: the sheet names the folder that was kept and says it is in the exclusion list.
Item {
    width: 880
    height: 720
    CacheFixture { id: fixture }
    CachesView {
        id: view
        anchors.fill: parent
        homePath: fixture.buildSample()
        property bool started: false
        Connections {
            target: view.viewModel
            function onIsScanningChanged() {
                if (view.viewModel.isScanning || view.started)
                    return
                view.started = true
                fixture.excludeDuringCleanUps(view.viewModel)
                view.viewModel.deselectAll()
                view.viewModel.toggleSelection(view.viewModel.rows.data(view.viewModel.rows.index(0, 0), CacheCategoryListModel.IdRole))
                view.viewModel.toggleSelection(view.viewModel.rows.data(view.viewModel.rows.index(1, 0), CacheCategoryListModel.IdRole))
                view.viewModel.cleanSelected()
            }
        }
    }
}
