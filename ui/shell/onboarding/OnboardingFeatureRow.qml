import QtQuick
import QtQuick.Layouts
import Tallowbracken

// A feature of the welcome step: a white symbol on a coloured tile, its title and description.
RowLayout {
    id: row

    property string icon
    property color color
    property string title
    property string description

    Layout.fillWidth: true
    spacing: 16

    Rectangle {
        Layout.alignment: Qt.AlignTop
        Layout.preferredWidth: 36
        Layout.preferredHeight: 36
        radius: 8
        color: row.color
        SymbolImage {
            anchors.centerIn: parent
            name: row.icon
            size: 16
            color: "white"
        }
    }
    ColumnLayout {
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignTop
        spacing: 2
        DesignText {
            Layout.fillWidth: true
            text: row.title
            font.pixelSize: Typography.headline
            font.weight: Typography.headlineWeight
        }
        DesignText {
            Layout.fillWidth: true
            text: row.description
            font.pixelSize: Typography.callout
            color: Theme.secondary
            wrapMode: Text.Wrap
            // The natural line height plus 1.5 points.
            lineHeightMode: Text.FixedHeight
            lineHeight: Math.round(font.pixelSize * 1.25 + 1.5)
        }
    }
}
