// shot-size: 900 760
import QtQuick
import Tallowbracken
import Tallowbracken.Fixtures

// The confirmation of emptying the whole Trash over the list.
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
                if (!view.viewModel.isLoading)
                    view.showEmptyTrashConfirm = true
            }
        }
    }
}
