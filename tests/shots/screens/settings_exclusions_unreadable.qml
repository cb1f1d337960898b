// shot-size: 560 510
import QtQuick
import Tallowbracken

// The Exclusions tab over a stored list that cannot be read.
SettingsExclusionsShot {
    showsPageEnd: true
    Component.onCompleted: {
        fixture.setPreference("customExclusionsJSON", "[\"/a\", broken")
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
