import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A menu of the menu bar, drawn in the design's surfaces.
Menu {
    id: menu

    topPadding: 5
    bottomPadding: 5
    leftPadding: 5
    rightPadding: 5

    delegate: ShellMenuItem {}

    background: Rectangle {
        implicitWidth: 220
        radius: 8
        color: Theme.sheetBackdrop
        border.width: 1
        border.color: Theme.separator
    }
}
