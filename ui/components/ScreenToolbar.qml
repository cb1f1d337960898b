import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The bar across the top of a destination: its symbol and title on the left and the screen's
// own controls (search, sort, rescan) on the right, given as children.
Item {
    id: bar

    property string title
    property string subtitle
    property string symbol
    property color tint: Theme.accent
    default property alias trailing: trailingRow.data

    implicitHeight: 56

    Rectangle {
        anchors.fill: parent
        color: Theme.alpha(Theme.controlBackground, Theme.dark ? 0.35 : 0.55)
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.separator
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 16
        spacing: 12

        Rectangle {
            implicitWidth: 30
            implicitHeight: 30
            radius: 8
            color: Theme.alpha(bar.tint, 0.14)
            border.width: 0.5
            border.color: Theme.alpha(bar.tint, 0.3)
            SymbolImage {
                anchors.centerIn: parent
                name: bar.symbol
                size: 15
                color: bar.tint
            }
        }
        ColumnLayout {
            spacing: 0
            DesignText {
                objectName: "toolbarTitle"
                text: bar.title
                font.pixelSize: Typography.title3
                font.weight: Font.Bold
            }
            DesignText {
                visible: bar.subtitle !== ""
                text: bar.subtitle
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
        }
        // The controls keep to the right; a control that fills (a search field) gives way first
        // when the window is narrow.
        RowLayout {
            id: trailingRow
            Layout.fillWidth: true
            Layout.leftMargin: 12
            spacing: 8
            Item { Layout.fillWidth: true }
        }
    }
}
