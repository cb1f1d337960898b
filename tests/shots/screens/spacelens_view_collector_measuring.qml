// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The collector bar while a gathered folder is still being measured: its move button waits, with
// its spinner, until it can say what the move frees.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensScreenSample { id: sample }
    SpaceLensView {
        id: view
        anchors.fill: parent
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, sample.tree)
            fixture.measureAs("Wedding 2023", -1)
            view.viewModel.scanLocation()
        }
        Connections {
            target: view.viewModel
            function onTreeChanged() {
                if (!view.viewModel.hasTree || view.viewModel.collectorCount > 0)
                    return
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "Wedding 2023"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "debian-12.iso"))
            }
        }
    }
}
