// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// A kind filter from the composition bar with a few entries selected: the other segments dim,
// the detail line names the filter, the list shows only videos.
Item {
    width: 900
    height: 760
    ShellStateFixture { id: shell; accessGranted: true }
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        appState: shell.state
        Component.onCompleted: {
            fixture.buildSample()
            fixture.attach(view.viewModel)
        }
        Connections {
            target: view.viewModel
            function onIsLoadingChanged() {
                if (view.viewModel.isLoading)
                    return
                view.viewModel.kindFilter = TrashFilters.Videos
                view.viewModel.selectAllFiltered()
            }
        }
    }
}
