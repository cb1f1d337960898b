pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The end of a Smart Clean run. When it freed space: the seal with a particle burst, the bytes
// reclaimed counting up, the lifetime total, what another program had taken from the chosen
// items first, what was left because a chosen folder is a link now, and, when some items stayed
// or another program had removed them first, how many with their details. When nothing was
// freed: how many items could not be removed, were already gone or were left as links, in place
// of the success lines. One way out: "Back to
// Dashboard" (Return).
Item {
    id: root

    required property SmartCleanViewModel viewModel
    // The lifetime total of reclaimed bytes, this clean-up included.
    property double lifetimeBytes: 0

    signal backToDashboard()

    readonly property bool nothingRemoved: viewModel.outcome === SmartCleanViewModel.NothingRemoved
    readonly property color tint: nothingRemoved ? Theme.orange : Theme.green

    // View state: set on appearing, which bounces the seal and plays the burst.
    property bool hasAppeared: false
    property int burstTrigger: 0
    property bool showDetails: false

    function celebrate() {
        hasAppeared = true
        if (!nothingRemoved)
            burstTrigger += 1
    }
    Component.onCompleted: celebrate()

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 32
        spacing: 32

        Item { Layout.fillHeight: true }

        Item {
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 104
            implicitHeight: 104

            CelebrationBurstView {
                objectName: "smartCleanBurst"
                anchors.centerIn: parent
                width: 260
                height: 260
                trigger: root.burstTrigger
                visible: !root.nothingRemoved
            }
            SoftShadow {
                anchors.fill: parent
                cornerRadius: 52
                blur: 16
                offsetY: 6
                color: root.tint
                strength: 0.2
            }
            Rectangle {
                anchors.fill: parent
                radius: 52
                color: Theme.windowBackground
            }
            Rectangle {
                anchors.fill: parent
                radius: 52
                color: Theme.alpha(root.tint, 0.14)
                border.width: 1.5
                border.color: Theme.alpha(root.tint, 0.3)
            }
            SymbolImage {
                id: seal
                anchors.centerIn: parent
                name: root.nothingRemoved ? "exclamationmark.triangle.fill" : "checkmark.seal.fill"
                size: 56
                color: root.tint
                transformOrigin: Item.Bottom
            }
            SequentialAnimation {
                id: bounce
                NumberAnimation { target: seal; property: "scale"; to: 1.18; duration: Motion.quick; easing.type: Easing.OutQuad }
                NumberAnimation { target: seal; property: "scale"; to: 1.0; duration: Motion.gentle; easing.type: Easing.OutBack; easing.overshoot: 2.2 }
            }
            Connections {
                target: root
                function onHasAppearedChanged() {
                    if (!Motion.reduceMotion)
                        bounce.restart()
                }
            }
        }

        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: column.width
            spacing: 8

            // A title that counts what stayed and what was already gone can be long: it wraps.
            DesignText {
                objectName: "finishedTitle"
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                text: root.nothingRemoved ? root.viewModel.failureTitle : "Cleanup Complete!"
                font.pixelSize: 26
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Row {
                visible: !root.nothingRemoved
                Layout.alignment: Qt.AlignHCenter
                spacing: 6
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "Successfully reclaimed"
                    font.pixelSize: Typography.title3
                    color: Theme.secondary
                }
                RollingBytesCounter {
                    id: counter
                    objectName: "finishedCounter"
                    anchors.verticalCenter: parent.verticalCenter
                    targetBytes: root.viewModel.freedBytes
                    font: Qt.font({ pixelSize: Typography.title3, weight: Font.Bold })
                    color: Theme.green
                }
                DesignText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "of disk space."
                    font.pixelSize: Typography.title3
                    color: Theme.secondary
                }
            }
            DesignText {
                objectName: "finishedNothingFreed"
                visible: root.nothingRemoved
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: column.width
                text: root.viewModel.nothingRemovedText
                font.pixelSize: Typography.title3
                color: Theme.secondary
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Item {
                objectName: "lifetimePill"
                visible: root.lifetimeBytes >= 1 && !root.nothingRemoved
                Layout.alignment: Qt.AlignHCenter
                Layout.topMargin: 2
                implicitWidth: pill.implicitWidth + 20
                implicitHeight: pill.implicitHeight + 8
                Rectangle {
                    anchors.fill: parent
                    radius: height / 2
                    color: Theme.alpha(Theme.purple, 0.1)
                }
                Row {
                    id: pill
                    anchors.centerIn: parent
                    spacing: 4
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "sparkles"
                        size: Typography.caption
                        color: Theme.purple
                    }
                    DesignText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: ViewMath.formatBytes(root.lifetimeBytes) + " lifetime space saved with Tallowbracken"
                        font.pixelSize: Typography.caption
                        font.weight: Font.Medium
                        color: Theme.secondary
                    }
                }
            }
        }

        // What another program had taken from the chosen items since the review: why the figure
        // is below the promise.
        DesignText {
            objectName: "finishedAlreadyGone"
            visible: text.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: column.width
            text: root.viewModel.alreadyGoneText
            textFormat: Text.PlainText
            font.pixelSize: Typography.callout
            color: Theme.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        // What was left because a chosen folder became a link after the review: the rest of why
        // the figure is below the promise.
        DesignText {
            objectName: "finishedLeftAsLinks"
            visible: text.length > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: column.width
            text: root.viewModel.leftAsLinksText
            textFormat: Text.PlainText
            font.pixelSize: Typography.callout
            color: Theme.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        // Items the clean-up could not remove or found already gone, with their reasons a click
        // away. The sentence wraps beside the button when the screen is narrow.
        RowLayout {
            objectName: "finishedFailures"
            visible: root.viewModel.failureCount > 0
            Layout.alignment: Qt.AlignHCenter
            // Centred at its own width: the sentence's filling does not stretch the row.
            Layout.fillWidth: false
            Layout.maximumWidth: column.width
            spacing: 8
            SymbolImage {
                visible: !root.nothingRemoved
                name: "exclamationmark.triangle.fill"
                size: Typography.callout
                color: Theme.orange
            }
            DesignText {
                objectName: "finishedFailureText"
                visible: !root.nothingRemoved
                Layout.fillWidth: true
                Layout.maximumWidth: implicitWidth
                text: root.viewModel.failureText
                font.pixelSize: Typography.callout
                color: Theme.secondary
                wrapMode: Text.Wrap
            }
            ThemedButton {
                objectName: "finishedShowDetails"
                visible: root.viewModel.cleanupReport.hasFailures
                text: "Show Details"
                controlSize: "small"
                onClicked: root.showDetails = true
            }
        }

        DesignText {
            visible: !root.nothingRemoved
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 440
            text: "Your computer is now cleaner and leaner. All critical files and personal data were safely preserved."
            font.pixelSize: Typography.body
            color: Theme.secondary
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }

        ThemedButton {
            objectName: "finishedBack"
            Layout.alignment: Qt.AlignHCenter
            text: "Back to Dashboard"
            variant: "prominent"
            controlSize: "large"
            textSize: Typography.headline
            leftPadding: 18 + 24
            rightPadding: 18 + 24
            onClicked: root.backToDashboard()
        }

        Item { Layout.fillHeight: true }
    }

    // "Show Details" opens it as often as asked: closing it keeps the report.
    CleanupFailureSheet {
        objectName: "finishedFailureSheet"
        report: root.viewModel.cleanupReport
        keepsReport: true
        visible: root.showDetails && report.hasFailures
        onDismissed: root.showDetails = false
    }
}
