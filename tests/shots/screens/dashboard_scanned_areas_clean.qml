// shot-size: 1100 1000
import QtQuick
import Tallowbracken.Fixtures

// After a scan that found nothing, without file access: the Trash asks for access.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: false
        stageBytes: [0, 0, 0, 0]
        volumes: [{ mountPoint: "/", name: "", total: 536870912000, available: 193273528320 }]
    }
    DashboardWindowHost { anchors.fill: parent; appState: fixture.state }
    Component.onCompleted: fixture.scan(0)
}
