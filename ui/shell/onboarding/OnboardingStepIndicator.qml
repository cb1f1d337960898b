import QtQuick
import QtQuick.Layouts
import Tallowbracken

// Where the user is in the onboarding: a pill per step with a connector between them. A pill is
// in the accent colour for the current step, green for a step behind it (and for the
// permissions step once access is granted), quiet otherwise; a connector turns green once the
// step on its left is behind.
RowLayout {
    id: indicator

    property int currentStep: 0
    property bool granted: false

    readonly property var steps: [
        { symbol: "hand.wave.fill", title: "Welcome" },
        { symbol: "lock.shield.fill", title: "Permissions" },
        { symbol: "checkmark.circle.fill", title: "Ready" }
    ]

    // "current", "done" or "idle": the first rule that matches.
    function tone(step) {
        if (step === currentStep)
            return "current"
        if (step < currentStep)
            return "done"
        if (step === 1 && granted)
            return "done"
        return "idle"
    }

    spacing: 8

    Repeater {
        model: indicator.steps
        delegate: LayoutHolder {
            id: cell
            required property int index
            required property var modelData
            readonly property string tone: indicator.tone(index)
            readonly property color labelColor: tone === "current" ? Theme.accent
                                               : tone === "done" ? Theme.green : Theme.alpha(Theme.secondary, 0.7)
            RowLayout {
                anchors.fill: parent
                spacing: 8

                Rectangle {
                    objectName: "stepPill" + cell.index
                    implicitWidth: pillRow.implicitWidth + 20
                    implicitHeight: pillRow.implicitHeight + 8
                    radius: height / 2
                    color: cell.tone === "current" ? Theme.alpha(Theme.accent, 0.12)
                           : cell.tone === "done" ? Theme.alpha(Theme.green, 0.1) : Theme.alpha(Theme.ink, 0.04)
                    Behavior on color { ColorAnimation { duration: Motion.standard } }

                    Row {
                        id: pillRow
                        anchors.centerIn: parent
                        spacing: 6
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: cell.modelData.symbol
                            size: Typography.caption2
                            color: cell.labelColor
                        }
                        DesignText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: cell.modelData.title
                            font.pixelSize: Typography.caption
                            font.bold: true
                            color: cell.labelColor
                        }
                    }
                }
                // The connector to the next step.
                Rectangle {
                    objectName: "stepConnector" + cell.index
                    visible: cell.index < indicator.steps.length - 1
                    Layout.preferredWidth: 40
                    Layout.preferredHeight: 1.5
                    color: cell.index < indicator.currentStep ? Theme.alpha(Theme.green, 0.5) : Theme.alpha(Theme.ink, 0.08)
                }
            }
        }
    }
}
