import QtQuick
import Tallowbracken

// The main window's content on a fixture's application state, for the dashboard's renders: the
// menu bar over the sidebar and the detail area, which shows the selected destination.
Rectangle {
    id: host

    property var appState

    color: Theme.windowBackground

    ShellMenuBar {
        id: menu
        width: parent.width
        commands: QtObject {}
    }
    ContentView {
        anchors.top: menu.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        appState: host.appState
    }
}
