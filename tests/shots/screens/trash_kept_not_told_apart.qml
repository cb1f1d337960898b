// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// Emptying a Trash on a file system of whole-second stamps right after its listing: every entry
// stays as one that could not be told from a newer one, and the sheet says so and what to do,
// and the rows stay listed.
Item {
    width: 900
    height: 760
    ShellStateFixture { id: shell; accessGranted: true }
    TrashFixture { id: fixture }
    TrashView {
        id: view
        anchors.fill: parent
        appState: shell.state
        property bool started: false
        Component.onCompleted: {
            fixture.buildSample()
            fixture.attach(view.viewModel)
        }
        Connections {
            target: view.viewModel
            function onIsLoadingChanged() {
                if (view.viewModel.isLoading || view.started)
                    return
                view.started = true
                fixture.keepDeletionsAsNotToldApart(view.viewModel)
                view.confirmEmptyTrash()
            }
        }
    }
}
