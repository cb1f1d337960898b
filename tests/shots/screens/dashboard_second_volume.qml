// shot-size: 1100 1060
import QtQuick
import Tallowbracken.Fixtures

// After a scan, with an external disk chosen in the volume menu: the scan measured the home
// folder's volume, so the external disk shows its used and free space only.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: true
        stageBytes: [2576980377, 5476083302, 859832320, 1395864371]
        stageItems: [148, 23, 57, 64]
        volumes: [{ mountPoint: "/", name: "", total: 536870912000, available: 193273528320 },
                  { mountPoint: "/media/backup", name: "Backup", total: 2000398934016, available: 250049866752, internal: false }]
    }
    DashboardWindowHost { id: host; anchors.fill: parent; appState: fixture.state }
    Component.onCompleted: {
        fixture.scan(0)
        fixture.state.volumeInfo.currentVolumeURL = "file:///media/backup"
        fixture.state.volumeInfo.refresh()
    }
}
