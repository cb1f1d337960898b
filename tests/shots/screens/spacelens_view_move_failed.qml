// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer after a move to the Trash where two of three items stayed: the warning in
// the banner's place, with what did go, over the ranked list.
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
                                ["/user/Projects", "/user/.local"], "Operation blocked: Excluded path")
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
                view.viewModel.trashCollector()
            }
        }
    }
}
