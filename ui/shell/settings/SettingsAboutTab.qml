import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// About: the application's icon, name and version, two notes, and the ways back to the
// onboarding and the Full Disk Access helper on the main window.
ColumnLayout {
    id: tab

    property SettingsViewModel settings
    property PermissionMonitorType permissions

    spacing: 24

    Item { Layout.fillHeight: true }

    ApplicationIcon {
        Layout.alignment: Qt.AlignHCenter
        size: 88
        shadowStrength: 0.2
        shadowRadius: 10
        shadowOffsetY: 4
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 4
        DesignText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "Tallowbracken"
            font.pixelSize: Typography.title
            font.bold: true
        }
        DesignText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            objectName: "aboutVersionText"
            text: ShellInfo.aboutLine
            font.pixelSize: Typography.caption
            color: Theme.secondary
        }
        DesignText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            Layout.topMargin: 4
            text: "Next-Gen Disk Cleaning & Storage Analysis"
            font.pixelSize: Typography.subheadline
            color: Theme.secondary
        }
    }

    Item {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: notes.implicitWidth + 32
        implicitHeight: notes.implicitHeight + 32
        LiquidGlassModifier {
            anchors.fill: parent
            shape: LiquidGlassShape.Rounded
            cornerRadius: 8
        }
        ColumnLayout {
            id: notes
            anchors.centerIn: parent
            spacing: 8
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                SymbolImage {
                    name: "cpu"
                    size: Typography.caption
                    color: Theme.secondary
                }
                DesignText {
                    text: tab.settings.processorNote
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
            RowLayout {
                Layout.alignment: Qt.AlignHCenter
                spacing: 8
                SymbolImage {
                    name: "hand.raised.fill"
                    size: Typography.caption
                    color: Theme.green
                }
                DesignText {
                    text: "100% Local & Privacy Focused \u2022 Zero Telemetry"
                    font.pixelSize: Typography.caption
                    color: Theme.secondary
                }
            }
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 16
        ThemedButton {
            objectName: "welcomeGuideButton"
            text: "Welcome Guide"
            controlSize: "small"
            onClicked: tab.permissions.isShowingOnboarding = true
        }
        ThemedButton {
            objectName: "permissionHelperButton"
            text: "Permission Helper"
            variant: "prominent"
            controlSize: "small"
            onClicked: tab.permissions.showFDAPrompt = true
        }
    }

    Item { Layout.fillHeight: true }
}
