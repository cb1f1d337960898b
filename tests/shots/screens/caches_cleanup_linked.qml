// shot-size: 880 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Caches screen after a batch clean-up during which one of the chosen folders was moved
// aside and a link put in its place: the sheet names the folder, left as a link, and says why.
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
                fixture.linkDuringCleanUps(view.viewModel)
                view.viewModel.deselectAll()
                view.viewModel.toggleSelection(view.viewModel.rows.data(view.viewModel.rows.index(0, 0), CacheCategoryListModel.IdRole))
                view.viewModel.toggleSelection(view.viewModel.rows.data(view.viewModel.rows.index(1, 0), CacheCategoryListModel.IdRole))
                view.viewModel.cleanSelected()
            }
        }
    }
}
