pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken

// One Trash entry: the shared row frame with the file's icon, its kind, volume and age badges
// beside the folder it lies in, preview, show and delete buttons (dimmed until hovered) and
// the row's menu. It deletes nothing itself: deleting asks the screen's confirmation.
ListRowFrame {
    id: row

    required property string itemId
    required property string name
    required path
    required property string parentFolder
    required sizeText
    required property string kindTitle
    required property string kindColor
    required property string volumeName
    required property bool showsVolumeBadge
    required property string ageBadge
    required property bool ageIsOld
    required iconSource
    required isSelected

    signal previewRequested()
    signal revealRequested()
    signal deleteRequested()

    title: name
    // The path line shows the folder the entry lies in; `path` stays the entry's own.
    subtitle: parentFolder
    badgesBesidePath: true
    showsSizeBar: false
    restingActionOpacity: 0.4
    surfaceFollowsHover: false
    sizeColumnWidth: 88

    badges: [
        Badge {
            objectName: "rowKind"
            text: row.kindTitle
            tint: Theme.named(row.kindColor)
        },
        Badge {
            objectName: "rowVolume"
            visible: row.showsVolumeBadge
            text: row.volumeName
            tint: Theme.indigo
        },
        Badge {
            objectName: "rowAge"
            text: row.ageBadge
            tint: row.ageIsOld ? Theme.orange : Theme.secondary
            fill: row.ageIsOld ? 0.15 : 0.08
            emphasized: row.ageIsOld
        }
    ]

    hoverActions: [
        TooltipButton {
            objectName: "rowPreview"
            variant: "plain"
            symbol: "eye"
            textSize: Typography.caption
            tip: "Preview (Space)"
            onClicked: row.previewRequested()
        },
        TooltipButton {
            objectName: "rowReveal"
            variant: "plain"
            symbol: "arrow.up.forward.app"
            textSize: Typography.caption
            tip: "Show in Folder (Put Back)"
            onClicked: row.revealRequested()
        },
        TooltipButton {
            objectName: "rowDelete"
            variant: "plain"
            symbol: "trash"
            textSize: Typography.caption
            foreground: Theme.alpha(Theme.red, 0.85)
            tip: "Permanently delete immediately"
            onClicked: row.deleteRequested()
        }
    ]

    contextMenu: DesignMenu {
        DesignMenuItem {
            text: "Preview"
            symbol: "eye"
            onTriggered: row.previewRequested()
        }
        DesignMenuItem {
            text: "Show in Folder (Put Back)"
            symbol: "arrow.up.forward.app"
            onTriggered: row.revealRequested()
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
        DesignMenuItem {
            text: "Permanently Delete Immediately"
            symbol: "trash"
            destructive: true
            onTriggered: row.deleteRequested()
        }
    }
}
