// shot-size: 560 510
import QtQuick
import Tallowbracken

// The folder chooser of the Exclusions tab walked from the keyboard: its list has the keys, and
// the current row shows it.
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
        const list = findNamed(chooser.contentItem, "chooserList")
        list.forceActiveFocus(Qt.TabFocusReason)
        list.currentIndex = 5
    }
    function findNamed(item, name) {
        if (item.objectName === name)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findNamed(item.children[i], name)
            if (found)
                return found
        }
        return null
    }
}
