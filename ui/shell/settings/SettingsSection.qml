import QtQuick
import QtQuick.Layouts
import Tallowbracken

// A titled group of a settings form: the title (if any) above a rounded box whose rows are
// separated by thin lines.
ColumnLayout {
    id: section

    property string title
    default property alias rows: box.data

    Layout.fillWidth: true
    spacing: 6

    DesignText {
        Layout.leftMargin: 4
        visible: section.title !== ""
        text: section.title
        font.pixelSize: Typography.subheadline
        font.weight: Font.DemiBold
        color: Theme.secondary
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: box.implicitHeight + 12
        radius: 8
        color: Theme.controlBackground
        border.width: 0.5
        border.color: Theme.separator

        ColumnLayout {
            id: box
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            anchors.topMargin: 6
            anchors.bottomMargin: 6
            spacing: 0
        }
    }
}
