pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The busy screen of Smart Clean while it analyses or cleans: a progress ring with the mode's
// animated symbol, the title, the running step, one card per stage with its status, and while
// analysing a button that cancels. It shows what it is given and keeps no state of its own.
Item {
    id: root

    property bool isCleaning: false
    // The stages' statuses in stage order (SmartCleanViewModel.StageStatus); a missing one is pending.
    property var stageStatuses: []
    property real progress: 0
    property string stepDetail
    // Whether a cancel action is offered (never while cleaning).
    property bool canCancel: false

    signal cancelRequested()

    readonly property color accent: isCleaning ? Theme.teal : Theme.purple
    // Some arc always shows; never more than a full circle.
    readonly property real fill: Math.max(0.06, Math.min(progress, 1))
    property real shownFill: fill
    Behavior on shownFill { StandardAnimation {} }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 32

        Item { Layout.fillHeight: true }

        // The progress ring.
        Item {
            objectName: "smartCleanRing"
            Layout.alignment: Qt.AlignHCenter
            implicitWidth: 96
            implicitHeight: 96

            ProgressArc {
                anchors.fill: parent
                from: 0
                to: 1
                lineWidth: 5
                roundCap: false
                color: Theme.alpha(Theme.ink, 0.06)
            }
            ProgressArc {
                objectName: "smartCleanArc"
                anchors.fill: parent
                from: 0
                to: root.shownFill
                lineWidth: 5
                color: root.accent
            }
            Rectangle {
                anchors.centerIn: parent
                width: 80
                height: 80
                radius: 40
                color: Theme.alpha(root.accent, 0.12)
                border.width: 1
                border.color: Theme.alpha(root.accent, 0.25)
            }
            SymbolImage {
                objectName: "smartCleanSymbol"
                anchors.centerIn: parent
                name: root.isCleaning ? "wand.and.stars" : "sparkles"
                size: 36
                color: root.accent
                // Analysing pulses; cleaning fades in and out in turn.
                SequentialAnimation on opacity {
                    running: !Motion.reduceMotion
                    loops: Animation.Infinite
                    NumberAnimation { to: root.isCleaning ? 0.35 : 0.55; duration: root.isCleaning ? 600 : 900; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 1.0; duration: root.isCleaning ? 600 : 900; easing.type: Easing.InOutSine }
                }
            }
        }

        // Status line.
        ColumnLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 8
            DesignText {
                objectName: "smartCleanProcessingTitle"
                Layout.alignment: Qt.AlignHCenter
                text: root.isCleaning ? "Cleaning Your Computer..." : "Analyzing Safe Space..."
                font.pixelSize: Typography.title2
                font.weight: Font.Bold
            }
            Item {
                Layout.alignment: Qt.AlignHCenter
                Layout.maximumWidth: 480
                implicitWidth: stepRow.implicitWidth + 32
                implicitHeight: stepRow.implicitHeight + 10
                LiquidGlassModifier {
                    anchors.fill: parent
                    cornerRadius: 999
                }
                RowLayout {
                    id: stepRow
                    anchors.centerIn: parent
                    width: Math.min(implicitWidth, parent.width - 32)
                    spacing: 8
                    SymbolImage {
                        name: "waveform"
                        size: Typography.caption2
                        color: Theme.secondary
                    }
                    DesignText {
                        objectName: "smartCleanStep"
                        Layout.fillWidth: true
                        text: root.stepDetail !== "" ? root.stepDetail : "Preparing system scan..."
                        font.pixelSize: Typography.caption
                        color: Theme.secondary
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                    }
                }
            }
        }

        // The stage cards (a little wider than the design's 480 points, so that the active
        // stage's semibold title fits in this toolkit's font).
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 540
            Layout.preferredWidth: 540
            spacing: 12
            Repeater {
                model: [
                    { symbol: "shippingbox.fill", tint: Theme.teal, title: "App Caches" },
                    { symbol: "hammer.fill", tint: Theme.indigo, title: "Developer Junk" },
                    { symbol: "trash.fill", tint: Theme.gray, title: "System Trash" }
                ]
                delegate: SmartCleanStageCard {
                    required property var modelData
                    required property int index
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    symbol: modelData.symbol
                    tint: modelData.tint
                    title: modelData.title
                    status: root.stageStatuses.length > index ? root.stageStatuses[index] : SmartCleanViewModel.Pending
                }
            }
        }

        ThemedButton {
            objectName: "smartCleanCancel"
            visible: root.canCancel && !root.isCleaning
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            variant: "plain"
            text: "Cancel Analysis"
            textSize: Typography.subheadline
            onClicked: root.cancelRequested()
        }

        Item { Layout.fillHeight: true }
    }
}
