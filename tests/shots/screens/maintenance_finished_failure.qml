// shot-size: 880 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// After a pipeline in which one task failed: green chips for the tasks that ran, an orange one
// for the failure, each with "View Log"; the task that is not available here was skipped.
Item {
    width: 880
    height: 760
    MaintenanceFixture { id: fixture }
    MaintenanceView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, { unavailable: ["thin_snapshots", "verify_disk_integrity"],
                                             failed: ["flush_dns"], snapshots: [] })
            view.viewModel.runSelectedPipeline()
        }
    }
}
