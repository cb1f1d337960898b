// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer after a move to the Trash where one item went, one stayed and two were
// already gone (another program removed them after the scan): the warning counts only the one
// that stayed, and says apart what was already gone.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensScreenSample { id: sample }
    SpaceLensView {
        id: view
        anchors.fill: parent
        property bool moved: false
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, sample.tree, 3.7 * sample.gb, 1,
                                ["/user/Projects"], "Permission denied", ["/user/.local", "/user/backup-2022.tar.gz"])
            view.viewModel.viewMode = SpaceLensViewModel.List
            view.viewModel.scanLocation()
        }
        Connections {
            target: view.viewModel
            function onTreeChanged() {
                if (!view.viewModel.hasTree || view.moved)
                    return
                view.moved = true
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "debian-12.iso"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "Projects"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, ".local"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "backup-2022.tar.gz"))
                view.viewModel.trashCollector()
            }
        }
    }
}
