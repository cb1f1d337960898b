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

    // Qt 6.4's menu does not widen to its items; the widest item here is about 260 wide.
    width: 280
    delegate: ShellMenuItem {}

    background: Rectangle {
        implicitWidth: 280
        radius: 8
        color: Theme.controlBackground
        border.width: 1
        border.color: Theme.separator
    }
}
