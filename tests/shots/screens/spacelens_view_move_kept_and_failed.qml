// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer after a move to the Trash of a file and a folder that holds two folders the
// user excluded and a file that could not be moved: the warning says what could not be moved,
// and beside it what went and that both excluded folders were kept.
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
            fixture.answerScans(view.viewModel, sample.tree, 5.2 * sample.gb, 1,
                                ["/user/Projects"], "/user/Projects/tallowbracken/.lock: Operation not permitted", [],
                                ["/user/Projects/node_modules", "/user/Projects/android-sdk/keep"])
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
                view.viewModel.trashCollector()
            }
        }
    }
}
