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
    // Its fixed size, within the room of the screen it opens on: on a smaller screen its pages
    // scroll.
    width: fit.opening.width
    height: fit.opening.height
    minimumWidth: fit.minimum.width
    minimumHeight: fit.minimum.height
    maximumWidth: 560
    maximumHeight: 510
    color: Theme.windowBackground

    WindowFit {
        id: fit
        window: window
        designSize: Qt.size(window.maximumWidth, window.maximumHeight)
        designMinimum: designSize
    }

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
