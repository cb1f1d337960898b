import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The bottom bar of a cleaning list: how many items are selected and their size, and the
// destructive action for them. While `busy`, the button shows a small spinner and is disabled.
// A screen that words its count itself sets `summary`, shown in one line in place of both.
Item {
    id: bar

    property int selectedCount: 0
    // What the count counts: "Selected: 3 item(s)".
    property string countNoun: "item(s)"
    property double selectedBytes: 0
    property string actionTitle
    property string actionSymbol
    property color tint: Theme.red
    property bool busy: false
    // Shown beside the spinner while busy (empty: the spinner alone).
    property string busyText
    property string summary
    property bool actionEnabled: selectedCount > 0 && !busy

    signal activated()

    implicitHeight: row.implicitHeight + 24

    LiquidGlassShelfModifier {
        anchors.fill: parent
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 24
        anchors.rightMargin: 24
        anchors.topMargin: 12
        anchors.bottomMargin: 12
        spacing: 8

        ColumnLayout {
            spacing: 1
            DesignText {
                objectName: "selectionSummary"
                visible: bar.summary !== ""
                text: bar.summary
                font.pixelSize: Typography.callout
                font.weight: Font.Medium
            }
            DesignText {
                objectName: "selectionCount"
                visible: bar.summary === ""
                text: "Selected: " + bar.selectedCount + " " + bar.countNoun
                font.pixelSize: Typography.callout
                font.weight: Font.Medium
            }
            DesignText {
                objectName: "selectionBytes"
                visible: bar.summary === ""
                text: ViewMath.formatBytes(bar.selectedBytes)
                font.pixelSize: Typography.caption
                font.weight: Font.Bold
                color: bar.selectedBytes < 1 ? Theme.secondary : Theme.accent
            }
        }
        Item { Layout.fillWidth: true }
        ThemedButton {
            id: action
            objectName: "selectionAction"
            variant: "prominent"
            tint: bar.tint
            enabled: bar.actionEnabled
            readonly property bool spinsBesideText: bar.busy && bar.busyText !== ""
            text: bar.busy ? bar.busyText : bar.actionTitle
            symbol: bar.busy ? "" : bar.actionSymbol
            implicitWidth: Math.max(contentItem.implicitWidth + leftPadding + rightPadding + (spinsBesideText ? 22 : 0), 120)
            onClicked: bar.activated()

            ProgressArc {
                objectName: "selectionBusy"
                visible: bar.busy
                anchors.verticalCenter: parent.verticalCenter
                x: action.spinsBesideText ? (parent.width - action.contentItem.implicitWidth) / 2 - 11 - 8
                                          : (parent.width - width) / 2
                width: 14
                height: 14
                lineWidth: 2
                from: 0.1
                to: 0.8
                color: action.spinsBesideText ? action.foreground : "white"
                RotationAnimation on rotation {
                    running: bar.busy && !Motion.reduceMotion
                    from: 0
                    to: 360
                    duration: 900
                    loops: Animation.Infinite
                }
            }
        }
    }
}
