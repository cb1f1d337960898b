// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The Disk Explorer after a move to the Trash of a file and a folder that holds a folder the user
// excluded: the excluded folder stayed where it was, the rest went, and the banner says what went
// and that the excluded item was kept, with no warning.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensScreenSample { id: sample }
    SpaceLensView {
        id: view
        anchors.fill: parent
        property bool moved: false
        readonly property string kept: "/user/Projects/thesis"
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, sample.tree, 5.2 * sample.gb, 1, [view.kept],
                                "Operation blocked: '" + view.kept + "' is in the exclusion list.")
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
