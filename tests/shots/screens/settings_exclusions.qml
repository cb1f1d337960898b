// shot-size: 560 510
import QtQuick
import Tallowbracken

// The Exclusions tab with three excluded folders.
SettingsExclusionsShot {
    showsPageEnd: true
    Component.onCompleted: {
        fixture.setPreference("customExclusionsJSON", "[\"/home/me/Projects/build-cache\",\"/srv/backups\",\"/home/me/Videos/A folder with a rather long name that does not fit on one line of the list\"]")
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
}
