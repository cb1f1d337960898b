import QtQuick
import QtQuick.Layouts
import Tallowbracken

// The bottom bar of a cleaning list: how many items are selected and their size, and the
// destructive action for them. While `busy`, the button shows a small spinner and is disabled.
// A screen that words its selection itself sets `summary`, shown in one line in place of the
// count and the size (with `summarySymbol` before it, tinted by whether anything is selected),
// and may add buttons before and after the action. It keeps to the foot of the part of the
// screen in sight (ScreenBottomBar), and where it is too narrow for the summary and the buttons
// on one line, the buttons take a line of their own (ActionBarRow).
ScreenBottomBar {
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
    property string summarySymbol
    property color summaryColor: Theme.primary
    property bool actionEnabled: selectedCount > 0 && !busy
    property alias leadingActions: leadingRow.data
    property alias trailingActions: trailingRow.data
    readonly property alias twoLines: row.twoLines

    signal activated()

    ActionBarRow {
        id: row
        Layout.fillWidth: true
        leading: [
            SymbolImage {
                objectName: "selectionSymbol"
                visible: bar.summarySymbol !== ""
                name: bar.summarySymbol
                size: Typography.caption
                color: bar.selectedBytes < 1 ? Theme.secondary : Theme.accent
            },
            ColumnLayout {
                spacing: 1
                DesignText {
                    objectName: "selectionCount"
                    text: bar.summary !== "" ? bar.summary : "Selected: " + bar.selectedCount + " " + bar.countNoun
                    font.pixelSize: Typography.callout
                    font.weight: Font.Medium
                    color: bar.summary !== "" ? bar.summaryColor : Theme.primary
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
        ]
        actionsArea.objectName: "selectionActions"
        actions: [
            RowLayout {
                id: leadingRow
                visible: children.length > 0
                spacing: 8
            },
            BusyButton {
                objectName: "selectionAction"
                tint: bar.tint
                enabled: bar.actionEnabled
                busy: bar.busy
                busyText: bar.busyText
                title: bar.actionTitle
                titleSymbol: bar.actionSymbol
                onClicked: bar.activated()
            },
            RowLayout {
                id: trailingRow
                visible: children.length > 0
                spacing: 8
            }
        ]
    }
}
