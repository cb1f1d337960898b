// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer's ranked list of a home folder, one row selected and one queued for the
// Trash (the collector bar below).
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
            view.viewModel.viewMode = SpaceLensViewModel.List
            view.viewModel.scanLocation()
        }
        Connections {
            target: view.viewModel
            function onTreeChanged() {
                if (!view.viewModel.hasTree)
                    return
                view.viewModel.selectedNode = fixture.find(sample.tree, "Projects")
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "backup-2022.tar.gz"))
            }
        }
    }
}
