// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Exclusions tab with three excluded folders.
Item {
    ShellStateFixture {
        id: fixture
        accessGranted: false
    }
    SettingsView {
        id: view
        anchors.fill: parent
        appState: fixture.state
        currentTab: 2
    }
    Component.onCompleted: {
        fixture.setPreference("customExclusionsJSON", "[\"/home/me/Projects/build-cache\",\"/srv/backups\",\"/home/me/Videos/A folder with a rather long name that does not fit on one line of the list\"]")
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
    // The custom folders come after the protected locations: scrolled into view once laid out.
    Timer {
        running: true
        interval: 300
        onTriggered: view.scrollToEnd()
    }
}
