// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Disk Explorer's sunburst inside a folder with three items gathered for the Trash: the
// breadcrumbs, the back button with the parent's name, and the collector bar with its chips.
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
            view.viewModel.scanLocation()
        }
        Connections {
            target: view.viewModel
            function onTreeChanged() {
                if (!view.viewModel.hasTree)
                    return
                const videos = fixture.find(sample.tree, "Videos")
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "Wedding 2023"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "backup-2022.tar.gz"))
                view.viewModel.toggleInCollector(fixture.find(sample.tree, "debian-12.iso"))
                view.viewModel.drillDown(videos)
            }
        }
    }
}
