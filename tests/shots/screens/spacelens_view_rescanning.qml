// shot-size: 1100 720
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The Disk Explorer rescanning (held) with the tree still on show: the running line along the
// top of the content and "Indexing…" in the header.
Item {
    width: 1100
    height: 720
    SpaceLensFixture { id: fixture }
    SpaceLensScreenSample { id: sample }
    SpaceLensView {
        id: view
        anchors.fill: parent
        property bool held: false
        Component.onCompleted: {
            fixture.useSampleLocations(view.viewModel)
            fixture.answerScans(view.viewModel, sample.tree)
            view.viewModel.scanLocation()
        }
        Connections {
            target: view.viewModel
            function onTreeChanged() {
                if (!view.viewModel.hasTree || view.held)
                    return
                view.held = true
                fixture.holdScans(view.viewModel)
                Qt.callLater(view.viewModel.scanLocation)
            }
        }
    }
}
