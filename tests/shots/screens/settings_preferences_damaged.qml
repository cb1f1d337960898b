// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Exclusions tab after another program cut the preferences file to nothing: the excluded
// folders are not known, the damaged copy is kept aside, and the user may go on with an empty list.
// The warning is in view without scrolling.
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
        fixture.setPreference("customExclusionsJSON", "[\"/home/someone/Projects\"]")
        fixture.truncatePreferences()
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
