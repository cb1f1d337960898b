import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken

// One task of the catalogue as a card: its checkbox, coloured symbol, title with badges,
// description, last run and latest result with "View Log", and the Run button. Everything
// comes from `task` (the view model's row map); the row only keeps whether it is hovered.
Item {
    id: row

    property var task: ({})
    property bool isBatchRunning: false

    signal toggleSelect()
    signal run()
    signal viewLog()

    readonly property bool available: task.isAvailable === true
    readonly property bool running: task.isRunning === true
    readonly property color taskColor: Theme.named(task.color || "blue")
    readonly property color resultColor: task.resultIsSuccess ? Theme.green : Theme.orange

    implicitHeight: content.implicitHeight + 32
    opacity: available ? 1 : 0.72

    HoverHandler { id: hover }

    LiquidGlassModifier {
        anchors.fill: parent
        shape: LiquidGlassShape.Rounded
        cornerRadius: 8
        isHovered: hover.hovered
        interactive: true
    }

    RowLayout {
        id: content
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        DesignCheckBox {
            objectName: "taskCheckbox"
            isOn: row.task.isSelected === true
            enabled: !row.isBatchRunning && !row.running && row.available
            onClicked: row.toggleSelect()
        }

        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 20
            color: Theme.alpha(row.taskColor, 0.12)
            border.width: 1
            border.color: Theme.alpha(row.taskColor, 0.25)
            SymbolImage { anchors.centerIn: parent; name: row.task.systemImage || ""; size: 17; color: row.taskColor }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 3

            // The title and its badges: where the row is too narrow for all of them on one
            // line, the badges go on below it rather than past the card's edge.
            Flow {
                id: titleLine
                Layout.fillWidth: true
                spacing: 8
                DesignText {
                    objectName: "taskTitle"
                    width: Math.min(implicitWidth, titleLine.width)
                    height: Math.max(implicitHeight, durationBadge.implicitHeight)
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: row.task.title || ""
                    font.pixelSize: Typography.body
                    font.weight: Font.DemiBold
                }
                MaintenanceRowBadge {
                    objectName: "recommendedBadge"
                    visible: row.task.isRecommended === true
                    symbol: "sparkles"
                    text: "Recommended"
                    tint: Theme.accent
                    bold: true
                }
                MaintenanceRowBadge {
                    id: durationBadge
                    objectName: "durationBadge"
                    symbol: "clock"
                    text: row.task.estimatedDuration || ""
                    tint: Theme.secondary
                }
                MaintenanceRowBadge {
                    objectName: "unavailableBadge"
                    visible: !row.available
                    symbol: "minus.circle.fill"
                    text: "Not available on this system"
                    tint: Theme.secondary
                }
            }
            DesignText {
                Layout.fillWidth: true
                text: row.task.description || ""
                font.pixelSize: Typography.caption
                color: Theme.secondary
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
            }
            RowLayout {
                Layout.topMargin: 1
                spacing: 12
                DesignText {
                    objectName: "lastRun"
                    text: row.task.lastRunText || ""
                    font.pixelSize: Typography.caption2
                    color: Theme.tertiary
                }
                DesignText {
                    visible: row.task.hasResult === true
                    text: "•"
                    font.pixelSize: Typography.caption2
                    color: Theme.tertiary
                }
                Item {
                    objectName: "resultChip"
                    visible: row.task.hasResult === true
                    implicitWidth: chipRow.implicitWidth + 16
                    implicitHeight: chipRow.implicitHeight + 4
                    Layout.maximumWidth: 360
                    LiquidGlassCapsuleModifier { anchors.fill: parent }
                    Row {
                        id: chipRow
                        anchors.centerIn: parent
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: row.task.resultIsSuccess ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
                            size: Typography.caption2
                            color: row.resultColor
                        }
                        DesignText {
                            objectName: "resultText"
                            width: Math.min(implicitWidth, 320)
                            elide: Text.ElideRight
                            text: row.task.resultText || ""
                            font.pixelSize: Typography.caption2
                            font.weight: Font.Bold
                            color: row.resultColor
                        }
                    }
                }
                ThemedButton {
                    objectName: "viewLog"
                    visible: row.task.hasResult === true
                    variant: "plain"
                    text: "View Log"
                    textSize: Typography.caption2
                    foreground: Theme.accent
                    onClicked: row.viewLog()
                }
            }
        }

        ThemedButton {
            objectName: "runButton"
            controlSize: "small"
            implicitWidth: 44 + leftPadding + rightPadding
            text: row.running ? "" : "Run"
            textSize: Typography.subheadline
            enabled: !row.isBatchRunning && !row.running && row.available
            onClicked: row.run()
            DesignBusyIndicator {
                anchors.centerIn: parent
                visible: row.running
                width: 14; height: 14
            }
        }
    }
}
