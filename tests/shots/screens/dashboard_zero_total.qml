// shot-size: 1100 760
import QtQuick
import Tallowbracken.Fixtures

// A volume that reports a total of 0: no segments, the low-storage capsule at 0 %.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: true
        volumes: [{ mountPoint: "/", name: "", total: 0, available: 0 }]
    }
    DashboardWindowHost { anchors.fill: parent; appState: fixture.state }
}
