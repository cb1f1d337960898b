// shot-size: 900 600
// shot-size: 695 435
import QtQuick
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// A page of the Help menu that nothing opened (no xdg-open), said in the main window below the
// Dashboard after a scan: in the smallest main window, and in the window a small screen leaves,
// where the Dashboard scrolls and the line stays in sight.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: true
        stageBytes: [2576980377, 5476083302, 859832320, 0]
        stageItems: [148, 23, 57, 64]
        volumes: [{ mountPoint: "/", name: "", total: 536870912000, available: 193273528320, important: 214748364800 }]
    }
    ShellStateFixture { id: desktop; refusesToShow: true }
    DashboardWindowHost { anchors.fill: parent; appState: fixture.state }
    Component.onCompleted: {
        fixture.scan(0)
        Desktop.openPage("https://tallowbracken.github.io/privacy")
    }
}
