import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Settings window's Exclusions tab on a fixture state, for the scenes of that tab. With
// `showsPageEnd`, the page keeps to its end as it is laid out (the custom folders come after the
// protected locations); `standsInWindow()` comes once the scene stands in its window, where a
// popup can open.
Item {
    id: shot

    readonly property alias fixture: fixture
    readonly property alias view: view
    property bool showsPageEnd: false

    signal standsInWindow()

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
    Binding {
        when: shot.showsPageEnd && view.currentPage !== null
        target: view.currentPage
        property: "contentY"
        value: view.currentPage ? Math.max(0, view.currentPage.contentHeight - view.currentPage.height) : 0
    }

    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(() => shot.standsInWindow())

    // The tab's folder chooser (a popup, so among the data of the items, not their children).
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
