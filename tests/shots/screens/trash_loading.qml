// shot-size: 900 640
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// A rescan of a listed Trash that has not ended (held): the busy state in place of the list,
// while the selection bar stays.
Item {
    width: 900
    height: 640
    ShellStateFixture { id: shell; accessGranted: true }
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        appState: shell.state
        property bool reloaded: false
        Component.onCompleted: {
            fixture.buildSample()
            fixture.attach(view.viewModel)
        }
        Connections {
            target: view.viewModel
            function onIsLoadingChanged() {
                if (view.viewModel.isLoading || view.reloaded)
                    return
                view.reloaded = true
                fixture.holdListings(view.viewModel)
                view.reloadTrash()
            }
        }
    }
}
