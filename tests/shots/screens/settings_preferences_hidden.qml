// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Exclusions tab while the preferences folder is a link into a drive that is not mounted: the
// excluded folders are not known, the tab names the link, and there is no going on until it leads
// somewhere again.
SettingsExclusionsShot {
    Component.onCompleted: {
        fixture.setPreference("customExclusionsJSON", "[\"/home/someone/Projects\"]")
        fixture.hidePreferences()
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
