// shot-size: 1100 980
import QtQuick
import Tallowbracken.Fixtures

// The full scan held in stage 3 of 4: the stages before it have their figures.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: true
        stageBytes: [2576980377, 5476083302, 859832320, 1395864371]
        stageItems: [148, 23, 57, 64]
        volumes: [{ mountPoint: "/", name: "", total: 536870912000, available: 193273528320 }]
    }
    DashboardWindowHost { anchors.fill: parent; appState: fixture.state }
    Component.onCompleted: fixture.scan(3)
}
