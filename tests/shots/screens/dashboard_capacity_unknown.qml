// shot-size: 1100 980
import QtQuick
import Tallowbracken.Fixtures

// "/" is not a mount the program can see (a plain chroot): its capacity cannot be read, so the
// storage card and the sidebar say it is not known instead of showing the placeholder share.
Item {
    DashboardFixture {
        id: fixture
        accessGranted: true
        volumes: []
    }
    DashboardWindowHost { anchors.fill: parent; appState: fixture.state }
    Component.onCompleted: fixture.state.volumeInfo.refresh()
}
