// shot-size: 880 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Maintenance screen as it opens: the memory and storage cards, every task with its
// last-run text and the one-click tasks selected; two tasks have no counterpart here.
Item {
    width: 880
    height: 760
    MaintenanceFixture { id: fixture }
    MaintenanceView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.attach(view.viewModel, { unavailable: ["thin_snapshots", "verify_disk_integrity"],
                                             snapshots: [] })
            view.viewModel.refreshDiagnostics()
        }
    }
}
