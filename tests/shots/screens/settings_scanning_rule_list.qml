// shot-size: 560 510
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Scanning tab at the window's fixed size with the Default Selection Rule's list open: it
// opens inside the window, every choice whole.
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
        fixture.state.permissions.checkFullDiskAccess()
        view.refresh()
    }
    // The list opens once the window it opens in stands.
    readonly property bool inWindow: view.Window.window !== null
    onInWindowChanged: if (inWindow) findBox(view).popup.open()
    function findBox(item) {
        if (item.objectName === "duplicateRulePickerBox")
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = findBox(item.children[i])
            if (found)
                return found
        }
        return null
    }
}
