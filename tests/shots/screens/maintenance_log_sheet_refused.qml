// shot-size: 880 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The log of a run whose administrator rights were refused: the orange status, and the
// "Permission refused" badge in the same orange, never the success green.
Item {
    width: 880
    height: 760
    MaintenanceFixture { id: fixture }
    MaintenanceView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, { refused: ["free_ram"], snapshots: [] })
            view.viewModel.runSingleTask("free_ram")
        }
        Connections {
            target: view.viewModel
            function onTaskFinished(id) { view.viewModel.inspectResult(id) }
        }
    }
}
