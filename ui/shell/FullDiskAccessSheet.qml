import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The Full Disk Access helper, raised by the permission monitor's prompt flag (Help > "Full Disk
// Access Helper…", the settings window). Each showing opens the file-access page of the system
// settings (the line under the buttons says when they, or a folder, could not be opened) and polls for access
// until it is granted or the sheet closes; once granted it shows the confirmation and closes
// itself two seconds later. Escape, the close button and "Done" close it.
ShellSheet {
    id: sheet
    objectName: "fullDiskAccessSheet"

    property AppStateType appState
    readonly property PermissionMonitorType permissions: appState ? appState.permissions : null
    readonly property bool granted: permissions ? permissions.hasFullDiskAccess : false
    property bool isBouncing: false
    property bool justGranted: false
    readonly property bool showsGranted: granted || justGranted
    readonly property alias accessPoll: poll

    sheetWidth: 540 + 64
    padding: 0
    visible: permissions ? permissions.showFDAPrompt : false

    onAboutToShow: {
        isBouncing = false
        justGranted = false
        permissions.openFullDiskAccessSettings()
    }
    onDismissed: closePrompt()

    function closePrompt() {
        if (permissions)
            permissions.showFDAPrompt = false
    }

    // Polls once the sheet stands open, so that a grant's confirmation is seen for the whole
    // delay before the sheet closes itself, however long the sheet took to come up.
    AccessPoll {
        id: poll
        permissions: sheet.permissions
        active: sheet.opened
        dismissDelayMs: 2000
        onAccessGranted: sheet.justGranted = true
        onDismissRequested: sheet.closePrompt()
    }

    ColumnLayout {
        Layout.preferredWidth: 540 + 64
        Layout.preferredHeight: 480 + 32
        spacing: 24

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.rightMargin: 12
            Item { Layout.fillWidth: true }
            SheetCloseButton {
                objectName: "closeButton"
                helpText: "Close (Esc)"
                onClicked: sheet.closePrompt()
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Never shorter than the state it shows: in a short window the sheet scrolls to its
            // buttons rather than squeeze them out of it.
            Layout.minimumHeight: (sheet.showsGranted ? grantedState.implicitHeight : requestState.implicitHeight) + 32

            // The request: how to grant access, while it is missing.
            ColumnLayout {
                id: requestState
                objectName: "requestState"
                visible: !sheet.showsGranted
                anchors.fill: parent
                anchors.leftMargin: 32
                anchors.rightMargin: 32
                anchors.bottomMargin: 32
                spacing: 16
                onVisibleChanged: if (visible && sheet.visible) sheet.isBouncing = true

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    DesignText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Grant Full Disk Access"
                        font.pixelSize: Typography.title2
                        font.bold: true
                    }
                    DesignText {
                        Layout.fillWidth: true
                        Layout.leftMargin: 16
                        Layout.rightMargin: 16
                        horizontalAlignment: Text.AlignHCenter
                        text: "Tallowbracken needs Full Disk Access to discover hidden system space, caches, and app leftovers."
                        font.pixelSize: Typography.callout
                        color: Theme.secondary
                        wrapMode: Text.Wrap
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: dragArea.implicitHeight + 32
                    radius: 8
                    color: Theme.alpha(Theme.ink, 0.04)
                    DashedRoundedFrame {
                        anchors.fill: parent
                        radius: 8
                    }
                    ColumnLayout {
                        id: dragArea
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 12
                        DraggableApplicationIcon {
                            objectName: "draggableIcon"
                            Layout.alignment: Qt.AlignHCenter
                            size: 80
                            bouncing: sheet.isBouncing
                            restScale: 0.96
                            bounceScale: 1.06
                            restShadowRadius: 8
                            bounceShadowRadius: 16
                            restShadowOffsetY: 2
                            bounceShadowOffsetY: 4
                            helpText: "Click and drag Tallowbracken into the Full Disk Access list in the system settings"
                        }
                        Rectangle {
                            Layout.alignment: Qt.AlignHCenter
                            implicitWidth: hint.implicitWidth + 20
                            implicitHeight: hint.implicitHeight + 8
                            radius: height / 2
                            color: Theme.alpha(Theme.accent, 0.12)
                            Row {
                                id: hint
                                anchors.centerIn: parent
                                spacing: 4
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "hand.draw.fill"
                                    size: Typography.caption
                                    color: Theme.accent
                                }
                                DesignText {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: "Drag Tallowbracken directly into the system settings window"
                                    font.pixelSize: Typography.caption
                                    font.weight: Font.DemiBold
                                    color: Theme.accent
                                }
                            }
                        }
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: steps.implicitHeight + 24
                    radius: 6
                    color: Theme.alpha(Theme.ink, 0.03)
                    ColumnLayout {
                        id: steps
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 6
                        Repeater {
                            model: [
                                "**Drag the bouncing Tallowbracken icon above** directly into the **Full Disk Access** list in the system settings.",
                                "If prompted, enter your computer's password to authorize.",
                                "Ensure the toggle next to **Tallowbracken** is turned **ON**."
                            ]
                            LayoutHolder {
                                id: instruction
                                required property int index
                                required property string modelData
                                Layout.fillWidth: true
                                AccessInstructionRow {
                                    anchors.fill: parent
                                    number: String(instruction.index + 1)
                                    text: instruction.modelData
                                    numberColor: Theme.primary
                                    circleColor: Theme.alpha(Theme.ink, 0.08)
                                    numberSize: Typography.caption
                                }
                            }
                        }
                    }
                }

                Item { Layout.fillHeight: true }

                AccessButtons {
                    Layout.alignment: Qt.AlignHCenter
                    spacing: 16
                    permissions: sheet.permissions
                }

                // The wait for the grant, or in its place why the buttons' request failed.
                AccessStatusLine {
                    Layout.fillWidth: true
                    Layout.topMargin: 2
                    permissions: sheet.permissions
                    listeningColor: Theme.tertiary
                }
            }

            // The confirmation, once access is there.
            ColumnLayout {
                id: grantedState
                objectName: "grantedState"
                visible: sheet.showsGranted
                anchors.fill: parent
                anchors.leftMargin: 32
                anchors.rightMargin: 32
                anchors.bottomMargin: 32
                spacing: 24

                Item { Layout.fillHeight: true }
                SymbolImage {
                    id: seal
                    Layout.alignment: Qt.AlignHCenter
                    name: "checkmark.seal.fill"
                    size: 72
                    color: Theme.green
                    SequentialAnimation {
                        id: bounce
                        NumberAnimation { target: seal; property: "scale"; to: 1.15; duration: Motion.quick; easing.type: Easing.OutQuad }
                        NumberAnimation { target: seal; property: "scale"; to: 1; duration: Motion.standard; easing.type: Easing.OutBack }
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    DesignText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Full Disk Access Granted!"
                        font.pixelSize: Typography.title2
                        font.bold: true
                    }
                    DesignText {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: "Tallowbracken can now scan all directories, find hidden space, and inspect deep system caches."
                        font.pixelSize: Typography.callout
                        color: Theme.secondary
                        wrapMode: Text.Wrap
                    }
                }
                ThemedButton {
                    objectName: "doneButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: "Done"
                    variant: "prominent"
                    controlSize: "large"
                    onClicked: sheet.closePrompt()
                }
                Item { Layout.fillHeight: true }
            }
        }
    }

    onJustGrantedChanged: if (justGranted && Motion.standard > 0) bounce.restart()
}
