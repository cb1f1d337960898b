import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// Scanning: the large and old files thresholds and the default duplicate rule. These values are
// stored for later use; nothing else reads them yet.
ColumnLayout {
    id: tab

    property SettingsViewModel settings

    spacing: 18

    SettingsSection {
        title: "Large & Old Files Thresholds"

        SettingsRow {
            separated: false
            label: "Minimum Large File Size"
            Slider {
                id: slider
                objectName: "largeFileSlider"
                Layout.fillWidth: true
                from: tab.settings.largeFileSliderFrom
                to: tab.settings.largeFileSliderTo
                stepSize: tab.settings.largeFileSliderStep
                snapMode: Slider.SnapAlways
                value: Number(tab.settings.largeFileThresholdMB)
                onMoved: tab.settings.storeLargeFileThreshold(value)

                background: Rectangle {
                    x: slider.leftPadding
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    width: slider.availableWidth
                    height: 4
                    radius: 2
                    color: Theme.alpha(Theme.ink, 0.12)
                    Rectangle {
                        width: slider.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: Theme.accent
                    }
                }
                handle: Rectangle {
                    x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                    y: slider.topPadding + slider.availableHeight / 2 - height / 2
                    implicitWidth: 16
                    implicitHeight: 16
                    radius: 8
                    color: "white"
                    border.width: 0.5
                    border.color: Qt.rgba(0, 0, 0, 0.25)
                    SoftShadow {
                        z: -1
                        anchors.fill: parent
                        cornerRadius: 8
                        blur: 2
                        offsetY: 0.5
                        strength: 0.15
                    }
                }
            }
            DesignText {
                objectName: "largeFileValue"
                Layout.preferredWidth: 65
                horizontalAlignment: Text.AlignRight
                text: tab.settings.largeFileThresholdText
                font.pixelSize: Typography.body
                font.weight: Font.Medium
            }
        }
        SettingsPicker {
            objectName: "fileAgePicker"
            label: "Minimum File Age"
            choices: tab.settings.fileAgeChoices
            value: tab.settings.oldFileThresholdMonths
            onPicked: (value) => tab.settings.oldFileThresholdMonths = value
        }
    }

    SettingsSection {
        title: "Duplicate Detection"

        SettingsPicker {
            objectName: "duplicateRulePicker"
            separated: false
            label: "Default Selection Rule"
            choices: tab.settings.duplicateRuleChoices
            value: tab.settings.defaultDuplicateStrategy
            onPicked: (value) => tab.settings.defaultDuplicateStrategy = value
        }
        SettingsRow {
            separated: false
            verticalPadding: 0
            implicitHeight: shaNote.implicitHeight + 6
            DesignText {
                id: shaNote
                Layout.fillWidth: true
                text: "Tallowbracken uses SHA-256 streaming hash verification to guarantee 100% byte-accurate duplicate detection."
                font.pixelSize: Typography.caption
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
    }

    Item { Layout.fillHeight: true }
}
