// shot-size: 560 510
import QtQuick
import Tallowbracken

// The Exclusions tab over a stored list that cannot be read; the warning is in view without
// scrolling.
SettingsExclusionsShot {
    Component.onCompleted: {
        fixture.setPreference("customExclusionsJSON", "[\"/a\", broken")
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
