import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// General: where scans start, how the uninstaller removes, the large-delete warning, and whether
// Full Disk Access is active.
ColumnLayout {
    id: tab

    property SettingsViewModel settings
    property PermissionMonitorType permissions
    readonly property bool granted: permissions ? permissions.hasFullDiskAccess : false

    spacing: 18

    SettingsSection {
        title: "File Safety & Operations"

        SettingsPicker {
            objectName: "scanLocationPicker"
            separated: false
            label: "Default Scan Location"
            choices: tab.settings.scanLocationChoices
            value: tab.settings.defaultScanLocation
            onPicked: (value) => tab.settings.defaultScanLocation = value
        }
        SettingsToggle {
            objectName: "moveToTrashToggle"
            label: "Move files to Trash instead of permanent deletion"
            checked: tab.settings.moveToTrash
            onToggled: (value) => tab.settings.moveToTrash = value
        }
        SettingsRow {
            separated: false
            verticalPadding: 0
            implicitHeight: note.implicitHeight + 6
            DesignText {
                id: note
                Layout.fillWidth: true
                text: "Deleted files can still be recovered until you empty the Trash."
                font.pixelSize: Typography.caption
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
        SettingsToggle {
            objectName: "warnOnLargeDeleteToggle"
            label: "Warn before deleting items larger than 1 GB"
            checked: tab.settings.warnOnLargeDelete
            onToggled: (value) => tab.settings.warnOnLargeDelete = value
        }
    }

    SettingsSection {
        title: "System Permissions"

        SettingsRow {
            objectName: "permissionRow"
            separated: false
            verticalPadding: 8
            spacing: 16
            SymbolImage {
                name: tab.granted ? "checkmark.shield.fill" : "lock.shield.fill"
                size: Typography.title3
                color: tab.granted ? Theme.green : Theme.orange
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                DesignText {
                    objectName: "permissionHeadline"
                    text: tab.granted ? "Full Disk Access Active" : "Full Disk Access Required"
                    font.pixelSize: Typography.headline
                    font.weight: Font.Medium
                }
                DesignText {
                    Layout.fillWidth: true
                    text: tab.granted ? "Tallowbracken has verified system access to inspect all caches, leftovers, and trash."
                                      : "Needed to inspect protected Trash and system caches without false zero-byte readings."
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                    wrapMode: Text.Wrap
                }
            }
            ThemedButton {
                objectName: "grantAccessButton"
                visible: !tab.granted
                text: "Grant Access…"
                variant: "prominent"
                tint: Theme.orange
                controlSize: "small"
                onClicked: tab.permissions.showFDAPrompt = true
            }
        }
    }

    Item { Layout.fillHeight: true }
}
