import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The last step: whether Full Disk Access is active beside two fixed assurances, and the two
// ways out: look around first, or start the first full scan.
ColumnLayout {
    id: step

    property bool granted: false
    // Bumped each time the step changes, to replay the seal's bounce.
    property int bounceTrigger: 0

    signal exploreFirst()
    signal startFirstScan()

    spacing: 24

    Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 12
        SymbolImage {
            id: seal
            Layout.alignment: Qt.AlignHCenter
            name: "checkmark.seal.fill"
            size: 64
            color: Theme.green
            SequentialAnimation {
                id: bounce
                NumberAnimation { target: seal; property: "scale"; to: 1.15; duration: Motion.quick; easing.type: Easing.OutQuad }
                NumberAnimation { target: seal; property: "scale"; to: 1; duration: Motion.standard; easing.type: Easing.OutBack }
            }
        }
        DesignText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "You're All Set!"
            font.pixelSize: Typography.title
            font.bold: true
        }
        DesignText {
            Layout.fillWidth: true
            Layout.leftMargin: 32
            Layout.rightMargin: 32
            horizontalAlignment: Text.AlignHCenter
            text: "Tallowbracken is ready to keep your computer lean, fast, and clutter-free."
            font.pixelSize: Typography.subheadline
            color: Theme.secondary
            wrapMode: Text.Wrap
        }
    }

    OnboardingCard {
        OnboardingStatusRow {
            objectName: "accessStatusRow"
            symbol: step.granted ? "checkmark.circle.fill" : "exclamationmark.circle.fill"
            tint: step.granted ? Theme.green : Theme.orange
            title: "Full Disk Access"
            detail: step.granted ? "Active: Deep system scans unlocked" : "Limited: Can be granted anytime in Settings"
        }
        OnboardingStatusRow {
            symbol: "checkmark.circle.fill"
            title: "Safety Rules"
            detail: "Active: Standard Protection prevents accidental file deletion"
        }
        OnboardingStatusRow {
            symbol: "checkmark.circle.fill"
            title: "Local Analysis"
            detail: "Ready: High-speed concurrent scanning ready to go"
        }
    }

    Item { Layout.fillHeight: true; Layout.minimumHeight: 4 }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 32
        Layout.rightMargin: 32
        Layout.bottomMargin: 24
        ThemedButton {
            objectName: "exploreFirstButton"
            text: "Explore App First"
            variant: "plain"
            onClicked: step.exploreFirst()
        }
        Item { Layout.fillWidth: true }
        ThemedButton {
            objectName: "startFirstScanButton"
            text: "Start First Scan"
            symbol: "sparkles"
            variant: "prominent"
            controlSize: "large"
            onClicked: step.startFirstScan()
        }
    }

    onBounceTriggerChanged: if (Motion.standard > 0) bounce.restart()
}
