// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// A folder below the scan's depth being measured as it opens: the crumbs lead into it and its
// placeholder, naming it, stands where its chart will be.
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
                fixture.holdScans(view.viewModel)
                view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, "Projects"))
                view.viewModel.drillDown(fixture.find(view.viewModel.currentNode, "tallowbracken"))
            }
        }
    }
}
