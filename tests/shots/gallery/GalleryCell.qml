import QtQuick
import Tallowbracken

// One labelled state on a gallery page: a caption over a framed area that holds the component.
Item {
    id: cell
    property string caption
    default property alias content: area.data

    SectionLabel {
        id: label
        text: cell.caption
    }
    Rectangle {
        id: frame
        anchors.top: label.bottom
        anchors.topMargin: 6
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Theme.separator

        Item {
            id: area
            anchors.fill: parent
            anchors.margins: 1
            clip: true
        }
    }
}
