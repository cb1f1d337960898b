// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The About tab.
Item {
    ShellStateFixture {
        id: fixture
        accessGranted: false
    }
    SettingsView {
        id: view
        anchors.fill: parent
        appState: fixture.state
        currentTab: 3
    }
    Component.onCompleted: {

        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
