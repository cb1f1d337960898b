import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The header of one section of a cleaning list: symbol, title, byte total, count, and buttons
// that select or deselect the rows the section shows. `section` is one entry of the view
// model's sections ({symbol, title, colorName, size, count}).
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
            objectName: "sectionTitle"
            text: header.section.title || ""
            font.pixelSize: Typography.headline
            font.weight: Typography.headlineWeight
        }
        MavixBadgeStyle {
            objectName: "sectionSize"
            text: ViewMath.formatBytes(header.section.size || 0)
            color: header.tint
        }
        DesignText {
            objectName: "sectionCount"
            text: "(" + (header.section.count || 0) + ")"
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
        Item { Layout.fillWidth: true }
        ThemedButton {
            objectName: "sectionSelectAll"
            variant: "plain"
            text: "Select All"
            textSize: Typography.caption
            foreground: Theme.accent
            onClicked: header.selectAllRequested()
        }
        ThemedButton {
            objectName: "sectionDeselect"
            variant: "plain"
            text: "Deselect"
            textSize: Typography.caption
            foreground: Theme.accent
            onClicked: header.deselectRequested()
        }
    }
}
