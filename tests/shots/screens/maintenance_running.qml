// shot-size: 880 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// A pipeline in progress: the first task finished, the second runs (its row shows the
// spinner), the progress panel counts 1 of 4 and every control that would start a run is off.
Item {
    width: 880
    height: 760
    MaintenanceFixture { id: fixture }
    MaintenanceView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, { unavailable: ["thin_snapshots", "verify_disk_integrity"],
                                             held: ["flush_dns"], snapshots: [] })
            view.viewModel.runSelectedPipeline()
        }
    }
}
