pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// One application or orphan of the uninstaller list: the shared row frame with the bundle's
// icon, the version and the running, system, unused and orphan badges, a line of item count,
// support data and last use, show and uninstall buttons, and the row's menu; a click expands it
// to the locations it keeps on disk.
ListRowFrame {
    id: row

    required property string appId
    required property string name
    required property string bundleId
    required property string bundlePath
    required property string versionText
    required iconSource
    required iconSymbol
    required property bool isSystemApp
    required property bool isRunning
    required property bool bundleExists
    required property string unusedBadge
    required property string itemCountText
    required property string supportDataText
    required property string usedText
    required sizeText
    required sizeFraction
    required isSelected
    required isExpanded
    required property var paths
    required property bool bundleChosen
    required property bool choiceEmpty
    required property string chosenSizeText
    // A removal runs: the buttons that would start another wait.
    property bool busy: false

    signal revealRequested()
    signal copyRequested(string text)
    signal uninstallRequested()
    signal pathToggled(string pathId)
    signal presetRequested(int preset)
    signal deleteDataRequested()

    title: name
    iconSize: 36
    iconTileOpacity: 0.14
    iconSymbolSize: Typography.title3 + 3
    iconColor: bundleExists ? Theme.accent : Theme.orange
    selectable: !isSystemApp
    barColor: bundleExists ? Theme.accent : Theme.orange

    badges: [
        DesignText {
            objectName: "rowVersion"
            visible: row.versionText !== ""
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            text: row.versionText
            font.pixelSize: Typography.caption2
            color: Theme.secondary
        },
        Badge {
            objectName: "rowRunning"
            visible: row.isRunning
            text: "● Running"
            tint: Theme.green
        },
        Badge {
            objectName: "rowSystem"
            visible: row.isSystemApp
            text: "System"
            tint: Theme.secondary
            fill: 0.12
            emphasized: false
        },
        Badge {
            objectName: "rowUnused"
            visible: row.unusedBadge !== ""
            text: row.unusedBadge
            tint: Theme.red
            fill: 0.12
        },
        Badge {
            objectName: "rowOrphan"
            visible: !row.bundleExists
            text: "Orphaned Leftover"
            tint: Theme.orange
            fill: 0.15
        }
    ]

    details: [
        DesignText {
            objectName: "rowItemCount"
            text: row.itemCountText
            font.pixelSize: Typography.caption2
            color: Theme.secondary
        },
        DesignText {
            visible: row.supportDataText !== ""
            text: "•"
            font.pixelSize: Typography.caption2
            color: Theme.tertiary
        },
        DesignText {
            objectName: "rowSupportData"
            visible: row.supportDataText !== ""
            text: row.supportDataText
            font.pixelSize: Typography.caption2
            color: Theme.orange
        },
        DesignText {
            visible: row.usedText !== ""
            text: "•"
            font.pixelSize: Typography.caption2
            color: Theme.tertiary
        },
        DesignText {
            objectName: "rowUsed"
            visible: row.usedText !== ""
            text: row.usedText
            font.pixelSize: Typography.caption2
            color: Theme.secondary
        }
    ]

    hoverActions: [
        TooltipButton {
            objectName: "rowReveal"
            visible: row.bundleExists
            symbol: "folder"
            textSize: Typography.caption
            tip: "Show in Folder"
            onClicked: row.revealRequested()
        },
        TooltipButton {
            objectName: "rowUninstall"
            symbol: "trash"
            textSize: Typography.caption
            tip: row.bundleExists ? "Uninstall app" : "Clean leftovers"
            enabled: !row.isSystemApp && !row.busy
            onClicked: row.uninstallRequested()
        }
    ]

    trailing: [
        AbstractButton {
            id: chevron
            objectName: "rowChevron"
            width: 18
            height: 18
            leftPadding: 4
            onClicked: row.clicked()
            contentItem: SymbolImage {
                name: "chevron.right"
                size: Typography.caption + 2
                color: Theme.secondary
                rotation: row.isExpanded ? 90 : 0
                Behavior on rotation { NumberAnimation { duration: Motion.standard } }
            }
            background: FocusRing {
                visible: chevron.visualFocus
                anchors.margins: 0
                radius: 4
            }
        }
    ]

    expansion: [
        Rectangle {
            x: 16
            width: parent ? parent.width - 32 : 0
            height: 1
            color: Theme.separator
        },
        AppUninstallerPathList {
            width: parent ? parent.width : 0
            paths: row.paths
            bundleExists: row.bundleExists
            bundleChosen: row.bundleChosen
            choiceEmpty: row.choiceEmpty
            chosenSizeText: row.chosenSizeText
            isSystemApp: row.isSystemApp
            busy: row.busy
            onPathToggled: (pathId) => row.pathToggled(pathId)
            onPresetRequested: (preset) => row.presetRequested(preset)
            onUninstallRequested: row.uninstallRequested()
            onDeleteDataRequested: row.deleteDataRequested()
        }
    ]

    contextMenu: DesignMenu {
        DesignMenuItem {
            visible: row.bundleExists
            height: visible ? implicitHeight : 0
            text: "Show in Folder"
            symbol: "folder"
            onTriggered: row.revealRequested()
        }
        DesignMenuItem {
            visible: row.bundleExists
            height: visible ? implicitHeight : 0
            text: "Copy Bundle Identifier"
            symbol: "doc.on.doc"
            onTriggered: row.copyRequested(row.bundleId)
        }
        DesignMenuItem {
            visible: row.bundleExists
            height: visible ? implicitHeight : 0
            text: "Copy App Path"
            symbol: "doc.on.doc"
            onTriggered: row.copyRequested(row.bundlePath)
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
        DesignMenuItem {
            text: row.bundleExists ? "Uninstall Entire App…" : "Clean All Leftovers…"
            symbol: "trash"
            destructive: true
            enabled: !row.isSystemApp && !row.busy
            onTriggered: row.uninstallRequested()
        }
    }
}
