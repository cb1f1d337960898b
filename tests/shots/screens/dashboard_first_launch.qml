// shot-size: 1100 980
// shot-size: 900 600
// shot-size: 1000 650
import QtQuick
import Tallowbracken.Fixtures

// First launch: no scan yet, the system disk with some purgeable space, file access missing.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: false
        volumes: [{ mountPoint: "/", name: "", total: 536870912000, available: 193273528320, important: 214748364800 }]
    }
    DashboardWindowHost { anchors.fill: parent; appState: fixture.state }
}
