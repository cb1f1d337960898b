import QtQuick
import Tallowbracken

// The window background of a gallery page, with a few soft colour fields behind the glass so
// its translucency shows.
Rectangle {
    color: Theme.windowBackground

    Rectangle {
        x: parent.width * 0.55; y: -parent.height * 0.2
        width: parent.width * 0.6; height: width; radius: width / 2
        color: Theme.alpha(Theme.purple, Theme.dark ? 0.10 : 0.08)
    }
    Rectangle {
        x: -parent.width * 0.15; y: parent.height * 0.45
        width: parent.width * 0.5; height: width; radius: width / 2
        color: Theme.alpha(Theme.teal, Theme.dark ? 0.08 : 0.07)
    }
}
