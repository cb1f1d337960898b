import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// One entry of a DesignMenu: an optional symbol and a plain-text title; a destructive entry is
// drawn in red.
MenuItem {
    id: item

    property string symbol
    property bool destructive: false

    readonly property color foreground: item.highlighted ? "white" : (item.destructive ? Theme.red : Theme.primary)

    implicitHeight: 26
    leftPadding: 8
    rightPadding: 12
    opacity: enabled ? 1 : 0.45

    contentItem: Row {
        spacing: 8
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            name: item.symbol
            visible: item.symbol !== ""
            size: Typography.callout
            color: item.foreground
        }
        DesignText {
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: item.symbol !== "" ? 0 : 4
            text: item.text
            font.pixelSize: Typography.body
            color: item.foreground
        }
    }
    indicator: null
    background: Rectangle {
        radius: 5
        color: item.highlighted ? (item.destructive ? Theme.red : Theme.accent) : "transparent"
    }
}
