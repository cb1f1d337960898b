import QtQuick
import QtQuick.Templates as T
import Tallowbracken
import Tallowbracken.ViewModels

// The settings window: the settings view at its fixed size. Each time it is shown or comes to
// the front it reads the preferences and the excluded folders again, so that it shows what
// another window of the program changed meanwhile.
Window {
    id: window
    objectName: "settingsWindow"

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
    onActiveChanged: if (active) view.refresh()

    SettingsView {
        id: view
        anchors.fill: parent
        appState: window.appState
    }

    // Escape and Ctrl+W close the window, as preference windows do, except while a list or sheet
    // of the window is open: that one takes Escape first. A shortcut of this window alone: the
    // main window's Ctrl+W stays its own.
    readonly property Item overlay: T.Overlay.overlay
    Shortcut {
        objectName: "settingsCloseShortcut"
        sequences: ["Escape", "Ctrl+W"]
        enabled: !window.overlay || !window.overlay.visible
        onActivated: window.close()
    }
}
