// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The General tab with Full Disk Access active.
Item {
    ShellStateFixture {
        id: fixture
        accessGranted: true
    }
    SettingsView {
        id: view
        anchors.fill: parent
        appState: fixture.state
        currentTab: 0
    }
    Component.onCompleted: {

        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
