// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer after a move to the Trash of a file and a folder that holds a mounted disk:
// the mount point stayed where it was with the folders that hold it, the rest went, and the
// banner says what went and that the mount point was kept, with no warning.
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
            fixture.answerScans(view.viewModel, sample.tree, 5.2 * sample.gb, 1, [], "", [], [],
                                ["/user/Projects/archive/usb-disk"])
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
