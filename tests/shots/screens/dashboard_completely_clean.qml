// shot-size: 1100 1000
import QtQuick
import Tallowbracken.Fixtures

// After a scan that found nothing, with file access and a lifetime total.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: true
        stageBytes: [0, 0, 0, 0]
        volumes: [{ mountPoint: "/", name: "", total: 536870912000, available: 53687091200 }]
    }
    DashboardWindowHost { anchors.fill: parent; appState: fixture.state }
    Component.onCompleted: {
        fixture.setLifetimeBytes(3328599654)
        fixture.scan(0)
    }
}
