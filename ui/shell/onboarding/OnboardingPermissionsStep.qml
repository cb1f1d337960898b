import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The second step: why Full Disk Access is needed and three ways to grant it (drag the icon
// into the system settings, show the program in its folder, open the settings page). The sheet
// polls for access while this step is shown and moves on by itself once it is granted.
ColumnLayout {
    id: step

    property PermissionMonitorType permissions
    property bool granted: false
    property bool bouncing: false

    signal back()
    signal skip()
    signal proceed()

    spacing: 16

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 4
        DesignText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "Enable Full Disk Access"
            font.pixelSize: Typography.title2
            font.bold: true
        }
        DesignText {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            horizontalAlignment: Text.AlignHCenter
            text: "The system requires Full Disk Access to discover hidden caches, developer junk, and app leftovers."
            font.pixelSize: Typography.subheadline
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }

    // The access card; its outline turns green with the grant.
    Rectangle {
        objectName: "accessCard"
        Layout.fillWidth: true
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        implicitHeight: card.implicitHeight + 32
        radius: 8
        color: Theme.controlBackground
        border.width: 1
        border.color: step.granted ? Theme.alpha(Theme.green, 0.4) : Theme.alpha(Theme.accent, 0.25)

        ColumnLayout {
            id: card
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            ColumnLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                DraggableApplicationIcon {
                    objectName: "draggableIcon"
                    Layout.alignment: Qt.AlignHCenter
                    size: 72
                    bouncing: step.bouncing
                    helpText: "Drag Tallowbracken directly into the Full Disk Access list in the system settings"
                }
                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: hint.implicitWidth + 16
                    implicitHeight: hint.implicitHeight + 6
                    radius: height / 2
                    color: Theme.alpha(Theme.accent, 0.12)
                    Row {
                        id: hint
                        anchors.centerIn: parent
                        spacing: 4
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "hand.draw.fill"
                            size: Typography.caption2
                            color: Theme.accent
                        }
                        DesignText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Drag icon directly into the system settings"
                            font.pixelSize: Typography.caption2
                            font.bold: true
                            color: Theme.accent
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: instructions.implicitHeight + 12
                radius: 6
                color: Theme.alpha(Theme.ink, 0.03)
                ColumnLayout {
                    id: instructions
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    anchors.topMargin: 6
                    anchors.bottomMargin: 6
                    spacing: 4
                    AccessInstructionRow {
                        number: "1"
                        text: "**Drag the icon above** directly into the system settings > Full Disk Access, or click **Open Settings** below."
                    }
                    AccessInstructionRow {
                        number: "2"
                        text: "Ensure the switch next to **Tallowbracken** is toggled to **ON**."
                    }
                }
            }

            AccessButtons {
                Layout.alignment: Qt.AlignHCenter
                permissions: step.permissions
            }

            // The grant, else the wait for it, or in the place of either why the buttons' request
            // failed.
            AccessStatusLine {
                Layout.fillWidth: true
                Layout.topMargin: 2
                permissions: step.permissions
                offersGrant: true
                granted: step.granted
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        spacing: 8
        SymbolImage {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 1
            name: "hand.raised.fill"
            size: Typography.caption
            color: Theme.blue
        }
        DesignText {
            Layout.fillWidth: true
            text: "Tallowbracken only checks system caches, duplicates, and app leftovers. Personal photos, documents, and private data are never read or modified."
            font.pixelSize: Typography.caption2
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }

    Item { Layout.fillHeight: true }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        Layout.bottomMargin: 24
        ThemedButton {
            objectName: "backButton"
            text: "Back"
            variant: "plain"
            onClicked: step.back()
        }
        Item { Layout.fillWidth: true }
        ThemedButton {
            objectName: "skipButton"
            Layout.rightMargin: 8
            text: "Skip for Now"
            variant: "plain"
            textSize: Typography.callout
            onClicked: step.skip()
        }
        ThemedButton {
            objectName: "continueButton"
            text: "Continue"
            variant: "prominent"
            onClicked: step.proceed()
        }
    }
}
