import QtQuick
import Tallowbracken

// A small capsule of a task row's title line: a symbol and a caption in one tint.
Item {
    id: badge

    property string symbol
    property string text
    property color tint: Theme.secondary
    property bool bold: false

    implicitWidth: badgeRow.implicitWidth + 16
    implicitHeight: badgeRow.implicitHeight + 6

    LiquidGlassCapsuleModifier { anchors.fill: parent }
    Row {
        id: badgeRow
        objectName: "badgeContent"
        anchors.centerIn: parent
        spacing: 3
        SymbolImage { anchors.verticalCenter: parent.verticalCenter; name: badge.symbol; size: 9; color: badge.tint }
        DesignText {
            anchors.verticalCenter: parent.verticalCenter
            text: badge.text
            font.pixelSize: Typography.caption2
            font.weight: badge.bold ? Font.Bold : Font.Normal
            color: badge.tint
        }
    }
}
