import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// A link to one of the tool screens: its symbol, title and one-line description, and a chevron.
DashboardCardFrame {
    id: card

    property int tool: Destination.SpaceLens

    RowLayout {
        anchors.fill: parent
        spacing: 16

        SymbolImage {
            Layout.preferredWidth: 32
            name: SidebarRules.symbol(card.tool)
            size: Typography.title2
            color: Theme.categoryTint(card.tool)
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            DesignText {
                objectName: "cardTitle"
                text: SidebarRules.title(card.tool)
                font.pixelSize: Typography.body
                font.weight: Font.Medium
            }
            DesignText {
                objectName: "cardSubtitle"
                Layout.fillWidth: true
                text: SidebarRules.subtitle(card.tool)
                font.pixelSize: Typography.caption2
                color: Theme.secondary
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        SymbolImage {
            name: "chevron.right"
            size: Typography.caption
            color: Theme.tertiary
        }
    }
}
