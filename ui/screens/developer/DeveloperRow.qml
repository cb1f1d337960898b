pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// One developer target of the list: the shared row frame with the target's symbol on a tile of
// its category's colour, its age badge, its description, show and clean buttons, and the
// row's menu.
ListRowFrame {
    id: row

    required property string targetId
    required property string displayName
    required property string targetDescription
    required property string distinguishingPath
    required path
    required sizeText
    required property string symbol
    required property string categoryColor
    required property string ageBadge
    required property string ageBadgeColor
    required property real ageBadgeFill
    required property int ageBadgeWeight
    required isSelected
    required sizeFraction

    signal revealRequested()
    signal openRequested()
    signal copyRequested()
    signal cleanRequested()

    title: displayName
    subtitle: targetDescription
    note: distinguishingPath
    iconSymbol: symbol
    iconColor: Theme.named(categoryColor)
    iconSymbolSize: 15
    iconTileOpacity: 0.12
    barColor: Theme.named(categoryColor)

    badges: [
        Badge {
            objectName: "rowAge"
            visible: row.ageBadge !== ""
            text: row.ageBadge
            tint: Theme.named(row.ageBadgeColor)
            fill: row.ageBadgeFill
            weight: row.ageBadgeWeight === 2 ? Font.DemiBold : row.ageBadgeWeight === 1 ? Font.Medium : Font.Normal
        }
    ]

    hoverActions: [
        TooltipButton {
            objectName: "rowReveal"
            symbol: "folder"
            textSize: Typography.caption
            tip: "Show in Folder"
            onClicked: row.revealRequested()
        },
        TooltipButton {
            objectName: "rowClean"
            symbol: "trash"
            textSize: Typography.caption
            tip: "Clean this target"
            onClicked: row.cleanRequested()
        }
    ]

    contextMenu: DesignMenu {
        DesignMenuItem {
            text: "Show in Folder"
            symbol: "folder"
            onTriggered: row.revealRequested()
        }
        DesignMenuItem {
            text: "Open in Terminal"
            symbol: "terminal"
            onTriggered: row.openRequested()
        }
        DesignMenuItem {
            text: "Copy Path"
            symbol: "doc.on.doc"
            onTriggered: row.copyRequested()
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
        DesignMenuItem {
            text: "Clean This Target…"
            symbol: "trash"
            destructive: true
            onTriggered: row.cleanRequested()
        }
    }
}
