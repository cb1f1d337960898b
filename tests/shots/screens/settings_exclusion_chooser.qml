// shot-size: 560 510
// shot-size: 695 435
import QtQuick
import Tallowbracken

// The folder chooser of the Exclusions tab, opened on a home with hidden and visible folders,
// one of them picked.
SettingsExclusionsShot {
    Component.onCompleted: {
        for (const folder of [".cache", ".config", ".local/share", ".var/app", "Desktop", "Documents", "Downloads",
                              "Music", "Pictures", "Projects", "Videos"])
            fixture.makeHomeFolder(folder)
        view.refresh()
    }
    onStandsInWindow: {
        const chooser = findChooser(view)
        chooser.open()
        chooser.chooser.picked = chooser.chooser.childPath("Projects")
    }
}
