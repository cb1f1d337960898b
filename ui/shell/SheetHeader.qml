import QtQuick
import QtQuick.Layouts
import Tallowbracken

// A sheet's badge, title and sentence, centred.
ColumnLayout {
    id: header

    property string symbol
    property color tint: Theme.accent
    property string title
    property string message

    Layout.fillWidth: true
    spacing: 8

    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        width: 56
        height: 56
        radius: 28
        color: Theme.alpha(header.tint, 0.16)
        SymbolImage { anchors.centerIn: parent; name: header.symbol; color: header.tint; size: 24 }
    }
    DesignText {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        text: header.title
        font.pixelSize: Typography.title3
        font.weight: Font.Bold
        wrapMode: Text.Wrap
    }
    DesignText {
        Layout.fillWidth: true
        visible: text !== ""
        horizontalAlignment: Text.AlignHCenter
        text: header.message
        color: Theme.secondary
        font.pixelSize: Typography.callout
        wrapMode: Text.Wrap
    }
}
