// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// The filters match nothing (no audio older than 30 days on Backup): the card and the chips stay,
// and the list says so with a way to clear them.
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
                view.viewModel.kindFilter = TrashFilters.Audio
                view.viewModel.ageFilter = TrashFilters.OlderThan30Days
                view.viewModel.volumeFilter = "Backup"
            }
        }
    }
}
