import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// Exclusions: the protected system locations (fixed) and the user's excluded folders, which no
// walk enters and no clean-up removes.
ColumnLayout {
    id: tab

    property SettingsViewModel settings

    spacing: 18

    // The user's list is not known (it or the whole preferences file could not be read): why,
    // where the damaged copy is, and the user's way on. First in the tab, where it is seen
    // without scrolling past the protected locations.
    SettingsNotice {
        objectName: "unreadableSection"
        rowObjectName: "unreadableWarning"
        textObjectName: "unreadableWarningText"
        visible: tab.settings.storedExclusionsUnreadable
        text: tab.settings.unreadableExclusionsText

        ThemedButton {
            objectName: "goOnWithEmptyList"
            visible: tab.settings.canGoOnWithEmptyList
            text: "Go On with an Empty List"
            controlSize: "small"
            onClicked: tab.settings.goOnWithEmptyList()
        }
    }

    SettingsSection {
        title: "Protected System Locations"

        Repeater {
            model: tab.settings.protectedPaths
            SettingsRow {
                required property int index
                required property string modelData
                separated: index > 0
                implicitHeight: 24
                verticalPadding: 1
                spacing: 12
                SymbolImage {
                    name: "lock.fill"
                    size: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    Layout.fillWidth: true
                    text: modelData
                    font.pixelSize: Typography.caption
                    font.family: "DejaVu Sans Mono"
                    color: Theme.secondary
                    elide: Text.ElideMiddle
                }
                DesignText {
                    text: "System Protected"
                    font.pixelSize: Typography.caption2
                    color: Theme.secondary
                }
            }
        }
    }

    SettingsSection {
        title: "Custom Excluded Folders"

        SettingsRow {
            objectName: "noExclusions"
            // An unknown list is no empty one: the warning above says so instead.
            visible: tab.settings.customExclusions.length === 0 && !tab.settings.storedExclusionsUnreadable
            separated: false
            implicitHeight: visible ? 26 : 0
            DesignText {
                text: "No custom folder exclusions added."
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
        }
        Repeater {
            model: tab.settings.customExclusions
            SettingsRow {
                id: exclusionRow
                required property int index
                required property string modelData
                objectName: "exclusionRow" + index
                separated: index > 0
                implicitHeight: 28
                SymbolImage {
                    name: "folder.fill"
                    size: Typography.body
                    color: Theme.accent
                }
                DesignText {
                    Layout.fillWidth: true
                    text: exclusionRow.modelData
                    font.pixelSize: Typography.caption
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                }
                ThemedButton {
                    id: removeButton
                    objectName: "removeExclusion" + exclusionRow.index
                    variant: "plain"
                    symbol: "minus.circle.fill"
                    foreground: Theme.red
                    DesignToolTip {
                        visible: removeButton.hovered
                        text: "Remove Exclusion"
                    }
                    onClicked: tab.settings.removeExclusion(exclusionRow.modelData)
                }
            }
        }
        SettingsRow {
            separated: false
            ThemedButton {
                objectName: "addExclusionButton"
                enabled: !tab.settings.storedExclusionsUnreadable || tab.settings.canGoOnWithEmptyList
                text: "Add Folder Exclusion…"
                symbol: "plus"
                controlSize: "small"
                onClicked: chooser.open()
            }
            Item { Layout.fillWidth: true }
        }
    }

    Item { Layout.fillHeight: true }

    FolderChooserSheet {
        id: chooser
        objectName: "exclusionChooser"
        message: "Choose a folder to exclude from Tallowbracken's disk analysis and cleaning operations."
        acceptLabel: "Exclude Folder"
        onChosen: (path) => tab.settings.addExclusion(path)
    }
}
