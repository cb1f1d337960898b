import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The header of one group's section: symbol, title, byte total, count, and buttons that select
// or deselect the rows the section shows. `section` is one entry of the view model's sections.
Item {
    id: header

    property var section: ({})
    readonly property color tint: Theme.named(section.colorName || "gray")

    signal selectAllRequested()
    signal deselectRequested()

    implicitHeight: row.implicitHeight

    RowLayout {
        id: row
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        spacing: 8

        SymbolImage {
            name: header.section.symbol || ""
            size: Typography.subheadline + 1
            color: header.tint
        }
        DesignText {
            objectName: "groupTitle"
            text: header.section.title || ""
            font.pixelSize: Typography.headline
            font.weight: Typography.headlineWeight
        }
        MavixBadgeStyle {
            objectName: "groupSize"
            text: ViewMath.formatBytes(header.section.size || 0)
            color: header.tint
        }
        DesignText {
            objectName: "groupCount"
            text: "(" + (header.section.count || 0) + ")"
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
        Item { Layout.fillWidth: true }
        ThemedButton {
            objectName: "groupSelectAll"
            variant: "plain"
            text: "Select All"
            textSize: Typography.caption
            foreground: Theme.accent
            onClicked: header.selectAllRequested()
        }
        ThemedButton {
            objectName: "groupDeselect"
            variant: "plain"
            text: "Deselect"
            textSize: Typography.caption
            foreground: Theme.accent
            onClicked: header.deselectRequested()
        }
    }
}
