import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The ranked list's column header: NAME, PROPORTION, SHARE, SIZE and ACTIONS over the cells of
// its rows (the list skeleton shows it too).
Rectangle {
    implicitHeight: row.implicitHeight + 12
    color: Theme.controlBackground

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 22
        anchors.rightMargin: 22
        spacing: SpaceLensListColumns.spacing
        Repeater {
            // Each heading over its column: up to `width` and down to `minimum`; the proportion's
            // column (no width) takes what the others leave.
            model: [
                { text: "NAME", width: SpaceLensListColumns.nameWidth, minimum: SpaceLensListColumns.nameMinimumWidth, align: Text.AlignLeft },
                { text: "PROPORTION", width: -1, minimum: SpaceLensListColumns.proportionMinimumWidth, align: Text.AlignLeft },
                { text: "SHARE", width: SpaceLensListColumns.shareWidth, minimum: SpaceLensListColumns.shareWidth, align: Text.AlignRight },
                { text: "SIZE", width: SpaceLensListColumns.sizeWidth, minimum: SpaceLensListColumns.sizeWidth, align: Text.AlignRight },
                { text: "ACTIONS", width: SpaceLensListColumns.actionsWidth, minimum: SpaceLensListColumns.actionsWidth, align: Text.AlignHCenter }
            ]
            delegate: DesignText {
                required property var modelData
                objectName: "columnHeading_" + modelData.text
                Layout.preferredWidth: modelData.width > 0 ? modelData.width : modelData.minimum
                Layout.maximumWidth: modelData.width > 0 ? modelData.width : Number.POSITIVE_INFINITY
                Layout.minimumWidth: modelData.minimum
                // A layout holds an item that does not fill at its preferred width: filling lets
                // the name's column give way down to its minimum.
                Layout.fillWidth: modelData.width < 0 || modelData.minimum < modelData.width
                horizontalAlignment: modelData.align
                text: modelData.text
                font.pixelSize: 10
                font.weight: Font.Bold
                color: Theme.secondary
            }
        }
    }
}
