pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// One cache folder of the list: the shared row frame with the application's icon, the safety
// and age badges, the group's bar colour, show and clean buttons, and the row's menu.
ListRowFrame {
    id: row

    required property string categoryId
    required property string displayName
    required path
    required property string pathText
    required sizeText
    required property string safetyText
    required property string safetySymbol
    required property string safetyColor
    required property string groupColor
    required property string ageBadge
    required property bool ageIsStale
    required iconSource
    required isSelected
    required sizeFraction

    signal revealRequested()
    signal copyRequested()
    signal cleanRequested()

    title: displayName
    subtitle: pathText
    barColor: Theme.named(groupColor)

    badges: [
        Badge {
            objectName: "rowSafety"
            text: row.safetyText
            symbol: row.safetySymbol
            tint: Theme.named(row.safetyColor)
        },
        Badge {
            objectName: "rowAge"
            visible: row.ageBadge !== ""
            text: row.ageBadge
            tint: row.ageIsStale ? Theme.orange : Theme.secondary
            fill: row.ageIsStale ? 0.15 : 0.08
            emphasized: row.ageIsStale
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
            tip: "Clean this cache"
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
            text: "Clean This Cache…"
            symbol: "trash"
            destructive: true
            onTriggered: row.cleanRequested()
        }
    }
}
