// shot-size: 560 510
import QtQuick
import Tallowbracken

// The Exclusions tab after another program cut the preferences file to nothing: the excluded
// folders are not known, the damaged copy is kept aside, and the user may go on with an empty list.
// The warning is in view without scrolling.
SettingsExclusionsShot {
    Component.onCompleted: {
        fixture.setPreference("customExclusionsJSON", "[\"/home/someone/Projects\"]")
        fixture.truncatePreferences()
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
