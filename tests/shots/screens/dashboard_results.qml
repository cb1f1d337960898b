// shot-size: 1100 1060
// shot-size: 900 600
// shot-size: 1000 650
// shot-size: 695 435
import QtQuick
import Tallowbracken.Fixtures

// After a scan that found something in three categories, without file access (the Trash figure
// still counts), with a lifetime total already reclaimed.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: false
        stageBytes: [2576980377, 5476083302, 859832320, 0]
        stageItems: [148, 23, 57, 64]
        volumes: [{ mountPoint: "/", name: "", total: 536870912000, available: 193273528320, important: 214748364800 }]
    }
    DashboardWindowHost { anchors.fill: parent; appState: fixture.state }
    Component.onCompleted: {
        fixture.setLifetimeBytes(12884901888)
        fixture.scan(0)
    }
}
