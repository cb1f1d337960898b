// shot-size: 640 260
import QtQuick
import Tallowbracken

// Gallery: the menu bar with its first menu opened from the keyboard; titles and entries show
// their access keys underlined.
GalleryBackdrop {
    width: 640
    height: 260

    ShellMenuBar {
        id: bar
        width: parent.width
        commands: QtObject {}
    }
    // Opened once the gallery stands in its window.
    readonly property var hostWindow: Window.window
    onHostWindowChanged: if (hostWindow) Qt.callLater(bar.toggleFromKeyboard)
}
