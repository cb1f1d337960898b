// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The General tab after "Move files to Trash instead of permanent deletion" was turned off while
// the preferences folder is a link into a drive that is not mounted: the change is refused, the
// switch shows the stored value, and the window says why.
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
        fixture.hidePreferences()
        fixture.state.permissions.checkFullDiskAccess()
        // After the view's own first reading, which forgets any earlier refusal.
        Qt.callLater(() => view.settings.moveToTrash = false)
    }
}
