import QtQuick
import QtQuick.Layouts
import Tallowbracken

// One row of a settings section: an optional label on the leading side and the row's own
// content after it, with a thin line above every row but the first.
Item {
    id: row

    property string label
    property bool separated: true
    property real verticalPadding: 4
    property alias spacing: layout.spacing
    default property alias content: layout.data

    Layout.fillWidth: true
    implicitHeight: Math.max(34, layout.implicitHeight + 2 * verticalPadding)

    Rectangle {
        visible: row.separated
        width: parent.width
        height: 0.5
        color: Theme.separator
    }
    RowLayout {
        id: layout
        anchors.fill: parent
        anchors.topMargin: row.verticalPadding
        anchors.bottomMargin: row.verticalPadding
        spacing: 8

        DesignText {
            visible: row.label !== ""
            text: row.label
            font.pixelSize: Typography.body
        }
    }
}
