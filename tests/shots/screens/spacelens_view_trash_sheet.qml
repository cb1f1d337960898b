// shot-size: 1100 720
// shot-size: 695 435
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The confirmation of the move of three gathered items: it promises what the move frees, less than
// the items are listed at (the wedding footage holds a file with another name in Documents), and
// says what is shared with files elsewhere.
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
            fixture.measureAs("Wedding 2023", 29.5 * sample.gb, 1.4 * sample.gb)
            view.viewModel.scanLocation()
        }
        Connections {
            target: view.viewModel
            function onTreeChanged() {
                if (!view.viewModel.hasTree || view.viewModel.collectorCount > 0)
                    return
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "Wedding 2023"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "backup-2022.tar.gz"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "debian-12.iso"))
            }
            function onCollectorOfferChanged() {
                if (view.viewModel.collectorCount === 3 && !view.viewModel.isMeasuringCollector)
                    view.showCollectorConfirm = true
            }
        }
    }
}
