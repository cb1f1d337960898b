// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Disk Explorer after two items went to the Trash: the banner over the rescanned tree.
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
            fixture.answerScans(view.viewModel, sample.tree, 17.7 * sample.gb, 2)
            view.viewModel.scanLocation()
        }
        Connections {
            target: view.viewModel
            function onTreeChanged() {
                if (!view.viewModel.hasTree || view.moved)
                    return
                view.moved = true
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "debian-12.iso"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "backup-2022.tar.gz"))
                view.viewModel.trashCollector()
            }
        }
    }
}
