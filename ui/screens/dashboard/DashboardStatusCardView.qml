import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// A category card with a status instead of a figure: the symbol, the title over a one-line
// status, and a capsule badge at the trailing edge. The access and the clean cards are this
// card with their own symbol colour, line and badge.
DashboardCardFrame {
    id: card

    property int category: Destination.Trash
    property color symbolColor: Theme.categoryTint(category)
    property string statusLine
    property string badgeSymbol
    property string badgeText
    property color badgeColor: Theme.green
    property real badgeBorderOpacity: 0.25

    RowLayout {
        anchors.fill: parent
        spacing: 12

        SymbolImage {
            Layout.preferredWidth: 24
            name: SidebarRules.symbol(card.category)
            size: Typography.title3
            color: card.symbolColor
        }
        ColumnLayout {
            spacing: 2
            DesignText {
                objectName: "cardTitle"
                text: SidebarRules.title(card.category)
                font.pixelSize: Typography.body
                font.weight: Font.Medium
            }
            DesignText {
                objectName: "cardStatus"
                text: card.statusLine
                font.pixelSize: Typography.caption2
                color: Theme.secondary
            }
        }
        Item { Layout.fillWidth: true }
        Rectangle {
            objectName: "cardBadge"
            implicitWidth: badgeRow.implicitWidth + 16
            implicitHeight: badgeRow.implicitHeight + 8
            radius: height / 2
            color: Theme.alpha(card.badgeColor, 0.12)
            border.width: 0.5
            border.color: Theme.alpha(card.badgeColor, card.badgeBorderOpacity)
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 4
                SymbolImage {
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.badgeSymbol
                    size: Typography.caption
                    color: card.badgeColor
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.badgeText
                    font.pixelSize: Typography.caption
                    font.weight: Font.DemiBold
                    color: card.badgeColor
                }
            }
        }
    }
}
