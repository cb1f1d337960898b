import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Tallowbracken
import Tallowbracken.ViewModels

// The confirmation card of every destructive action: a badge, the action's title and
// sentence, how many items it touches and how many bytes it frees, and Cancel / confirm.
// A modal sheet that the screen binds to its own flag (visible: screen.confirming); it never
// closes itself: Escape runs onCancel, Return runs onConfirm, and the screen's handlers clear
// the flag.
Popup {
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

    // While the sheet is up the window's shortcuts pause.
    onOpened: ShortcutDispatcher.sheetOpened(sheet)
    onClosed: ShortcutDispatcher.sheetClosed(sheet)
    Component.onDestruction: ShortcutDispatcher.sheetClosed(sheet)

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.NoAutoClose
    width: 400
    padding: 32

    T.Overlay.modal: SheetDimmer {}

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
            NumberAnimation { property: "scale"; from: Motion.fadeScaleScale + 0.1; to: 1; duration: Motion.standard; easing.type: Easing.OutCubic }
        }
    }
    exit: confirmed && leavesAtOnceWhenConfirmed ? null : fadeOut
    readonly property Transition fadeOut: Transition {
        NumberAnimation { property: "opacity"; from: 1; to: 0; duration: Motion.quick }
    }

    background: Item {
        Rectangle {
            anchors.fill: parent
            radius: 12
            color: Theme.sheetBackdrop
        }
        LiquidGlassModifier {
            anchors.fill: parent
            shape: LiquidGlassShape.Rounded
            cornerRadius: 12
        }
    }

    contentItem: ColumnLayout {
        id: content
        objectName: "confirmationContent"
        focus: true
        spacing: 24

        Keys.onEscapePressed: (event) => { event.accepted = true; sheet.cancel() }
        Keys.onReturnPressed: (event) => { event.accepted = true; sheet.accept() }
        Keys.onEnterPressed: (event) => { event.accepted = true; sheet.accept() }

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
}
