import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The confirmation card of every destructive action: a badge, the action's title and
// sentence, how many items it touches and how many bytes it frees, and Cancel / confirm.
// A modal sheet that the screen binds to its own flag (visible: screen.confirming); it never
// closes itself: Escape runs onCancel, Return runs onConfirm, and the screen's handlers clear
// the flag.
DesignSheet {
    id: sheet

    property string title
    property string subtitle
    property double fileCount: 0
    property double totalSize: 0
    // What the chosen items hold of files that keep other names elsewhere: removing these names
    // frees nothing, so totalSize leaves them out and the sheet says so (nothing when 0).
    property double sharedSize: 0
    property string confirmButtonTitle
    property string systemImage
    property color badgeColor: Theme.red
    property color buttonTint: Theme.red

    // Set by a presenter whose screen gives way to the work that the confirmation starts: the
    // sheet then leaves at once when confirmed, rather than fade over the screen that follows.
    property bool leavesAtOnceWhenConfirmed: false
    property bool confirmed: false

    signal confirm()
    signal cancel()

    function accept() {
        confirmed = true
        confirm()
    }
    onAboutToShow: confirmed = false

    sheetWidth: 400
    padding: 32
    spacing: 24
    onEscapePressed: cancel()
    onReturnPressed: accept()
    exit: confirmed && leavesAtOnceWhenConfirmed ? null : standardExit

    // Badge
    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 56
        implicitHeight: 56
        radius: 28
        color: Theme.alpha(sheet.badgeColor, 0.15)

        SymbolImage {
            anchors.centerIn: parent
            name: sheet.systemImage
            size: 28
            color: sheet.badgeColor
        }
    }

    // Headline
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4

        DesignText {
            objectName: "confirmationTitle"
            Layout.fillWidth: true
            text: sheet.title
            font.pixelSize: Typography.title3
            font.weight: Font.Bold
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
        DesignText {
            objectName: "confirmationSubtitle"
            Layout.fillWidth: true
            text: sheet.subtitle
            font.pixelSize: Typography.caption
            color: Theme.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.15
        }
    }

    // Summary
    Item {
        Layout.fillWidth: true
        implicitHeight: summary.implicitHeight + 32

        LiquidGlassModifier {
            anchors.fill: parent
            shape: LiquidGlassShape.Rounded
            cornerRadius: 8
        }

        ColumnLayout {
            id: summary
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8

            RowLayout {
                Layout.fillWidth: true
                DesignText {
                    text: "Total items:"
                    font.pixelSize: Typography.subheadline
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                DesignText {
                    objectName: "confirmationCount"
                    text: Number(Math.trunc(sheet.fileCount)).toFixed(0)
                    font.pixelSize: Typography.subheadline
                    font.weight: Font.Medium
                }
            }
            RowLayout {
                Layout.fillWidth: true
                DesignText {
                    text: "Reclaimable space:"
                    font.pixelSize: Typography.subheadline
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                DesignText {
                    objectName: "confirmationSize"
                    text: ViewMath.formatBytes(sheet.totalSize)
                    font.pixelSize: Typography.subheadline
                    font.weight: Font.DemiBold
                    color: sheet.badgeColor
                }
            }
            RowLayout {
                objectName: "confirmationShared"
                Layout.fillWidth: true
                visible: sheet.sharedSize > 0
                DesignText {
                    text: "Shared with files elsewhere:"
                    font.pixelSize: Typography.subheadline
                    color: Theme.secondary
                }
                Item { Layout.fillWidth: true }
                DesignText {
                    objectName: "confirmationSharedSize"
                    text: ViewMath.formatBytes(sheet.sharedSize)
                    font.pixelSize: Typography.subheadline
                    font.weight: Font.Medium
                }
            }
            DesignText {
                objectName: "confirmationSharedNote"
                Layout.fillWidth: true
                visible: sheet.sharedSize > 0
                text: "These files have other names outside what is chosen, so they stay on disk and are not counted as reclaimable."
                font.pixelSize: Typography.caption
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
        }
    }

    // Buttons
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 16

        ThemedButton {
            objectName: "confirmationCancel"
            text: "Cancel"
            onClicked: sheet.cancel()
        }
        ThemedButton {
            objectName: "confirmationConfirm"
            text: sheet.confirmButtonTitle
            variant: "prominent"
            tint: sheet.buttonTint
            onClicked: sheet.accept()
        }
    }
}
