import QtQuick
import Tallowbracken

// A capsule label of a list row's title line: an optional symbol and a short text in `tint`,
// on the same colour faintly filled.
Rectangle {
    id: badge

    property string text
    property string symbol
    property color tint: Theme.secondary
    property real fill: 0.14
    property bool emphasized: true
    property int weight: emphasized ? Font.DemiBold : Font.Normal

    implicitWidth: content.implicitWidth + (symbol !== "" ? 10 : 8)
    implicitHeight: content.implicitHeight + 4
    radius: height / 2
    color: Theme.alpha(badge.tint, badge.fill)

    Row {
        id: content
        anchors.centerIn: parent
        spacing: 3
        SymbolImage {
            visible: badge.symbol !== ""
            anchors.verticalCenter: parent.verticalCenter
            name: badge.symbol
            size: 8
            color: badge.tint
        }
        DesignText {
            objectName: "badgeText"
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            font.pixelSize: 9
            font.weight: badge.weight
            color: badge.tint
        }
    }
}
