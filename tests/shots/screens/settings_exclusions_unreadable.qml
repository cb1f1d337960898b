// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Exclusions tab over a stored list that cannot be read.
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
        fixture.setPreference("customExclusionsJSON", "[\"/a\", broken")
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
