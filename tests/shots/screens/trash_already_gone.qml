// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.ViewModels
import Tallowbracken.Fixtures

// Emptying a Trash of which another program had already deleted two entries after the listing:
// the sheet says what this deletion freed and that those two were already gone, and their rows
// leave with the rest.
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
            // The Trash ends empty: the empty state, not the access request, shows under the sheet.
            shell.state.permissions.checkFullDiskAccess()
            fixture.buildSample()
            fixture.attach(view.viewModel)
        }
        Connections {
            target: view.viewModel
            function onIsLoadingChanged() {
                if (view.viewModel.isLoading || view.started)
                    return
                view.started = true
                fixture.deleteBehindTheListing(["family-photos-2023.zip", "Holiday Footage.mkv"])
                view.confirmEmptyTrash()
            }
        }
    }
}
