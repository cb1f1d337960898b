// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The General tab while Full Disk Access is missing.
Item {
    ShellStateFixture {
        id: fixture
        accessGranted: false
    }
    SettingsView {
        id: view
        anchors.fill: parent
        appState: fixture.state
        currentTab: 0
    }
    Component.onCompleted: {
        fixture.setPreference("moveToTrash", false)
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
