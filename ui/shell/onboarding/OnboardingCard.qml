import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The quiet card of the welcome and ready steps: a faint fill in a rounded rectangle with a thin
// outline, its rows stacked with 16 points between them and 16 points of inset.
Rectangle {
    id: card

    default property alias rows: column.data

    Layout.fillWidth: true
    Layout.leftMargin: 32
    Layout.rightMargin: 32
    implicitHeight: column.implicitHeight + 32
    radius: 12
    color: Theme.alpha(Theme.ink, 0.03)
    border.width: 0.5
    border.color: Theme.subtleFill

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
    }
}
