import QtQuick
import QtQuick.Layouts
import QtQuick.Controls.Basic
import Tallowbracken
import Tallowbracken.ViewModels

// The bar along the bottom: how many tasks are selected, the selection presets, and the
// button that runs the selected tasks one after another. It keeps to the foot of the part of the
// screen in sight (ScreenBottomBar).
ScreenBottomBar {
    id: bar

    property MaintenanceViewModel viewModel: null

    height: implicitHeight

    ActionBarRow {
        Layout.fillWidth: true
        spacing: 16
        leading: RowLayout {
            spacing: 8
            DesignText {
                objectName: "selectionCount"
                text: bar.viewModel ? bar.viewModel.selectionCountText : ""
                font.pixelSize: Typography.callout
                font.weight: Font.Medium
            }
            DesignText { text: "•"; font.pixelSize: Typography.caption2; color: Theme.tertiary }
            ThemedButton {
                objectName: "selectRecommended"
                variant: "plain"; text: "Select Recommended"; textSize: Typography.caption; foreground: Theme.accent
                onClicked: bar.viewModel.selectRecommended()
            }
            DesignText { text: "•"; font.pixelSize: Typography.caption2; color: Theme.tertiary }
            ThemedButton {
                objectName: "selectAll"
                variant: "plain"; text: "Select All"; textSize: Typography.caption
                onClicked: bar.viewModel.selectAll()
            }
            DesignText { text: "•"; font.pixelSize: Typography.caption2; color: Theme.tertiary }
            ThemedButton {
                objectName: "clearSelection"
                variant: "plain"; text: "Clear"; textSize: Typography.caption
                onClicked: bar.viewModel.deselectAll()
            }
        }
        actions: ThemedButton {
            objectName: "runPipeline"
            variant: "prominent"
            text: bar.viewModel ? bar.viewModel.pipelineButtonText : ""
            symbol: bar.viewModel && bar.viewModel.isBatchRunning ? "" : "sparkles"
            enabled: bar.viewModel !== null && bar.viewModel.canRunPipeline
            onClicked: bar.viewModel.runSelectedPipeline()
        }
    }
}
