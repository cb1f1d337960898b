import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// A small capsule button in one tint, its symbol before its title ("Select All Safe" beside a
// list's chips), with an optional help text on hover and its keyboard focus ring.
AbstractButton {
    id: button

    property string symbol
    property color tint: Theme.accent
    property string tip

    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    DesignToolTip {
        visible: button.tip !== "" && button.hovered
        text: button.tip
    }

    contentItem: Row {
        spacing: 4
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: button.symbol
            size: Typography.caption
            color: button.tint
        }
        DesignText {
            anchors.verticalCenter: parent.verticalCenter
            text: button.text
            font.pixelSize: Typography.caption
            font.weight: Font.Medium
            color: button.tint
        }
    }
    background: Rectangle {
        radius: height / 2
        color: Theme.alpha(button.tint, button.down ? 0.25 : button.hovered ? 0.2 : 0.15)
        Behavior on color { ColorAnimation { duration: Motion.quick } }
        FocusRing {
            visible: button.visualFocus
            anchors.margins: -2
            radius: height / 2
        }
    }
}
