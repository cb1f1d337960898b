// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The folder chooser of the Exclusions tab walked from the keyboard: its list has the keys, and
// the current row shows it.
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
        for (const folder of [".cache", ".config", ".local/share", ".var/app", "Desktop", "Documents", "Downloads",
                              "Music", "Pictures", "Projects", "Videos"])
            fixture.makeHomeFolder(folder)
        view.refresh()
    }
    // A popup opens once the window stands.
    Timer {
        running: true
        interval: 100
        onTriggered: {
            const chooser = findChooser(view)
            chooser.open()
            const list = findNamed(chooser.contentItem, "chooserList")
            list.forceActiveFocus(Qt.TabFocusReason)
            list.currentIndex = 5
        }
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
    function findChooser(item) {
        if (item.objectName === "exclusionChooser")
            return item
        const children = item.data || []
        for (let i = 0; i < children.length; ++i) {
            const found = children[i] && children[i].objectName !== undefined ? findChooser(children[i]) : null
            if (found)
                return found
        }
        return null
    }
}
