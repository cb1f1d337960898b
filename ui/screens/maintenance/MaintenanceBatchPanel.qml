import QtQuick
import QtQuick.Layouts
import Tallowbracken
import Tallowbracken.ViewModels

// The progress of a running pipeline: a ring of finished tasks, the task in progress and
// "Cancel", which stops the pipeline before its next task.
Item {
    id: panel

    property MaintenanceViewModel viewModel: null
    readonly property bool shown: viewModel !== null && viewModel.isBatchRunning

    visible: shown || fade.running
    opacity: shown ? 1 : 0
    implicitHeight: shown ? row.implicitHeight + 32 : 0
    Behavior on opacity { NumberAnimation { id: fade; duration: Motion.standard } }

    LiquidGlassModifier {
        anchors.fill: parent
        shape: LiquidGlassShape.Rounded
        cornerRadius: 12
    }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        Item {
            implicitWidth: 34
            implicitHeight: 34
            ProgressArc {
                anchors.fill: parent
                lineWidth: 3
                roundCap: false
                color: Theme.alpha(Theme.ink, 0.08)
            }
            ProgressArc {
                objectName: "batchRing"
                anchors.fill: parent
                lineWidth: 3
                to: panel.viewModel && panel.viewModel.batchTotalCount > 0
                    ? panel.viewModel.batchCompletedCount / panel.viewModel.batchTotalCount : 0
                Behavior on to { NumberAnimation { duration: Motion.standard; easing.type: Easing.OutCubic } }
            }
            SymbolImage { anchors.centerIn: parent; name: "sparkles"; size: Typography.caption2; color: Theme.accent }
        }
        ColumnLayout {
            spacing: 2
            DesignText {
                objectName: "batchTitle"
                text: panel.viewModel ? "Executing Maintenance Pipeline (" + panel.viewModel.batchCompletedCount + "/"
                                        + panel.viewModel.batchTotalCount + ")" : ""
                font.pixelSize: Typography.subheadline + 1
                font.weight: Font.DemiBold
            }
            DesignText {
                objectName: "batchCurrent"
                text: panel.viewModel ? "Current task: " + panel.viewModel.currentBatchTaskTitle + "..." : ""
                font.pixelSize: Typography.caption
                color: Theme.secondary
            }
        }
        Item { Layout.fillWidth: true }
        ThemedButton {
            objectName: "batchCancel"
            controlSize: "small"
            text: "Cancel"
            onClicked: panel.viewModel.cancelPipeline()
        }
    }
}
