import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// A newer release: raised by the update checker's flag, only while it holds a release. It shows
// the installed and the new version, the download's size and the release notes as typed. The
// download button (Return) opens the download address and closes the sheet; "View Release on
// GitHub" opens the release's page and leaves it open; the close button, Escape and "Remind Me
// Later" close it. Only https addresses are ever opened; one that nothing opened is said in the
// sheet and, once it has closed, on the screen shown.
ShellSheet {
    id: sheet
    objectName: "updateSheet"

    property AppStateType appState
    readonly property var checker: appState ? appState.updateChecker : null
    readonly property var release: checker && checker.hasAvailableUpdate ? checker.availableUpdate : null
    readonly property string version: release ? release.cleanVersion : ""
    readonly property string sizeText: release ? UpdatePresentation.sizeText(release.assetSize) : ""

    sheetWidth: 480
    padding: 0
    visible: checker ? checker.showUpdateSheet && checker.hasAvailableUpdate : false
    onDismissed: dismiss()
    onReturnPressed: download()
    // The sheet is kept once built: each presentation starts at the top of the notes.
    onAboutToShow: notes.contentY = 0

    function dismiss() {
        if (checker)
            checker.showUpdateSheet = false
    }
    function download() {
        if (release)
            Desktop.openPage(UpdatePresentation.releaseAddress(release.downloadURL))
        dismiss()
    }
    function viewRelease() {
        if (release)
            Desktop.openPage(UpdatePresentation.releaseAddress(release.htmlURL))
    }

    component Pill: Rectangle {
        default property alias content: pillRow.data
        implicitWidth: pillRow.implicitWidth + 20
        implicitHeight: pillRow.implicitHeight + 8
        radius: height / 2
        Row {
            id: pillRow
            anchors.centerIn: parent
            spacing: 4
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight
        radius: 14
        color: Theme.windowBackground

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 0

            RowLayout {
                Layout.fillWidth: true
                Layout.preferredHeight: 24
                Layout.topMargin: 12
                Layout.rightMargin: 16
                Item { Layout.fillWidth: true }
                SheetCloseButton {
                    objectName: "dismissButton"
                    helpText: "Dismiss"
                    onClicked: sheet.dismiss()
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 16

                Item {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredWidth: 72
                    Layout.preferredHeight: 72
                    // A disc shaded from its top-left corner to its bottom-right one (0.2 to 0.05 of
                    // the accent): a top-to-bottom gradient turned an eighth of a turn anticlockwise,
                    // whose ends are the shades the corner-to-corner one has at the disc's edge.
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        rotation: -45
                        antialiasing: true
                        gradient: Gradient {
                            GradientStop { position: 0; color: Theme.alpha(Theme.accent, 0.178) }
                            GradientStop { position: 1; color: Theme.alpha(Theme.accent, 0.072) }
                        }
                    }
                    SymbolImage {
                        anchors.centerIn: parent
                        name: "arrow.down.circle.fill"
                        size: 40
                        color: Theme.accent
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    DesignText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "New Version Available!"
                        font.pixelSize: Typography.title2
                        font.bold: true
                    }
                    DesignText {
                        objectName: "readyText"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Tallowbracken " + sheet.version + " is ready to install"
                        font.pixelSize: Typography.subheadline
                        color: Theme.secondary
                    }
                }

                RowLayout {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 12
                    Pill {
                        color: Theme.alpha(Theme.secondary, 0.1)
                        DesignText { text: "Current:"; font.pixelSize: Typography.caption; color: Theme.secondary }
                        DesignText {
                            objectName: "currentVersion"
                            text: "v" + UpdatePresentation.currentVersion
                            font.pixelSize: Typography.caption
                            font.weight: Font.Medium
                        }
                    }
                    SymbolImage {
                        name: "arrow.right"
                        size: Typography.caption2
                        color: Theme.tertiary
                    }
                    Pill {
                        color: Theme.alpha(Theme.accent, 0.12)
                        DesignText { text: "New:"; font.pixelSize: Typography.caption; color: Theme.secondary }
                        DesignText {
                            objectName: "newVersion"
                            text: "v" + sheet.version
                            font.pixelSize: Typography.caption
                            font.bold: true
                            color: Theme.accent
                        }
                    }
                    Rectangle {
                        objectName: "sizeBadge"
                        visible: sheet.sizeText !== ""
                        implicitWidth: sizeLabel.implicitWidth + 16
                        implicitHeight: sizeLabel.implicitHeight + 8
                        radius: height / 2
                        color: Theme.alpha(Theme.secondary, 0.08)
                        DesignText {
                            id: sizeLabel
                            anchors.centerIn: parent
                            text: sheet.sizeText
                            font.pixelSize: Typography.caption
                            color: Theme.secondary
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    spacing: 8
                    DesignText {
                        text: "What's New in this Release:"
                        font.pixelSize: Typography.caption
                        font.weight: Font.DemiBold
                        font.capitalization: Font.AllUppercase
                        color: Theme.secondary
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 140
                        radius: 6
                        color: Theme.alpha(Theme.controlBackground, 0.5)
                        border.width: 1
                        border.color: Theme.alpha(Theme.ink, 0.08)
                        clip: true

                        Flickable {
                            id: notes
                            objectName: "releaseNotes"
                            anchors.fill: parent
                            anchors.margins: 1
                            contentWidth: width
                            contentHeight: notesText.implicitHeight + 24
                            boundsBehavior: Flickable.StopAtBounds
                            clip: true
                            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: notes.contentHeight > notes.height }

                            DesignText {
                                id: notesText
                                objectName: "releaseNotesText"
                                x: 12
                                y: 12
                                width: notes.width - 24
                                text: sheet.release ? sheet.release.releaseNotes : ""
                                font.pixelSize: Typography.callout
                                lineHeightMode: Text.FixedHeight
                                lineHeight: Math.round(font.pixelSize * 1.25 + 3)
                                wrapMode: Text.Wrap
                            }
                        }
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.leftMargin: 24
                    Layout.rightMargin: 24
                    Layout.bottomMargin: 16
                    spacing: 12
                    ThemedButton {
                        objectName: "downloadButton"
                        Layout.fillWidth: true
                        implicitHeight: 38
                        variant: "prominent"
                        symbol: "arrow.down.to.line.circle.fill"
                        text: "Download Tallowbracken v" + sheet.version
                        onClicked: sheet.download()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        ThemedButton {
                            objectName: "viewReleaseButton"
                            variant: "plain"
                            text: "View Release on GitHub"
                            textSize: Typography.caption
                            foreground: Theme.accent
                            onClicked: sheet.viewRelease()
                        }
                        Item { Layout.fillWidth: true }
                        ThemedButton {
                            objectName: "remindLaterButton"
                            variant: "plain"
                            text: "Remind Me Later"
                            textSize: Typography.caption
                            onClicked: sheet.dismiss()
                        }
                    }
                }
            }

            // A release page nothing opened ("View Release on GitHub" leaves the sheet open).
            DesktopNotice {
                objectName: "updateSheetNotice"
                Layout.fillWidth: true
                Layout.bottomMargin: visible ? 16 : 0
            }
        }
    }
}
