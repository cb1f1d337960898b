import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The column titles of the file table; they sort nothing.
Rectangle {
    id: header

    required property Item table

    implicitHeight: 26
    color: Theme.alpha(Theme.ink, Theme.dark ? 0.05 : 0.03)

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 8
        HeaderTitle { columnWidth: header.table.selectionWidth }
        HeaderTitle {
            text: "Name"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            Layout.maximumWidth: Number.POSITIVE_INFINITY
        }
        HeaderTitle { text: "Kind"; columnWidth: header.table.kindWidth }
        HeaderTitle { text: "Date Modified"; columnWidth: header.table.dateWidth }
        HeaderTitle { text: "Size"; columnWidth: header.table.sizeWidth }
        HeaderTitle { text: "Actions"; columnWidth: header.table.actionsWidth }
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: Theme.separator
    }

    // A fixed column keeps its width whatever the window leaves the name.
    component HeaderTitle: DesignText {
        property real columnWidth: 0
        Layout.preferredWidth: columnWidth
        Layout.minimumWidth: columnWidth
        Layout.maximumWidth: columnWidth
        font.pixelSize: Typography.subheadline
        font.weight: Font.DemiBold
        color: Theme.secondary
        elide: Text.ElideRight
    }
}
