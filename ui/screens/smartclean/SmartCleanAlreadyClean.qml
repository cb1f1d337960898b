import QtQuick
import QtQuick.Layouts
import Tallowbracken

// What the Smart Clean review shows when the analysis found nothing at all: a green seal, the
// message, and "Scan Again" or "Back to Dashboard".
Item {
    id: root

    signal scanAgainRequested()
    signal backRequested()

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 32

        Item { Layout.fillHeight: true }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96
            radius: 48
            color: Theme.alpha(Theme.green, 0.12)
            border.width: 1.5
            border.color: Theme.alpha(Theme.green, 0.3)
            SymbolImage {
                anchors.centerIn: parent
                name: "checkmark.seal.fill"
                size: 48
                color: Theme.green
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            DesignText {
                objectName: "alreadyCleanTitle"
                Layout.alignment: Qt.AlignHCenter
                text: "Your Computer is Already Clean!"
                font.pixelSize: Typography.title
                font.weight: Font.Bold
            }
            DesignText {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 440
                text: "No removable caches, developer build artifacts, or trash items were detected. Everything is running smoothly."
                font.pixelSize: Typography.body
                color: Theme.secondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
        }

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            ThemedButton {
                objectName: "smartCleanScanAgain"
                text: "Scan Again"
                symbol: "arrow.clockwise"
                controlSize: "large"
                onClicked: root.scanAgainRequested()
            }
            ThemedButton {
                objectName: "smartCleanAlreadyCleanBack"
                text: "Back to Dashboard"
                variant: "prominent"
                tint: Theme.green
                controlSize: "large"
                textSize: Typography.headline
                leftPadding: 18 + 16
                rightPadding: 18 + 16
                onClicked: root.backRequested()
            }
        }

        Item { Layout.fillHeight: true }
    }
}
