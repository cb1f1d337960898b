pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The Disk Explorer's place picker: a bordered button naming the current place (with a disk's
// free and total space) over a menu of the disks, the quick folders, the chosen folder and
// "Choose Folder or Drive…". Picking an entry scans it, also when it is the current one.
ThemedButton {
    id: control

    property SpaceLensViewModel viewModel
    readonly property var location: viewModel ? viewModel.currentLocation : ({})
    readonly property alias menu: menu

    signal chooseFolderRequested()

    controlSize: "small"
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    leftPadding: 10
    rightPadding: 10
    onClicked: menu.visible ? menu.close() : menu.open()

    DesignToolTip {
        visible: control.hovered && !menu.visible
        text: "Select Drive, Volume, or Folder to inspect"
    }

    contentItem: Row {
        id: label
        spacing: 6
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: control.location.icon || ""
            size: Typography.body
            color: Theme.accent
        }
        DesignText {
            objectName: "locationName"
            anchors.verticalCenter: parent.verticalCenter
            text: control.location.name || ""
            font.pixelSize: Typography.body
            font.weight: Font.Bold
            elide: Text.ElideRight
        }
        DesignText {
            objectName: "locationSubtitle"
            anchors.verticalCenter: parent.verticalCenter
            visible: !!control.location.isDisk && (control.location.subtitle || "") !== ""
            text: "(" + (control.location.subtitle || "") + ")"
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.up.chevron.down"
            size: Typography.caption2
            color: Theme.secondary
        }
    }

    DesignMenu {
        id: menu
        objectName: "locationMenu"
        y: control.height + 4

        MenuEntries {
            menu: menu
            model: control.viewModel ? control.viewModel.locationMenuRows : []
            delegate: DesignMenuItem {
                id: entry
                required property var modelData
                readonly property bool isHeader: modelData.isHeader
                objectName: isHeader ? "locationHeading" : "location_" + modelData.id
                enabled: !isHeader
                text: isHeader ? modelData.title : modelData.name + (modelData.detail !== "" ? "  " + modelData.detail : "")
                symbol: isHeader ? "" : modelData.icon
                trailingSymbol: !isHeader && modelData.checked ? "checkmark" : ""
                // Closed first: picking rebuilds these entries, and the menu closes only for an
                // entry that still exists when its trigger reaches it.
                onTriggered: {
                    menu.close()
                    control.viewModel.selectLocation(modelData.id)
                }
            }
        }
        MenuSeparator {
            contentItem: Rectangle {
                implicitHeight: 1
                color: Theme.separator
            }
        }
        DesignMenuItem {
            objectName: "chooseFolder"
            text: "Choose Folder or Drive…"
            symbol: "folder.badge.plus"
            onTriggered: control.chooseFolderRequested()
        }
    }
}
