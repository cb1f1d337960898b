import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.Fixtures
import Tallowbracken.ViewModels

// One destination as the main window shows it at a given window size: the menu bar, the sidebar
// with the destination chosen, and in the detail area the destination's screen fixture (a file
// of ../screens), which fills what the sidebar leaves and scrolls in a window smaller than the
// smallest the screens are laid out for, with the line below it that says what the desktop could
// not open (`pageNotOpened`, asked for as the frame is made).
Rectangle {
    id: frame

    required property int destination
    required property string screenFixture
    // A web page asked for where nothing opens it (as without xdg-open); none when empty.
    property url pageNotOpened

    Component.onCompleted: {
        if (pageNotOpened.toString() === "")
            return
        shell.refusesToShow = true
        Desktop.openPage(pageNotOpened)
    }

    color: Theme.windowBackground

    ShellStateFixture { id: shell; accessGranted: true }

    ShellMenuBar {
        id: menu
        width: parent.width
        commands: QtObject {}
    }
    RowLayout {
        anchors.top: menu.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        spacing: 0

        SidebarView {
            Layout.preferredWidth: 240
            Layout.fillHeight: true
            appState: shell.state
            Component.onCompleted: shell.state.selectedCategory = frame.destination
        }
        // The window's detail area: below the window's smallest design size the screen scrolls.
        DetailArea {
            Layout.fillWidth: true
            Layout.fillHeight: true
            minimumContentWidth: 900 - 240
            minimumContentHeight: 600 - menu.height
            Loader {
                objectName: "detail"
                anchors.fill: parent
                clip: true
                source: Qt.resolvedUrl("../screens/" + frame.screenFixture)
            }
        }
    }
}
