// shot-size: 880 760
// shot-size: 695 435
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The log of a failed run in its sheet: the orange status, the summary and the console lines,
// the warning line in red.
Item {
    width: 880
    height: 760
    MaintenanceFixture { id: fixture }
    MaintenanceView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, { failed: ["flush_dns"], snapshots: ["com.example.snapshot.1"] })
            view.viewModel.runSingleTask("flush_dns")
        }
        Connections {
            target: view.viewModel
            function onTaskFinished(id) { view.viewModel.inspectResult(id) }
        }
    }
}
