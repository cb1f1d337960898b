import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels

// The settings window: the settings view at its fixed size. Each time it is shown it reads the
// preferences and the excluded folders again.
Window {
    id: window

    property AppStateType appState

    title: "Settings"
    width: 560
    height: 510
    minimumWidth: 560
    minimumHeight: 510
    maximumWidth: 560
    maximumHeight: 510
    color: Theme.windowBackground

    onVisibleChanged: if (visible) view.refresh()

    SettingsView {
        id: view
        anchors.fill: parent
        appState: window.appState
    }
}
