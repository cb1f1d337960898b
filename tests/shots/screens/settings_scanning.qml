// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Scanning tab with stored thresholds, one off the slider's grid.
Item {
    ShellStateFixture {
        id: fixture
        accessGranted: false
    }
    SettingsView {
        id: view
        anchors.fill: parent
        appState: fixture.state
        currentTab: 1
    }
    Component.onCompleted: {
        fixture.setIntegerPreference("largeFileThresholdMB", 333)
        fixture.setIntegerPreference("oldFileThresholdMonths", 12)
        fixture.setPreference("defaultDuplicateStrategy", "Keep Shortest Path")
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
