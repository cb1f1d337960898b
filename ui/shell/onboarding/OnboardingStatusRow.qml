import QtQuick
import QtQuick.Layouts
import Tallowbracken

// One line of the ready step's status card: a coloured symbol, a title and a detail.
RowLayout {
    id: row

    property string symbol
    property color tint: Theme.green
    property string title
    property string detail

    Layout.fillWidth: true
    spacing: 12

    SymbolImage {
        Layout.alignment: Qt.AlignTop
        Layout.topMargin: 1
        name: row.symbol
        size: Typography.callout
        color: row.tint
    }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 1
        DesignText {
            objectName: "statusTitle"
            text: row.title
            font.pixelSize: Typography.subheadline
            font.bold: true
        }
        DesignText {
            objectName: "statusDetail"
            Layout.fillWidth: true
            text: row.detail
            font.pixelSize: Typography.caption
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }
}
