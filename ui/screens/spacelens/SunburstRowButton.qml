import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A small round symbol button of an inspector row: secondary at rest, its hover colour and a
// faint circle under the pointer, the help text as a tool tip.
Item {
    id: button

    property string symbol
    property real symbolSize: 11
    property string help
    property real buttonWidth: 20
    property color restingColor: Theme.secondary
    property color hoverColor: Theme.primary
    property color hoverFill: Theme.alpha(Theme.ink, 0.12)
    readonly property bool hovered: hover.hovered

    signal clicked()

    implicitWidth: buttonWidth
    implicitHeight: 20

    Rectangle {
        anchors.centerIn: parent
        width: Math.min(parent.width, parent.height)
        height: width
        radius: width / 2
        color: button.hovered ? button.hoverFill : "transparent"
    }
    SymbolImage {
        anchors.centerIn: parent
        name: button.symbol
        size: button.symbolSize
        color: button.hovered ? button.hoverColor : button.restingColor
    }
    HoverHandler { id: hover }
    // A mouse area, not a tap handler: the press stays with the button and never selects the row.
    MouseArea {
        anchors.fill: parent
        onClicked: button.clicked()
    }
    DesignToolTip {
        visible: hover.hovered
        text: button.help
    }
}
