import QtQuick
import QtQuick.Templates as T
import Tallowbracken

// The dimming behind a modal sheet. It covers the window's content and leaves its menu bar
// clear: a sheet belongs to the content, and the menu bar (Quit among its items) answers
// whatever the content shows. The input a modal sheet blocks is the input that lands on its
// dimming, so the menu bar's strip is left out of it as well as out of the colour.
Item {
    id: dimmer

    readonly property Item menuBar: T.ApplicationWindow.menuBar
    readonly property real barHeight: menuBar && menuBar.visible ? menuBar.height : 0

    containmentMask: dimmed

    Rectangle {
        id: dimmed
        anchors.fill: parent
        anchors.topMargin: dimmer.barHeight
        color: Theme.modalDim
    }
}
